/*
 * Turns one compressed CHD hunk back into its bytes and computes the CRC-16 used to check CHD
 * data. ChdHunkDecoder::decode sorts codec codes into two paths: the plain codecs fill the output
 * in one go, while the CD codecs decode sectors and subcode as two separate streams and then
 * interleave them frame by frame. Both paths draw on the decoders held in State, which outlive a
 * hunk and are reset or set up again at the start of the next. A decoder must fill its output
 * exactly; a shorter result is reported as a damaged hunk.
 */
#include "disc/chd_codecs.h"

#include "formats/cd_sector.h"

#include <FLAC/stream_decoder.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace ebf {

namespace {

/// A hunk the codec `codec` cannot decode; ChdFile::readHunk adds which.
Error corrupt(Reason reason, std::string codec)
{
    Error error{ErrorCode::BadChd, reason};
    error.found = std::move(codec);
    return error;
}

} // namespace

// Named rather than anonymous: the decoder state below, a type with
// external linkage, holds them.
namespace chd_codecs {

/// Raw deflate, as every deflate part of a CHD is stored.
class RawInflater {
public:
    RawInflater()
    {
        // Negative window bits tell zlib to expect no zlib header and no checksum at the end. The
        // zeroed m_stream makes zlib use its own allocator. A failed start is only remembered
        // here, because a constructor has no Status to return; inflate reports it.
        if (inflateInit2(&m_stream, -MAX_WBITS) == Z_OK)
            m_ready = true;
    }
    ~RawInflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    // zlib's internal state points back at the z_stream it was set up with, so a copied or moved
    // object would break it.
    RawInflater(const RawInflater &) = delete;
    RawInflater &operator=(const RawInflater &) = delete;

    Status inflate(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        // The reset drops whatever the last hunk left, even a half-read damaged one, but keeps the
        // allocated memory.
        if (!m_ready || inflateReset(&m_stream) != Z_OK)
            return corrupt(Reason::ChdDecoderStart, "deflate");
        m_stream.next_in = const_cast<Bytef *>(in.data());
        m_stream.avail_in = static_cast<uInt>(in.size());
        m_stream.next_out = out.data();
        m_stream.avail_out = static_cast<uInt>(out.size());
        const int rc = ::inflate(&m_stream, Z_FINISH);
        // The stream must end exactly where the output does: Z_STREAM_END with room left means too
        // little data, and a full output without it means too much. Input left over after the end
        // mark is not an error.
        if (rc != Z_STREAM_END || m_stream.avail_out != 0)
            return corrupt(Reason::ChdHunkDamaged, "deflate");
        return {};
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

/// Raw LZMA1 without header or end mark: the decoder is told the
/// properties CHD writers use and the size to expect. The stream is kept
/// from hunk to hunk so liblzma reuses its memory.
class LzmaDecoder {
public:
    ~LzmaDecoder() { lzma_end(&m_stream); }
    LzmaDecoder() = default;
    LzmaDecoder(const LzmaDecoder &) = delete;
    LzmaDecoder &operator=(const LzmaDecoder &) = delete;

    Status decode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        lzma_options_lzma options{};
        // Matches can't reach back further than the hunk itself, so a dictionary of the hunk's
        // size is enough; liblzma refuses one below its minimum.
        options.dict_size = std::max<std::uint32_t>(LZMA_DICT_SIZE_MIN, static_cast<std::uint32_t>(out.size()));
        options.lc = 3;
        options.lp = 0;
        options.pb = 2;
        // An end mark is permitted but not required; the size set below is what ends the data.
        options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        lzma_set_ext_size(options, out.size());
        const std::array<lzma_filter, 2> filters{{{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}}};
        if (lzma_raw_decoder(&m_stream, filters.data()) != LZMA_OK)
            return corrupt(Reason::ChdDecoderStart, "LZMA");
        m_stream.next_in = in.data();
        m_stream.avail_in = in.size();
        m_stream.next_out = out.data();
        m_stream.avail_out = out.size();
        const lzma_ret rc = lzma_code(&m_stream, LZMA_FINISH);
        // LZMA_OK is accepted beside LZMA_STREAM_END because the output can be full before the
        // decoder has seen a formal end. The avail_out test is what proves the hunk complete.
        if ((rc != LZMA_OK && rc != LZMA_STREAM_END) || m_stream.avail_out != 0)
            return corrupt(Reason::ChdHunkDamaged, "LZMA");
        return {};
    }

private:
    lzma_stream m_stream = LZMA_STREAM_INIT;
};

/// CD audio in FLAC frames without a stream header: a header of our own
/// is put before them. Samples come out big-endian, as CHD keeps them.
class CdFlacDecoder {
public:
    // Creation can fail and leave nullptr, which decode checks before use and the destructor
    // before deleting.
    CdFlacDecoder() : m_decoder(FLAC__stream_decoder_new()) {}
    ~CdFlacDecoder()
    {
        if (m_decoder != nullptr)
            FLAC__stream_decoder_delete(m_decoder);
    }
    CdFlacDecoder(const CdFlacDecoder &) = delete;
    CdFlacDecoder &operator=(const CdFlacDecoder &) = delete;

