#pragma once

#include "assets/asset_slots.h"
#include "common/progress.h"
#include "common/result.h"
#include "disc/image_source.h"
#include "eboot/package_writer.h"
#include "formats/psiso.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ebf {

/// Everything a build needs; the builder reads it and changes nothing, so a
/// caller can hand over a snapshot and go on editing its own state.
struct BuildRequest {
    std::filesystem::path source;     ///< the raw disc image
    std::filesystem::path outputBase; ///< the game-code folder is made inside it
    std::string title;                ///< UTF-8; stored as at most 127 bytes
    std::string gameCode;             ///< must pass isValidGameCode
    std::vector<TocEntry> toc;        ///< at most PSISO_TOC_MAX_ENTRIES
    AssetSlots assets = AssetSlots::withoutAssets();
    CompressionQuery compression; ///< empty: deflate every block at level 9
    unsigned jobs = 0;            ///< deflating threads; 0: one per hardware thread
};

/// Where a successful build put its files.
struct BuildOutcome {
    std::filesystem::path outputFolder;
    std::filesystem::path package;  ///< outputFolder / "EBOOT.PBP"
    std::filesystem::path keys;     ///< outputFolder / "keys.bin"
    bool keysWritten = false;       ///< keys.bin is not essential to the package
    std::uint32_t blockCount = 0;
    std::uint64_t imageSize = 0;
    std::uint64_t storedBytes = 0;
};

/// Builds EBOOT.PBP and keys.bin from the disc image at request.source into
/// outputFolder(request.outputBase, request.gameCode).
///
/// The package is written under a temporary name and renamed onto
/// EBOOT.PBP only when complete, so a failure or cancellation leaves any
/// earlier EBOOT.PBP untouched and no partial file behind. Refusals come
/// before anything is written: InvalidGameCode, TooManyTocEntries (more than
/// 102), ImageTooLarge (more than 32,255 blocks), InvalidArgument (assets too
/// large), OpenSource. Later failures: CreateOutput, ReadFailed,
/// WriteFailed, Compression, Cancelled.
Result<BuildOutcome> buildEboot(const BuildRequest &request, ProgressSink &progress);

/// As buildEboot, reading the image from `source` instead of request.source.
Result<BuildOutcome> buildEbootFrom(ImageSource &source, const BuildRequest &request, ProgressSink &progress);

} // namespace ebf
