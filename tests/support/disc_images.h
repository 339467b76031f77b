#pragma once

#include <cstdint>
#include <vector>

namespace ebf::test {

/// A disc image of `size` bytes that mixes what real discs hold: runs of
/// text-like compressible data, pseudo-random (incompressible) stretches and
/// zero padding, in stretches that do not line up with the 37,632-byte
/// blocks. Deterministic for a given seed.
std::vector<std::uint8_t> mixedImage(std::size_t size, std::uint32_t seed = 1);

/// `size` pseudo-random bytes.
std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed = 7);

} // namespace ebf::test
