/*
 * Turns the headers of a package into structs and back, and checks that the parts they point to
 * lie inside the file. readPackageLayout drives the parsing: the PBP header gives the start of
 * DATA.PSAR, an optional title header gives the disc sections, and each section's header gives its
 * block index and tail offsets. Each offset is tested against the file size before anything is
 * read there. Serializing writes only the modelled fields, so the target bytes must already hold
 * the rest.
 */
#include "formats/package_layout.h"

#include "formats/bcd.h"
#include "formats/byte_order.h"
#include "formats/startdat.h"
#include "formats/toc.h"

#include <algorithm>
#include <cassert>

namespace ebf {

namespace {

// `disc` counts from 1; 0 means the error belongs to no particular disc.
Error badPackage(Reason why, std::string found = {}, std::size_t disc = 0)
{
    Error error{ErrorCode::BadPackage, why};
    error.found = std::move(found);
    error.disc = disc;
    return error;
}

/// Entries after the first one of length 0 are either holes of a damaged
/// index or left-overs another tool did not clear. The TOC tells them
/// apart: when the blocks before that entry already hold every sector its
/// lead-out names, the rest is left-over.
void trimLeftovers(PsisoHeader &header)
{
    // The index handed in ends at its last entry with a length, so an entry of length 0 found here
    // has at least one used entry after it.
    const auto hole =
        std::find_if(header.index.begin(), header.index.end(), [](const IsoIndexEntry &e) { return e.length == 0; });
    if (hole == header.index.end())
        return;
    const auto leadOut = std::find_if(header.toc.begin(), header.toc.end(),
                                      [](const TocEntry &e) { return e.point == TOC_POINT_LEAD_OUT; });
    // Without a lead-out there is nothing to measure against, so the holes stay in the index and
    // damagedEntries reports them.
    if (leadOut == header.toc.end())
        return;
    const auto frames = msfToFrames({leadOut->pMin, leadOut->pSec, leadOut->pFrame});
    // The hole's position is also the number of blocks before it: a hole at entry 10 leaves blocks
    // 0 to 9, which must hold all the lead-out's frames for the rest to be dropped.
    const auto first = static_cast<std::uint32_t>(hole - header.index.begin());
    if (frames && std::uint64_t{first} * SECTORS_PER_BLOCK >= *frames)
        header.endIndexAt(first);
}

} // namespace

Result<PbpHeader> PbpHeader::parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < PBP_HEADER_SIZE ||
        !std::equal(PBP_SIGNATURE.begin(), PBP_SIGNATURE.end(), bytes.begin() + PBP_SIGNATURE_FIELD))
        return badPackage(Reason::PackageNoSignature);
    PbpHeader header;
    header.version = readU32Le(bytes, PBP_VERSION_FIELD);
    header.offsets = readPbpOffsets(bytes);
    return header;
}

void PbpHeader::serialize(std::span<std::uint8_t> bytes) const
{
    assert(bytes.size() >= PBP_HEADER_SIZE);
    std::copy(PBP_SIGNATURE.begin(), PBP_SIGNATURE.end(), bytes.begin() + PBP_SIGNATURE_FIELD);
    writeU32Le(bytes, PBP_VERSION_FIELD, version);
    writeU32Le(bytes, PBP_PARAM_SFO_FIELD, offsets.paramSfo);
    storePbpOffsets(bytes, offsets);
}

bool TitleTable::isPresent(std::span<const std::uint8_t> bytes)
{
    return isTitleHeader(bytes);
}

Result<TitleTable> TitleTable::parse(std::span<const std::uint8_t> bytes)
{
    // This call also vouches for the length: the fields below are read without a test of their
    // own, relying on a header that is cut short having failed here.
    auto discs = titleHeaderDiscs(bytes);
    if (!discs)
        return discs.error();
    TitleTable table;
    table.discs = std::move(discs).value();
    table.startDatOffset = readU32Le(bytes, PSTITLE_STARTDAT_OFFSET_FIELD);
    const auto *tag = bytes.data() + PSTITLE_GAME_ID_FIELD;
    table.discTag.assign(tag, tag + PSISO_DISC_TAG_SIZE);
    return table;
}

void TitleTable::serialize(std::span<std::uint8_t> bytes) const
{
    assert(bytes.size() >= PSTITLE_HEADER_SIZE);
    assert(!discs.empty() && discs.size() <= PSTITLE_MAX_DISCS);
    assert(discTag.size() == PSISO_DISC_TAG_SIZE);
    std::copy(PSTITLE_SIGNATURE.begin(), PSTITLE_SIGNATURE.end(), bytes.begin());
    writeU32Le(bytes, PSTITLE_STARTDAT_OFFSET_FIELD, startDatOffset);
    // The whole table is cleared before the offsets go in, so a list of two discs written over a
    // template of four leaves no old offsets in slots 2 and 3.
    std::fill(bytes.begin() + PSTITLE_DISC_TABLE_FIELD, bytes.begin() + PSTITLE_GAME_ID_FIELD, 0);
    for (std::size_t i = 0; i < discs.size(); ++i)
        writeU32Le(bytes, PSTITLE_DISC_TABLE_FIELD + 4 * i, discs[i]);
    std::copy(discTag.begin(), discTag.end(), bytes.begin() + PSTITLE_GAME_ID_FIELD);
}

