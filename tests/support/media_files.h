#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ebf::test {

/// A file that begins as a PMF movie does ("PSMF0012"), `size` bytes in
/// all (at least 8), the rest noise from `seed`.
std::vector<std::uint8_t> pmfFile(std::size_t size, std::uint32_t seed = 1);

/// A RIFF WAVE file whose fmt chunk carries `formatTag` (ATRAC3 unless
/// told), a `list` chunk before it when `chunkBeforeFmt`, and `dataSize`
/// bytes of noise from `seed` as its data.
std::vector<std::uint8_t> atracWave(std::size_t dataSize, std::uint32_t seed = 1, std::uint16_t formatTag = 0x0270,
                                    bool chunkBeforeFmt = false);

} // namespace ebf::test
