#include "plan/extraction_plan.h"

#include "game/game_code.h"

#include "common/file_names.h"
#include "eboot/disc_stream.h"
#include "eboot/output_folder.h"
#include "eboot/track_digests.h"
#include "io/file.h"

#include <algorithm>

namespace ebf {

namespace {

/// The folders `files` go into that do not exist, outermost first, so that
/// removing them in reverse leaves the disk as it was.
std::vector<std::filesystem::path> missingFolders(const std::vector<std::filesystem::path> &files)
{
    std::vector<std::filesystem::path> missing;
    for (const auto &file : files) {
        std::vector<std::filesystem::path> chain;
        std::error_code ec;
        for (auto folder = std::filesystem::absolute(file, ec).parent_path();
             !folder.empty() && !std::filesystem::exists(folder, ec); folder = folder.parent_path()) {
            chain.push_back(folder);
            if (folder == folder.parent_path())
                break;
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (std::find(missing.begin(), missing.end(), *it) == missing.end())
                missing.push_back(*it);
        }
    }
    return missing;
}

/// Removes the folders an extraction made, innermost first; only empty
/// ones go, so nothing of the user's is touched.
void removeFolders(const std::vector<std::filesystem::path> &folders)
{
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        std::error_code ec;
        std::filesystem::remove(*it, ec);
    }
}

} // namespace

Result<ExtractionPlan> planExtraction(const LoadedPackage &package, const ExtractionRequest &request)
{
    if (request.split && !request.cue)
        return Error{ErrorCode::InvalidArgument, Reason::SplitNeedsCue};
    if (request.dat && !request.cue)
        return Error{ErrorCode::InvalidArgument, Reason::DatNeedsCue};
    std::optional<std::size_t> disc;
    if (request.disc) {
        const std::size_t count = std::max<std::size_t>(package.discs.size(), 1);
        if (*request.disc < 1 || *request.disc > count) {
            Error error{ErrorCode::InvalidArgument, Reason::NoSuchDisc};
            error.found = std::to_string(*request.disc);
            error.expected = std::to_string(count);
            return error;
        }
        disc = *request.disc - 1;
    }

    // A TOC that contradicts itself cannot say where the disc or its tracks
    // end: what came out would not be the disc.
    for (std::size_t n = 0; n < package.discs.size(); ++n) {
        if ((!disc || *disc == n) && !package.discs[n].disc.faults.empty()) {
            Error error{ErrorCode::BadPackage, Reason::TocDamaged, package.path};
            error.disc = package.discs.size() > 1 ? n + 1 : 0;
            return error;
        }
    }

    ExtractionPlan plan;
    for (std::size_t n = 0; n < package.discs.size(); ++n) {
        if (disc && *disc != n)
            continue;
        // What the index lacks of the disc itself cannot be written; a
        // lost silent tail is no part of the disc, and extraction never
        // writes it.
        if (const auto index = indexAgainstToc(package.discs[n]); index && index->lacksBlocks()) {
            if (index->discSectorsMissing() > 0) {
                Error error{ErrorCode::BadPackage, Reason::IndexLacksDiscSectors, package.path};
                error.found = std::to_string(index->firstMissingSector());
                error.expected = std::to_string(index->discSectors);
                error.disc = package.discs.size() > 1 ? n + 1 : 0;
                return error;
            }
            plan.silentTailMissing.push_back(n);
        }
        if (libCryptWordHoldsNoKey(package.discs[n].header.libCryptWord))
            plan.libCryptWordDamaged.push_back(n);
    }
    plan.cue = request.cue;
    plan.assets = package.assets;
    std::filesystem::path target = request.target;
    if (request.cue) {
        // The cue sheet's name, whatever the user typed the image's as.
        // The package's code names the sheet only when it is one: the tag
        // is the package's word, and must not lead out of its folder.
        if (target.empty())
            target =
                std::filesystem::absolute(package.path).parent_path() /
                pathFromUtf8((isValidGameCode(package.gameCode) ? package.gameCode : std::string(DEFAULT_CUE_NAME)) +
                             ".cue");
        else if (lowerExtension(target) != ".cue")
            target.replace_extension(".cue");
        auto sets = cueSets(package, target, request.split, disc);
        if (!sets)
            return sets.error();
        plan.cueSets = std::move(sets).value();
        plan.files = cueSetPaths(plan.cueSets);
        if (request.dat) {
            auto dat = readDatFile(*request.dat);
            if (!dat)
                return dat.error();
            plan.dat = std::make_shared<const DatFile>(std::move(dat).value());
            for (const CueSetFiles &set : plan.cueSets)
                plan.datSplits.push_back(datSplitsOfDisc(*plan.dat, package, set.disc));
        }
    } else {
        if (target.empty())
            return Error{ErrorCode::InvalidArgument, Reason::NoImageTarget};
        auto targets = discTargets(package, target, disc);
        if (!targets)
            return targets.error();
        plan.images = std::move(targets).value();
        for (const DiscTarget &t : plan.images)
            plan.files.push_back(t.path);
    }
    // Beside what the user asked for: the package's folder is what goes
    // to the memory stick, and stays as it was. A collection's package
    // shares its folder with other games, whose pictures bear the same
    // names: its own go into a folder named after the package.
    plan.assetsFolder = std::filesystem::absolute(target).parent_path();
    if (request.assetsFolder)
        plan.assetsFolder = *request.assetsFolder;
    else if (!isPspLayoutPackage(package.path))
        plan.assetsFolder /= package.path.stem();
    for (const auto &asset : assetFilePaths(plan.assets, plan.assetsFolder))
        plan.files.push_back(asset);

    if (Status st = checkOutputs(package, plan.files, true); !st)
        return st.error();
    for (const auto &file : plan.files) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec))
            plan.existing.push_back(file);
    }
    plan.foldersToMake = missingFolders(plan.files);
    return plan;
}

