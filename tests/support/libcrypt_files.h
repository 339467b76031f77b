#pragma once

#include "formats/subchannel.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ebf::test {

/// The key of the notes' worked example: pairs 0, 2, 5, 7, 8, 9, 14 and 15.
inline constexpr std::uint16_t EXAMPLE_KEY = 0xA5C3;

/// The example's 16 sectors as the notes list them (absolute time, BCD).
inline constexpr std::array<std::array<std::uint8_t, 3>, 16> EXAMPLE_TIMES{{
    {0x03, 0x08, 0x05},
    {0x03, 0x08, 0x10},
    {0x03, 0x13, 0x10},
    {0x03, 0x13, 0x15},
    {0x03, 0x18, 0x49},
    {0x03, 0x18, 0x54},
    {0x03, 0x21, 0x55},
    {0x03, 0x21, 0x60},
    {0x03, 0x23, 0x17},
    {0x03, 0x23, 0x22},
    {0x03, 0x24, 0x12},
    {0x03, 0x24, 0x17},
    {0x03, 0x34, 0x51},
    {0x03, 0x34, 0x56},
    {0x03, 0x35, 0x42},
    {0x03, 0x35, 0x47},
}};

/// Absolute frames of both sectors of every pair `key` sets, on minute 3,
/// and with `spare` on minute 9 too, in frame order.
std::vector<std::uint32_t> framesOfKey(std::uint16_t key, bool spare = false);

/// The Q0-Q9 of the sector at absolute `frame` as LibCrypt's pressing left
/// it: both times with one bit flipped.
SubchannelQData modifiedQ(std::uint32_t frame);

/// A .sbi listing `frames` in records of `type` (1, 2 or 3), each sector's
/// modifiedQ.
std::vector<std::uint8_t> sbiOf(const std::vector<std::uint32_t> &frames, std::uint8_t type = 1);

/// How the pressing spoilt each LibCrypt sector's Q in the three patterns known.
enum class Pattern {
    FlippedRecomputed,   ///< times flipped, CRC of the new bytes XOR 0x0080
    FlippedOriginalCrc,  ///< times flipped, the sector's own CRC XOR 0x8001
    UnchangedRecomputed, ///< times as they were, CRC XOR 0x0080
};

/// A CloneCD .sub for `sectors` sectors of one data track: every Q as
/// pressed, the sectors of `key`'s pairs (both copies) spoilt by `pattern`;
/// P and R-W zero, the channels laid out by `layout`.
std::vector<std::uint8_t> subchannelFile(std::uint32_t sectors, std::uint16_t key, Pattern pattern,
                                         SubcodeLayout layout = SubcodeLayout::Sequential);

} // namespace ebf::test
