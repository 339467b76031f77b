/*
 * Reads a CHD v5 file: its header, hunk map and metadata once in ChdFile::open, then single hunks
 * on demand in readHunk. A compressed map is unpacked in three steps that share one BitReader and
 * must keep their order, as each starts at the bit where the last stopped:
 * MapHuffman::importLengths, decodeHunkKinds, decodeHunkFields. The result is one ChdHunkEntry per
 * hunk, from which readHunk finds, decodes and checks the data. readHunk changes nothing in the
 * ChdFile; what a decoder keeps lives in the ChdHunkDecoder its caller passes.
 */
#include "disc/chd_file.h"

#include <algorithm>
#include <optional>
#include <set>

namespace ebf {

namespace {

Error bad(Reason why)
{
    return Error{ErrorCode::BadChd, why};
}

/// A refusal that concerns hunk `index`.
Error badHunk(Reason why, std::uint32_t index, std::string codec = {})
{
    Error error{ErrorCode::BadChd, why};
    error.block = index;
    error.found = std::move(codec);
    return error;
}

// Big-endian, so bytes 01 02 give 258. There is no bounds check: the caller must make sure that
// `at + width` lies within `bytes`, and that `width` is at most 8.
std::uint64_t loadBe(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i)
        v = v << 8 | bytes[at + i];
    return v;
}

/// Bits MSB first; reading past the end is remembered, not undefined.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    // `count` may be at most 32, or the first bits are shifted out. Bits past the end read as 0
    // and set the overrun flag, so callers can read a batch and check once afterwards.
    std::uint32_t read(unsigned count)
    {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < count; ++i) {
            const std::size_t byte = m_bit / 8;
            std::uint32_t bit = 0;
            if (byte < m_bytes.size())
                bit = static_cast<std::uint32_t>(m_bytes[byte] >> (7 - m_bit % 8)) & 1u;
            else
                m_overrun = true;
            ++m_bit;
            v = v << 1 | bit;
        }
        return v;
    }
    // Restores the overrun flag too: decode looks 8 bits ahead even when the last code is shorter,
    // and that must not count as running out. Only the bits then skipped do.
    std::uint32_t peek(unsigned count)
    {
        const std::size_t saved = m_bit;
        const bool overrun = m_overrun;
        const std::uint32_t v = read(count);
        m_bit = saved;
        m_overrun = overrun;
        return v;
    }
    void skip(unsigned count)
    {
        m_bit += count;
        // Ending exactly on the last bit is no overrun.
        if (m_bit > m_bytes.size() * 8)
            m_overrun = true;
    }
    bool overrun() const { return m_overrun; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_bit = 0;
    bool m_overrun = false;
};

