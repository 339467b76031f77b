#include "eboot/build_eboot.h"

#include "common/file_names.h"

#include "eboot/load_eboot.h"
#include "eboot/output_folder.h"
#include "eboot/update_eboot.h"
#include "formats/pstitle.h"
#include "formats/startdat.h"
#include "formats/toc.h"
#include "game/game_code.h"
#include "game/title.h"
#include "templates/template_set.h"

#include <algorithm>
#include <string>

namespace ebf {

namespace {

Status checkRequest(const BuildRequest &request)
{
    if (!isValidGameCode(request.gameCode))
        return Error{ErrorCode::InvalidGameCode, {}};
    if (!request.disc)
        return Error{ErrorCode::InvalidArgument, Reason::NoDisc};
    if (request.moreDiscs.size() + 1 > PSTITLE_MAX_DISCS) {
        Error error{ErrorCode::TooManyDiscs};
        error.found = std::to_string(request.moreDiscs.size() + 1);
        error.expected = std::to_string(PSTITLE_MAX_DISCS);
        return error;
    }
    for (std::size_t i = 0; i < request.moreDiscs.size(); ++i) {
        Error error{ErrorCode::InvalidArgument, Reason::NoDisc};
        error.disc = i + 2;
        if (!request.moreDiscs[i].disc)
            return error;
        if (!isValidGameCode(request.moreDiscs[i].gameCode)) {
            error.code = ErrorCode::InvalidGameCode;
            error.reason = Reason::None;
            error.found = request.moreDiscs[i].gameCode;
            return error;
        }
    }
    return checkAssetSizes(request.assets);
}

/// The discs of a request in order, each with the code of its disc tag.
std::vector<BuildDisc> discsOf(const BuildRequest &request)
{
    std::vector<BuildDisc> discs{BuildDisc{request.disc, request.gameCode, request.libCrypt}};
    discs.insert(discs.end(), request.moreDiscs.begin(), request.moreDiscs.end());
    return discs;
}

std::uint64_t align16(std::uint64_t position)
{
    return (position + 15) / 16 * 16;
}

Status checkImageSize(const DiscImage &disc, bool pastPspLimit)
{
    const std::uint64_t blocks = blocksFor(disc.sectorCount());
    if (blocks > MAX_BLOCKS) {
        Error error{ErrorCode::ImageTooLarge, Reason::ImageBlocks};
        error.found = std::to_string(disc.byteSize());
        error.expected = std::to_string(blocks);
        return error;
    }
    return pastPspLimit ? Status() : checkPspIndex(disc);
}

} // namespace

namespace {

/// Each disc's table of contents, once every disc is known to fit: within
/// the index's blocks (and the PSP's reach unless told), its tracks
/// encodable, and a package of several within 32-bit offsets even with
/// every block stored as it is. An error of a disc names its image.
Result<std::vector<std::vector<TocEntry>>> tocsOfDiscs(const BuildRequest &request, std::span<const BuildDisc> discs)
{
    std::vector<std::vector<TocEntry>> tocs;
    // The largest package the discs can make: every block stored as it is.
    std::uint64_t worstCase = PBP_ICON0_POSITION + MAX_DATA_PSP_SIZE + PSTITLE_HEADER_SIZE + STARTDAT_HEAD_SIZE +
                              PGD_SIZE + request.assets.warning.size();
    for (const AssetSlot slot : ALL_ASSET_SLOTS)
        worstCase += request.assets[slot].size();
    for (const BuildDisc &d : discs) {
        // Which disc's image it is, when the check does not know.
        const auto named = [&d](Error error) {
            error.path = d.disc->path();
            return error;
        };
        if (Status st = checkImageSize(*d.disc, request.pastPspLimit); !st)
            return named(st.error());
        auto toc = encodeToc(d.disc->tracks(), d.disc->sectorCount());
        if (!toc)
            return named(toc.error());
        tocs.push_back(std::move(toc).value());
        worstCase += 16 + PSISO_HEADER_SIZE + blocksFor(d.disc->sectorCount()) * ISO_BLOCK_SIZE;
    }
    if (discs.size() > 1 && worstCase > UINT32_MAX) {
        Error error{ErrorCode::ImageTooLarge, Reason::PackagePastOffsets};
        error.found = std::to_string(discs.size());
        error.expected = std::to_string(worstCase);
        return error;
    }
    return tocs;
}

/// Writes DATA.PSAR from `psar` on: each disc's PSISOIMG section, the last
/// with the STARTDAT tail, and for several discs the title table before
/// them; counts the blocks into `outcome`. Progress counts every disc's
/// blocks.
Status writeDiscSections(File &out, std::uint64_t psar, const BuildRequest &request, std::span<const BuildDisc> discs,
                         std::span<const std::vector<TocEntry>> tocs, const StartDatTail &tail, ProgressSink &progress,
                         BuildOutcome &outcome)
{
    const std::string title = titleBytes(request.title);
    // One disc keeps the single-disc layout: its section opens DATA.PSAR.
    std::uint64_t position = discs.size() == 1 ? psar : psar + PSTITLE_HEADER_SIZE;
    std::vector<std::uint32_t> sections;
    std::uint64_t totalBlocks = 0;
    for (const BuildDisc &d : discs)
        totalBlocks += blocksFor(d.disc->sectorCount());
    progress.setRange(totalBlocks);
    std::uint64_t blocksDone = 0;
    std::uint32_t startDat = 0;
    for (std::size_t i = 0; i < discs.size(); ++i) {
        PsisoHeader header;
        header.title = title;
        header.discTag = discTag(discs[i].gameCode);
        header.toc = tocs[i];
        header.libCryptWord = libCryptWord(discs[i].libCrypt.key);
        ProgressPart part(progress, blocksDone);
        const bool last = i + 1 == discs.size();
        auto image = writePsisoImage(out, position, std::move(header), *discs[i].disc, last ? &tail : nullptr,
                                     request.compression, part, request.jobs);
        if (!image)
            return image.error();
        sections.push_back(static_cast<std::uint32_t>(position - psar));
        startDat = static_cast<std::uint32_t>(position - psar + PSISO_HEADER_SIZE + image.value().storedBytes);
        outcome.blockCount += image.value().blockCount;
        outcome.storedBytes += image.value().storedBytes;
        outcome.rawBlocks += image.value().rawBlocks;
        blocksDone += image.value().blockCount;
        position = align16(image.value().end);
    }
    if (discs.size() > 1) {
        std::vector<std::uint8_t> titleHeader(PSTITLE_HEADER_SIZE, 0);
        TitleTable{sections, discTag(request.gameCode), startDat}.serialize(titleHeader);
        if (Status st = out.writeAt(psar, titleHeader); !st)
            return st.error();
    }
    return {};
}

/// The files that go with the package, complete under temporary names in
/// `set`: the .sbi of each protected disc (those of earlier packages to
/// remove, into `removals`) and, in the PSP's layout, keys.bin where
/// placeKeys says so. Takes the package and folder from `outcome` and
/// fills its sbi and keys fields.
Status stageSideFiles(std::span<const BuildDisc> discs, const PackageBlobs &blobs, bool flat,
                      std::vector<PendingFile> &set, std::vector<std::filesystem::path> &removals,
                      BuildOutcome &outcome)
{
    const auto stage = [&set](const std::filesystem::path &path, std::span<const std::uint8_t> bytes) -> Status {
        auto file = PendingFile::holding(path, bytes, ErrorCode::CannotCreate);
        if (!file)
            return file.error();
        set.push_back(std::move(file).value());
        return {};
    };
    std::vector<const LibCrypt *> protections;
    protections.reserve(discs.size());
    for (const BuildDisc &d : discs)
        protections.push_back(&d.libCrypt);
    SidecarPlan sidecars = planSbiSidecars(outcome.package, protections);
    for (const SidecarPlan::Write &w : sidecars.writes) {
        if (Status st = stage(w.path, w.bytes); !st)
            return st.error();
        outcome.sbiFiles.written.push_back(w.path);
    }
    outcome.sbiFiles.removed = sidecars.removals;
    removals = std::move(sidecars.removals);
    if (flat) {
        outcome.keysFile = KeysFile::NotInLayout;
        return {};
    }
    const KeysPlacement keys = placeKeys(outcome.outputFolder, blobs.keys);
    outcome.keys = keys.path;
    outcome.keysFile = keys.file;
    if (keys.write)
        return stage(outcome.keys, *blobs.keys);
    return {};
}

} // namespace

Result<BuildOutcome> buildEboot(const BuildRequest &request, ProgressSink &progress)
{
    // Refuse what cannot be built before anything is written.
    if (Status st = checkRequest(request); !st)
        return st.error();
    const std::vector<BuildDisc> discs = discsOf(request);
    auto tocs = tocsOfDiscs(request, discs);
    if (!tocs)
        return tocs.error();

    Result<PackageBlobs> blobs = request.blobs ? Result<PackageBlobs>(*request.blobs) : PackageBlobs::embedded();
    if (!blobs)
        return blobs.error();

    if (auto existing = existingPackage(request.outputBase, request.gameCode, request.title, request.layout)) {
        if (!request.replaceExisting)
            return Error{ErrorCode::OutputExists, Reason::None, existing->path};
        // An update of it that was cut off is put back first: its journal
        // would otherwise stand beside the new package.
        if (auto prepared = prepareForUpdate(existing->path); !prepared)
            return prepared.error();
    }

    BuildOutcome outcome;
    const bool flat = request.layout == OutputLayout::Flat;
    MadeFolder folder = flat ? MadeFolder(request.outputBase) : MadeFolder(request.outputBase, request.gameCode);
    outcome.outputFolder = folder.path();
    outcome.package =
        flat ? outcome.outputFolder / pathFromUtf8(flatPackageName(titleBytes(request.title), request.gameCode))
             : outcome.outputFolder / "EBOOT.PBP";
    outcome.keys = flat ? std::filesystem::path() : outcome.outputFolder / "keys.bin";
    for (const BuildDisc &d : discs)
        outcome.imageSize += d.disc->byteSize();

    auto pending = PendingFile::create(outcome.package, ErrorCode::CannotCreate);
    if (!pending)
        return pending.error();
    File &out = pending.value().file();
    auto offsets =
        writePackageHead(out, titleBytes(request.title), request.gameCode, request.assets, blobs.value().dataPsp);
    if (!offsets)
        return offsets.error();
    const StartDatTail tail{request.assets.warning, blobs.value().pgd};
    if (Status st =
            writeDiscSections(out, offsets.value().dataPsar, request, discs, tocs.value(), tail, progress, outcome);
        !st)
        return st.error();

    // The package, its .sbi files and keys.bin take their names together,
    // the package last: a run cut off leaves no package without them.
    std::vector<PendingFile> set;
    std::vector<std::filesystem::path> removals;
    if (Status st = stageSideFiles(discs, blobs.value(), flat, set, removals, outcome); !st)
        return st.error();
    // Without leave to replace, a package another job finished meanwhile
    // under this name stays, and nothing of this build is kept.
    pending.value().setMayReplace(request.replaceExisting);
    set.push_back(std::move(pending).value());
    if (Status st = commitAll(set, removals); !st)
        return st.error();
    folder.keep();
    return outcome;
}

Status checkDiscFitsPackage(const DiscImage &disc)
{
    if (Status st = checkImageSize(disc, true); !st)
        return st;
    if (auto toc = encodeToc(disc.tracks(), disc.sectorCount()); !toc)
        return toc.error();
    return {};
}

Status checkPspIndex(const DiscImage &disc)
{
    const std::uint64_t blocks = blocksFor(disc.sectorCount());
    if (blocks <= PSP_MAX_BLOCKS)
        return {};
    Error error{ErrorCode::ImageTooLarge, Reason::PastPspIndex, disc.path()};
    error.found = std::to_string(blocks);
    error.expected = std::to_string(PSP_MAX_BLOCKS);
    return error;
}

std::optional<ExistingPackage> existingPackage(const std::filesystem::path &outputBase, std::string_view code,
                                               std::string_view title, OutputLayout layout)
{
    const std::filesystem::path path = packagePathIn(outputBase, code, titleBytes(title), layout);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return std::nullopt;
    ExistingPackage existing{path, {}, {}};
    // Keys that are no stand-ins stay beside the package a build replaces.
    existing.keysKept = layout == OutputLayout::PspFolders &&
                        placeKeys(path.parent_path(), std::nullopt).file == KeysFile::KeptExisting;
    if (auto loaded = loadEboot(path)) {
        existing.title = loaded.value().title;
        existing.gameCode = loaded.value().gameCode;
    }
    return existing;
}

} // namespace ebf
