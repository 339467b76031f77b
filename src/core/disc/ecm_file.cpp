/*
 * Presents an ECM stream as the plain file it encodes, without decoding it to disk. Opening walks
 * the record headers through a small window, skips the payloads and builds an index ordered by
 * decoded position. Reads search that index, copy literal bytes straight from the file and rebuild
 * sectors one at a time in a local buffer, leaving the index untouched. The checksum at the
 * stream's end is only stored on opening; comparing it takes a separate check object that must be
 * fed the decoded bytes once, in order.
 */
#include "disc/ecm_file.h"

#include "formats/cd_sector.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>

namespace ebf {

namespace {

Error badEcm(const std::filesystem::path &path, Reason reason, std::string found = {})
{
    Error error{ErrorCode::BadEcm, reason, path};
    error.found = std::move(found);
    return error;
}

/// The most bytes a CD image holds; a stream that claims more is damaged.
constexpr std::uint64_t MAX_IMAGE_BYTES = 100ull * 60 * 75 * RAW_SECTOR_SIZE;
/// Mode 2 records give the sector from its sub-header on.
constexpr std::size_t MODE2_OUT = RAW_SECTOR_SIZE - CD_SUBHEADER_FIELD;

// Bytes one unit of a record takes in the ECM file, the unit being a byte for literals and a
// sector otherwise; outOf gives the decoded counterpart. Indexing and reading both rely on this
// pair agreeing.
std::uint64_t inFile(std::uint8_t type)
{
    switch (type) {
    case ECM_MODE1:
        return 3 + 2048;
    case ECM_MODE2_FORM1:
        return 4 + 2048;
    case ECM_MODE2_FORM2:
        return 4 + 2324;
    default:
        return 1;
    }
}

std::uint64_t outOf(std::uint8_t type)
{
    return type == ECM_LITERAL ? 1 : type == ECM_MODE1 ? RAW_SECTOR_SIZE : MODE2_OUT;
}

/// Reads a file front to back through a window, for the record headers.
class Window {
public:
    explicit Window(const File &file, std::uint64_t size) : m_file(file), m_size(size) {}
    /// The byte at `at`; nullopt past the end or when reading fails.
    std::optional<std::uint8_t> at(std::uint64_t position)
    {
        if (position >= m_size)
            return std::nullopt;
        // Any position outside the buffered range refills the buffer from that position, so
        // jumping over a large payload costs one read, not a pass through it.
        if (position < m_start || position >= m_start + m_length) {
            auto got = m_file.readAt(position, m_buffer);
            // A failed read looks like the end of the file, so open reports it as a damaged
            // stream.
            if (!got || got.value() == 0)
                return std::nullopt;
            m_start = position;
            m_length = got.value();
        }
        return m_buffer[static_cast<std::size_t>(position - m_start)];
    }

private:
    const File &m_file;
    std::uint64_t m_size;
    std::array<std::uint8_t, 1 << 16> m_buffer{};
    std::uint64_t m_start = 0;
    std::size_t m_length = 0;
};

} // namespace

Result<std::shared_ptr<EcmFile>> EcmFile::open(const std::filesystem::path &path)
{
    auto file = File::openRead(path);
    if (!file)
        return file.error();
    std::shared_ptr<EcmFile> ecm(new EcmFile);
    ecm->m_file = std::move(file).value();
    auto size = ecm->m_file.size();
    if (!size)
        return size.error();
    // The window keeps a reference to the file, so it is made only after the file has moved into
    // its final place.
    Window window(ecm->m_file, size.value());
    for (std::size_t i = 0; i < ECM_SIGNATURE.size(); ++i) {
        const auto b = window.at(i);
        if (!b || *b != static_cast<std::uint8_t>(ECM_SIGNATURE[i]))
            return badEcm(path, Reason::EcmNotEcm);
    }
    std::uint64_t position = ECM_SIGNATURE.size();
    std::uint64_t decoded = 0;
    for (;;) {
        auto c = window.at(position++);
        if (!c)
            return badEcm(path, Reason::EcmNoEndMark);
        // The first header byte holds the type in bits 0-1, the count's low five bits in bits 2-6
        // and a continuation flag in bit 7; each further byte adds seven bits. The bytes 0x81 0x01
        // mean type 1 and a stored count of 32, hence 33 sectors.
        const auto type = static_cast<std::uint8_t>(*c & 3);
        std::uint64_t count = (*c >> 2) & 0x1F;
        unsigned shift = 5;
        while ((*c & 0x80) != 0) {
            c = window.at(position++);
            if (!c)
                return badEcm(path, Reason::EcmCutHeader);
            // Allows four continuation bytes, at shifts 5, 12, 19 and 26; the count then has at
            // most 33 bits and fits its 64-bit variable.
            if (shift > 26)
                return badEcm(path, Reason::EcmBadCount);
            count |= std::uint64_t{*c & 0x7Fu} << shift;
            shift += 7;
        }
        // The end mark is tested on the stored value, before the one is added that turns it into a
        // real count.
        if (count == 0xFFFFFFFF)
            break;
        ++count;
        if (count >= 0x80000000u)
            return badEcm(path, Reason::EcmBadCount);
        const std::uint64_t payload = count * inFile(type);
        // position is at most the file size here, since the header byte before it was read, so the
        // subtraction cannot wrap.
        if (payload > size.value() - position)
            return badEcm(path, Reason::EcmCutRecord, std::to_string(count));
        const std::uint64_t out = count * outOf(type);
        if (out > MAX_IMAGE_BYTES - decoded)
            return badEcm(path, Reason::EcmTooLarge);
        // Every record decodes to at least one byte and starts where the last one ended, so
        // `decoded` rises strictly from 0; the search in readAt depends on that.
        ecm->m_records.push_back({decoded, position, static_cast<std::uint32_t>(count), type});
        decoded += out;
        position += payload;
    }
    if (decoded == 0)
        return badEcm(path, Reason::EcmEmpty);
    // The EDC of everything decoded follows the end mark, little-endian.
    std::uint32_t edc = 0;
    bool whole = true;
    for (unsigned i = 0; i < 4 && whole; ++i) {
        const auto b = window.at(position + i);
        whole = b.has_value();
        edc |= std::uint32_t{b.value_or(0)} << (8 * i);
    }
    // A stream cut off inside the checksum still opens; the missing value is reported later by
    // EcmCheck.
    if (whole)
        ecm->m_endEdc = edc;
    ecm->m_bytes = decoded;
    ecm->m_records.shrink_to_fit();
    return ecm;
}

namespace {

/// Runs the EDC over the decoded bytes as they pass in order.
class EcmCheck final : public TrackFileCheck {
public:
    EcmCheck(std::filesystem::path path, std::uint64_t size, std::optional<std::uint32_t> expected)
        : m_path(std::move(path)), m_size(size), m_expected(expected)
    {
    }
    void add(std::uint64_t position, std::span<const std::uint8_t> bytes) override
    {
        // The EDC depends on byte order, so one gap or repeat spoils the run for good and later
        // calls are ignored.
        if (position != m_next) {
            m_broken = true;
            return;
        }
        m_edc = cdEdc(bytes, m_edc);
        m_next += bytes.size();
    }
    Status finish() override
    {
        // Comes before the other tests, so a partial read reports neither a mismatch nor a missing
        // EDC.
        if (m_broken || m_next != m_size)
            return {}; // not read whole, in order: nothing to say
        if (!m_expected)
            return badEcm(m_path, Reason::EcmNoEdc);
        if (*m_expected != m_edc)
            return badEcm(m_path, Reason::EcmEdcMismatch);
        return {};
    }

private:
    std::filesystem::path m_path;
    std::uint64_t m_size;
    std::optional<std::uint32_t> m_expected;
    std::uint64_t m_next = 0;
    std::uint32_t m_edc = 0;
    bool m_broken = false;
};

} // namespace

std::unique_ptr<TrackFileCheck> EcmFile::startCheck() const
{
    // The check gets its own copies of path, size and EDC, and so does not refer back to this
    // object.
    return std::make_unique<EcmCheck>(m_file.path(), m_bytes, m_endEdc);
}

Status EcmFile::readAt(std::uint64_t position, std::span<std::uint8_t> out) const
{
    // Finds the first record that begins after `position` and steps back to the one containing it.
    // The first record begins at 0, so there is always one to step back to.
    auto record = std::upper_bound(m_records.begin(), m_records.end(), position,
                                   [](std::uint64_t p, const Record &r) { return p < r.decoded; });
    assert(record != m_records.begin());
    --record;
    std::array<std::uint8_t, RAW_SECTOR_SIZE> sector{};
    std::size_t done = 0;
    while (done < out.size() && record != m_records.end()) {
        const std::uint64_t within = position + done - record->decoded;
        const std::uint64_t unit = outOf(record->type);
        const std::uint64_t recordBytes = std::uint64_t{record->count} * unit;
        // Records adjoin in the decoded file, so moving on continues at the next one's first byte.
        // A position past the end runs out of records here.
        if (within >= recordBytes) {
            ++record;
            continue;
        }
        if (record->type == ECM_LITERAL) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - done, recordBytes - within));
            if (Status st = m_file.readExactAt(record->payload + within, out.subspan(done, n)); !st)
                return st;
            done += n;
            continue;
        }
        // Reading 5,000 bytes into a Mode 1 record gives index 2: the stored sector begins 4,102
        // bytes into the payload, and copying starts at byte 296 of the rebuilt one.
        const std::uint64_t index = within / unit;
        const std::uint64_t stored = record->payload + index * inFile(record->type);
        // The buffer is reused for each sector, so clearing it keeps the previous one's bytes out
        // of fields this record does not supply.
        sector.fill(0);
        if (record->type == ECM_MODE1) {
            // 3 address bytes, then the data.
            if (Status st = m_file.readExactAt(stored, std::span(sector).subspan(CD_HEADER_FIELD, 3)); !st)
                return st;
            sector[CD_MODE_FIELD] = 1;
            if (Status st = m_file.readExactAt(stored + 3, std::span(sector).subspan(CD_SUBHEADER_FIELD, 2048)); !st)
                return st;
            // Address, mode and data must be in place first, as the fields made here are computed
            // from them.
            completeMode1Sector(sector);
        } else {
            // The sub-header once, then the data; the header is not part of the record.
            const std::size_t data = record->type == ECM_MODE2_FORM1 ? 2048 : 2324;
            if (Status st = m_file.readExactAt(stored, std::span(sector).subspan(CD_SUBHEADER_FIELD + 4, 4 + data));
                !st)
                return st;
            // A raw Mode 2 sector carries its sub-header twice in a row. The stored copy was read
            // into the second place, next to the data, so one read sufficed; this fills the first.
            std::copy_n(sector.begin() + CD_SUBHEADER_FIELD + 4, 4, sector.begin() + CD_SUBHEADER_FIELD);
            if (record->type == ECM_MODE2_FORM1)
                completeForm1Sector(sector);
            else
                completeForm2Sector(sector);
        }
        const std::size_t first = static_cast<std::size_t>(within % unit);
        const std::size_t n = std::min<std::size_t>(out.size() - done, static_cast<std::size_t>(unit) - first);
        // Mode 2 records decode to 2,336 bytes, so copying skips the 16 header bytes, which the
        // stream supplies through other records.
        const std::size_t offset = record->type == ECM_MODE1 ? 0 : CD_SUBHEADER_FIELD;
        std::copy_n(sector.begin() + static_cast<std::ptrdiff_t>(offset + first), n,
                    out.begin() + static_cast<std::ptrdiff_t>(done));
        done += n;
    }
    // Whatever is asked for past the decoded end reads as zero, and the call still succeeds.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), 0);
    return {};
}

} // namespace ebf
