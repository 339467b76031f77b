/*
 * Checks a game code by its length, its listed prefix and its last five characters; the length
 * test comes first because the others rely on it.
 */
#include "disc/game_code.h"

#include <algorithm>

namespace ebf {

bool isValidGameCode(std::string_view code)
{
    if (code.size() != 9)
        return false;
    const std::string_view prefix = code.substr(0, 4);
    if (std::find(GAME_CODE_PREFIXES.begin(), GAME_CODE_PREFIXES.end(), prefix) == GAME_CODE_PREFIXES.end())
        return false;
    return std::all_of(code.begin() + 4, code.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

} // namespace ebf
