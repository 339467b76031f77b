#include "eboot/extract_eboot.h"
#include "common/file_names.h"

#include "eboot/disc_stream.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "io/file.h"
#include "io/write_behind.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <utility>

namespace ebf {

namespace {

Status writeImage(const LoadedPackage &package, const File &file, File &out, ExtractOutcome &outcome,
                  ProgressSink &progress, unsigned jobs, std::size_t disc)
{
    std::uint64_t written = 0;
    // A package with a silent tail says where its disc ends; the tail and
    // the padding after it are no part of the user's image. Earlier
    // packages give every stored sector, as they always did.
    assert(disc < package.discs.size());
    const DecodedToc &toc = package.discs[disc].disc;
    const std::uint64_t end = toc.form == TocForm::SilentTail && toc.sectorCount
                                  ? std::uint64_t{*toc.sectorCount} * RAW_SECTOR_SIZE
                                  : UINT64_MAX;
    WriteBehind writeBehind(out, 0);
    auto count =
        streamDiscImage(package, file, progress, jobs, disc, [&](std::span<const std::uint8_t> bytes) -> Status {
            bytes = bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), end - written)));
            if (Status st = out.writeAt(written, bytes); !st)
                return st;
            written += bytes.size();
            writeBehind.wroteUpTo(written);
            return {};
        });
    if (!count)
        return count.error();
    if (Status st = writeBehind.finish(); !st)
        return st;
    outcome.blockCount = count.value();
    outcome.imageBytes = written;
    return {};
}

/// The asset files an extraction writes, each with the bytes that go into it.
std::vector<std::pair<std::filesystem::path, const std::vector<std::uint8_t> *>>
assetFiles(const AssetSlots &a, const std::filesystem::path &folder)
{
    const std::array<std::pair<const char *, const std::vector<std::uint8_t> *>, 6> files{{
        {"pic0.png", &a.pic0},
        {"icon0.png", &a.icon0},
        {"pic1.png", &a.pic1},
        {"warning.png", &a.warning},
        {"icon1.pmf", &a.icon1},
        {"snd0.at3", &a.snd0},
    }};
    std::vector<std::pair<std::filesystem::path, const std::vector<std::uint8_t> *>> out;
    for (const auto &[name, slot] : files) {
        // The 8-byte empty-icon marker stands for "no icon"; it is no picture.
        const std::size_t emptyUpTo = slot == &a.icon0 ? EMPTY_ICON_MARKER.size() : 0;
        if (slot->size() > emptyUpTo)
            out.emplace_back(folder / name, slot);
    }
    return out;
}

void writeAssets(const AssetSlots &a, const std::filesystem::path &folder, ExtractOutcome &outcome)
{
    for (const auto &[path, slot] : assetFiles(a, folder)) {
        if (Status st = writeFileAtomically(path, *slot); st)
            outcome.assetsWritten.push_back(path);
        else
            outcome.assetFailures.push_back({path, st.error()});
    }
}

/// `error` of disc `disc` (from 0) of `package`: which one, when it has several.
Error ofDisc(Error error, const LoadedPackage &package, std::size_t disc)
{
    if (package.discs.size() > 1 && error.disc == 0)
        error.disc = disc + 1;
    return error;
}

} // namespace

std::vector<std::filesystem::path> assetFilePaths(const AssetSlots &assets, const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> paths;
    for (const auto &file : assetFiles(assets, folder))
        paths.push_back(file.first);
    return paths;
}

Status checkOutputs(const LoadedPackage &package, const std::vector<std::filesystem::path> &outputs,
                    bool replaceExisting)
{
    std::error_code ec;
    // Whatever the caller allows to be replaced, the package it reads is never one of them.
    for (const auto &output : outputs) {
        if (std::filesystem::equivalent(output, package.path, ec))
            return Error{ErrorCode::OutputIsSource, Reason::None, output};
    }
    if (replaceExisting)
        return {};
    std::vector<std::filesystem::path> taken;
    for (const auto &output : outputs) {
        if (std::filesystem::exists(std::filesystem::symlink_status(output, ec)))
            taken.push_back(output);
    }
    if (!taken.empty()) {
        Error error{ErrorCode::OutputExists, Reason::None, taken.front()};
        error.morePaths.assign(taken.begin() + 1, taken.end());
        return error;
    }
    return {};
}

Status checkExtractionTargets(const LoadedPackage &package, const AssetSlots &assets,
                              const std::filesystem::path &image, const std::filesystem::path &assetsFolder,
                              bool replaceExisting)
{
    std::vector<std::filesystem::path> outputs{image};
    for (auto &path : assetFilePaths(assets, assetsFolder))
        outputs.push_back(std::move(path));
    return checkOutputs(package, outputs, replaceExisting);
}

