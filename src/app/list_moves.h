#pragma once

#include <QString>

#include <vector>

namespace ebf {

/// An entry of the manual's page list and whether it is selected.
struct ListEntry {
    QString text;
    bool selected = false;
    bool operator==(const ListEntry &) const = default;
};

/// Moves each run of selected entries one place up: the unselected entry
/// above a run is taken out and put back right below it. A run already at
/// the top stays. The selection moves with the entries.
void moveSelectedUp(std::vector<ListEntry> &entries);

/// Moves each run of selected entries one place down, the mirror of
/// moveSelectedUp.
void moveSelectedDown(std::vector<ListEntry> &entries);

} // namespace ebf
