#pragma once

#include "common/result.h"
#include "disc/ini_file.h"
#include "formats/toc.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace ebf {

/// The control file that belongs to an image: its path with the last three
/// characters replaced by "ccd" (GAME.BIN gives GAME.ccd, x.img2 gives
/// x.iccd). Where that file is missing on a case-sensitive file system, the
/// same name ending in "CCD" is taken when it exists. nullopt when neither
/// exists.
std::optional<std::filesystem::path> findCcdFor(const std::filesystem::path &image);

/// The largest control file read; real ones hold a few kilobytes.
inline constexpr std::uint64_t MAX_CCD_SIZE = 1 << 20;

/// What a CloneCD control file says about the disc beside it.
struct CcdLayout {
    std::vector<DiscTrack> tracks;        ///< numbered 1, 2, ... with rising starts
    std::optional<std::uint32_t> leadOut; ///< sector where the lead-out (point A2) begins, when listed
};

/// Reads the tracks of a control file: [Disc] TocEntries, then [Entry 0] ...
/// [Entry n-1]; each entry whose Point is a track number (1-99) is a track
/// starting at PLBA, or at PMin:PSec:PFrame minus two seconds when PLBA is
/// missing, an audio track when the data bit (0x04) of Control is clear. A
/// [TRACK n] section with INDEX 0 and INDEX 1 gives the pregap stored before
/// the track.
///
/// Fails with BadControlFile, the message saying what is wrong: no
/// [CloneCD] section, no or an absurd TocEntries, an [Entry] the count
/// announces but the file lacks, no track, a track listed twice or missing,
/// tracks out of order.
Result<CcdLayout> ccdLayout(const IniFile &ccd);

/// Reads `ccdPath` (at most MAX_CCD_SIZE bytes) and returns ccdLayout of it.
/// A file that cannot be read fails with SourceNotFound or CannotOpen, a larger one with
/// BadControlFile.
Result<CcdLayout> readCcdFile(const std::filesystem::path &ccdPath);

} // namespace ebf
