#pragma once

#include "common/result.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ebf {

// The title header that opens the DATA.PSAR of a package holding several
// discs: a signature, a table of where each disc's PSISOIMG0000 section
// starts (relative to DATA.PSAR), and the game code the discs share.

inline constexpr std::string_view PSTITLE_SIGNATURE = "PSTITLEIMG000000";
inline constexpr std::size_t PSTITLE_HEADER_SIZE = 0x400;
/// Where the STARTDAT head lies, relative to DATA.PSAR.
inline constexpr std::size_t PSTITLE_STARTDAT_OFFSET_FIELD = 0x010;
inline constexpr std::size_t PSTITLE_DISC_TABLE_FIELD = 0x200;
/// Slots of the disc table; the first zero ends the list.
inline constexpr std::size_t PSTITLE_MAX_DISCS = 5;
/// Some readers read eight slots: everything from the sixth slot up to the
/// game code stays zero.
inline constexpr std::size_t PSTITLE_ZERO_FROM = PSTITLE_DISC_TABLE_FIELD + 4 * PSTITLE_MAX_DISCS;
inline constexpr std::size_t PSTITLE_GAME_ID_FIELD = 0x264;

/// True when `bytes` begin with the title header's signature.
bool isTitleHeader(std::span<const std::uint8_t> bytes);

/// The disc offsets of a title header: the leading non-zero slots. Fails
/// with BadPackage when the header is shorter than PSTITLE_HEADER_SIZE or
/// lists no disc.
Result<std::vector<std::uint32_t>> titleHeaderDiscs(std::span<const std::uint8_t> header);

} // namespace ebf
