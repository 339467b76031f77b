#pragma once

#include "formats/block_codec.h"

#include <string>
#include <vector>

namespace ebf::test {

/// An encoder and one of its levels.
struct EncoderLevel {
    DeflateEncoder encoder;
    int level;
};

/// Every level of libdeflate (1..12), then every level of zlib (1..9).
inline std::vector<EncoderLevel> everyEncoderLevel()
{
    std::vector<EncoderLevel> all;
    for (int level = MIN_COMPRESSION_LEVEL; level <= MAX_COMPRESSION_LEVEL; ++level)
        all.push_back({DeflateEncoder::Libdeflate, level});
    for (int level = MIN_COMPRESSION_LEVEL; level <= MAX_ZLIB_COMPRESSION_LEVEL; ++level)
        all.push_back({DeflateEncoder::Zlib, level});
    return all;
}

/// A test name for `e`: "libdeflate7", "zlib9".
inline std::string encoderLevelName(const EncoderLevel &e)
{
    return std::string(e.encoder == DeflateEncoder::Zlib ? "zlib" : "libdeflate") + std::to_string(e.level);
}

} // namespace ebf::test