Result<PsisoHeader> PsisoHeader::parse(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < PSISO_HEADER_SIZE || !std::equal(PSISO_SIGNATURE.begin(), PSISO_SIGNATURE.end(), bytes.begin()))
        return badPackage(Reason::PackageNoDiscImage);
    bytes = bytes.first(PSISO_HEADER_SIZE);
    PsisoHeader header;
    const auto *tag = bytes.data() + PSISO_DISC_TAG_FIELD;
    header.discTag.assign(tag, tag + PSISO_DISC_TAG_SIZE);
    header.startDatOffset = readU32Le(bytes, PSISO_STARTDAT_OFFSET_FIELD);
    header.pgdOffset = readU32Le(bytes, PSISO_PGD_OFFSET_FIELD);
    header.libCryptWord = readU32Le(bytes, PSISO_LIBCRYPT_FIELD);
    header.toc = tocEntriesOf(bytes);
    for (std::size_t i = 0; i + 1 < PSISO_TITLE_ROOM && bytes[PSISO_TITLE_FIELD + i] != 0; ++i)
        header.title.push_back(static_cast<char>(bytes[PSISO_TITLE_FIELD + i]));
    // The scan runs from the back, so holes inside the index survive. Lengths 5, 0, 7 followed
    // only by zeros give end = 3: entries 0 to 2 are kept, entry 1 as a hole, and entry 3 becomes
    // indexEnd.
    std::size_t end = PSISO_INDEX_ENTRIES;
    while (end > 0 && loadIndexEntry(bytes, end - 1).length == 0)
        --end;
    // An index with no end cannot say where the disc stops.
    if (end == PSISO_INDEX_ENTRIES)
        return header;
    header.index.reserve(end);
    for (std::size_t i = 0; i < end; ++i)
        header.index.push_back(loadIndexEntry(bytes, i));
    header.indexEnd = loadIndexEntry(bytes, end);
    // Needs both the TOC and the index in place, and may replace the indexEnd just set with an
    // earlier entry.
    trimLeftovers(header);
    return header;
}

void PsisoHeader::serialize(std::span<std::uint8_t> bytes) const
{
    assert(bytes.size() == PSISO_HEADER_SIZE);
    assert(discTag.size() == PSISO_DISC_TAG_SIZE);
    // Strictly fewer, so that a slot is left for the end entry.
    assert(index.size() < PSISO_INDEX_ENTRIES);
    std::copy(PSISO_SIGNATURE.begin(), PSISO_SIGNATURE.end(), bytes.begin());
    std::copy(discTag.begin(), discTag.end(), bytes.begin() + PSISO_DISC_TAG_FIELD);
    writeU32Le(bytes, PSISO_STARTDAT_OFFSET_FIELD, startDatOffset);
    writeU32Le(bytes, PSISO_PGD_OFFSET_FIELD, pgdOffset);
    writeU32Le(bytes, PSISO_LIBCRYPT_FIELD, libCryptWord);
    storeToc(bytes, toc);
    storePsisoTitle(bytes, title);
    for (std::size_t i = 0; i < index.size(); ++i)
        storeIndexEntry(bytes, i, index[i]);
    // Slots after the end entry are not written and keep what `bytes` already hold.
    if (indexEnd)
        storeIndexEntry(bytes, index.size(), *indexEnd);
}

std::string PsisoHeader::gameCode() const
{
    // Bytes 0 and 5 are the underscores; each piece ends at a NUL.
    std::string code;
    // A NUL ends only its own piece: "_ABCD_12345" gives "ABCD12345", and with NULs in place of C
    // and D it gives "AB12345".
    for (std::size_t i = 1; i < 5 && i < discTag.size() && discTag[i] != '\0'; ++i)
        code.push_back(discTag[i]);
    for (std::size_t i = 6; i < 11 && i < discTag.size() && discTag[i] != '\0'; ++i)
        code.push_back(discTag[i]);
    return code;
}

std::vector<std::uint32_t> PsisoHeader::damagedEntries() const
{
    std::vector<std::uint32_t> damaged;
    // Each offset is compared only with the one just before it. For offsets 0, 100, 50, 120 with
    // good lengths, entry 2 is reported and entry 3 is not. Equal offsets pass.
    for (std::size_t i = 0; i < index.size(); ++i) {
        // A block is stored raw in exactly ISO_BLOCK_SIZE bytes or deflated
        // in fewer: an entry of more describes none, and read as a raw
        // block its first bytes would pass for sectors.
        if (index[i].length == 0 || index[i].length > ISO_BLOCK_SIZE ||
            (i > 0 && index[i].offset < index[i - 1].offset))
            damaged.push_back(static_cast<std::uint32_t>(i));
    }
    return damaged;
}

