// DecompressBlock on any bytes: the same result whether the output buffer
// starts at the block size or has to grow from nothing. (A faster inflater
// was once tried here; it accepted streams zlib refuses, see regressions/.)
#include "formats/block_codec.h"
#include "formats/psiso.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    auto fast = ebf::decompressBlock(input, ebf::ISO_BLOCK_SIZE);
    auto plain = ebf::decompressBlock(input, 0);
    if (fast.ok() != plain.ok())
        std::abort();
    if (fast.ok() && fast.value() != plain.value())
        std::abort();
    return 0;
}