/// The map's Huffman code: 16 symbols, codes of at most 8 bits, the code
/// lengths run-length coded, codes assigned longest first.
class MapHuffman {
public:
    // Must succeed before decode is of use; until then the table is all zeros and every lookup
    // gives nullopt.
    Status importLengths(BitReader &bits)
    {
        std::size_t symbol = 0;
        while (symbol < SYMBOLS) {
            const std::uint32_t v = bits.read(4);
            // A 4-bit value other than 1 is a length itself. 1 is an escape: 1, 1 stands for a
            // single length of 1, and 1, w, n for n + 3 symbols of length w, so 1, 5, 2 gives five
            // symbols of length 5.
            if (v != 1) {
                m_lengths[symbol++] = static_cast<std::uint8_t>(v);
                continue;
            }
            const std::uint32_t w = bits.read(4);
            if (w == 1) {
                m_lengths[symbol++] = 1;
                continue;
            }
            const std::uint32_t repeat = bits.read(4) + 3;
            // Checked before the fill, which would otherwise write beyond the 16 lengths.
            if (symbol + repeat > SYMBOLS)
                return bad(Reason::ChdMapDamaged);
            std::fill_n(m_lengths.begin() + static_cast<std::ptrdiff_t>(symbol), repeat, static_cast<std::uint8_t>(w));
            symbol += repeat;
        }
        // Lengths read past the end are zeros made up by the reader, so they are refused before a
        // table is built from them.
        if (bits.overrun())
            return bad(Reason::ChdMapDamaged);
        for (std::uint8_t length : m_lengths)
            if (length > MAX_BITS)
                return bad(Reason::ChdMapDamaged);

        // Canonical codes, longest first.
        std::array<std::uint32_t, 33> counts{};
        // Also counts the unused symbols, under length 0, which the loop below never reaches.
        for (std::uint8_t length : m_lengths)
            ++counts[length];
        std::array<std::uint32_t, 33> first{};
        std::uint32_t start = 0;
        // `start` is the first code of the current length; halving the code after the last one
        // gives the first code that is one bit shorter. For lengths 1, 2, 2: length 2 starts at 0,
        // next is (0 + 2) / 2 = 1, so length 1 starts at 1, and the codes are 1, 00 and 01.
        for (int length = 32; length > 0; --length) {
            const std::uint32_t next = (start + counts[static_cast<std::size_t>(length)]) >> 1;
            // An odd sum means a code without its sibling, so the next shorter length has no clean
            // start. Length 1 is exempt, as nothing shorter follows.
            if (length != 1 && next * 2 != start + counts[static_cast<std::size_t>(length)])
                return bad(Reason::ChdMapDamaged);
            first[static_cast<std::size_t>(length)] = start;
            start = next;
        }
        m_table.fill(0);
        for (std::size_t s = 0; s < SYMBOLS; ++s) {
            const unsigned length = m_lengths[s];
            if (length == 0)
                continue;
            // Symbols of equal length take consecutive codes in symbol order.
            const std::uint32_t code = first[length]++;
            // Each code fills all 8-bit values that begin with it, so one lookup decodes it
            // whatever bits follow: 01 fills entries 64 to 127.
            const std::uint32_t from = code << (MAX_BITS - length);
            const std::uint32_t to = (code + 1) << (MAX_BITS - length);
            // Too many codes for the lengths given would run past entry 255.
            if (to > m_table.size())
                return bad(Reason::ChdMapDamaged);
            for (std::uint32_t i = from; i < to; ++i)
                m_table[i] = static_cast<std::uint16_t>(s << 4 | length);
        }
        return {};
    }

    /// The next symbol; nullopt for bits that form no code.
    std::optional<std::uint32_t> decode(BitReader &bits) const
    {
        const std::uint16_t entry = m_table[bits.peek(MAX_BITS)];
        // An entry of length 0 was filled by no code. It is refused here, since skipping 0 bits
        // would leave the reader where it is.
        if ((entry & 0xF) == 0)
            return std::nullopt;
        bits.skip(entry & 0xF);
        return entry >> 4;
    }

private:
    static constexpr std::size_t SYMBOLS = 16;
    static constexpr unsigned MAX_BITS = 8;
    std::array<std::uint8_t, SYMBOLS> m_lengths{};
    std::array<std::uint16_t, 256> m_table{}; ///< symbol << 4 | code length; 0: no code
};

// The map's symbols beyond the real hunk types.
constexpr std::uint32_t MAP_RLE_SMALL = 7;
// Both run symbols are used up by decodeHunkKinds and never become an entry's type.
constexpr std::uint32_t MAP_RLE_LARGE = 8;
// From here on the symbols are shorthand for references, kept as types only until decodeHunkFields
// replaces them with CHD_HUNK_SELF or CHD_HUNK_PARENT.
constexpr std::uint32_t MAP_SELF_0 = 9;
constexpr std::uint32_t MAP_SELF_1 = 10;
constexpr std::uint32_t MAP_PARENT_SELF = 11;
constexpr std::uint32_t MAP_PARENT_0 = 12;
constexpr std::uint32_t MAP_PARENT_1 = 13;

} // namespace

