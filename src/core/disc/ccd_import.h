#pragma once

#include "common/result.h"
#include "disc/ini_file.h"
#include "formats/psiso.h"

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

/// The TocEntry records a CloneCD control file lists: TocEntries of section
/// [Disc], then [Entry 0], [Entry 1], ... with ADR (default 1), Control,
/// TrackNo, Point, AMin, ASec, AFrame, Zero, PMin, PSec, PFrame (default 0).
///
/// The TOC area is read as the disc's Q-subchannel TOC, whose values are
/// binary-coded decimal, while the file gives plain numbers: AMin, ASec,
/// AFrame, PMin, PSec, PFrame and a Point that is a track number (1-99) are
/// stored in BCD (32 becomes 0x32). The PSec of the 0xA0 entry (the
/// disc-type byte) and every value outside 0-99 keep their low eight bits,
/// as do ADR/Control, TrackNo and Zero.
///
/// A negative TocEntries fails with BadControlFile; more than 102 fails with
/// TooManyTocEntries. A file that cannot be read lists no entries.
Result<std::vector<TocEntry>> tocFromCcd(const IniFile &ccd);

/// Reads `ccdPath` (at most 1 MiB) and returns tocFromCcd of it; an
/// unreadable file gives an empty list.
Result<std::vector<TocEntry>> importCcdToc(const std::filesystem::path &ccdPath);

} // namespace ebf
