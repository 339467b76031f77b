// CompressBlock on any bytes at any level (the first byte picks it): it
// succeeds, and zlib's inflate gives the bytes back. This is what makes
// the stronger levels safe to offer: whatever they write, the console's
// kind of inflater and our own extraction read.
#include "formats/block_codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int level = ebf::MIN_COMPRESSION_LEVEL + data[0] % ebf::MAX_STRONG_COMPRESSION_LEVEL;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    auto packed = ebf::compressBlock(input, level);
    if (!packed.ok())
        std::abort();
    auto back = ebf::decompressBlock(packed.value(), input.size());
    if (!back.ok() || back.value().size() != input.size() ||
        !std::equal(input.begin(), input.end(), back.value().begin()))
        std::abort();
    return 0;
}
