#pragma once

#include <array>
#include <string>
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

/// A code as people write it made into the stored form: ASCII letters in
/// capitals, blanks at both ends and the separators '-', '_', '.' and ' '
/// removed, so "sles-123.45" gives "SLES12345". The result is not checked;
/// isValidGameCode decides.
std::string normalizeGameCode(std::string_view written);

/// True when `a` and `b` look like codes of discs of one game: the same
/// prefix, and numbers at most MAX_DISC_CODE_DISTANCE apart or equal in
/// their last four digits (PAL sets count their discs in the ten
/// thousands: SCES00867, SCES10867, SCES20867). Valid codes only.
bool codesOfOneGame(std::string_view a, std::string_view b);

/// How far apart the numbers of one game's discs may lie.
inline constexpr long MAX_DISC_CODE_DISTANCE = 10;

} // namespace ebf
