#pragma once

#include <cstdint>
#include <string_view>

namespace ebf {

// The tail of DATA.PSAR: an 80-byte STARTDAT head, the warning picture and
// the opaque PGD block.

inline constexpr std::string_view STARTDAT_SIGNATURE = "STARTDAT";
inline constexpr std::uint32_t STARTDAT_HEAD_SIZE = 80;
inline constexpr std::size_t STARTDAT_HEAD_SIZE_FIELD = 16;
inline constexpr std::size_t STARTDAT_PICTURE_LENGTH_FIELD = 20;

/// Size of the opaque block after the warning picture; it starts 00 50 47 44.
inline constexpr std::uint32_t PGD_SIZE = 4976;
/// Size of keys.bin.
inline constexpr std::uint32_t KEYS_SIZE = 16;

} // namespace ebf
