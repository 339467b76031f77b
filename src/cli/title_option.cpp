#include "title_option.h"

#include "exit_codes.h"

#include "common/messages.h"
#include "disc/title.h"

#include <iostream>

namespace ebf::cli {

std::optional<int> checkTitleOption(std::optional<std::string> &title)
{
    if (!title)
        return std::nullopt;
    std::string clean = withoutControlCharacters(*title);
    if (clean.size() != title->size()) {
        std::cerr << text::TITLE_CONTROL_CHARACTERS_REMOVED << '\n';
        *title = std::move(clean);
    }
    // An empty title would show as a blank entry in the PSP's game list.
    if (title->empty()) {
        std::cerr << text::EMPTY_TITLE << '\n';
        return EXIT_USAGE;
    }
    return std::nullopt;
}

} // namespace ebf::cli
