#pragma once

#include <cstdint>
#include <vector>

namespace ebf::test {

/// A valid 8-bit RGBA PNG of `width` x `height` pixels with a pattern from
/// `seed`, written with zlib alone so tests need no picture library.
std::vector<std::uint8_t> makePng(std::uint32_t width, std::uint32_t height, std::uint32_t seed = 1);

} // namespace ebf::test
