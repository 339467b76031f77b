#pragma once

#include <array>
#include <string_view>

namespace ebf {

/// Accepted first four characters of a game code, in the order they are
/// tried. The PSP's emulator keys per-game fixes and save data on the code,
/// so every prefix of a released disc must be storable, Asian releases and
/// demo discs included.
inline constexpr std::array<std::string_view, 18> GAME_CODE_PREFIXES{"SCUS", "SLUS", "SLES", "SCES", "SCED", "SLPS",
                                                                     "SLPM", "SCPS", "SLED", "SIPS", "ESPM", "SCAJ",
                                                                     "SCKA", "SLKA", "SCPM", "PAPX", "PBPX", "PCPX"};

/// The code a package gets when neither the user nor the disc gives one.
inline constexpr std::string_view DEFAULT_GAME_CODE = "SCUS94476";

/// True for nine characters: a prefix from GAME_CODE_PREFIXES, then five
/// ASCII digits or capital letters. Case-sensitive.
bool isValidGameCode(std::string_view code);

} // namespace ebf
