#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ebf {

/// The eight bytes every PNG file begins with.
inline constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

/// True when `bytes` begin with PNG_SIGNATURE.
bool hasPngSignature(std::span<const std::uint8_t> bytes);

/// The length of the PNG file at the start of `bytes`: up to the end of its
/// IEND chunk. nullopt when `bytes` do not begin with the signature or no
/// IEND chunk lies inside them (a chunk whose length runs past the end
/// stops the walk). Chunk contents and checksums are not examined.
std::optional<std::size_t> pngFileLength(std::span<const std::uint8_t> bytes);

/// The length of the RIFF file (an AT3 sound) at the start of `bytes`: its
/// eight-byte head plus the size the head gives. nullopt when `bytes` do
/// not begin with "RIFF" or that size runs past their end.
std::optional<std::size_t> riffFileLength(std::span<const std::uint8_t> bytes);

} // namespace ebf
