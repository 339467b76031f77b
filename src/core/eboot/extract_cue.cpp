#include "eboot/extract_cue.h"

#include "eboot/extract_eboot.h"
#include "formats/psiso.h"
#include "io/file.h"

#include <cstdio>

namespace ebf {

namespace {

std::string msf(std::uint32_t sectors)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / 75 / 60, sectors / 75 % 60, sectors % 75);
    return text;
}

const LoadedDisc *discOf(const LoadedPackage &package, std::size_t disc)
{
    return disc < package.discs.size() ? &package.discs[disc] : nullptr;
}

DecodedToc tocOf(const LoadedPackage &package, std::size_t disc)
{
    const LoadedDisc *d = discOf(package, disc);
    return d != nullptr ? d->disc : package.disc;
}

/// Sectors the set holds: the TOC's count, else every stored sector.
std::uint32_t setSectors(const LoadedPackage &package, std::size_t disc)
{
    const LoadedDisc *d = discOf(package, disc);
    const std::uint32_t blocks = d != nullptr ? d->blockCount : package.blockCount;
    const std::uint32_t stored = blocks * (ISO_BLOCK_SIZE / RAW_SECTOR_SIZE);
    const auto counted = tocOf(package, disc).sectorCount;
    return counted && *counted <= stored ? *counted : stored;
}

/// Where each track's file begins: at its pregap (track 1 at sector 0).
std::vector<std::uint32_t> fileStarts(const DecodedToc &toc)
{
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < toc.tracks.size(); ++i)
        starts.push_back(i == 0 ? 0 : toc.tracks[i].start - toc.tracks[i].pregap);
    return starts;
}

} // namespace

CueSetFiles cueSetFiles(const LoadedPackage &package, const std::filesystem::path &cue, bool split, std::size_t disc)
{
    CueSetFiles files;
    files.cue = cue;
    const std::string stem = cue.stem().string();
    const std::size_t tracks = std::max<std::size_t>(tocOf(package, disc).tracks.size(), 1);
    if (!split) {
        files.images.push_back(cue.parent_path() / (stem + ".bin"));
        return files;
    }
    for (std::size_t t = 1; t <= tracks; ++t) {
        char number[8];
        std::snprintf(number, sizeof number, "%02zu", t);
        files.images.push_back(cue.parent_path() / (stem + " (Track " + number + ").bin"));
    }
    return files;
}

std::string cueSheetText(const LoadedPackage &package, const CueSetFiles &files, std::size_t disc,
                         const std::vector<int> &dataModes)
{
    DecodedToc toc = tocOf(package, disc);
    if (toc.tracks.empty())
        toc.tracks.push_back(DiscTrack{});
    const std::vector<std::uint32_t> starts = fileStarts(toc);
    const bool split = files.images.size() > 1;
    std::string text;
    for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
        const DiscTrack &t = toc.tracks[i];
        if (i == 0 || split)
            text += "FILE \"" + files.images[split ? i : 0].filename().string() + "\" BINARY\r\n";
        char number[8];
        std::snprintf(number, sizeof number, "%02u", t.number);
        const bool audio = t.type == TrackType::Audio;
        const char *mode = audio ? "AUDIO" : (i < dataModes.size() && dataModes[i] == 1 ? "MODE1/2352" : "MODE2/2352");
        text += std::string("  TRACK ") + number + " " + mode + "\r\n";
        // Times count from the start of the track's file.
        const std::uint32_t base = split ? starts[i] : 0;
        if (i > 0 && t.pregap > 0)
            text += "    INDEX 00 " + msf(t.start - t.pregap - base) + "\r\n";
        text += "    INDEX 01 " + msf(t.start - base) + "\r\n";
    }
    return text;
}

Status extractCueSet(const LoadedPackage &package, const std::filesystem::path &cue, bool split, bool replaceExisting,
                     ProgressSink &progress, unsigned jobs, std::size_t disc)
{
    const CueSetFiles files = cueSetFiles(package, cue, split, disc);
    std::vector<std::filesystem::path> outputs = files.images;
    outputs.push_back(files.cue);
    std::error_code ec;
    std::string taken;
    for (const auto &output : outputs) {
        if (std::filesystem::equivalent(output, package.path, ec))
            return Error{ErrorCode::OutputIsSource, output.string()};
        if (!replaceExisting && std::filesystem::exists(std::filesystem::symlink_status(output, ec)))
            taken += (taken.empty() ? "" : "\n") + output.string();
    }
    if (!taken.empty())
        return Error{ErrorCode::OutputExists, taken};

    // The whole disc first, under a name of its own; the set is cut from it.
    const std::filesystem::path folder = cue.parent_path().empty() ? "." : cue.parent_path();
    std::filesystem::create_directories(folder, ec);
    auto whole = File::createUnique(folder, ".ebf-disc-", ErrorCode::CreateImage);
    if (!whole)
        return whole.error();
    const std::filesystem::path wholePath = whole.value().path();
    (void)whole.value().close();
    struct RemoveWhole {
        std::filesystem::path path;
        ~RemoveWhole()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } removeWhole{wholePath};
    auto extracted = extractDiscImage(package, AssetSlots{}, wholePath, folder, progress, jobs, disc);
    if (!extracted)
        return extracted.error();
    auto image = File::openRead(wholePath, ErrorCode::ReadFailed);
    if (!image)
        return image.error();

    DecodedToc toc = tocOf(package, disc);
    if (toc.tracks.empty())
        toc.tracks.push_back(DiscTrack{});
    const std::uint32_t sectors = setSectors(package, disc);
    std::vector<std::uint32_t> starts = split ? fileStarts(toc) : std::vector<std::uint32_t>{0};
    std::vector<int> modes;
    for (const DiscTrack &t : toc.tracks) {
        std::array<std::uint8_t, 1> mode{};
        const bool read =
            t.start < sectors && image.value().readExactAt(std::uint64_t{t.start} * RAW_SECTOR_SIZE + 15, mode);
        modes.push_back(read ? mode[0] : 2);
    }

    std::vector<PendingFile> pending;
    std::vector<std::uint8_t> buffer(1 << 20);
    for (std::size_t f = 0; f < files.images.size(); ++f) {
        const std::uint64_t from = std::uint64_t{starts[f]} * RAW_SECTOR_SIZE;
        const std::uint64_t to = std::uint64_t{f + 1 < starts.size() ? starts[f + 1] : sectors} * RAW_SECTOR_SIZE;
        auto out = PendingFile::create(files.images[f], ErrorCode::CreateImage);
        if (!out)
            return out.error();
        for (std::uint64_t at = from; at < to;) {
            const auto piece =
                std::span(buffer).first(static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), to - at)));
            if (Status st = image.value().readExactAt(at, piece); !st)
                return st;
            if (Status st = out.value().file().writeAt(at - from, piece); !st)
                return st;
            at += piece.size();
        }
        pending.push_back(std::move(out).value());
    }
    const std::string text = cueSheetText(package, files, disc, modes);
    auto sheet = PendingFile::create(files.cue, ErrorCode::CreateImage);
    if (!sheet)
        return sheet.error();
    if (Status st = sheet.value().file().writeAt(
            0, std::span(reinterpret_cast<const std::uint8_t *>(text.data()), text.size()));
        !st)
        return st;
    pending.push_back(std::move(sheet).value());
    // Nothing carries its final name until every file of the set is complete.
    for (PendingFile &p : pending) {
        if (Status st = p.commit(); !st)
            return st;
    }
    return {};
}

} // namespace ebf
