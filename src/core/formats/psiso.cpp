#include "formats/psiso.h"

#include "common/digest.h"

#include "formats/byte_order.h"
#include "formats/param_sfo.h"

#include <algorithm>
#include <cassert>

namespace ebf {

std::array<std::uint8_t, TocEntry::SIZE> TocEntry::toBytes() const
{
    return {adrControl, trackNo, point, aMin, aSec, aFrame, zero, pMin, pSec, pFrame};
}

std::string discTag(std::string_view code)
{
    assert(code.size() == GAME_CODE_LENGTH);
    std::string tag = "_";
    tag.append(code.substr(0, 4));
    tag.push_back('_');
    tag.append(code.substr(4, 5));
    return tag;
}

void storeToc(std::span<std::uint8_t> header, std::span<const TocEntry> entries)
{
    assert(header.size() == PSISO_HEADER_SIZE);
    // Past 102 entries the TOC would run into the template byte at 0xBFE.
    assert(entries.size() <= PSISO_TOC_MAX_ENTRIES);
    std::size_t at = PSISO_TOC_FIELD;
    for (const TocEntry &entry : entries) {
        const auto bytes = entry.toBytes();
        std::copy(bytes.begin(), bytes.end(), header.begin() + static_cast<std::ptrdiff_t>(at));
        at += TocEntry::SIZE;
    }
}

void storeIndexEntry(std::span<std::uint8_t> header, std::size_t i, IsoIndexEntry entry)
{
    assert(header.size() == PSISO_HEADER_SIZE);
    assert(i < PSISO_INDEX_ENTRIES);
    const std::size_t at = PSISO_INDEX_FIELD + i * ISO_INDEX_ENTRY_SIZE;
    writeU32Le(header, at + ISO_INDEX_ENTRY_OFFSET, entry.offset);
    writeU32Le(header, at + ISO_INDEX_ENTRY_LENGTH, entry.length);
    std::copy(entry.checksum.begin(), entry.checksum.end(),
              header.begin() + static_cast<std::ptrdiff_t>(at + ISO_INDEX_ENTRY_CHECKSUM));
}

IsoIndexEntry loadIndexEntry(std::span<const std::uint8_t> header, std::size_t i)
{
    assert(header.size() == PSISO_HEADER_SIZE);
    assert(i < PSISO_INDEX_ENTRIES);
    const std::size_t at = PSISO_INDEX_FIELD + i * ISO_INDEX_ENTRY_SIZE;
    IsoIndexEntry entry{readU32Le(header, at + ISO_INDEX_ENTRY_OFFSET), readU32Le(header, at + ISO_INDEX_ENTRY_LENGTH)};
    std::copy_n(header.begin() + static_cast<std::ptrdiff_t>(at + ISO_INDEX_ENTRY_CHECKSUM), ISO_BLOCK_CHECKSUM_SIZE,
                entry.checksum.begin());
    return entry;
}

IsoBlockChecksum blockChecksum(std::span<const std::uint8_t> block)
{
    const Sha1Digest digest = sha1(block);
    static_assert(ISO_BLOCK_CHECKSUM_SIZE <= std::tuple_size_v<Sha1Digest>);
    IsoBlockChecksum checksum{};
    std::copy_n(digest.begin(), ISO_BLOCK_CHECKSUM_SIZE, checksum.begin());
    return checksum;
}

void storePsisoTitle(std::span<std::uint8_t> header, std::string_view titleBytes)
{
    assert(header.size() == PSISO_HEADER_SIZE);
    assert(titleBytes.size() < PSISO_TITLE_ROOM);
    std::copy(titleBytes.begin(), titleBytes.end(), header.begin() + PSISO_TITLE_FIELD);
    header[PSISO_TITLE_FIELD + titleBytes.size()] = 0;
}

void storeDiscTag(std::span<std::uint8_t> header, std::string_view code)
{
    assert(header.size() == PSISO_HEADER_SIZE);
    const std::string tag = discTag(code);
    std::copy(tag.begin(), tag.end(), header.begin() + PSISO_DISC_TAG_FIELD);
}

} // namespace ebf
