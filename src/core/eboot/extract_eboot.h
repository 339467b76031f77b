#pragma once

#include "assets/asset_slots.h"
#include "common/progress.h"
#include "common/result.h"
#include "eboot/load_eboot.h"
#include "io/file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// An asset file the extraction could not write, and why.
struct AssetWriteFailure {
    std::filesystem::path path;
    Error error;
};

/// What an extraction wrote.
struct ExtractOutcome {
    std::uint32_t blockCount = 0;
    std::uint64_t imageBytes = 0;
    std::vector<std::filesystem::path> assetsWritten;
    std::vector<AssetWriteFailure> assetFailures; ///< reported, the others still written
    /// As the plan found them (ExtractionPlan): discs (from 0) whose index
    /// lacks only the silent tail, and those whose LibCrypt word holds no key.
    std::vector<std::size_t> silentTailMissing;
    std::vector<std::size_t> libCryptWordDamaged;
    /// Cue sheet extractions: per disc written (from 0), the DAT game whose
    /// file sizes gave its tracks' pregaps.
    std::vector<std::pair<std::size_t, std::string>> pregapsFromDat;
    /// Cue sheet extractions: discs (from 0) of several tracks whose later
    /// tracks were given the 2-second pregap the package implies.
    std::vector<std::size_t> pregapsAssumed;
};

/// A disc of a package and the file it is extracted to.
struct DiscTarget {
    std::size_t disc = 0; ///< from 0
    std::filesystem::path path;
};

/// Checks `outputs` before anything is written: none may be the package
/// itself, also through a link (OutputIsSource), and unless
/// `replaceExisting` none may exist (OutputExists, the message listing
/// them one per line).
Status checkOutputs(const LoadedPackage &package, const std::vector<std::filesystem::path> &outputs,
                    bool replaceExisting);

/// The asset files writeAssetFiles writes for `assets` into `folder`.
std::vector<std::filesystem::path> assetFilePaths(const AssetSlots &assets, const std::filesystem::path &folder);

/// Checks every file extractDiscImage would write for these assets (`image`,
/// then the asset files in `assetsFolder`) as checkOutputs does.
Status checkExtractionTargets(const LoadedPackage &package, const AssetSlots &assets,
                              const std::filesystem::path &image, const std::filesystem::path &assetsFolder,
                              bool replaceExisting);

/// Writes the disc image of `package` to `image` (replacing a file of that
/// name), every block inflated, then the asset files of `assets`
/// (pic0.png, icon0.png, pic1.png, warning.png, icon1.pmf, snd0.at3, each
/// only when its slot holds something; never the empty-icon marker) into
/// `assetsFolder`.
///
/// The image and the pictures are written under temporary names and take
/// their names together when all are complete (commitAll): a damaged block
/// or a full disk stops the extraction with the error and leaves none of
/// them. An output that is the
/// package itself (also through a link) fails with OutputIsSource before
/// anything is written. Fails with SourceNotFound or CannotOpen,
/// CannotCreate, ReadFailed, WriteFailed, Decompression, BadPackage (a block
/// outside the file) or Cancelled. Blocks are inflated by `jobs` threads
/// (0: one per hardware thread). `disc` picks the disc of a package that
/// holds several (0: the first); one beyond them fails with InvalidArgument.
Result<ExtractOutcome> extractDiscImage(const LoadedPackage &package, const AssetSlots &assets,
                                        const std::filesystem::path &image, const std::filesystem::path &assetsFolder,
                                        ProgressSink &progress, unsigned jobs = 0, std::size_t disc = 0);

/// extractDiscImage of several discs at once, each to its target: all the
/// images and the pictures are committed together or none is; an error of
/// one disc of several names it (Error::disc).
Result<ExtractOutcome> extractDiscImages(const LoadedPackage &package, const AssetSlots &assets,
                                         const std::vector<DiscTarget> &images,
                                         const std::filesystem::path &assetsFolder, ProgressSink &progress,
                                         unsigned jobs = 0);

/// Writes the asset files of `assets` into `folder` on their own (pictures
/// taken from a package without its disc); files it cannot write are
/// listed in the outcome.
ExtractOutcome writeAssetFiles(const AssetSlots &assets, const std::filesystem::path &folder);

/// Where disc `number` (from 1) of a package goes when every disc is
/// extracted next to `image`: "NAME (Disc N).ext".
std::filesystem::path discImagePath(const std::filesystem::path &image, std::size_t number);

/// Where the discs go for an extraction to `first`: the disc `disc` names
/// (from 0) to `first`; without it the only disc to `first`, or each of
/// several to discImagePath(first, N). InvalidArgument when `disc` names
/// no disc of the package.
Result<std::vector<DiscTarget>> discTargets(const LoadedPackage &package, const std::filesystem::path &first,
                                            std::optional<std::size_t> disc);

} // namespace ebf
