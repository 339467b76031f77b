/*
 * Decides whether a string is a storable game code, brings hand-written codes into that form, and
 * guesses whether two codes belong to discs of one game. Normalizing doesn't check anything, so
 * its result has to pass the validity test before the comparison, which asserts valid codes and
 * slices them at fixed positions.
 */
#include "game/game_code.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <optional>

namespace ebf {

bool isValidGameCode(std::string_view code)
{
    if (code.size() != 9)
        return false;
    const std::string_view prefix = code.substr(0, 4);
    if (std::find(GAME_CODE_PREFIXES.begin(), GAME_CODE_PREFIXES.end(), prefix) == GAME_CODE_PREFIXES.end())
        return false;
    // The length check above makes begin() + 4 safe to form.
    return std::all_of(code.begin() + 4, code.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

std::string normalizeGameCode(std::string_view written)
{
    std::string code;
    for (char c : written) {
        if (c == '-' || c == '_' || c == '.' || c == ' ' || c == '\t')
            continue;
        // Other characters pass through unchanged, so a stray one still makes the validity test
        // fail.
        code.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return code;
}

namespace {

/// The number of a valid code, when its last five characters are digits.
std::optional<long> codeNumber(std::string_view code)
{
    long number = 0;
    for (char c : code.substr(4)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

} // namespace

bool codesOfOneGame(std::string_view a, std::string_view b)
{
    assert(isValidGameCode(a) && isValidGameCode(b));
    if (a.substr(0, 4) != b.substr(0, 4))
        return false;
    const auto first = codeNumber(a);
    const auto second = codeNumber(b);
    // Codes with letters in them follow no counting rule to judge by.
    if (!first || !second)
        return true;
    // SLUS00999 and SLUS01001 pass by distance (2); SLES01000 and SLES21000 pass because both
    // leave 1000.
    return std::labs(*first - *second) <= MAX_DISC_CODE_DISTANCE || *first % 10000 == *second % 10000;
}

} // namespace ebf
