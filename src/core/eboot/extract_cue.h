#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "eboot/extraction_writer.h"
#include "eboot/load_eboot.h"
#include "formats/subchannel.h"
#include "io/file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// The files a BIN/CUE extraction writes for one disc.
struct CueSetFiles {
    std::size_t disc = 0; ///< which disc of the package, from 0
    std::filesystem::path cue;
    std::vector<std::filesystem::path> images; ///< one, or one per track
    /// "NAME.sbi" beside the cue sheet when the disc has a LibCrypt key,
    /// so that emulators (and a rebuild) find its protection again.
    std::optional<std::filesystem::path> sbi;
    /// Where each track's file begins (one per track, the first 0), as a
    /// DAT's file sizes give it; empty: as the TOC gives it, every later
    /// track with a 2-second pregap, the only form a package keeps.
    std::vector<std::uint32_t> fileStarts = {};
};

/// The .sbi records of disc `disc` of `package`: those of the .sbi beside
/// the package when it gives the key the disc stores, else both sectors of
/// every pair the key sets; none without a key.
std::vector<SubchannelRecord> libCryptRecordsOf(const LoadedPackage &package, std::size_t disc);

/// The sectors one file of a split extraction holds.
struct TrackSpan {
    unsigned number = 1;
    TrackType type = TrackType::Data;
    std::uint32_t first = 0; ///< the track's pregap (track 1: sector 0)
    std::uint32_t end = 0;   ///< the next track's first sector, or the end of the disc
};

/// The tracks of disc `disc` as a split extraction cuts them; the disc
/// ends where the TOC says, else after every stored sector.
std::vector<TrackSpan> trackSpans(const LoadedPackage &package, std::size_t disc = 0);

/// Where the files of disc `disc` go for a cue sheet at `cue`: "NAME.bin"
/// beside it, or with `split` "NAME (Track 01).bin", "NAME (Track 02).bin"
/// ... as preservation sets name them; "NAME.sbi" for a disc with a
/// LibCrypt key.
CueSetFiles cueSetFiles(const LoadedPackage &package, const std::filesystem::path &cue, bool split,
                        std::size_t disc = 0);

/// The sets an extraction to `cue` writes: the disc `disc` names (from 0)
/// as `cue`; without it the only disc as `cue`, or each of several as
/// "NAME (Disc N).cue" with its files. InvalidArgument when `disc` names no
/// disc of the package.
Result<std::vector<CueSetFiles>> cueSets(const LoadedPackage &package, const std::filesystem::path &cue, bool split,
                                         std::optional<std::size_t> disc = std::nullopt);

/// The text of the cue sheet for `files`: one FILE with the TRACK and INDEX
/// lines the TOC gives (INDEX 00 where a track has a stored pregap), or one
/// FILE per track, each audio file beginning with its pregap. `dataModes`
/// holds, per track, the mode byte of its first sector (1: MODE1/2352,
/// else MODE2/2352); audio tracks are AUDIO.
std::string cueSheetText(const LoadedPackage &package, const CueSetFiles &files, const std::vector<int> &dataModes);

/// Every file of `sets`, to check them (checkOutputs) with others.
std::vector<std::filesystem::path> cueSetPaths(const std::vector<CueSetFiles> &sets);

/// Every file an extraction of `sets` with the asset files of `assets` in
/// `assetsFolder` writes, as checkOutputs takes them.
std::vector<std::filesystem::path> cueExtractionPaths(const std::vector<CueSetFiles> &sets, const AssetSlots &assets,
                                                      const std::filesystem::path &assetsFolder);

/// Extracts `sets` (cueSets): each disc's sectors without the padding of
/// its last block when the TOC gives the sector count (all stored sectors
/// otherwise), cut into the set's files, its cue sheet and its .sbi
/// (libCryptRecordsOf), through cueSetWriter and runWriters: everything is
/// written under temporary names and renamed together at the end, so a
/// failure leaves none of the files behind and what they replaced as it
/// was. Checks cueSetPaths(sets) as checkOutputs does; fails as
/// streamDiscImage does, an error of one disc of several naming it.
Status extractCueSets(const LoadedPackage &package, const std::vector<CueSetFiles> &sets, bool replaceExisting,
                      ProgressSink &progress, unsigned jobs = 0);

/// The writer of one BIN/CUE set (ExtractionWriter): its files as `set`
/// names them (cueSetPaths), the sheet named after the others.
std::unique_ptr<ExtractionWriter> cueSetWriter(const LoadedPackage &package, const CueSetFiles &set);

} // namespace ebf
