#include "eboot/load_eboot.h"

#include "assets/png_check.h"
#include "assets/section_length.h"
#include "formats/byte_order.h"
#include "formats/package_layout.h"
#include "formats/param_sfo.h"
#include "formats/pbp.h"
#include "formats/startdat.h"
#include "formats/toc.h"
#include "game/title.h"
#include "io/file.h"
#include "io/journal.h"
#include "templates/template_set.h"

#include <algorithm>
#include <array>

namespace ebf {

namespace {

/// `found`: the part concerned (a format's name) or a size; `disc` from 1
/// when the fault is one disc's of several.
Error badPackage(const std::filesystem::path &path, Reason why, std::string found = {}, std::size_t disc = 0)
{
    Error error{ErrorCode::BadPackage, why, path};
    error.found = std::move(found);
    error.disc = disc;
    return error;
}

/// Reads a section by the header's rules; an absent section gives no bytes.
Result<std::vector<std::uint8_t>> readSection(const File &file, const PbpOffsets &all, std::uint32_t own,
                                              std::span<const std::uint32_t> later)
{
    if (!isSectionPresent(own, all.dataPsp, all.dataPsar))
        return std::vector<std::uint8_t>{};
    // Another tool's way of saying "absent": the same offset as a later section.
    if (std::find(later.begin(), later.end(), own) != later.end())
        return std::vector<std::uint8_t>{};
    const std::uint32_t end = nextSectionOffset(all, own);
    if (end > all.dataPsar)
        return std::vector<std::uint8_t>{};
    if (end - own > MAX_ASSET_SIZE)
        return badPackage(file.path(), Reason::PackageSectionTooLarge, std::to_string(end - own));
    std::vector<std::uint8_t> bytes(end - own);
    if (Status st = file.readExactAt(own, bytes); !st)
        return st.error();
    return bytes;
}

std::string titleFromHead(std::span<const std::uint8_t> head)
{
    std::string raw;
    for (std::size_t i = 0; i < TITLE_BYTES_MAX && head[SFO_TITLE_POSITION + i] != 0; ++i)
        raw.push_back(static_cast<char>(head[SFO_TITLE_POSITION + i]));
    return sanitizeUtf8(raw);
}

} // namespace

Result<LoadedPackage> loadEboot(const std::filesystem::path &path)
{
    auto opened = File::openRead(path);
    if (!opened)
        return opened.error();
    // A package whose update was cut off is neither old nor new until the
    // next update puts it back: nothing read from it now can be trusted.
    if (Status st = checkForInterruptedUpdate(path); !st)
        return st.error();
    const File &file = opened.value();
    auto size = file.size();
    if (!size)
        return size.error();

    LoadedPackage p;
    p.path = path;
    p.fileSize = size.value();
    const PackageReader read = [&file](std::uint64_t at, std::span<std::uint8_t> into) {
        return file.readExactAt(at, into);
    };
    auto layout = readPackageLayout(read, p.fileSize);
    if (!layout) {
        Error error = layout.error();
        if (error.code == ErrorCode::BadPackage)
            error.path = path;
        return error;
    }
    std::vector<std::uint8_t> head(PBP_HEAD_SIZE);
    if (Status st = file.readExactAt(0, head); !st)
        return st.error();
    const PbpOffsets o = layout.value().pbp.offsets;
    const std::uint64_t psar = o.dataPsar;
    p.titleLayout = layout.value().titleTable.has_value();
    for (std::size_t n = 0; n < layout.value().discs.size(); ++n) {
        LoadedDisc d;
        d.section = layout.value().sections[n];
        d.header = std::move(layout.value().discs[n]);
        d.disc = decodeToc(d.header.toc, std::uint64_t{d.header.blockCount()} * SECTORS_PER_BLOCK);
        p.discs.push_back(std::move(d));
    }
    const std::uint64_t startDat = layout.value().startDat;
    const std::uint64_t pgd = layout.value().pgd;
    p.startDatRelative = static_cast<std::uint32_t>(startDat - psar);
    const std::uint64_t warningEnd = pgd; // the picture runs up to the PGD block
    p.offsets = o;
    p.startDatOffset = static_cast<std::uint32_t>(startDat);
    p.warningEndOffset = static_cast<std::uint32_t>(warningEnd);

    // Sections in header order, each with the offsets of the ones after it.
    const std::array<std::uint32_t, 6> order{o.icon0, o.icon1, o.pic0, o.pic1, o.snd0, o.dataPsp};
    std::array<std::vector<std::uint8_t> *, 5> slots{&p.assets.icon0, &p.assets.icon1, &p.assets.pic0, &p.assets.pic1,
                                                     &p.assets.snd0};
    for (std::size_t s = 0; s < slots.size(); ++s) {
        auto bytes = readSection(file, o, order[s], std::span(order).subspan(s + 1));
        if (!bytes)
            return bytes.error();
        *slots[s] = std::move(bytes).value();
        p.sectionLengths[s] = static_cast<std::uint32_t>(slots[s]->size());
    }
    for (std::vector<std::uint8_t> *png : {&p.assets.icon0, &p.assets.pic0, &p.assets.pic1}) {
        if (const auto length = pngFileLength(*png))
            png->resize(*length);
    }
    if (const auto length = riffFileLength(p.assets.snd0))
        p.assets.snd0.resize(*length);
    const bool iconMarker =
        std::equal(p.assets.icon0.begin(), p.assets.icon0.end(), EMPTY_ICON_MARKER.begin(), EMPTY_ICON_MARKER.end());
    if (!p.assets.icon0.empty() && !iconMarker && !hasPngSignature(p.assets.icon0))
        p.notPng.push_back(AssetSlot::Icon0);
    if (!p.assets.pic0.empty() && !hasPngSignature(p.assets.pic0))
        p.notPng.push_back(AssetSlot::Pic0);
    if (!p.assets.pic1.empty() && !hasPngSignature(p.assets.pic1))
        p.notPng.push_back(AssetSlot::Pic1);
    // An icon that does not decode is dropped, so an update stores none.
    if (!isDecodablePng(p.assets.icon0)) {
        const auto marker = TemplateSet::emptyIconMarker();
        p.assets.icon0.assign(marker.begin(), marker.end());
    }

    // The head lies inside the file (checked above); its picture must too.
    std::array<std::uint8_t, STARTDAT_HEAD_SIZE> startDatHead{};
    if (Status st = file.readExactAt(startDat, startDatHead); !st)
        return st.error();
    const std::uint64_t from = startDat + readU32Le(startDatHead, STARTDAT_HEAD_SIZE_FIELD);
    const std::uint32_t pictureLength = readU32Le(startDatHead, STARTDAT_PICTURE_LENGTH_FIELD);
    if (from + pictureLength > p.fileSize)
        return badPackage(path, Reason::PackageWarningBeyondEnd);
    if (from < warningEnd) {
        if (warningEnd - from > MAX_ASSET_SIZE)
            return badPackage(path, Reason::PackageSectionTooLarge, std::to_string(warningEnd - from));
        p.assets.warning.resize(warningEnd - from);
        if (Status st = file.readExactAt(from, p.assets.warning); !st)
            return st.error();
    }

    if (!p.assets.warning.empty() && !hasPngSignature(p.assets.warning))
        p.notPng.push_back(AssetSlot::Warning);

    p.title = titleFromHead(head);
    p.systemLayout = o.icon0 == PBP_ICON0_POSITION && hasTemplateSfoLayout(head);
    p.gameCode = p.discs.front().header.gameCode();
    return p;
}

std::uint64_t IndexAgainstToc::firstMissingSector() const
{
    return std::uint64_t{storedBlocks} * SECTORS_PER_BLOCK;
}

std::uint64_t IndexAgainstToc::discSectorsMissing() const
{
    return discSectors > firstMissingSector() ? discSectors - firstMissingSector() : 0;
}

std::optional<IndexAgainstToc> indexAgainstToc(const LoadedDisc &disc)
{
    if (!disc.disc.sectorCount)
        return std::nullopt;
    IndexAgainstToc against;
    against.storedBlocks = disc.header.blockCount();
    against.discSectors = *disc.disc.sectorCount;
    // The silent tail is stored as part of the blocks.
    const std::uint64_t counted =
        std::uint64_t{against.discSectors} + (disc.disc.form == TocForm::SilentTail ? TOC_SILENT_TAIL_SECTORS : 0);
    against.neededBlocks = static_cast<std::uint32_t>((counted + SECTORS_PER_BLOCK - 1) / SECTORS_PER_BLOCK);
    return against;
}

} // namespace ebf
