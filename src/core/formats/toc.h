#pragma once

#include "common/result.h"
#include "formats/psiso.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ebf {

// The table of contents of a PSISOIMG0000 header, as the readers of packages
// use it: three information entries (points A0, A1, A2), then one entry per
// track, every time packed BCD. Track times are absolute disc time, so file
// sector s is s + 150 frames; A2 holds the number of sectors stored, which is
// what every reader takes as the end of the last track.

inline constexpr std::uint8_t TOC_CONTROL_DATA = 0x41;  ///< ADR 1, data track
inline constexpr std::uint8_t TOC_CONTROL_AUDIO = 0x01; ///< ADR 1, audio track
inline constexpr std::uint8_t TOC_POINT_FIRST_TRACK = 0xA0;
inline constexpr std::uint8_t TOC_POINT_LAST_TRACK = 0xA1;
inline constexpr std::uint8_t TOC_POINT_LEAD_OUT = 0xA2;
/// Disc type in A0: CD-ROM XA, as every PS1 disc is.
inline constexpr std::uint8_t TOC_DISC_TYPE_XA = 0x20;
inline constexpr unsigned TOC_MAX_TRACKS = 99;
/// The 2-second gap between file sector 0 and absolute time 00:02:00; readers
/// also assume it as the pregap of every track after the first.
inline constexpr std::uint32_t TOC_TWO_SECONDS = 150;

enum class TrackType : std::uint8_t { Data, Audio };

/// One track of a disc as it lies in the stored image.
struct DiscTrack {
    unsigned number = 1;
    TrackType type = TrackType::Data;
    std::uint32_t start = 0;  ///< file sector of INDEX 01
    std::uint32_t pregap = 0; ///< sectors of the track's pregap stored right before `start`
    bool operator==(const DiscTrack &) const = default;
};

/// The TOC entries for `tracks` on a disc of `sectorCount` stored sectors.
/// The tracks must be numbered 1, 2, ... in order (at most 99), track 1 must
/// start at sector 0, and every later track after its predecessor and inside
/// the disc: otherwise BadTrackLayout. A disc longer than 99:59:74 fails
/// with ImageTooLarge. The pregaps do not enter the TOC: readers assume two
/// seconds before every track after the first.
Result<std::vector<TocEntry>> encodeToc(std::span<const DiscTrack> tracks, std::uint32_t sectorCount);

/// The forms of TOC found in packages.
enum class TocForm {
    Standard,        ///< as encodeToc writes it: A2 = stored sector count
    Empty,           ///< an all-zero TOC (older packages built without a .ccd)
    AbsoluteLeadOut, ///< A2 counts the 2-second lead-in (copied from a .ccd by older builds)
    Unrecognised,    ///< no track entry that can be read
};

/// A way in which a TOC contradicts itself or its disc.
enum class TocFault : std::uint8_t {
    FirstTrackDisagrees, ///< A0 names another first track than the entries give
    LastTrackDisagrees,  ///< A1 names another last track than the entries give
    TrackOrder,          ///< tracks that do not follow 1, 2, ... with increasing starts inside the disc
    LeadOutPastBlocks,   ///< the lead-out lies past the stored blocks, however it is read
};

/// What a package's TOC says about its disc.
struct DecodedToc {
    TocForm form = TocForm::Empty;
    std::vector<DiscTrack> tracks;
    /// Sectors of the disc; nullopt when the TOC does not say (the stored
    /// blocks then count, padding included).
    std::optional<std::uint32_t> sectorCount;
    /// Every contradiction found, each once, in TocFault order.
    std::vector<TocFault> faults;
};

/// Reads `entries` (the TOC records up to the first all-zero one) of a disc
/// stored in `storedSectors` sectors (16 per block). An empty or unreadable
/// TOC gives one data track over all stored sectors. A lead-out beyond the
/// stored sectors is taken as absolute time, as a real disc's TOC has it.
DecodedToc decodeToc(std::span<const TocEntry> entries, std::uint64_t storedSectors);

/// The TOC records of a 1 MiB header, up to the first all-zero one.
std::vector<TocEntry> tocEntriesOf(std::span<const std::uint8_t> header);

} // namespace ebf
