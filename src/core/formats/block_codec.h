#pragma once

#include "common/result.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ebf {

inline constexpr int MIN_COMPRESSION_LEVEL = 1;
inline constexpr int MAX_COMPRESSION_LEVEL = 9;

/// Deflates `input` as one finished raw deflate stream (no zlib header or
/// trailer: window bits -15, memory level 8, default strategy) at `level`
/// 1..9. Fails with ErrorCode::Compression carrying zlib's message, or
/// InvalidArgument for a level outside 1..9.
Result<std::vector<std::uint8_t>> compressBlock(std::span<const std::uint8_t> input, int level);

/// Inflates the raw deflate stream `input` to its end. `expectedSize` is
/// only a first guess for the output buffer (0: none). A damaged stream or
/// one that ends before its final block fails with ErrorCode::Decompression
/// and zlib's message ("data error", "buffer error"). The output is not
/// compared with `expectedSize`.
Result<std::vector<std::uint8_t>> decompressBlock(std::span<const std::uint8_t> input, std::size_t expectedSize = 0);

} // namespace ebf
