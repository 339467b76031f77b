#include "formats/block_codec.h"

#include <zlib.h>

#include <string>

namespace ebf {

namespace {

constexpr int RAW_DEFLATE_WINDOW_BITS = -15;
constexpr int DEFLATE_MEMORY_LEVEL = 8;

std::string zlibMessage(int code, const z_stream &stream)
{
    // zError gives the standard text for the code ("data error", "buffer
    // error"); the stream's own msg adds detail when zlib set one.
    std::string text = zError(code);
    if (stream.msg != nullptr && text != stream.msg) {
        text += ": ";
        text += stream.msg;
    }
    return text;
}

/// Ends a deflate or inflate stream on every path out of a codec call.
class DeflateStream {
public:
    explicit DeflateStream(int level)
    {
        m_init = deflateInit2(&m_stream, level, Z_DEFLATED, RAW_DEFLATE_WINDOW_BITS, DEFLATE_MEMORY_LEVEL,
                              Z_DEFAULT_STRATEGY);
    }
    ~DeflateStream()
    {
        if (m_init == Z_OK)
            deflateEnd(&m_stream);
    }
    DeflateStream(const DeflateStream &) = delete;
    DeflateStream &operator=(const DeflateStream &) = delete;
    int initResult() const { return m_init; }
    z_stream &get() { return m_stream; }

private:
    z_stream m_stream{};
    int m_init = Z_STREAM_ERROR;
};

class InflateStream {
public:
    InflateStream() { m_init = inflateInit2(&m_stream, RAW_DEFLATE_WINDOW_BITS); }
    ~InflateStream()
    {
        if (m_init == Z_OK)
            inflateEnd(&m_stream);
    }
    InflateStream(const InflateStream &) = delete;
    InflateStream &operator=(const InflateStream &) = delete;
    int initResult() const { return m_init; }
    z_stream &get() { return m_stream; }

private:
    z_stream m_stream{};
    int m_init = Z_STREAM_ERROR;
};

} // namespace

Result<std::vector<std::uint8_t>> compressBlock(std::span<const std::uint8_t> input, int level)
{
    if (level < MIN_COMPRESSION_LEVEL || level > MAX_COMPRESSION_LEVEL)
        return Error{ErrorCode::InvalidArgument, "compression level " + std::to_string(level) + " is not within 1-9"};

    DeflateStream deflater(level);
    z_stream &zs = deflater.get();
    if (deflater.initResult() != Z_OK)
        return Error{ErrorCode::Compression, zlibMessage(deflater.initResult(), zs)};

    // deflateBound is enough for one Z_FINISH call; the loop still grows the
    // buffer should zlib ever want more.
    std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(input.size())));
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
            return Error{ErrorCode::Compression, zlibMessage(rc, zs)};
    }
    out.resize(produced);
    return out;
}

Result<std::vector<std::uint8_t>> decompressBlock(std::span<const std::uint8_t> input, std::size_t expectedSize)
{
    InflateStream inflater;
    z_stream &zs = inflater.get();
    if (inflater.initResult() != Z_OK)
        return Error{ErrorCode::Decompression, zlibMessage(inflater.initResult(), zs)};

    std::vector<std::uint8_t> out(expectedSize > 0 ? expectedSize : 64 * 1024);
    zs.next_in = const_cast<Bytef *>(input.data());
    zs.avail_in = static_cast<uInt>(input.size());
    std::size_t produced = 0;
    for (;;) {
        if (produced == out.size())
            out.resize(out.size() * 2);
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        const int rc = inflate(&zs, Z_SYNC_FLUSH);
        produced = out.size() - zs.avail_out;
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_OK)
            continue;
        // Z_BUF_ERROR with room left in the output means the input ran out
        // before the stream's final block.
        if (rc == Z_BUF_ERROR && zs.avail_out == 0)
            continue;
        return Error{ErrorCode::Decompression, zlibMessage(rc, zs)};
    }
    out.resize(produced);
    return out;
}

} // namespace ebf
