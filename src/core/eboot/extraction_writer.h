#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "eboot/extract_eboot.h"
#include "eboot/load_eboot.h"
#include "io/file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace ebf {

/// One kind of target of an extraction (a raw image, a BIN/CUE set, the
/// pictures). Each names its own files, takes its disc's bytes as they
/// stream and completes its files under temporary names; runWriters then
/// names the files of every writer of a job in one commit, so a job leaves
/// all of them or none.
class ExtractionWriter {
public:
    virtual ~ExtractionWriter() = default;
    /// The disc (from 0) whose bytes it takes; nullopt: it needs none.
    virtual std::optional<std::size_t> disc() const = 0;
    /// Every file it writes, by its final name.
    virtual std::vector<std::filesystem::path> files() const = 0;
    /// Creates its files under temporary names. Fails with CannotCreate.
    virtual Status open() = 0;
    /// The next bytes of its disc, in order from sector 0.
    virtual Status take(std::span<const std::uint8_t> bytes) = 0;
    /// After the last bytes (`blocks` streamed): completes its files,
    /// including those that depend on the whole disc (a cue sheet).
    virtual Status finish(std::uint32_t blocks) = 0;
    /// What it wrote, into the job's outcome.
    virtual void report(ExtractOutcome &outcome) const = 0;
    /// Hands its complete files over: `first` take their names before
    /// `last`, which name the others (a cue sheet must not name a file that
    /// is not there yet).
    virtual void release(std::vector<PendingFile> &first, std::vector<PendingFile> &last) = 0;
    /// Every file of the job has its name.
    virtual void committed() {}
};

/// Writes disc `target.disc` of `package` to `target.path`, every block
/// inflated; a disc whose TOC counts its sectors ends there (the silent
/// tail and the padding are no part of the user's image).
std::unique_ptr<ExtractionWriter> imageWriter(const LoadedPackage &package, const DiscTarget &target);

/// Writes the asset files of `assets` into `folder` (made when missing,
/// removed again when the job fails), as assetFilePaths names them.
std::unique_ptr<ExtractionWriter> pictureWriter(const AssetSlots &assets, const std::filesystem::path &folder);

/// Runs `writers` in order, each disc read once for the writer that needs
/// it, then names every file of all of them together (commitAll). Fails
/// with the first error (an error of one disc of several names it), and
/// nothing of the job keeps its name; Cancelled when `progress` says so.
Result<ExtractOutcome> runWriters(const LoadedPackage &package,
                                  std::span<const std::unique_ptr<ExtractionWriter>> writers, ProgressSink &progress,
                                  unsigned jobs);

} // namespace ebf
