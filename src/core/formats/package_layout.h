#pragma once

#include "common/result.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "formats/pstitle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ebf {

// The structure of a package as one type: the PBP header, the title header
// of a multi-disc DATA.PSAR, and the fields of every disc's PSISOIMG0000
// header. Each part parses from its bytes and serializes over bytes that
// already hold the fields it does not model (a template, or the part as
// read), so a part read and written back is unchanged.

/// The 40-byte header that opens a package.
struct PbpHeader {
    std::uint32_t version = PBP_VERSION;
    PbpOffsets offsets;

    /// Fails with BadPackage (PackageNoSignature) when `bytes` hold fewer
    /// than PBP_HEADER_SIZE bytes or do not begin with the signature.
    static Result<PbpHeader> parse(std::span<const std::uint8_t> bytes);
    /// Writes signature, version and the eight offsets into the first
    /// PBP_HEADER_SIZE bytes of `bytes`.
    void serialize(std::span<std::uint8_t> bytes) const;
};

/// The PSTITLEIMG000000 header: where each disc's section starts.
struct TitleTable {
    std::vector<std::uint32_t> discs; ///< section offsets relative to DATA.PSAR, 1..PSTITLE_MAX_DISCS
    std::string discTag;              ///< the 11 bytes of the shared DiscTag
    std::uint32_t startDatOffset = 0; ///< relative to DATA.PSAR

    /// True when `bytes` begin with the title header's signature.
    static bool isPresent(std::span<const std::uint8_t> bytes);
    /// Fails with BadPackage when the header is cut short (TitleHeaderCut)
    /// or lists no disc (TitleHeaderNoDisc). The caller checked isPresent.
    static Result<TitleTable> parse(std::span<const std::uint8_t> bytes);
    /// Writes the signature and the fields into PSTITLE_HEADER_SIZE bytes;
    /// slots from the last disc up to the game code are zeroed, as readers
    /// that read eight slots need.
    void serialize(std::span<std::uint8_t> bytes) const;
};

/// The fields of one disc's 1 MiB PSISOIMG0000 header.
struct PsisoHeader {
    std::string discTag;              ///< the 11 bytes at PSISO_DISC_TAG_FIELD
    std::uint32_t startDatOffset = 0; ///< relative to the section: the end of the stored blocks
    std::uint32_t pgdOffset = 0;      ///< relative to the section; 0 on all but the last disc
    std::vector<TocEntry> toc;        ///< records up to the first all-zero one
    std::string title;                ///< bytes up to the NUL, at most PSISO_TITLE_ROOM - 1
    std::uint32_t libCryptWord = 0;   ///< libCryptWord(key); 0: no key
    /// Entries up to the last one with a length: a damaged index (entries
    /// zeroed by a bad sector) keeps its holes, as entries of length 0,
    /// instead of seeming to end at the first of them.
    std::vector<IsoIndexEntry> index;
    /// The entry of length 0 after the index; none when all
    /// PSISO_INDEX_ENTRIES have a length (such an index counts as empty).
    std::optional<IsoIndexEntry> indexEnd;

    /// Needs PSISO_HEADER_SIZE bytes beginning with the signature:
    /// otherwise BadPackage (PackageNoDiscImage).
    static Result<PsisoHeader> parse(std::span<const std::uint8_t> bytes);
    /// Writes the signature and every field into PSISO_HEADER_SIZE bytes.
    /// The title must be shorter than the room, the TOC at most
    /// PSISO_TOC_MAX_ENTRIES and the index shorter than PSISO_INDEX_ENTRIES.
    void serialize(std::span<std::uint8_t> bytes) const;

    /// The game code the DiscTag spells (not validated).
    std::string gameCode() const;
    /// Entries of `index` that cannot describe a block: of length 0 or of
    /// more than a block holds, or starting before the entry in front of
    /// them. Empty for a sound index.
    std::vector<std::uint32_t> damagedEntries() const;
    /// Ends the index before entry `n` (< blockCount()), which becomes the
    /// end entry: for an index whose entries after its first of length 0
    /// are left-overs the TOC does not count.
    void endIndexAt(std::uint32_t n);
    std::uint32_t blockCount() const { return static_cast<std::uint32_t>(index.size()); }
    /// Sum of the stored block lengths.
    std::uint64_t storedBytes() const;
    /// End of the furthest block, relative to the section's block area.
    std::uint64_t blockAreaEnd() const;

    bool operator==(const PsisoHeader &) const = default;
};

/// Reads `into.size()` bytes at `offset` of a package file.
using PackageReader = std::function<Status(std::uint64_t offset, std::span<std::uint8_t> into)>;

/// A package's structure, checked against the file's size.
struct PackageLayout {
    PbpHeader pbp;
    /// The title header, when DATA.PSAR opens with one.
    std::optional<TitleTable> titleTable;
    /// Where each disc's section starts, relative to DATA.PSAR; one entry
    /// (0) without a title header.
    std::vector<std::uint32_t> sections;
    std::vector<PsisoHeader> discs; ///< one per section
    /// The STARTDAT head's and PGD block's file offsets, from the last disc.
    std::uint64_t startDat = 0;
    std::uint64_t pgd = 0;
};

/// Reads the package structure of a file of `fileSize` bytes. Every offset
/// is checked against the size before it is read. Fails with BadPackage:
/// too short (PackageTooShort), no signature, a part beyond the end
/// (PackagePartBeyondEnd, `found` the part's name), a title header that
/// lists nothing, discs that overlap, a section that is no disc image, or
/// blocks beyond the end; `disc` (from 1) names the disc of several. The
/// errors carry no path; read failures are passed on.
Result<PackageLayout> readPackageLayout(const PackageReader &read, std::uint64_t fileSize);

} // namespace ebf
