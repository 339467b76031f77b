#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "eboot/extract_cue.h"
#include "eboot/extract_eboot.h"
#include "eboot/load_eboot.h"
#include "plan/dat_file.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ebf {

/// The name of the cue sheet (and its tracks) of a package whose disc tag
/// is no valid game code, when the user gives none.
inline constexpr std::string_view DEFAULT_CUE_NAME = "game";

/// What the user asks of an extraction; the front ends fill it.
struct ExtractionRequest {
    /// The image to write, or with `cue` the cue sheet; a name ending in
    /// another extension than .cue gives the cue sheet of its stem. Empty
    /// with `cue`: CODE.cue beside the package.
    std::filesystem::path target;
    bool cue = false;                ///< BIN/CUE sets rather than one raw image per disc
    bool split = false;              ///< with `cue`: one file per track
    std::optional<std::size_t> disc; ///< only this disc, from 1
    /// Where the pictures go; none: beside the image or cue sheet asked for.
    std::optional<std::filesystem::path> assetsFolder;
    /// With `cue`: a DAT whose game, when the disc matches its files, gives
    /// each track's real pregap (the package keeps 2-second ones).
    std::optional<std::filesystem::path> dat;
};

/// Every file an extraction writes and what is there already, decided once
/// for every front end.
struct ExtractionPlan {
    bool cue = false;
    std::vector<DiscTarget> images;   ///< without `cue`: one raw image per disc
    std::vector<CueSetFiles> cueSets; ///< with `cue`: a set per disc
    std::filesystem::path assetsFolder;
    AssetSlots assets;                                ///< written once, with the first disc
    std::vector<std::filesystem::path> files;         ///< everything written, images first
    std::vector<std::filesystem::path> existing;      ///< of `files`, those that exist now
    std::vector<std::filesystem::path> foldersToMake; ///< missing folders the files go into
    /// Discs (from 0) whose index lacks the silent tail the TOC counts after
    /// the disc: the disc itself is whole and extracts, the package is not.
    std::vector<std::size_t> silentTailMissing;
    /// Discs (from 0) whose LibCrypt key word holds no key: extracted
    /// without an .sbi, the key lost.
    std::vector<std::size_t> libCryptWordDamaged;
    /// With a DAT: the DAT, and per cue set the splits its games could give
    /// (checked against the disc's bytes when the extraction runs).
    std::shared_ptr<const DatFile> dat;
    std::vector<std::vector<DatSplit>> datSplits;
};

/// Plans the extraction of `package` as `request` asks. Refuses before
/// anything is written: InvalidArgument (NoSuchDisc: a `disc` the package
/// does not hold, `found` it, `expected` the count; SplitNeedsCue: `split`
/// without `cue`; DatNeedsCue: `dat` without `cue`; NoImageTarget: no
/// target for a raw image), what readDatFile fails with,
/// OutputIsSource (a file that would replace the package) and BadPackage
/// (a TOC that contradicts itself, TocDamaged; an index that lacks sectors
/// of the disc, IndexLacksDiscSectors, `found` the first, `expected` the
/// disc's count).
Result<ExtractionPlan> planExtraction(const LoadedPackage &package, const ExtractionRequest &request);

/// Carries out `plan`: makes its folders, writes every image or set, then
/// the pictures. A set with DAT splits is read once first, to find the
/// split whose files equal its game's; with none, the TOC's 2-second
/// pregaps are written (ExtractOutcome says which). Existing files are replaced only with `replaceExisting`
/// (OutputExists otherwise, naming them); a failure removes what it had
/// begun and the folders it made. Fails as extractDiscImage and
/// extractCueSets do.
Result<ExtractOutcome> runExtraction(const LoadedPackage &package, const ExtractionPlan &plan, bool replaceExisting,
                                     ProgressSink &progress, unsigned jobs = 0);

} // namespace ebf
