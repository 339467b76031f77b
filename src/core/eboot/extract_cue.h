#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "eboot/load_eboot.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ebf {

/// The files a BIN/CUE extraction writes for one disc.
struct CueSetFiles {
    std::filesystem::path cue;
    std::vector<std::filesystem::path> images; ///< one, or one per track
};

/// Where the files of disc `disc` go for a cue sheet at `cue`: "NAME.bin"
/// beside it, or with `split` "NAME (Track 01).bin", "NAME (Track 02).bin"
/// ... as preservation sets name them.
CueSetFiles cueSetFiles(const LoadedPackage &package, const std::filesystem::path &cue, bool split,
                        std::size_t disc = 0);

/// The text of the cue sheet for disc `disc` written as `files`: one FILE
/// with the TRACK and INDEX lines the TOC gives (INDEX 00 where a track has
/// a stored pregap), or one FILE per track, each audio file beginning with
/// its pregap. `dataModes` holds, per track, the mode byte of its first
/// sector (1: MODE1/2352, else MODE2/2352); audio tracks are AUDIO.
std::string cueSheetText(const LoadedPackage &package, const CueSetFiles &files, std::size_t disc,
                         const std::vector<int> &dataModes);

/// Extracts disc `disc` of `package` as a BIN/CUE set (cueSetFiles): the
/// disc's sectors without the padding of its last block when the TOC gives
/// the sector count (all stored sectors otherwise), and its cue sheet.
/// Everything is written under temporary names and renamed at the end: a
/// failure leaves none of the set behind. Existing files are replaced only
/// with `replaceExisting` (OutputExists otherwise), the package itself
/// never (OutputIsSource). Fails as extractDiscImage does.
Status extractCueSet(const LoadedPackage &package, const std::filesystem::path &cue, bool split, bool replaceExisting,
                     ProgressSink &progress, unsigned jobs = 0, std::size_t disc = 0);

} // namespace ebf
