#include "formats/block_codec.h"

#include <cassert>
#include <libdeflate.h>
#include <zlib.h>

#include <string>
#include <utility>

namespace ebf {

namespace {

constexpr int RAW_DEFLATE_WINDOW_BITS = -15;
constexpr int DEFLATE_MEMORY_LEVEL = 8;

/// A failure of the codec, by zlib's code for it (Z_DATA_ERROR...); the
/// front ends word the code.
Error codecFailure(ErrorCode code, int zlibCode)
{
    Error error{code, Reason::Codec};
    error.codecError = zlibCode;
    return error;
}

} // namespace

struct BlockDeflater::Stream {
    z_stream zs{};
    int level = 0;                           // 0: not initialised
    libdeflate_compressor *strong = nullptr; ///< libdeflate's, at strongLevel
    int strongLevel = 0;
    std::vector<std::uint8_t> out;

    ~Stream()
    {
        if (level != 0)
            deflateEnd(&zs);
        libdeflate_free_compressor(strong);
    }

    Result<std::span<const std::uint8_t>> compressStrong(std::span<const std::uint8_t> input, int wanted);
};

Result<std::span<const std::uint8_t>> BlockDeflater::Stream::compressStrong(std::span<const std::uint8_t> input,
                                                                            int wanted)
{
    if (strongLevel != wanted) {
        libdeflate_free_compressor(strong);
        strong = libdeflate_alloc_compressor(wanted);
        strongLevel = strong != nullptr ? wanted : 0;
        if (strong == nullptr)
            return codecFailure(ErrorCode::Compression, Z_MEM_ERROR);
    }
    // The bound is what any input of this size can need, so a zero result
    // can only be the library failing, not a full buffer.
    out.resize(libdeflate_deflate_compress_bound(strong, input.size()));
    const std::size_t produced =
        libdeflate_deflate_compress(strong, input.data(), input.size(), out.data(), out.size());
    if (produced == 0)
        return codecFailure(ErrorCode::Compression, Z_STREAM_ERROR);
    return std::span<const std::uint8_t>(out.data(), produced);
}

BlockDeflater::BlockDeflater() : m_stream(std::make_unique<Stream>()) {}

BlockDeflater::~BlockDeflater() = default;

BlockDeflater::BlockDeflater(BlockDeflater &&other) noexcept = default;

Result<std::span<const std::uint8_t>> BlockDeflater::compress(std::span<const std::uint8_t> input, int level,
                                                              DeflateEncoder encoder)
{
    assert(m_stream != nullptr); // not a codec moved from
    const int highest = encoder == DeflateEncoder::Zlib ? MAX_ZLIB_COMPRESSION_LEVEL : MAX_COMPRESSION_LEVEL;
    if (level < MIN_COMPRESSION_LEVEL || level > highest) {
        Error error{ErrorCode::InvalidArgument, Reason::CompressionLevel};
        error.found = std::to_string(level);
        error.expected = std::to_string(highest);
        return error;
    }
    if (encoder == DeflateEncoder::Libdeflate)
        return m_stream->compressStrong(input, level);
    z_stream &zs = m_stream->zs;
    if (m_stream->level != level) {
        if (m_stream->level != 0)
            deflateEnd(&zs);
        m_stream->level = 0;
        zs = z_stream{};
        const int rc =
            deflateInit2(&zs, level, Z_DEFLATED, RAW_DEFLATE_WINDOW_BITS, DEFLATE_MEMORY_LEVEL, Z_DEFAULT_STRATEGY);
        if (rc != Z_OK)
            return codecFailure(ErrorCode::Compression, rc);
        m_stream->level = level;
    } else if (const int rc = deflateReset(&zs); rc != Z_OK) {
        return codecFailure(ErrorCode::Compression, rc);
    }

    // deflateBound is enough for one Z_FINISH call; the loop still grows the
    // buffer should zlib ever want more.
    std::vector<std::uint8_t> &out = m_stream->out;
    out.resize(deflateBound(&zs, static_cast<uLong>(input.size())));
    zs.next_in = const_cast<Bytef *>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    std::size_t produced = 0;
    for (;;) {
        if (produced == out.size())
            out.resize(out.size() * 2 + 64);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        const int rc = deflate(&zs, Z_FINISH);
        produced = out.size() - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return codecFailure(ErrorCode::Compression, rc);
    }
    return std::span<const std::uint8_t>(out.data(), produced);
}

struct BlockInflater::Stream {
    z_stream zs{};
    bool ready = false;
    std::vector<std::uint8_t> out;
    libdeflate_decompressor *fast = nullptr;

