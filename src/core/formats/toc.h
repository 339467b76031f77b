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
// sector s is s + 150 frames.
//
// The lead-out (A2) is read two ways: the PSP's emulator takes bytes 7-9 as
// absolute time, as on a real disc (the disc ends 150 frames earlier); the
// PC emulators take them as the number of sectors stored. Packages made now
// satisfy both: bytes 7-9 hold the disc's N sectors + 150, and 150 silent
// sectors are stored after the disc, so a reader taking A2 as a count finds
// silence there. Bytes 3-5, which no reader uses, hold N: that marks the
// form and tells this program where the disc ends. Packages of earlier
// versions have A2 = N in bytes 7-9 and zeros in 3-5.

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
/// Silent sectors stored after a disc's own, up to the lead-out bytes 7-9
/// give as absolute time.
inline constexpr std::uint32_t TOC_SILENT_TAIL_SECTORS = TOC_TWO_SECONDS;

enum class TrackType : std::uint8_t { Data, Audio };

/// One track of a disc as it lies in the stored image.
struct DiscTrack {
    unsigned number = 1;
    TrackType type = TrackType::Data;
    std::uint32_t start = 0;  ///< file sector of INDEX 01
    std::uint32_t pregap = 0; ///< sectors of the track's pregap stored right before `start`
    bool operator==(const DiscTrack &) const = default;
};

/// The TOC entries for `tracks` on a disc of `sectorCount` sectors, to be
/// stored with TOC_SILENT_TAIL_SECTORS zero sectors after them: A2 holds
/// MSF(sectorCount) in bytes 3-5 and MSF(sectorCount + 150) in bytes 7-9.
/// The tracks must be numbered 1, 2, ... in order (at most 99), track 1 must
/// start at sector 0, and every later track after its predecessor and inside
/// the disc: otherwise BadTrackLayout. A disc whose lead-out would lie past
/// 99:59:74 fails with ImageTooLarge. The pregaps do not enter the TOC:
/// readers assume two seconds before every track after the first.
Result<std::vector<TocEntry>> encodeToc(std::span<const DiscTrack> tracks, std::uint32_t sectorCount);

/// The forms of TOC found in packages.
enum class TocForm {
    SilentTail,      ///< as encodeToc writes it: A2 bytes 3-5 = N, 7-9 = N + 150, a silent tail stored
    Standard,        ///< as earlier versions wrote it: A2 = the sectors stored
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
/// A marked lead-out (SilentTail) gives the disc's sectors from bytes 3-5,
/// also when the stored sectors do not reach them; the silent tail after
/// them is no part of the disc.
DecodedToc decodeToc(std::span<const TocEntry> entries, std::uint64_t storedSectors);

/// The TOC records of a 1 MiB header, up to the first all-zero one.
std::vector<TocEntry> tocEntriesOf(std::span<const std::uint8_t> header);

} // namespace ebf
