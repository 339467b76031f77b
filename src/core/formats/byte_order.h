#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ebf {

// Every integer in the package formats is little-endian. These helpers build
// the values byte by byte so the result does not depend on the host's order.

inline std::uint16_t readU16Le(std::span<const std::uint8_t> bytes, std::size_t at)
{
    assert(at + 2 <= bytes.size());
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

inline std::uint32_t readU32Le(std::span<const std::uint8_t> bytes, std::size_t at)
{
    assert(at + 4 <= bytes.size());
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

/// Big-endian, as PNG chunks and CHD headers store their integers.
inline std::uint32_t readU32Be(std::span<const std::uint8_t> bytes, std::size_t at)
{
    assert(at + 4 <= bytes.size());
    return (static_cast<std::uint32_t>(bytes[at]) << 24) | (static_cast<std::uint32_t>(bytes[at + 1]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 8) | static_cast<std::uint32_t>(bytes[at + 3]);
}

inline void writeU16Le(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    assert(at + 2 <= bytes.size());
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void writeU32Le(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    assert(at + 4 <= bytes.size());
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 2] = static_cast<std::uint8_t>(value >> 16);
    bytes[at + 3] = static_cast<std::uint8_t>(value >> 24);
}

} // namespace ebf
