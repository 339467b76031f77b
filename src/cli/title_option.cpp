#include "title_option.h"

#include "exit_codes.h"

#include "catalog.h"

#include "game/title.h"

#include <iostream>

namespace ebf::cli {

std::optional<int> checkTitleOption(std::optional<std::string> &title)
{
    if (!title)
        return std::nullopt;
    const NormalizedTitle normal = normalizeTitle(*title);
    // An empty title would show as a blank entry in the PSP's game list.
    if (normal.blank()) {
        std::cerr << tr("The game title cannot be empty!") << '\n';
        return EXIT_USAGE;
    }
    if (normal.controlsReplaced)
        std::cerr << tr("Warning: control characters in the game title were replaced by spaces.") << '\n';
    if (normal.cut)
        std::cerr << trf("Note: the title is longer than the 127 bytes a package stores; it was cut to \"{1}\".",
                         {normal.text})
                  << '\n';
    *title = normal.text;
    return std::nullopt;
}

} // namespace ebf::cli