    /// Decodes out.size() / 4 stereo samples from `in`; returns how many
    /// bytes of `in` the frames took.
    Result<std::size_t> decode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        if (m_decoder == nullptr)
            return corrupt(Reason::ChdDecoderStart, "FLAC");
        // Four bytes make one stereo sample. The block size isn't stored in the hunk, so it is
        // derived by halving the sample count until it is at most 2352: eight sectors are 18,816
        // bytes or 4704 samples, which gives 2352; one sector gives 588.
        std::uint32_t blockSize = static_cast<std::uint32_t>(out.size() / 4);
        while (blockSize > 2352)
            blockSize /= 2;
        // The header and the whole input go into one buffer that readCallback serves from. Bytes
        // 8-9 and 10-11 are STREAMINFO's smallest and largest block size, big-endian: 2352 is
        // 0x0930, so 0x09 then 0x30.
        m_input.assign(HEADER.begin(), HEADER.end());
        m_input[8] = m_input[10] = static_cast<std::uint8_t>(blockSize >> 8);
        m_input[9] = m_input[11] = static_cast<std::uint8_t>(blockSize);
        m_input.insert(m_input.end(), in.begin(), in.end());
        m_position = 0;
        m_out = out;
        m_written = 0;
        m_failed = false;
        if (FLAC__stream_decoder_init_stream(m_decoder, &readCallback, nullptr, &tellCallback, nullptr, nullptr,
                                             &writeCallback, nullptr, &errorCallback,
                                             this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return corrupt(Reason::ChdDecoderStart, "FLAC");
        bool ok = FLAC__stream_decoder_process_until_end_of_metadata(m_decoder);
        // Stops as soon as the output is full. In a CD hunk the compressed subcode follows the
        // last frame, and reading on would make the decoder look for FLAC frames in it and report
        // errors.
        while (ok && !m_failed && m_written < m_out.size() &&
               FLAC__stream_decoder_get_state(m_decoder) != FLAC__STREAM_DECODER_END_OF_STREAM)
            ok = FLAC__stream_decoder_process_single(m_decoder);
        // m_position can't serve as the answer, since libFLAC reads ahead in large pieces. The
        // decode position is what tellCallback gives less the bytes still buffered, and it must be
        // asked for before finish clears the decoder.
        FLAC__uint64 position = 0;
        const bool told = FLAC__stream_decoder_get_decode_position(m_decoder, &position);
        // Takes the decoder back to its uninitialised state, without which the next hunk's
        // init_stream would be refused.
        FLAC__stream_decoder_finish(m_decoder);
        if (!ok || m_failed || m_written != m_out.size() || !told || position < HEADER.size() ||
            position > m_input.size())
            return corrupt(Reason::ChdHunkDamaged, "FLAC");
        return static_cast<std::size_t>(position - HEADER.size());
    }

private:
    // 4 bytes of marker, 4 of block header and 34 of STREAMINFO make 42. In the rate line, the
    // first 20 bits 0x0AC44 are 44,100; the next 3 bits hold channels minus one, and the 5 after
    // them bits per sample minus one. decode patches its own copy, never this constant.
    static constexpr std::array<std::uint8_t, 42> HEADER{
        'f',  'L',  'a',  'C',  0x80, 0x00, 0x00, 0x22, // the last metadata block: STREAMINFO, 34 bytes
        0x00, 0x00, 0x00, 0x00,                         // block sizes, filled in
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // frame sizes unknown
        0x0A, 0xC4, 0x42, 0xF0,                         // 44,100 Hz, 2 channels, 16 bits
        0x00, 0x00, 0x00, 0x00,                         // sample count unknown
        0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0};

    static FLAC__StreamDecoderReadStatus readCallback(const FLAC__StreamDecoder *, FLAC__byte buffer[], size_t *bytes,
                                                      void *self)
    {
        auto *d = static_cast<CdFlacDecoder *>(self);
        // At the end of m_input n becomes 0, which is how the decoder learns that the stream is
        // over.
        const std::size_t n = std::min(*bytes, d->m_input.size() - d->m_position);
        std::memcpy(buffer, d->m_input.data() + d->m_position, n);
        d->m_position += n;
        *bytes = n;
        return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }
    static FLAC__StreamDecoderTellStatus tellCallback(const FLAC__StreamDecoder *, FLAC__uint64 *offset, void *self)
    {
        *offset = static_cast<CdFlacDecoder *>(self)->m_position;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }
    static FLAC__StreamDecoderWriteStatus writeCallback(const FLAC__StreamDecoder *, const FLAC__Frame *frame,
                                                        const FLAC__int32 *const buffer[], void *self)
    {
        auto *d = static_cast<CdFlacDecoder *>(self);
        // Checked before anything is written, so a frame that would run past m_out aborts the
        // decode instead of overflowing it. The frame's own header may disagree with the one put
        // in front.
        if (frame->header.channels != 2 || frame->header.bits_per_sample != 16 ||
            d->m_written + std::size_t{frame->header.blocksize} * 4 > d->m_out.size()) {
            d->m_failed = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        for (unsigned i = 0; i < frame->header.blocksize; ++i) {
            for (unsigned c = 0; c < 2; ++c) {
                // libFLAC hands over one array per channel; the output alternates left and right,
                // high byte first. A sample of -2 becomes 0xFFFE and is stored as FF FE.
                const auto sample = static_cast<std::uint16_t>(buffer[c][i]);
                d->m_out[d->m_written++] = static_cast<std::uint8_t>(sample >> 8);
                d->m_out[d->m_written++] = static_cast<std::uint8_t>(sample);
            }
        }
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    static void errorCallback(const FLAC__StreamDecoder *, FLAC__StreamDecoderErrorStatus, void *self)
    {
        // libFLAC may resynchronise after an error and carry on, so the flag is needed to make
        // decode reject the hunk.
        static_cast<CdFlacDecoder *>(self)->m_failed = true;
    }

    FLAC__StreamDecoder *m_decoder;
    std::vector<std::uint8_t> m_input;
    std::size_t m_position = 0;
    std::span<std::uint8_t> m_out;
    std::size_t m_written = 0;
    bool m_failed = false;
};

} // namespace chd_codecs

// The lasting part of a ChdHunkDecoder. The two vectors are scratch space for cd and keep their
// capacity from hunk to hunk. A zstd context that couldn't be created stays null until zstdDecode
// reports it, so the other codecs still work.
struct ChdHunkDecoder::State {
    chd_codecs::RawInflater inflater;
    chd_codecs::LzmaDecoder lzma;
    chd_codecs::CdFlacDecoder flac;
    ZSTD_DCtx *zstd = ZSTD_createDCtx();
    std::vector<std::uint8_t> sectors; ///< a CD hunk's sector stream
    std::vector<std::uint8_t> subcode; ///< and its subcode stream
    ~State() { ZSTD_freeDCtx(zstd); }

    Status zstdDecode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        if (zstd == nullptr)
            return corrupt(Reason::ChdDecoderStart, "zstd");
        // The result is either an error code or the number of bytes written, so both must be
        // tested; a valid but shorter frame would leave the end of `out` stale.
        const std::size_t n = ZSTD_decompressDCtx(zstd, out.data(), out.size(), in.data(), in.size());
        if (ZSTD_isError(n) != 0 || n != out.size())
            return corrupt(Reason::ChdHunkDamaged, "zstd");
        return {};
    }

    // Decodes one stream with the base codec. The CD codes share cases with their plain
    // counterparts because cd passes its own code on for the sector stream. The default stands for
    // the two zstd codes, so callers must have ruled out unknown codes and FLAC first.
    Status plain(std::uint32_t codec, std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        switch (codec) {
        case CHD_CODEC_ZLIB:
        case CHD_CODEC_CD_ZLIB:
            return inflater.inflate(in, out);
        case CHD_CODEC_LZMA:
        case CHD_CODEC_CD_LZMA:
            return lzma.decode(in, out);
        default:
            return zstdDecode(in, out);
        }
    }

    // Except with FLAC, the input is an ECC bitmap of one bit per frame, the sector stream's
    // length, that stream, then the subcode stream. For 8 frames (19,584 bytes) the bitmap takes 1
    // byte and the length 2, so the sectors start at offset 3.
    Status cd(std::uint32_t codec, std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
    {
        const std::size_t frames = out.size() / CHD_CD_FRAME_SIZE;
        sectors.resize(frames * RAW_SECTOR_SIZE);
        subcode.resize(frames * CHD_CD_SUBCODE_SIZE);
        std::span<const std::uint8_t> eccBits;
        std::span<const std::uint8_t> subcodeBytes;
        // FLAC hunks carry neither bitmap nor length: the decoder itself tells where the subcode
        // starts, and eccBits stays empty so that no sector is rebuilt below.
        if (codec == CHD_CODEC_CD_FLAC) {
            auto used = flac.decode(in, sectors);
            if (!used)
                return used.error();
            subcodeBytes = in.subspan(used.value());
        } else {
            const std::size_t bitmap = (frames + 7) / 8;
            // The width follows from the whole hunk's size, subcode included: 26 frames are 63,648
            // bytes and take 2 length bytes, 27 are 66,096 and take 3.
            const std::size_t lengthBytes = out.size() < 65536 ? 2 : 3;
            if (in.size() < bitmap + lengthBytes)
                return corrupt(Reason::ChdHunkDamaged, "CD");
            eccBits = in.first(bitmap);
            std::size_t baseLength = 0;
            // Big-endian: 0x12 0x34 gives 4660. The value comes from the file, so it is held
            // against the remaining input before first() and subspan() rely on it.
            for (std::size_t i = 0; i < lengthBytes; ++i)
                baseLength = baseLength << 8 | in[bitmap + i];
            const auto rest = in.subspan(bitmap + lengthBytes);
            if (baseLength > rest.size())
                return corrupt(Reason::ChdHunkDamaged, "CD");
            if (Status st = plain(codec, rest.first(baseLength), sectors); !st)
                return st;
            subcodeBytes = rest.subspan(baseLength);
        }
        // Subcode is deflated even when the sectors are LZMA or FLAC; zstd alone is used for both
        // streams.
        const std::uint32_t subcodeCodec = codec == CHD_CODEC_CD_ZSTD ? CHD_CODEC_ZSTD : CHD_CODEC_ZLIB;
        if (Status st = plain(subcodeCodec, subcodeBytes, subcode); !st)
            return st;
        // Frame k takes its 2,352 sector bytes and then its 96 subcode bytes from the two streams.
        // Bitmap bits count from the lowest: frame 10 is bit 2 of byte 1. The rebuild must follow
        // the copy, which would otherwise overwrite it.
        for (std::size_t k = 0; k < frames; ++k) {
            const auto frame = out.subspan(k * CHD_CD_FRAME_SIZE, CHD_CD_FRAME_SIZE);
            std::copy_n(sectors.begin() + static_cast<std::ptrdiff_t>(k * RAW_SECTOR_SIZE), RAW_SECTOR_SIZE,
                        frame.begin());
            std::copy_n(subcode.begin() + static_cast<std::ptrdiff_t>(k * CHD_CD_SUBCODE_SIZE), CHD_CD_SUBCODE_SIZE,
                        frame.begin() + RAW_SECTOR_SIZE);
            // The encoder dropped the sync and the ECC of sectors whose ECC was right.
            if (!eccBits.empty() && (eccBits[k / 8] & (1u << (k % 8))) != 0) {
                std::copy(CD_SYNC_PATTERN.begin(), CD_SYNC_PATTERN.end(), frame.begin());
                writeCdEcc(frame);
            }
        }
        return {};
    }
};

ChdHunkDecoder::ChdHunkDecoder() : m_state(std::make_unique<State>()) {}

// Defined here, where State is complete; unique_ptr can't delete an incomplete type.
ChdHunkDecoder::~ChdHunkDecoder() = default;

Status ChdHunkDecoder::decode(std::uint32_t codec, std::span<const std::uint8_t> in, std::span<std::uint8_t> out)
{
    // This switch keeps unknown codes away from plain, whose default would treat them as zstd. The
    // CD codes also need whole frames, since cd rounds the frame count down and would leave the
    // rest of `out` unwritten.
    switch (codec) {
    case CHD_CODEC_ZLIB:
    case CHD_CODEC_LZMA:
    case CHD_CODEC_ZSTD:
        return m_state->plain(codec, in, out);
    case CHD_CODEC_CD_ZLIB:
    case CHD_CODEC_CD_LZMA:
    case CHD_CODEC_CD_FLAC:
    case CHD_CODEC_CD_ZSTD:
        if (out.size() % CHD_CD_FRAME_SIZE != 0)
            return corrupt(Reason::ChdHunkDamaged, "CD");
        return m_state->cd(codec, in, out);
    default:
        return corrupt(Reason::ChdCodecUnsupported, chdCodecName(codec));
    }
}

bool chdCodecSupported(std::uint32_t codec)
{
    // Must list the same codes as ChdHunkDecoder::decode; a new codec has to be added to both.
    switch (codec) {
    case CHD_CODEC_ZLIB:
    case CHD_CODEC_LZMA:
    case CHD_CODEC_ZSTD:
    case CHD_CODEC_CD_ZLIB:
    case CHD_CODEC_CD_LZMA:
    case CHD_CODEC_CD_FLAC:
    case CHD_CODEC_CD_ZSTD:
        return true;
    default:
        return false;
    }
}

std::string chdCodecName(std::uint32_t codec)
{
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<char>((codec >> shift) & 0xFF);
        name += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return name;
}

std::uint16_t chdCrc16(std::span<const std::uint8_t> bytes)
{
    // Eight bytes a step (table k: a byte followed by k zero bytes): every
    // hunk is checked, and a byte at a time cost a seventh of a build.
    using Tables = std::array<std::array<std::uint16_t, 256>, 8>;
    // Built once, on the first call; C++ makes that initialisation safe when several threads
    // arrive together.
    static const Tables tables = [] {
        Tables t{};
        for (unsigned i = 0; i < 256; ++i) {
            auto v = static_cast<std::uint16_t>(i << 8);
            for (int k = 0; k < 8; ++k)
                v = static_cast<std::uint16_t>((v & 0x8000) != 0 ? (v << 1) ^ 0x1021 : v << 1);
            t[0][i] = v;
        }
        // Pushes the previous table's entry through one more zero byte. For i = 1, t[0] holds
        // 0x1021; shifted it leaves 0x2100, and XOR with t[0][0x10] = 0x1231 gives t[1][1] =
        // 0x3331.
        for (std::size_t k = 1; k < 8; ++k)
            for (unsigned i = 0; i < 256; ++i)
                t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
        return t;
    }();
    // Empty input returns this start value unchanged. The nine ASCII bytes "123456789" take one
    // eight-byte step and one single step and give 0x29B1.
    std::uint16_t crc = 0xFFFF;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const auto *b = bytes.data() + i;
        // The 16 bits of the running CRC overlap just the first two bytes of the group. b[0] has
        // seven bytes after it and so uses table 7, down to b[7] with table 0.
        const auto high = static_cast<std::uint8_t>((crc >> 8) ^ b[0]);
        const auto low = static_cast<std::uint8_t>(crc ^ b[1]);
        crc = static_cast<std::uint16_t>(tables[7][high] ^ tables[6][low] ^ tables[5][b[2]] ^ tables[4][b[3]] ^
                                         tables[3][b[4]] ^ tables[2][b[5]] ^ tables[1][b[6]] ^ tables[0][b[7]]);
    }
    // The last 0 to 7 bytes, one at a time with the plain table.
    for (; i < bytes.size(); ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ tables[0][((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}

} // namespace ebf