// Each check relies on those before it: the sizes must be sound before readMap divides by them,
// and the codecs must be loaded before it can tell which form the map has.
Result<std::unique_ptr<ChdFile>> ChdFile::open(const std::filesystem::path &path)
{
    auto file = File::openRead(path);
    if (!file)
        return file.error();
    std::unique_ptr<ChdFile> chd(new ChdFile);
    chd->m_file = std::move(file).value();
    auto size = chd->m_file.size();
    if (!size)
        return size.error();
    chd->m_fileSize = size.value();

    std::array<std::uint8_t, CHD_V5_HEADER_SIZE> header{};
    // May return less than a full header for a short file; the rest of `header` then stays zero.
    auto got = chd->m_file.readAt(0, header);
    if (!got)
        return got.error();
    // Sixteen bytes are enough for the signature and the version, so a short file of another
    // version is still refused for its version. The full length is asked for only after that.
    if (got.value() < 16 || !std::equal(CHD_SIGNATURE.begin(), CHD_SIGNATURE.end(), header.begin()))
        return bad(Reason::ChdNotChd);
    const auto version = static_cast<std::uint32_t>(loadBe(header, CHD_VERSION_FIELD, 4));
    if (version != CHD_VERSION)
        return [&] {
            Error error = bad(Reason::ChdVersion);
            error.found = std::to_string(version);
            return error;
        }();
    if (got.value() < CHD_V5_HEADER_SIZE || loadBe(header, CHD_HEADER_LENGTH_FIELD, 4) != CHD_V5_HEADER_SIZE)
        return bad(Reason::ChdHeaderDamaged);
    chd->m_logicalBytes = loadBe(header, CHD_LOGICAL_BYTES_FIELD, 8);
    chd->m_hunkBytes = static_cast<std::uint32_t>(loadBe(header, CHD_HUNK_BYTES_FIELD, 4));
    chd->m_unitBytes = static_cast<std::uint32_t>(loadBe(header, CHD_UNIT_BYTES_FIELD, 4));
    // Only a CD's frames (sector and subcode) are read here; a hard disk or
    // DVD is said to be one before its codecs or sizes are looked at, and
    // nothing is sized from a header that is no CD's.
    if (chd->m_unitBytes != CHD_CD_FRAME_SIZE)
        return bad(Reason::ChdNotCd);
    // Later code divides by the hunk size and sizes buffers from it, so zero and oversized values
    // stop here. A whole number of units per hunk also keeps a frame from straddling two hunks.
    if (chd->m_hunkBytes == 0 || chd->m_hunkBytes > CHD_MAX_HUNK_BYTES || chd->m_hunkBytes % chd->m_unitBytes != 0)
        return bad(Reason::ChdHeaderDamaged);
    if (chd->m_logicalBytes > CHD_MAX_CD_FRAMES * CHD_CD_FRAME_SIZE)
        return [&] {
            Error error = bad(Reason::ChdTooLarge);
            error.found = std::to_string(chd->m_logicalBytes);
            return error;
        }();
    // Even the most compressed map takes a bit per hunk.
    if ((chd->m_logicalBytes + chd->m_hunkBytes - 1) / chd->m_hunkBytes > 8 * chd->m_fileSize)
        return bad(Reason::ChdTruncated);
    // A hunk's type 0 to 3 picks one of these four slots. An empty slot is allowed; slot 0 being
    // empty means that the whole file is uncompressed.
    for (std::size_t i = 0; i < 4; ++i) {
        chd->m_codecs[i] = static_cast<std::uint32_t>(loadBe(header, CHD_COMPRESSORS_FIELD + 4 * i, 4));
        if (chd->m_codecs[i] != 0 && !chdCodecSupported(chd->m_codecs[i]))
            return [&] {
                Error error = bad(Reason::ChdCodecUnsupported);
                error.found = chdCodecName(chd->m_codecs[i]);
                return error;
            }();
    }
    // A parent SHA-1 that is not all zeros means that some hunks may lie in another CHD.
    if (std::any_of(header.begin() + CHD_PARENT_SHA1_FIELD, header.begin() + CHD_PARENT_SHA1_FIELD + 20,
                    [](std::uint8_t b) { return b != 0; }))
        return bad(Reason::ChdNeedsParent);
    if (Status st = chd->readMap(header); !st)
        return st.error();
    if (Status st = chd->readMetadata(loadBe(header, CHD_METADATA_OFFSET_FIELD, 8)); !st)
        return st.error();
    return chd;
}

