#include "eboot/build_eboot.h"

#include "disc/game_code.h"
#include "disc/title.h"
#include "eboot/output_folder.h"
#include "formats/toc.h"
#include "templates/template_set.h"

#include <string>

namespace ebf {

namespace {

Status checkRequest(const BuildRequest &request)
{
    if (!isValidGameCode(request.gameCode))
        return Error{ErrorCode::InvalidGameCode, {}};
    if (!request.disc)
        return Error{ErrorCode::InvalidArgument, "no disc to build from"};
    return checkAssetSizes(request.assets);
}

Status checkImageSize(std::uint64_t size)
{
    if (blocksFor(size) > MAX_BLOCKS)
        return Error{ErrorCode::ImageTooLarge,
                     std::to_string(size) + " bytes need " + std::to_string(blocksFor(size)) + " blocks"};
    return {};
}

} // namespace

Result<BuildOutcome> buildEboot(const BuildRequest &request, ProgressSink &progress)
{
    // Refuse what cannot be built before anything is written.
    if (Status st = checkRequest(request); !st)
        return st.error();
    const DiscImage &disc = *request.disc;
    if (Status st = checkImageSize(disc.byteSize()); !st)
        return st.error();
    auto toc = encodeToc(disc.tracks(), disc.sectorCount());
    if (!toc)
        return Error{toc.error().code, disc.path().string() + ": " + toc.error().message};

    Result<PackageBlobs> blobs = request.blobs ? Result<PackageBlobs>(*request.blobs) : PackageBlobs::embedded();
    if (!blobs)
        return blobs.error();

    BuildOutcome outcome;
    outcome.outputFolder = outputFolder(request.outputBase, request.gameCode);
    outcome.package = outcome.outputFolder / "EBOOT.PBP";
    outcome.keys = outcome.outputFolder / "keys.bin";
    outcome.imageSize = disc.byteSize();

    auto pending = PendingFile::create(outcome.package, ErrorCode::CreateOutput);
    if (!pending)
        return pending.error();
    File &out = pending.value().file();

    const std::string title = titleBytes(request.title);
    auto offsets = writePackageHead(out, title, request.gameCode, request.assets, blobs.value().dataPsp);
    if (!offsets)
        return offsets.error();

    std::vector<std::uint8_t> header = TemplateSet::psarHeadTemplate();
    storePsisoTitle(header, title);
    storeDiscTag(header, request.gameCode);
    storeToc(header, toc.value());
    DiscStream source(request.disc);
    auto image = writePsisoImage(out, offsets.value().dataPsar, header, source, request.assets.warning,
                                 blobs.value().pgd, request.compression, progress, request.jobs);
    if (!image)
        return image.error();

    if (Status st = pending.value().commit(); !st)
        return st.error();

    outcome.blockCount = image.value().blockCount;
    outcome.storedBytes = image.value().storedBytes;
    const auto &keys = blobs.value().keys;
    outcome.keysFile = keys ? writeKeysFile(outcome.keys, *keys) : KeysFile::NoKeys;
    return outcome;
}

} // namespace ebf
