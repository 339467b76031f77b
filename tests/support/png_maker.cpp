/*
 * Builds a PNG in memory: the signature, then an IHDR, one IDAT and an IEND chunk. Pixel rows are
 * gathered uncompressed, deflated by zlib in one call and framed by the same helper as the other
 * chunks, so lengths and checksums are made in one place.
 */
#include "png_maker.h"

#include <zlib.h>

#include <string>

namespace ebf::test {

namespace {

void putU32Be(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t> &out, const char *type, const std::vector<std::uint8_t> &data)
{
    putU32Be(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so the start is taken after the length
    // is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32Be(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

std::vector<std::uint8_t> makePng(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
{
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    putU32Be(ihdr, width);
    putU32Be(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    chunk(png, "IHDR", ihdr);

    std::vector<std::uint8_t> raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        // The casts keep the low eight bits: x = 100 with seed 3 gives 300, stored as 44.
        for (std::uint32_t x = 0; x < width; ++x)
            raw.insert(raw.end(), {static_cast<std::uint8_t>(x * seed), static_cast<std::uint8_t>(y + seed),
                                   static_cast<std::uint8_t>(x ^ y), 255});
    }
    // compressBound gives the worst case; compress2 then puts the real length in size, and the
    // resize drops the unused tail.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> idat(size);
    compress2(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    idat.resize(size);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

} // namespace ebf::test