namespace {

/// The first part of a compressed map: each hunk's kind, Huffman-coded
/// with runs of the kind before.
Status decodeHunkKinds(BitReader &bits, const MapHuffman &huffman, std::vector<ChdHunkEntry> &map)
{
    const auto symbol = [&]() -> Result<std::uint32_t> {
        auto s = huffman.decode(bits);
        if (!s)
            return bad(Reason::ChdMapDamaged);
        return *s;
    };
    // A run before any plain symbol repeats kind 0, the first codec slot.
    std::uint32_t last = 0;
    std::uint64_t repeat = 0;
    // A run longer than the map is cut off at its end without an error here.
    for (ChdHunkEntry &entry : map) {
        if (repeat > 0) {
            entry.type = static_cast<std::uint8_t>(last);
            --repeat;
            continue;
        }
        auto s = symbol();
        if (!s)
            return s.error();
        if (s.value() == MAP_RLE_SMALL) {
            auto n = symbol();
            if (!n)
                return n.error();
            entry.type = static_cast<std::uint8_t>(last);
            // This hunk is the first of the run, so `repeat` counts only those after it: n = 4
            // makes 7 hunks in all. The short form covers 3 to 18.
            repeat = 2 + n.value();
        } else if (s.value() == MAP_RLE_LARGE) {
            auto high = symbol();
            if (!high)
                return high.error();
            auto low = symbol();
            if (!low)
                return low.error();
            entry.type = static_cast<std::uint8_t>(last);
            // Carries on where the short form ends: high 2 and low 5 give 18 + 32 + 5 = 55 more
            // hunks, 56 with this one. The most is 274.
            repeat = 2 + 16 + (high.value() << 4) + low.value();
        } else {
            last = s.value();
            entry.type = static_cast<std::uint8_t>(last);
        }
        if (bits.overrun())
            return bad(Reason::ChdMapDamaged);
    }
    return {};
}

/// The widths of a compressed map's fields, from its header.
struct MapFieldWidths {
    unsigned length = 0;
    unsigned self = 0;
    unsigned parent = 0;
};

/// The second part: each hunk's length, offset and CRC after its kind,
/// checked against the CRC of the whole map expanded. `offset` is where the
/// first hunk's data lies.
Status decodeHunkFields(BitReader &bits, MapFieldWidths widths, std::uint64_t offset, std::uint32_t hunkBytes,
                        std::uint64_t unitsPerHunk, std::uint16_t mapCrc, std::vector<ChdHunkEntry> &map)
{
    // The CRC of the expanded map tells whether all of it was read right.
    std::vector<std::uint8_t> expanded(map.size() * 12);
    // The last references, kept across hunks, since the shorthand kinds are relative to them.
    std::uint64_t lastSelf = 0;
    std::uint64_t lastParent = 0;
    for (std::size_t i = 0; i < map.size(); ++i) {
        ChdHunkEntry &e = map[i];
        switch (e.type) {
        case 0:
        case 1:
        case 2:
        case 3:
            e.length = bits.read(widths.length);
            e.crc = static_cast<std::uint16_t>(bits.read(16));
            // Offsets are not stored: the data of the hunks lies in map order without gaps. From
            // 124, with lengths 5,000 and 3,000, the second hunk is at 5,124 and the next data at
            // 8,124.
            e.offset = offset;
            offset += e.length;
            break;
        case CHD_HUNK_NONE:
            e.length = hunkBytes;
            e.crc = static_cast<std::uint16_t>(bits.read(16));
            e.offset = offset;
            offset += hunkBytes;
            break;
        case CHD_HUNK_SELF:
            // For a self reference `offset` is a hunk number, not a place in the file, and
            // `offset` of the function does not move, as the hunk stores no data.
            e.offset = lastSelf = bits.read(widths.self);
            break;
        case CHD_HUNK_PARENT:
            e.offset = lastParent = bits.read(widths.parent);
            break;
        case MAP_SELF_0:
        case MAP_SELF_1:
            // MAP_SELF_0 repeats the last reference, MAP_SELF_1 names the hunk after it: with 40
            // last, two of the latter give 41 and 42.
            if (e.type == MAP_SELF_1)
                ++lastSelf;
            // Replaced before the row is built, because the map's CRC covers the final types.
            e.type = CHD_HUNK_SELF;
            e.offset = lastSelf;
            break;
        case MAP_PARENT_SELF:
            e.type = CHD_HUNK_PARENT;
            // The same place in the parent as this hunk has here, counted in units rather than
            // hunks.
            e.offset = lastParent = i * unitsPerHunk;
            break;
        case MAP_PARENT_0:
        case MAP_PARENT_1:
            if (e.type == MAP_PARENT_1)
                lastParent += unitsPerHunk;
            e.type = CHD_HUNK_PARENT;
            e.offset = lastParent;
            break;
        default:
            return bad(Reason::ChdMapDamaged);
        }
        // One 12-byte row per hunk, big-endian: type in 1 byte, length in 3, offset in 6, CRC in
        // 2. Changing this layout breaks the CRC comparison below.
        const auto row = std::span(expanded).subspan(i * 12, 12);
        row[0] = e.type;
        for (int k = 0; k < 3; ++k)
            row[1 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(e.length >> (16 - 8 * k));
        for (int k = 0; k < 6; ++k)
            row[4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(e.offset >> (40 - 8 * k));
        row[10] = static_cast<std::uint8_t>(e.crc >> 8);
        row[11] = static_cast<std::uint8_t>(e.crc);
        if (e.type == CHD_HUNK_PARENT)
            return badHunk(Reason::ChdHunkInParent, static_cast<std::uint32_t>(i));
        // Only earlier hunks may be named, so the loop in readHunk that follows references must
        // end. Hunk 0 can thus be no reference.
        if (e.type == CHD_HUNK_SELF && e.offset >= i)
            return bad(Reason::ChdMapDamaged);
    }
    // Checked once for the whole map: reads past the end gave zeros above, so nothing in `map` may
    // be used until this passes.
    if (bits.overrun() || chdCrc16(expanded) != mapCrc)
        return bad(Reason::ChdMapDamaged);
    return {};
}

} // namespace

Status ChdFile::readMap(std::span<const std::uint8_t> header)
{
    // Rounds up, so a partial last hunk counts: 100,000 bytes in hunks of 19,584 make 6.
    const std::uint64_t hunks = (m_logicalBytes + m_hunkBytes - 1) / m_hunkBytes;
    const std::uint64_t mapOffset = loadBe(header, CHD_MAP_OFFSET_FIELD, 8);
    m_map.assign(static_cast<std::size_t>(hunks), ChdHunkEntry{});

    if (m_codecs[0] == 0) {
        // Uncompressed: a hunk number per hunk, 0 for a hunk never written.
        if (mapOffset > m_fileSize || hunks * 4 > m_fileSize - mapOffset)
            return bad(Reason::ChdTruncated);
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(hunks * 4));
        if (Status st = m_file.readExactAt(mapOffset, raw); !st)
            return st;
        for (std::size_t i = 0; i < m_map.size(); ++i) {
            // The number counts hunk sizes from the start of the file, so 3 is byte 58,752 for
            // hunks of 19,584. The header lies at 0, which leaves 0 free for a hunk never written.
            const std::uint64_t at = loadBe(raw, 4 * i, 4);
            m_map[i] = at == 0 ? ChdHunkEntry{0, 0, 0, CHD_HUNK_ZERO}
                               : ChdHunkEntry{at * m_hunkBytes, m_hunkBytes, 0, CHD_HUNK_NONE};
        }
        return {};
    }

    std::array<std::uint8_t, CHD_COMPRESSED_MAP_HEADER_SIZE> mapHeader{};
    // Written as a subtraction after a comparison, since `mapOffset` is any 64-bit value from the
    // file and adding to it could wrap round.
    if (mapOffset > m_fileSize || m_fileSize - mapOffset < mapHeader.size())
        return bad(Reason::ChdTruncated);
    if (Status st = m_file.readExactAt(mapOffset, mapHeader); !st)
        return st;
    // The map's header holds the length of the packed map, the place of the first hunk's data, the
    // CRC of the expanded map and three field widths in bits.
    const std::uint64_t length = loadBe(mapHeader, 0, 4);
    const std::uint64_t firstOffset = loadBe(mapHeader, 4, 6);
    const auto mapCrc = static_cast<std::uint16_t>(loadBe(mapHeader, 10, 2));
    const MapFieldWidths widths{mapHeader[12], mapHeader[13], mapHeader[14]};
    if (length > m_fileSize - mapOffset - mapHeader.size())
        return bad(Reason::ChdTruncated);
    // BitReader::read returns 32 bits at most.
    if (widths.length > 32 || widths.self > 32 || widths.parent > 32)
        return bad(Reason::ChdMapDamaged);
    // Allocated only now that `length` is known to fit in the file.
    std::vector<std::uint8_t> stream(static_cast<std::size_t>(length));
    if (Status st = m_file.readExactAt(mapOffset + mapHeader.size(), stream); !st)
        return st;

    BitReader bits(stream);
    MapHuffman huffman;
    if (Status st = huffman.importLengths(bits); !st)
        return st;
    if (Status st = decodeHunkKinds(bits, huffman, m_map); !st)
        return st;
    return decodeHunkFields(bits, widths, firstOffset, m_hunkBytes, m_hunkBytes / m_unitBytes, mapCrc, m_map);
}

// The entries form a linked list: each head gives the offset of the next, and 0 ends the list.
Status ChdFile::readMetadata(std::uint64_t offset)
{
    // A CD's metadata is a few hundred bytes a track; a list that loops or
    // grows past this is damaged, and is refused before it costs memory.
    constexpr std::size_t MAX_ENTRIES = 1024;
    constexpr std::size_t MAX_TOTAL_TEXT = 4u << 20;
    std::set<std::uint64_t> visited;
    std::size_t total = 0;
    for (std::size_t n = 0; offset != 0; ++n) {
        // An offset met twice means a loop, which would otherwise add the same entries until the
        // limit.
        if (n == MAX_ENTRIES || !visited.insert(offset).second)
            return bad(Reason::ChdMetadataDamaged);
        std::array<std::uint8_t, 16> head{};
        if (offset > m_fileSize || m_fileSize - offset < head.size())
            return bad(Reason::ChdTruncated);
        if (Status st = m_file.readExactAt(offset, head); !st)
            return st;
        ChdMetadata entry;
        entry.tag = static_cast<std::uint32_t>(loadBe(head, 0, 4));
        // The length takes the 3 bytes from 5 on; byte 4 is not part of it and is passed over.
        const std::uint64_t length = loadBe(head, 5, 3);
        if (length > m_fileSize - offset - head.size())
            return bad(Reason::ChdTruncated);
        // Text beyond MAX_TEXT is cut off rather than refused, though the full length must still
        // lie in the file.
        std::vector<std::uint8_t> text(
            static_cast<std::size_t>(std::min<std::uint64_t>(length, ChdMetadata::MAX_TEXT)));
        total += text.size();
        if (total > MAX_TOTAL_TEXT)
            return bad(Reason::ChdMetadataDamaged);
        if (Status st = m_file.readExactAt(offset + head.size(), text); !st)
            return st;
        // Zero bytes at the end would become part of the last value, and a last word like
        // POSTGAP:0 would then fail parseTrack's digit check.
        while (!text.empty() && text.back() == 0)
            text.pop_back();
        entry.text.assign(text.begin(), text.end());
        m_metadata.push_back(std::move(entry));
        offset = loadBe(head, 8, 8);
    }
    return {};
}

Status ChdFile::readHunk(std::uint32_t index, std::span<std::uint8_t> out, ChdHunkDecoder &decoder) const
{
    // A self reference always names an earlier hunk, so this ends.
    while (index < m_map.size() && m_map[index].type == CHD_HUNK_SELF)
        index = static_cast<std::uint32_t>(m_map[index].offset);
    // `out` must be exactly one hunk long. From here on `index` is the hunk that references led
    // to, so errors name that one and not always the one asked for.
    if (index >= m_map.size() || out.size() != m_hunkBytes)
        return badHunk(Reason::ChdHunkOutOfRange, index);
    const ChdHunkEntry &e = m_map[index];
    if (e.type == CHD_HUNK_ZERO) {
        std::fill(out.begin(), out.end(), 0);
        return {};
    }
    // The map was loaded without comparing its offsets to the file size, so each hunk is checked
    // when it is read.
    if (e.offset > m_fileSize || e.length > m_fileSize - e.offset)
        return badHunk(Reason::ChdHunkBeyondEnd, index);
    if (e.type == CHD_HUNK_NONE) {
        if (Status st = m_file.readExactAt(e.offset, out); !st)
            return st;
    } else {
        // Only types 0 to 3 are left here: references were followed above, and zero and
        // uncompressed hunks have their own branches. So the index stays within the four slots.
        const std::uint32_t codec = m_codecs[e.type];
        if (codec == 0)
            return badHunk(Reason::ChdHunkDamaged, index);
        // Compressed data larger than twice the hunk is no real hunk.
        if (e.length > 2 * m_hunkBytes)
            return badHunk(Reason::ChdHunkDamaged, index);
        std::vector<std::uint8_t> stored(e.length);
        if (Status st = m_file.readExactAt(e.offset, stored); !st)
            return st;
        // The decoder does not know which hunk it works on, so its reason is wrapped with the
        // index.
        if (Status st = decoder.decode(codec, stored, out); !st)
            return badHunk(st.error().reason, index, st.error().found);
    }
    // The CRC is that of the decoded bytes, so it covers uncompressed hunks of a compressed file
    // as well. An uncompressed map stores no CRCs, and its entries hold 0, so there is nothing to
    // compare.
    if (m_codecs[0] != 0 && chdCrc16(out) != e.crc)
        return badHunk(Reason::ChdHunkDamaged, index);
    return {};
}

} // namespace ebf
