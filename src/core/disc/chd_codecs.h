#pragma once

#include "common/result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace ebf {

/// A codec's four-character code as the CHD header stores it.
constexpr std::uint32_t chdCodec(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
           std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

inline constexpr std::uint32_t CHD_CODEC_ZLIB = chdCodec("zlib");
inline constexpr std::uint32_t CHD_CODEC_LZMA = chdCodec("lzma");
inline constexpr std::uint32_t CHD_CODEC_ZSTD = chdCodec("zstd");
inline constexpr std::uint32_t CHD_CODEC_CD_ZLIB = chdCodec("cdzl");
inline constexpr std::uint32_t CHD_CODEC_CD_LZMA = chdCodec("cdlz");
inline constexpr std::uint32_t CHD_CODEC_CD_FLAC = chdCodec("cdfl");
inline constexpr std::uint32_t CHD_CODEC_CD_ZSTD = chdCodec("cdzs");

/// A CD frame in a CHD hunk: the 2,352-byte sector, then 96 bytes of subcode.
inline constexpr std::uint32_t CHD_CD_FRAME_SIZE = 2448;
inline constexpr std::uint32_t CHD_CD_SUBCODE_SIZE = 96;

/// Whether this reader decodes hunks of `codec`.
bool chdCodecSupported(std::uint32_t codec);

/// The codec's four characters, for messages.
std::string chdCodecName(std::uint32_t codec);

/// Decodes CHD hunks. Holds the codecs' state between hunks, so each
/// thread keeps one; not to be shared between threads.
class ChdHunkDecoder {
public:
    ChdHunkDecoder();
    ~ChdHunkDecoder();
    ChdHunkDecoder(const ChdHunkDecoder &) = delete;
    ChdHunkDecoder &operator=(const ChdHunkDecoder &) = delete;

    /// Decodes `in`, compressed with `codec`, into all of `out` (one hunk).
    /// The CD codecs split their output into frames of sector and subcode
    /// and rebuild the sync and ECC the encoder stripped. Fails with BadChd
    /// when the bytes do not decode to exactly out.size() bytes.
    Status decode(std::uint32_t codec, std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// The CRC-16 (CCITT, initial value 0xFFFF) CHD files check hunks and maps with.
std::uint16_t chdCrc16(std::span<const std::uint8_t> bytes);

} // namespace ebf