Result<std::vector<PendingFile>> pendingAssetFiles(const AssetSlots &assets, const std::filesystem::path &folder)
{
    std::vector<PendingFile> files;
    for (const auto &[path, slot] : assetFiles(assets, folder)) {
        auto pending = PendingFile::create(path, ErrorCode::WriteFailed);
        if (!pending)
            return pending.error();
        if (Status st = pending.value().file().writeAt(0, *slot); !st)
            return st.error();
        files.push_back(std::move(pending).value());
    }
    return files;
}

Result<ExtractOutcome> extractDiscImages(const LoadedPackage &package, const AssetSlots &assets,
                                         const std::vector<DiscTarget> &images,
                                         const std::filesystem::path &assetsFolder, ProgressSink &progress,
                                         unsigned jobs)
{
    for (const DiscTarget &t : images) {
        if (t.disc >= std::max<std::size_t>(package.discs.size(), 1)) {
            Error error{ErrorCode::InvalidArgument, Reason::NoSuchDisc, package.path};
            error.found = std::to_string(t.disc + 1);
            error.expected = std::to_string(std::max<std::size_t>(package.discs.size(), 1));
            return error;
        }
    }
    std::vector<std::filesystem::path> outputs;
    outputs.reserve(images.size());
    for (const DiscTarget &t : images)
        outputs.push_back(t.path);
    for (auto &path : assetFilePaths(assets, assetsFolder))
        outputs.push_back(std::move(path));
    if (Status st = checkOutputs(package, outputs, true); !st)
        return st.error();
    auto source = File::openRead(package.path);
    if (!source)
        return source.error();
    ExtractOutcome outcome;
    std::vector<PendingFile> files;
    for (const DiscTarget &t : images) {
        auto pending = PendingFile::create(t.path, ErrorCode::CannotCreate);
        if (!pending)
            return pending.error();
        ExtractOutcome disc;
        if (Status st = writeImage(package, source.value(), pending.value().file(), disc, progress, jobs, t.disc); !st)
            return ofDisc(st.error(), package, t.disc);
        if (&t == &images.front()) {
            outcome.blockCount = disc.blockCount;
            outcome.imageBytes = disc.imageBytes;
        }
        files.push_back(std::move(pending).value());
    }
    (void)source.value().close();
    // A folder made for the pictures goes again when they cannot be written.
    std::error_code ec;
    const bool madeFolder =
        !assetFilePaths(assets, assetsFolder).empty() && std::filesystem::create_directories(assetsFolder, ec);
    const auto failed = [&](const Error &error) -> Result<ExtractOutcome> {
        files.clear();
        if (madeFolder)
            std::filesystem::remove(assetsFolder, ec);
        return error;
    };
    auto pictures = pendingAssetFiles(assets, assetsFolder);
    if (!pictures)
        return failed(pictures.error());
    for (PendingFile &f : pictures.value()) {
        outcome.assetsWritten.push_back(f.finalPath());
        files.push_back(std::move(f));
    }
    // Every image and picture takes its name together, or none does.
    if (Status st = commitAll(files); !st)
        return failed(st.error());
    return outcome;
}

Result<ExtractOutcome> extractDiscImage(const LoadedPackage &package, const AssetSlots &assets,
                                        const std::filesystem::path &image, const std::filesystem::path &assetsFolder,
                                        ProgressSink &progress, unsigned jobs, std::size_t disc)
{
    return extractDiscImages(package, assets, {DiscTarget{disc, image}}, assetsFolder, progress, jobs);
}

ExtractOutcome writeAssetFiles(const AssetSlots &assets, const std::filesystem::path &folder)
{
    ExtractOutcome outcome;
    writeAssets(assets, folder, outcome);
    return outcome;
}

std::filesystem::path discImagePath(const std::filesystem::path &image, std::size_t number)
{
    std::filesystem::path named = image;
    named.replace_filename(
        pathFromUtf8(utf8Name(image.stem()) + " (Disc " + std::to_string(number) + ")" + utf8Name(image.extension())));
    return named;
}

Result<std::vector<DiscTarget>> discTargets(const LoadedPackage &package, const std::filesystem::path &first,
                                            std::optional<std::size_t> disc)
{
    const std::size_t discCount = std::max<std::size_t>(package.discs.size(), 1);
    if (disc && *disc >= discCount) {
        Error error{ErrorCode::InvalidArgument, Reason::NoSuchDisc, package.path};
        error.found = std::to_string(*disc + 1);
        error.expected = std::to_string(discCount);
        return error;
    }
    std::vector<DiscTarget> targets;
    if (disc)
        targets.push_back({*disc, first});
    else if (discCount == 1)
        targets.push_back({0, first});
    else
        for (std::size_t n = 0; n < discCount; ++n)
            targets.push_back({n, discImagePath(first, n + 1)});
    return targets;
}

} // namespace ebf