    ~Stream()
    {
        if (ready)
            inflateEnd(&zs);
        if (fast != nullptr)
            libdeflate_free_decompressor(fast);
    }
};

BlockInflater::BlockInflater() : m_stream(std::make_unique<Stream>()) {}

BlockInflater::~BlockInflater() = default;

BlockInflater::BlockInflater(BlockInflater &&other) noexcept = default;

Result<std::span<const std::uint8_t>> BlockInflater::inflate(std::span<const std::uint8_t> input,
                                                             std::size_t expectedSize)
{
    assert(m_stream != nullptr); // not a codec moved from
    z_stream &zs = m_stream->zs;
    if (!m_stream->ready) {
        if (const int rc = inflateInit2(&zs, RAW_DEFLATE_WINDOW_BITS); rc != Z_OK)
            return codecFailure(ErrorCode::Decompression, rc);
        m_stream->ready = true;
    } else if (const int rc = inflateReset(&zs); rc != Z_OK) {
        return codecFailure(ErrorCode::Decompression, rc);
    }

    std::vector<std::uint8_t> &out = m_stream->out;
    out.resize(expectedSize > 0 ? expectedSize : std::size_t{64} * 1024);
    zs.next_in = const_cast<Bytef *>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    std::size_t produced = 0;
    for (;;) {
        if (produced == out.size())
            out.resize(out.size() * 2);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        const int rc = ::inflate(&zs, Z_SYNC_FLUSH);
        produced = out.size() - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_OK)
            continue;
        // Z_BUF_ERROR with room left in the output means the input ran out
        // before the stream's final block.
        if (rc == Z_BUF_ERROR && zs.avail_out == 0)
            continue;
        return codecFailure(ErrorCode::Decompression, rc);
    }
    return std::span<const std::uint8_t>(out.data(), produced);
}

Result<std::span<const std::uint8_t>> BlockInflater::inflateExact(std::span<const std::uint8_t> input, std::size_t size)
{
    assert(m_stream != nullptr); // not a codec moved from
    if (m_stream->fast == nullptr) {
        m_stream->fast = libdeflate_alloc_decompressor();
        if (m_stream->fast == nullptr)
            return codecFailure(ErrorCode::Decompression, Z_MEM_ERROR);
    }
    std::vector<std::uint8_t> &out = m_stream->out;
    out.resize(size);
    switch (libdeflate_deflate_decompress(m_stream->fast, input.data(), input.size(), out.data(), size, nullptr)) {
    case LIBDEFLATE_SUCCESS:
        return std::span<const std::uint8_t>(out.data(), size);
    case LIBDEFLATE_SHORT_OUTPUT:
        return Error{ErrorCode::Decompression, Reason::BlockInflatesShort};
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return Error{ErrorCode::Decompression, Reason::BlockInflatesLong};
    default:
        return codecFailure(ErrorCode::Decompression, Z_DATA_ERROR);
    }
}

Result<std::vector<std::uint8_t>> compressBlock(std::span<const std::uint8_t> input, int level, DeflateEncoder encoder)
{
    BlockDeflater deflater;
    auto bytes = deflater.compress(input, level, encoder);
    if (!bytes)
        return bytes.error();
    return std::vector<std::uint8_t>(bytes.value().begin(), bytes.value().end());
}

Result<std::vector<std::uint8_t>> decompressBlock(std::span<const std::uint8_t> input, std::size_t expectedSize)
{
    BlockInflater inflater;
    auto bytes = inflater.inflate(input, expectedSize);
    if (!bytes)
        return bytes.error();
    return std::vector<std::uint8_t>(bytes.value().begin(), bytes.value().end());
}

} // namespace ebf
