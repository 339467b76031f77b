#include "list_moves.h"

namespace ebf {

namespace {

void moveEntry(std::vector<ListEntry> &entries, int from, int to)
{
    // A removal followed by an insertion, not an exchange of two entries.
    const ListEntry entry = entries[from];
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + to, entry);
}

} // namespace

void moveSelectedUp(std::vector<ListEntry> &entries)
{
    // From the last entry to the first, so each run is met at its bottom.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        if (!entries[i].selected)
            continue;
        int j = i - 1;
        while (j >= 0 && entries[j].selected)
            --j;
        if (j >= 0)
            moveEntry(entries, j, i);
        i = j;
    }
}

void moveSelectedDown(std::vector<ListEntry> &entries)
{
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < count; ++i) {
        if (!entries[i].selected)
            continue;
        int j = i + 1;
        while (j < count && entries[j].selected)
            ++j;
        if (j < count)
            moveEntry(entries, j, i);
        i = j;
    }
}

} // namespace ebf