namespace {

/// Gives each set whose disc equals one of its DAT splits that split's file
/// starts, reading the disc once to tell; notes in `outcome` where the
/// pregaps came from.
Status applyDatSplits(const LoadedPackage &package, const ExtractionPlan &plan, std::vector<CueSetFiles> &sets,
                      ExtractOutcome &outcome, ProgressSink &progress, unsigned jobs)
{
    for (std::size_t k = 0; k < sets.size(); ++k) {
        CueSetFiles &set = sets[k];
        const std::vector<DatSplit> *splits = k < plan.datSplits.size() ? &plan.datSplits[k] : nullptr;
        if (splits != nullptr && !splits->empty()) {
            auto source = File::openRead(package.path);
            if (!source)
                return source.error();
            const std::vector<DiscTrack> &tracks = package.discs[set.disc].disc.tracks;
            const std::uint32_t sectors = trackSpans(package, set.disc).back().end;
            std::vector<SplitDigester> digesters;
            for (const DatSplit &split : *splits)
                digesters.emplace_back(tracks, split.fileStarts, sectors);
            auto streamed =
                streamDiscImage(package, source.value(), progress, jobs, set.disc, [&digesters](auto bytes) {
                    for (SplitDigester &d : digesters)
                        d.add(bytes);
                    return Status();
                });
            if (!streamed)
                return streamed.error();
            std::vector<std::vector<TrackDigests>> digests;
            digests.reserve(digesters.size());
            for (const SplitDigester &d : digesters)
                digests.push_back(d.digests());
            if (const auto chosen = matchingSplit(*splits, digests)) {
                set.fileStarts = (*splits)[*chosen].fileStarts;
                outcome.pregapsFromDat.emplace_back(set.disc, (*splits)[*chosen].game->name);
                continue;
            }
        }
        if (set.disc < package.discs.size() && package.discs[set.disc].disc.tracks.size() > 1)
            outcome.pregapsAssumed.push_back(set.disc);
    }
    return {};
}

} // namespace

Result<ExtractOutcome> runExtraction(const LoadedPackage &package, const ExtractionPlan &plan, bool replaceExisting,
                                     ProgressSink &progress, unsigned jobs)
{
    if (Status st = checkOutputs(package, plan.files, replaceExisting); !st)
        return st.error();
    for (const auto &folder : plan.foldersToMake) {
        std::error_code ec;
        std::filesystem::create_directory(folder, ec);
        if (ec) {
            removeFolders(plan.foldersToMake);
            return systemFailure(ErrorCode::WriteFailed, folder, ec.value());
        }
    }
    const auto failed = [&plan](const Error &error) -> Result<ExtractOutcome> {
        removeFolders(plan.foldersToMake);
        return error;
    };
    const auto withNotes = [&plan](ExtractOutcome outcome) {
        outcome.silentTailMissing = plan.silentTailMissing;
        outcome.libCryptWordDamaged = plan.libCryptWordDamaged;
        return outcome;
    };
    if (plan.cue) {
        ExtractOutcome outcome;
        std::vector<CueSetFiles> sets = plan.cueSets;
        if (Status st = applyDatSplits(package, plan, sets, outcome, progress, jobs); !st)
            return failed(st.error());
        // One writer per kind of target: each set, then the pictures. They
        // are gone (their unnamed files with them) before the folders the
        // job made are removed.
        auto written = [&] {
            std::vector<std::unique_ptr<ExtractionWriter>> writers;
            writers.reserve(sets.size() + 1);
            for (const CueSetFiles &set : sets)
                writers.push_back(cueSetWriter(package, set));
            writers.push_back(pictureWriter(plan.assets, plan.assetsFolder));
            return runWriters(package, writers, progress, jobs);
        }();
        if (!written)
            return failed(written.error());
        outcome.assetsWritten = written.value().assetsWritten;
        return withNotes(std::move(outcome));
    }
    auto outcome = extractDiscImages(package, plan.assets, plan.images, plan.assetsFolder, progress, jobs);
    if (!outcome)
        return failed(outcome.error());
    return withNotes(std::move(outcome).value());
}

} // namespace ebf
