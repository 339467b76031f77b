#pragma once

#include "common/result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ebf {

inline constexpr int MIN_COMPRESSION_LEVEL = 1;
/// The highest level zlib has.
inline constexpr int MAX_ZLIB_COMPRESSION_LEVEL = 9;
/// The highest level: libdeflate's strongest and slowest. Every level gives
/// one finished raw deflate stream, which any inflater (and the console)
/// reads whichever encoder made it.
inline constexpr int MAX_COMPRESSION_LEVEL = 12;
/// The level packages are built at unless told: libdeflate's packages at 7
/// are no larger than zlib's at 9 on the bench images, at a fraction of the
/// time (bench/README.md).
inline constexpr int DEFAULT_COMPRESSION_LEVEL = 7;

/// Which deflate encoder makes the blocks.
enum class DeflateEncoder {
    Libdeflate, ///< levels 1..12; the fastest at every level
    Zlib,       ///< levels 1..9, byte for byte the blocks of earlier versions
};

/// A raw deflate stream kept for many blocks: each block is still one
/// stream of its own, but the stream's memory is reset, not reallocated.
/// The output is byte for byte that of compressBlock. Not thread-safe; one
/// per thread.
class BlockDeflater {
public:
    BlockDeflater();
    ~BlockDeflater();
    BlockDeflater(const BlockDeflater &) = delete;
    BlockDeflater &operator=(const BlockDeflater &) = delete;
    /// A codec moved from may only be destroyed.
    BlockDeflater(BlockDeflater &&other) noexcept;

    /// Deflates `input` at `level` with `encoder`; the bytes stay valid
    /// until the next call. Errors as compressBlock.
    Result<std::span<const std::uint8_t>> compress(std::span<const std::uint8_t> input, int level,
                                                   DeflateEncoder encoder = DeflateEncoder::Libdeflate);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

/// A raw inflate stream kept for many blocks, reset between them. Output
/// and errors as decompressBlock. Not thread-safe; one per thread.
class BlockInflater {
public:
    BlockInflater();
    ~BlockInflater();
    BlockInflater(const BlockInflater &) = delete;
    BlockInflater &operator=(const BlockInflater &) = delete;
    /// A codec moved from may only be destroyed.
    BlockInflater(BlockInflater &&other) noexcept;

    /// Inflates `input` to its end; the bytes stay valid until the next call.
    Result<std::span<const std::uint8_t>> inflate(std::span<const std::uint8_t> input, std::size_t expectedSize);

    /// Inflates `input` to exactly `size` bytes with libdeflate, about 1.8
    /// times as fast as zlib. It accepts some malformed streams zlib
    /// refuses, so it is only for blocks whose inflated bytes are checked
    /// afterwards against a recorded checksum. Fails with Decompression.
    Result<std::span<const std::uint8_t>> inflateExact(std::span<const std::uint8_t> input, std::size_t size);

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

/// Deflates `input` as one finished raw deflate stream (no zlib header or
/// trailer): with libdeflate at levels 1..12, or with zlib (window bits
/// -15, memory level 8, default strategy) at levels 1..9, byte for byte as
/// zlib makes it. Fails with Compression when the codec fails, with
/// InvalidArgument for a level outside the encoder's range.
Result<std::vector<std::uint8_t>> compressBlock(std::span<const std::uint8_t> input, int level,
                                                DeflateEncoder encoder = DeflateEncoder::Libdeflate);

/// Inflates the raw deflate stream `input` to its end. `expectedSize` is
/// only a first guess for the output buffer (0: none). A damaged stream or
/// one that ends before its final block fails with ErrorCode::Decompression
/// and zlib's message ("data error", "buffer error"). The output is not
/// compared with `expectedSize`.
Result<std::vector<std::uint8_t>> decompressBlock(std::span<const std::uint8_t> input, std::size_t expectedSize = 0);

} // namespace ebf
