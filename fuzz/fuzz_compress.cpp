// CompressBlock on any bytes at any level of either encoder (the first
// byte picks them): it succeeds, and zlib's inflate gives the bytes back.
// Whatever either encoder writes, the console's kind of inflater and our
// own extraction read.
#include "formats/block_codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool zlib = (data[0] & 0x80) != 0;
    const int levels = zlib ? ebf::MAX_ZLIB_COMPRESSION_LEVEL : ebf::MAX_COMPRESSION_LEVEL;
    const int level = ebf::MIN_COMPRESSION_LEVEL + (data[0] & 0x7F) % levels;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    auto packed = ebf::compressBlock(input, level, zlib ? ebf::DeflateEncoder::Zlib : ebf::DeflateEncoder::Libdeflate);
    if (!packed.ok())
        std::abort();
    auto back = ebf::decompressBlock(packed.value(), input.size());
    if (!back.ok() || back.value().size() != input.size() ||
        !std::equal(input.begin(), input.end(), back.value().begin()))
        std::abort();
    return 0;
}
