#include "eboot/update_eboot.h"
#include "common/file_names.h"

#include "eboot/package_writer.h"
#include "formats/byte_order.h"
#include "formats/package_layout.h"
#include "formats/param_sfo.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "formats/pstitle.h"
#include "game/game_code.h"
#include "game/title.h"

#include "formats/startdat.h"
#include "io/file.h"
#include "io/journal.h"
#include "templates/template_set.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <functional>

namespace ebf {

namespace {

std::uint64_t sectionBytes(const AssetSlots &a)
{
    return std::uint64_t{a.icon0.size()} + a.icon1.size() + a.pic0.size() + a.pic1.size() + a.snd0.size();
}

Status checkRequest(const UpdateRequest &request)
{
    if (!isValidGameCode(request.gameCode)) {
        Error error{ErrorCode::InvalidGameCode, {}};
        error.found = request.gameCode;
        return error;
    }
    return checkAssetSizes(request.assets);
}

/// Where the last disc's section starts, relative to DATA.PSAR.
std::uint32_t lastSection(const LoadedPackage &p)
{
    return p.discs.empty() ? 0 : p.discs.back().section;
}

/// The STARTDAT head must lie after the header and every block of the last
/// disc, or cutting the file there would destroy a disc image.
Status checkTail(const LoadedPackage &p)
{
    assert(!p.discs.empty());
    const std::uint64_t blocksEnd =
        std::uint64_t{lastSection(p)} + PSISO_HEADER_SIZE + p.discs.back().header.blockAreaEnd();
    if (p.startDatRelative < blocksEnd || std::uint64_t{p.offsets.dataPsar} + p.startDatRelative > p.fileSize)
        return Error{ErrorCode::BadPackage, Reason::PackageStartDatMisplaced, p.path};
    return {};
}

std::vector<std::uint8_t> u32Bytes(std::uint32_t value)
{
    std::vector<std::uint8_t> b(4);
    writeU32Le(b, 0, value);
    return b;
}

/// Names the game in the headers of DATA.PSAR: the title in every disc's
/// header, the first disc's tag (the others keep their own codes), the
/// title header's code, and the last disc's PGD offset. Each header is read
/// from `from` at `fromPsar` and written to `to` at `toPsar` (the same file
/// for an update in place), so every byte the fields do not cover stays.
using PsarWriter = std::function<Status(std::uint64_t, std::span<const std::uint8_t>)>;

Status nameGameInPsar(const LoadedPackage &package, const File &from, std::uint64_t fromPsar, const PsarWriter &to,
                      std::uint64_t toPsar, const std::string &title, const std::string &code, std::uint32_t pgdOffset)
{
    std::vector<std::uint8_t> bytes(PSISO_HEADER_SIZE);
    for (std::size_t n = 0; n < package.discs.size(); ++n) {
        const LoadedDisc &disc = package.discs[n];
        PsisoHeader header = disc.header;
        header.title = title;
        if (n == 0)
            header.discTag = discTag(code);
        if (n + 1 == package.discs.size())
            header.pgdOffset = pgdOffset;
        if (Status st = from.readExactAt(fromPsar + disc.section, bytes); !st)
            return st;
        header.serialize(bytes);
        if (Status st = to(toPsar + disc.section, bytes); !st)
            return st;
    }
    if (!package.titleLayout)
        return {};
    const auto titleBytes = std::span(bytes).first(PSTITLE_HEADER_SIZE);
    if (Status st = from.readExactAt(fromPsar, titleBytes); !st)
        return st;
    auto table = TitleTable::parse(titleBytes);
    if (!table)
        return table.error();
    table.value().discTag = discTag(code);
    table.value().serialize(titleBytes);
    return to(toPsar, titleBytes);
}

} // namespace

UpdateWay updateWayFor(const LoadedPackage &package, const AssetSlots &assets)
{
    const PbpOffsets &o = package.offsets;
    if (!package.systemLayout || o.dataPsp < o.icon0)
        return UpdateWay::NeedsRepack;
    return sectionBytes(assets) <= o.dataPsp - o.icon0 ? UpdateWay::InPlace : UpdateWay::NeedsRepack;
}

std::vector<AssetSlot> grownAssets(const LoadedPackage &package, const AssetSlots &assets)
{
    std::vector<AssetSlot> grown;
    for (AssetSlot slot : ALL_ASSET_SLOTS) {
        // The warning picture lives in DATA.PSAR's tail, not in the room.
        if (slot != AssetSlot::Warning && assets[slot].size() > package.assets[slot].size())
            grown.push_back(slot);
    }
    return grown;
}

Status updateEbootInPlace(const LoadedPackage &package, const UpdateRequest &request)
{
    if (Status st = checkRequest(request); !st)
        return st;
    if (updateWayFor(package, request.assets) != UpdateWay::InPlace)
        return Error{ErrorCode::InvalidArgument, Reason::NeedsRepack, package.path};
    if (Status st = checkTail(package); !st)
        return st;

    auto opened = File::openReadWrite(package.path);
    if (!opened)
        return opened.error();
    File &file = opened.value();
    // Written in place, a second name of the file (a link) would change too.
    auto identity = file.identity();
    if (!identity)
        return identity.error();
    if (identity.value().links > 1)
        return Error{ErrorCode::InvalidArgument, Reason::NeedsRepack, package.path};
    const std::uint64_t q = package.offsets.dataPsar;
    const std::uint32_t t = package.startDatRelative;
    const AssetSlots &a = request.assets;
    const std::string title = titleBytes(request.title);

    PbpOffsets o = computePbpOffsets(assetLengths(a));
    // Absent sections point at the package's own DATA.PSP; DATA.PSP and
    // DATA.PSAR stay where they are.
    const std::uint32_t psp = package.offsets.dataPsp;
    const std::pair<std::uint32_t *, const std::vector<std::uint8_t> *> optional[] = {
        {&o.icon1, &a.icon1}, {&o.pic0, &a.pic0}, {&o.pic1, &a.pic1}, {&o.snd0, &a.snd0}};
    for (const auto &[offset, slot] : optional) {
        if (slot->empty())
            *offset = psp;
    }
    o.dataPsp = psp;
    o.dataPsar = package.offsets.dataPsar;
    // The PARAM.SFO keeps every field it has; title and code are ours.
    std::vector<std::uint8_t> head(PBP_ICON0_POSITION);
    if (Status st = file.readExactAt(0, head); !st)
        return st;
    PbpHeader{PBP_VERSION, o}.serialize(head);
    auto sfo = ParamSfo::parse(std::span(head).subspan(PBP_PARAM_SFO_POSITION));
    if (!sfo)
        return Error{ErrorCode::BadPackage, Reason::SfoDamaged, package.path};
    sfo.value().setText("TITLE", title);
    sfo.value().setText("DISC_ID", request.gameCode);
    const std::vector<std::uint8_t> sfoBytes = sfo.value().serialize();
    if (sfoBytes.size() != head.size() - PBP_PARAM_SFO_POSITION)
        return Error{ErrorCode::BadPackage, Reason::SfoDamaged, package.path};
    std::copy(sfoBytes.begin(), sfoBytes.end(), head.begin() + PBP_PARAM_SFO_POSITION);

    const std::uint32_t w = static_cast<std::uint32_t>(a.warning.size());
    const std::uint64_t startDat = q + t;
    InPlaceEdit edit;
    edit.newSize = startDat + STARTDAT_HEAD_SIZE + w + PGD_SIZE;
    const auto put = [&edit](std::uint64_t at, std::span<const std::uint8_t> bytes) {
        if (!bytes.empty())
            edit.writes.push_back({at, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    };

    // The pictures and the tail first, the headers that point at them
    // last: the journal makes the whole old or new, and this order keeps
    // the half-written package as readable as it can be.
    std::uint64_t at = o.icon0;
    for (const auto *slot : {&a.icon0, &a.icon1, &a.pic0, &a.pic1, &a.snd0}) {
        put(at, *slot);
        at += slot->size();
    }
    // What the old pictures left past the new ones is cleared: a picture
    // the user removed must not stay inside the package.
    assert(at <= psp);
    put(at, std::vector<std::uint8_t>(psp - at, 0));
    put(startDat + STARTDAT_HEAD_SIZE, a.warning);
    put(startDat + STARTDAT_HEAD_SIZE + w, TemplateSet::pgdBlob());
    put(startDat + STARTDAT_HEAD_SIZE_FIELD, u32Bytes(STARTDAT_HEAD_SIZE));
    put(startDat + STARTDAT_PICTURE_LENGTH_FIELD, u32Bytes(w));
    // The PGD offset lives in the last disc's header, relative to its section.
    const PsarWriter toEdit = [&put](std::uint64_t offset, std::span<const std::uint8_t> bytes) {
        put(offset, bytes);
        return Status();
    };
    if (Status st = nameGameInPsar(package, file, q, toEdit, q, title, request.gameCode,
                                   t - lastSection(package) + STARTDAT_HEAD_SIZE + w);
        !st)
        return st;
    put(0, head);
    if (Status st = applyWithJournal(file, package.path, edit); !st)
        return st;
    return file.close();
}

Result<Recovery> prepareForUpdate(const std::filesystem::path &package)
{
    auto recovered = recoverInterruptedUpdate(package);
    if (!recovered)
        return recovered;
    // Older versions kept the package under a second name, .OLD, while
    // they rewrote it. One left by a run cut off is either the same file (a
    // write in place would reach it too) or the package as it was before a
    // rewrite that then completed: with a whole package under its name, it
    // is a full-size copy nobody asked for.
    std::error_code ec;
    const std::filesystem::path old = pathFromUtf8(utf8Name(package) + ".OLD");
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(old, ec))) {
        const bool sameFile = std::filesystem::equivalent(package, old, ec) && !ec;
        if (sameFile || loadEboot(package).ok())
            std::filesystem::remove(old, ec);
    }
    return recovered;
}

namespace {

/// Writes the new package into `out` from the old one in `old`.
Status writeRepacked(const LoadedPackage &package, const UpdateRequest &request, const File &old,
                     std::span<const std::uint8_t> dataPsp, File &out, ProgressSink &progress)
{
    const std::string title = titleBytes(request.title);
    auto offsets = writePackageHead(out, title, request.gameCode, request.assets, dataPsp);
    if (!offsets)
        return offsets.error();

    const std::uint64_t oldPsar = package.offsets.dataPsar;
    const std::uint64_t newPsar = offsets.value().dataPsar;
    const std::uint32_t t = package.startDatRelative;
    const std::uint32_t w = static_cast<std::uint32_t>(request.assets.warning.size());
    const std::uint64_t last = lastSection(package);

    std::vector<std::uint8_t> pgd(PGD_SIZE);
    if (Status st = old.readExactAt(oldPsar + last + package.discs.back().header.pgdOffset, pgd); !st)
        return st;

    // Everything from DATA.PSAR up to the STARTDAT head (title header,
    // every disc's header and blocks) is copied as it lies: every offset in
    // it counts from DATA.PSAR, and no block is inflated or deflated again.
    constexpr std::size_t CHUNK = 1 << 20;
    std::vector<std::uint8_t> buffer(CHUNK);
    const std::uint64_t total = t;
    progress.setRange((total + CHUNK - 1) / CHUNK);
    for (std::uint64_t done = 0, step = 0; done < total; done += CHUNK, ++step) {
        progress.setPosition(step);
        if (progress.cancelled())
            return Error{ErrorCode::Cancelled, {}};
        const auto piece =
            std::span(buffer).first(static_cast<std::size_t>(std::min<std::uint64_t>(CHUNK, total - done)));
        if (Status st = old.readExactAt(oldPsar + done, piece); !st)
            return st;
        if (Status st = out.writeAt(newPsar + done, piece); !st)
            return st;
    }
    progress.setPosition((total + CHUNK - 1) / CHUNK);
    const PsarWriter toOut = [&out](std::uint64_t at, std::span<const std::uint8_t> bytes) {
        return out.writeAt(at, bytes);
    };
    if (Status st = nameGameInPsar(package, old, oldPsar, toOut, newPsar, title, request.gameCode,
                                   static_cast<std::uint32_t>(t - last + STARTDAT_HEAD_SIZE + w));
        !st)
        return st;

    auto end = writeStartDatTail(out, newPsar + t, request.assets.warning, pgd);
    if (!end)
        return end.error();
    return {};
}

/// keys.bin after a repack in `folder`, as a build places it (placeKeys):
/// keys already there stay unless they are our stand-ins; the keys of
/// `blobs` go there only when the package carries their DATA.PSP, since
/// keys of another loader make the PSP refuse the package. Sets `path` to
/// the keys.bin meant.
KeysFile keysFor(std::span<const std::uint8_t> dataPsp, const PackageBlobs &blobs, const std::filesystem::path &folder,
                 std::filesystem::path &path)
{
    // Our own sections are padded to the DATA.PSAR alignment.
    const auto own = dataPsp.first(std::min(dataPsp.size(), blobs.dataPsp.size()));
    const bool loaderOfBlobs = std::equal(own.begin(), own.end(), blobs.dataPsp.begin(), blobs.dataPsp.end());
    const KeysPlacement placement = placeKeys(folder, loaderOfBlobs ? blobs.keys : std::nullopt);
    path = placement.path;
    if (placement.write)
        return writeKeysFile(placement.path, *blobs.keys);
    // The package's own keys were there already; a repack wrote none.
    return placement.file == KeysFile::Written ? KeysFile::KeptExisting : placement.file;
}

} // namespace

Result<RepackOutcome> repackEboot(const LoadedPackage &package, const UpdateRequest &request,
                                  const std::filesystem::path &keysFolder, ProgressSink &progress)
{
    if (Status st = checkRequest(request); !st)
        return st.error();
    if (Status st = checkTail(package); !st)
        return st.error();
    if (package.offsets.dataPsar - package.offsets.dataPsp > MAX_DATA_PSP_SIZE) {
        Error error{ErrorCode::BadPackage, Reason::LoaderTooLarge, package.path};
        error.found = std::to_string(package.offsets.dataPsar - package.offsets.dataPsp);
        return error;
    }
    Result<PackageBlobs> blobs = request.blobs ? Result<PackageBlobs>(*request.blobs) : PackageBlobs::embedded();
    if (!blobs)
        return blobs.error();

    std::error_code ec;
    // A package reached through a link is rewritten where it lies: renaming
    // the link itself would leave the link a plain file and the real
    // package untouched.
    std::filesystem::path path = package.path;
    if (std::filesystem::is_symlink(path, ec)) {
        path = std::filesystem::canonical(package.path, ec);
        if (ec)
            return systemFailure(ErrorCode::CannotOpen, package.path, ec.value());
    }
    auto old = File::openRead(path);
    if (!old)
        return old.error();
    std::vector<std::uint8_t> dataPsp(package.offsets.dataPsar - package.offsets.dataPsp);
    if (Status st = old.value().readExactAt(package.offsets.dataPsp, dataPsp); !st)
        return st.error();
    auto pending = PendingFile::create(path, ErrorCode::CannotCreate);
    if (!pending)
        return pending.error();
    if (Status st = writeRepacked(package, request, old.value(), dataPsp, pending.value().file(), progress); !st)
        return st.error();
    (void)old.value().close();

    // The name EBOOT.PBP is never without a whole package: the new one,
    // complete and flushed, is renamed over the old one in one step.
    if (Status st = pending.value().commit(); !st)
        return st.error();

    RepackOutcome outcome;
    auto reloaded = loadEboot(package.path);
    if (!reloaded)
        return reloaded.error();
    outcome.reloaded = std::move(reloaded).value();
    // The emulators' layout keeps no keys.bin.
    if (keysFolder.empty()) {
        outcome.keysFile = KeysFile::NotInLayout;
        return outcome;
    }
    outcome.keysFile = keysFor(dataPsp, blobs.value(), keysFolder, outcome.keys);
    return outcome;
}

} // namespace ebf
