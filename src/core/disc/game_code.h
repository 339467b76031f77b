#pragma once

#include <array>
#include <string_view>

namespace ebf {

/// Accepted first four characters of a game code, in the order they are tried.
inline constexpr std::array<std::string_view, 11> GAME_CODE_PREFIXES{
    "SCUS", "SLUS", "SLES", "SCES", "SCED", "SLPS", "SLPM", "SCPS", "SLED", "SIPS", "ESPM"};

/// True for nine characters: a prefix from GAME_CODE_PREFIXES, then five
/// ASCII digits or capital letters. Case-sensitive.
bool isValidGameCode(std::string_view code);

} // namespace ebf
