#include "title_option.h"

#include "exit_codes.h"

#include "catalog.h"

#include "disc/title.h"

#include <iostream>

namespace ebf::cli {

std::optional<int> checkTitleOption(std::optional<std::string> &title)
{
    if (!title)
        return std::nullopt;
    std::string clean = withoutControlCharacters(*title);
    if (clean.size() != title->size()) {
        std::cerr << tr("Warning: control characters were removed from the game title.") << '\n';
        *title = std::move(clean);
    }
    // An empty title would show as a blank entry in the PSP's game list.
    if (title->empty()) {
        std::cerr << tr("The game title cannot be empty!") << '\n';
        return EXIT_USAGE;
    }
    return std::nullopt;
}

} // namespace ebf::cli
