#include "list_moves.h"

namespace ebf {

namespace {

void moveEntry(std::vector<ListEntry> &entries, std::ptrdiff_t from, std::ptrdiff_t to)
{
    // A removal followed by an insertion, not an exchange of two entries.
    const ListEntry entry = entries[static_cast<std::size_t>(from)];
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + to, entry);
}

bool selectedAt(const std::vector<ListEntry> &entries, std::ptrdiff_t i)
{
    return entries[static_cast<std::size_t>(i)].selected;
}

} // namespace

void moveSelectedUp(std::vector<ListEntry> &entries)
{
    // From the last entry to the first, so each run is met at its bottom.
    for (auto i = static_cast<std::ptrdiff_t>(entries.size()) - 1; i >= 0; --i) {
        if (!selectedAt(entries, i))
            continue;
        std::ptrdiff_t j = i - 1;
        while (j >= 0 && selectedAt(entries, j))
            --j;
        if (j >= 0)
            moveEntry(entries, j, i);
        i = j;
    }
}

void moveSelectedDown(std::vector<ListEntry> &entries)
{
    const auto count = static_cast<std::ptrdiff_t>(entries.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        if (!selectedAt(entries, i))
            continue;
        std::ptrdiff_t j = i + 1;
        while (j < count && selectedAt(entries, j))
            ++j;
        if (j < count)
            moveEntry(entries, j, i);
        i = j;
    }
}

} // namespace ebf
