#pragma once

#include "assets/asset_slots.h"
#include "common/result.h"
#include "formats/package_layout.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "formats/toc.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// One disc of a package: its PSISOIMG0000 section and what its header says.
struct LoadedDisc {
    std::uint32_t section = 0; ///< where the section starts, relative to DATA.PSAR
    PsisoHeader header;        ///< the section's header as read
    DecodedToc disc;           ///< the tracks and sector count the TOC gives
};

/// The blocks a disc's index stores against the sectors its TOC counts
/// (the silent tail after the disc included): what the index lacks, or
/// what it holds past them.
struct IndexAgainstToc {
    std::uint32_t storedBlocks = 0;
    std::uint32_t neededBlocks = 0; ///< the blocks the counted sectors fill
    std::uint32_t discSectors = 0;  ///< the TOC's count, without the silent tail

    /// The index ends before the sectors the TOC counts do.
    bool lacksBlocks() const { return storedBlocks < neededBlocks; }
    /// Whole blocks stored past the counted sectors.
    bool holdsSurplus() const { return storedBlocks > neededBlocks; }
    /// Either: the index and the TOC do not fit.
    bool disagrees() const { return lacksBlocks() || holdsSurplus(); }
    /// The first sector the stored blocks do not hold.
    std::uint64_t firstMissingSector() const;
    /// Of the sectors missing, those of the disc itself rather than its
    /// silent tail: a disc extracted from such an index would be cut short.
    std::uint64_t discSectorsMissing() const;
    bool operator==(const IndexAgainstToc &) const = default;
};

/// `disc`'s index against its TOC; nullopt when the TOC counts no sectors.
std::optional<IndexAgainstToc> indexAgainstToc(const LoadedDisc &disc);

/// Everything read back from a package.
struct LoadedPackage {
    std::filesystem::path path;
    std::uint64_t fileSize = 0;
    PbpOffsets offsets;                 ///< the header's eight section offsets
    std::uint32_t startDatOffset = 0;   ///< file offset of the STARTDAT head
    std::uint32_t warningEndOffset = 0; ///< end of the warning picture, at most the file's size
    /// The six slots as read: a section that is absent, or an ICON0 that is
    /// no decodable PNG, leaves its slot empty (ICON0: the empty-icon marker).
    AssetSlots assets;
    /// Lengths of the ICON0..SND0 sections as the header gives them (0:
    /// absent), before the icon's decode test.
    std::array<std::uint32_t, 5> sectionLengths{};
    /// Picture slots (ICON0, PIC0, PIC1, the warning picture) whose section
    /// holds bytes that do not begin with the PNG signature: the PSP shows
    /// no picture there, the package still plays.
    std::vector<AssetSlot> notPng;
    std::string gameCode; ///< from the DiscTag; not validated
    std::string title;    ///< UTF-8; malformed bytes shown as U+FFFD
    /// The package has the layout this program writes: ICON0 at 984 and the
    /// template's PARAM.SFO, so title and code can be patched in place.
    bool systemLayout = false;
    std::uint32_t startDatRelative = 0; ///< the STARTDAT offset relative to DATA.PSAR
    /// DATA.PSAR opens with a title header listing several discs (or one).
    bool titleLayout = false;
    /// Every disc in order; at least one.
    std::vector<LoadedDisc> discs;
};

/// Reads the package at `path`, of one disc (DATA.PSAR is a PSISOIMG0000
/// section) or several (DATA.PSAR opens with a PSTITLEIMG000000 header
/// listing up to five sections; the STARTDAT tail follows the last). Every
/// offset is checked against the file's size before anything is read or
/// allocated; a file whose header points outside it, whose DATA.PSAR is no
/// disc image, whose title header lists no disc, a disc outside the file,
/// discs that overlap or a section that is no PSISOIMG0000, or whose
/// sections are larger than a slot holds (MAX_ASSET_SIZE) fails with
/// ErrorCode::BadPackage. A file that cannot
/// be opened fails with SourceNotFound or CannotOpen.
///
/// A section whose offset equals that of a later section counts as absent
/// (other tools mark absent sections that way). A PNG section ends after its
/// IEND chunk and an AT3 section after the length its RIFF head gives: an
/// in-place update that shrank a section leaves older bytes behind it,
/// which belong to no file.
Result<LoadedPackage> loadEboot(const std::filesystem::path &path);

} // namespace ebf
