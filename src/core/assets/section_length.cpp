/*
 * Finds where a PNG or RIFF file ends when other bytes may follow it. The PNG length comes from
 * walking chunk to chunk until IEND, the RIFF length from the size field in its head. Neither
 * result exceeds the input's size.
 */
#include "assets/section_length.h"

#include "formats/byte_order.h"

#include <algorithm>

namespace ebf {

bool hasPngSignature(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= PNG_SIGNATURE.size() &&
           std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), bytes.begin());
}

std::optional<std::size_t> pngFileLength(std::span<const std::uint8_t> bytes)
{
    if (!hasPngSignature(bytes))
        return std::nullopt;
    constexpr std::size_t CHUNK_FRAME = 12; // length, type, checksum
    std::size_t at = PNG_SIGNATURE.size();
    // `at` stays within `bytes`, so the subtraction cannot wrap. A 13-byte IHDR at offset 8 moves
    // it to 8 + 12 + 13 = 33.
    while (bytes.size() - at >= CHUNK_FRAME) {
        const std::uint64_t length = readU32Be(bytes, at);
        // Checked before `end` is computed, so the sum stays inside the input and cannot overflow.
        if (length > bytes.size() - at - CHUNK_FRAME)
            return std::nullopt;
        const std::size_t end = at + CHUNK_FRAME + static_cast<std::size_t>(length);
        if (std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), "IEND"))
            return end;
        at = end;
    }
    return std::nullopt;
}

std::optional<std::size_t> riffFileLength(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t HEAD = 8;
    if (bytes.size() < HEAD || !std::equal(bytes.begin(), bytes.begin() + 4, "RIFF"))
        return std::nullopt;
    // The sum is 64 bits wide, so a size field near 2^32 cannot wrap to a small length. A field of
    // 36 gives 44.
    const std::uint64_t length = HEAD + std::uint64_t{readU32Le(bytes, 4)};
    if (length > bytes.size())
        return std::nullopt;
    return static_cast<std::size_t>(length);
}

} // namespace ebf
