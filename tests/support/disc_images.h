#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ebf::test {

/// A disc image of `size` bytes that mixes what real discs hold: runs of
/// text-like compressible data, pseudo-random (incompressible) stretches and
/// zero padding, in stretches that do not line up with the 37,632-byte
/// blocks. Deterministic for a given seed.
std::vector<std::uint8_t> mixedImage(std::size_t size, std::uint32_t seed = 1);

/// `size` pseudo-random bytes.
std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed = 7);

/// Text of made-up words, as long as wanted, one piece after the other:
/// repeats everywhere but no long obvious matches, where a stronger
/// compressor finds a shorter stream than zlib. Deterministic.
class WordText {
public:
    WordText();
    /// The next `size` bytes of the text.
    std::vector<std::uint8_t> next(std::size_t size);

private:
    std::mt19937 m_rng;
    std::vector<std::string> m_words;
};

} // namespace ebf::test