void PsisoHeader::endIndexAt(std::uint32_t n)
{
    assert(n < index.size());
    // The entry has to be taken before the resize drops it.
    indexEnd = index[n];
    index.resize(n);
}

std::uint64_t PsisoHeader::storedBytes() const
{
    std::uint64_t sum = 0;
    for (const IsoIndexEntry &e : index)
        sum += e.length;
    return sum;
}

std::uint64_t PsisoHeader::blockAreaEnd() const
{
    // The maximum is taken over all entries because a damaged index need not be in order. Entries
    // of 100 bytes at 0 and 50 bytes at 150 end at 200, while storedBytes gives 150. The sum is
    // made in 64 bits so that it cannot wrap.
    std::uint64_t end = 0;
    for (const IsoIndexEntry &e : index)
        end = std::max<std::uint64_t>(end, std::uint64_t{e.offset} + e.length);
    return end;
}

Result<PackageLayout> readPackageLayout(const PackageReader &read, std::uint64_t fileSize)
{
    if (fileSize < PBP_HEAD_SIZE)
        return badPackage(Reason::PackageTooShort, std::to_string(fileSize));
    PackageLayout layout;
    // One buffer serves every read here; its contents hold only until the next one.
    std::vector<std::uint8_t> bytes(PSISO_HEADER_SIZE);
    if (Status st = read(0, std::span(bytes).first(PBP_HEADER_SIZE)); !st)
        return st.error();
    auto pbp = PbpHeader::parse(std::span(bytes).first(PBP_HEADER_SIZE));
    if (!pbp)
        return pbp.error();
    layout.pbp = pbp.value();
    const std::uint64_t psar = layout.pbp.offsets.dataPsar;
    if (psar + PSISO_HEADER_SIZE > fileSize)
        return badPackage(Reason::PackagePartBeyondEnd, "DATA.PSAR");

    if (Status st = read(psar, std::span(bytes).first(PSTITLE_HEADER_SIZE)); !st)
        return st.error();
    // Without a title header the single disc starts at DATA.PSAR itself.
    layout.sections = {0};
    if (TitleTable::isPresent(bytes)) {
        auto table = TitleTable::parse(std::span(bytes).first(PSTITLE_HEADER_SIZE));
        if (!table)
            return table.error();
        // The offsets are copied out before the table is moved from.
        layout.sections = table.value().discs;
        layout.titleTable = std::move(table).value();
    }
    // Each disc after the one before, none inside the title header.
    std::uint64_t previousEnd = layout.titleTable ? PSTITLE_HEADER_SIZE : 0;
    for (std::size_t n = 0; n < layout.sections.size(); ++n) {
        // Which disc, where a package holds several.
        const std::size_t disc = layout.titleTable ? n + 1 : 0;
        const std::uint32_t section = layout.sections[n];
        const std::uint64_t at = psar + section;
        if (section < previousEnd)
            return badPackage(Reason::PackageDiscsOverlap, {}, disc);
        if (at + PSISO_HEADER_SIZE > fileSize)
            return badPackage(Reason::PackagePartBeyondEnd, "PSISOIMG0000", disc);
        if (Status st = read(at, bytes); !st)
            return st.error();
        auto header = PsisoHeader::parse(bytes);
        // The error is built anew to add the disc number, which the header's parser does not know.
        if (!header)
            return badPackage(header.error().reason, {}, disc);
        // This covers damaged entries too: one that reaches past the file fails the package, while
        // one that stays inside it loads and is left to damagedEntries.
        const std::uint64_t blocksEnd = std::uint64_t{section} + PSISO_HEADER_SIZE + header.value().blockAreaEnd();
        if (psar + blocksEnd > fileSize)
            return badPackage(Reason::PackageBlocksBeyondEnd, {}, disc);
        // The next section may start exactly here or later. A section at 0x8000 with a block area
        // of 0x5000 bytes ends at 0x8000 + 0x100000 + 0x5000 = 0x10D000.
        previousEnd = blocksEnd;
        layout.discs.push_back(std::move(header).value());
    }

    // The STARTDAT tail follows the last disc; its header says where.
    const std::uint64_t last = psar + layout.sections.back();
    // The last disc's own offset is used, not the title table's copy. Both sums are 64-bit, so a
    // large section plus a large offset cannot wrap before the tests below, which also hold
    // STARTDAT to the 32 bits that a title table's offset field has.
    layout.startDat = last + layout.discs.back().startDatOffset;
    layout.pgd = last + layout.discs.back().pgdOffset;
    // A file cut short (a copy that stopped, a full memory stick) must not
    // load as a package with a shorter warning picture or missing blocks.
    if (layout.startDat - psar > UINT32_MAX || layout.startDat + STARTDAT_HEAD_SIZE > fileSize)
        return badPackage(Reason::PackagePartBeyondEnd, "STARTDAT");
    if (layout.pgd + PGD_SIZE > fileSize)
        return badPackage(Reason::PackagePartBeyondEnd, "PGD");
    return layout;
}

} // namespace ebf
