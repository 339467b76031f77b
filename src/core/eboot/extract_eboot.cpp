#include "eboot/extract_eboot.h"
#include "common/file_names.h"

#include "eboot/disc_stream.h"
#include "eboot/extraction_writer.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "io/file.h"
#include "io/write_behind.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace ebf {

namespace {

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

/// A disc as one raw image file.
class ImageWriter final : public ExtractionWriter {
public:
    ImageWriter(const LoadedPackage &package, const DiscTarget &target) : m_target(target)
    {
        // A package with a silent tail says where its disc ends; the tail and
        // the padding after it are no part of the user's image. Earlier
        // packages give every stored sector, as they always did.
        assert(target.disc < package.discs.size());
        const DecodedToc &toc = package.discs[target.disc].disc;
        if (toc.form == TocForm::SilentTail && toc.sectorCount)
            m_end = std::uint64_t{*toc.sectorCount} * RAW_SECTOR_SIZE;
    }
    std::optional<std::size_t> disc() const override { return m_target.disc; }
    std::vector<std::filesystem::path> files() const override { return {m_target.path}; }
    Status open() override
    {
        auto pending = PendingFile::create(m_target.path, ErrorCode::CannotCreate);
        if (!pending)
            return pending.error();
        m_file = std::move(pending).value();
        m_behind.emplace(m_file->file(), 0);
        return {};
    }
    Status take(std::span<const std::uint8_t> bytes) override
    {
        bytes = bytes.first(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), m_end - m_written)));
        if (Status st = m_file->file().writeAt(m_written, bytes); !st)
            return st;
        m_written += bytes.size();
        m_behind->wroteUpTo(m_written);
        return {};
    }
    Status finish(std::uint32_t blocks) override
    {
        m_blocks = blocks;
        Status st = m_behind->finish();
        m_behind.reset();
        return st;
    }
    void report(ExtractOutcome &outcome) const override
    {
        // The first image's counts are the job's.
        if (outcome.blockCount == 0 && outcome.imageBytes == 0) {
            outcome.blockCount = m_blocks;
            outcome.imageBytes = m_written;
        }
    }
    void release(std::vector<PendingFile> &first, std::vector<PendingFile> &) override
    {
        assert(!m_behind);
        first.push_back(std::move(*m_file));
        m_file.reset();
    }

private:
    DiscTarget m_target;
    std::uint64_t m_end = UINT64_MAX;
    std::uint64_t m_written = 0;
    std::uint32_t m_blocks = 0;
    std::optional<PendingFile> m_file;
    std::optional<WriteBehind> m_behind;
};

/// The package's pictures and sound as files of their own.
class PictureWriter final : public ExtractionWriter {
public:
    PictureWriter(const AssetSlots &assets, std::filesystem::path folder)
        : m_assets(assets), m_folder(std::move(folder))
    {
    }
    ~PictureWriter() override
    {
        // A folder made for the pictures goes again when they were not named.
        m_files.clear();
        std::error_code ec;
        if (m_madeFolder && !m_committed)
            std::filesystem::remove(m_folder, ec);
    }
    PictureWriter(const PictureWriter &) = delete;
    PictureWriter &operator=(const PictureWriter &) = delete;
    std::optional<std::size_t> disc() const override { return std::nullopt; }
    std::vector<std::filesystem::path> files() const override { return assetFilePaths(m_assets, m_folder); }
    Status open() override
    {
        const auto assets = assetFiles(m_assets, m_folder);
        std::error_code ec;
        m_madeFolder = !assets.empty() && std::filesystem::create_directories(m_folder, ec);
        for (const auto &[path, slot] : assets) {
            auto pending = PendingFile::holding(path, *slot);
            if (!pending)
                return pending.error();
            m_written.push_back(path);
            m_files.push_back(std::move(pending).value());
        }
        return {};
    }
    Status take(std::span<const std::uint8_t>) override { return {}; }
    Status finish(std::uint32_t) override { return {}; }
    void report(ExtractOutcome &outcome) const override
    {
        outcome.assetsWritten.insert(outcome.assetsWritten.end(), m_written.begin(), m_written.end());
    }
    void release(std::vector<PendingFile> &first, std::vector<PendingFile> &) override
    {
        for (PendingFile &f : m_files)
            first.push_back(std::move(f));
        m_files.clear();
    }
    void committed() override { m_committed = true; }

private:
    AssetSlots m_assets;
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_written;
    std::vector<PendingFile> m_files;
    bool m_madeFolder = false;
    bool m_committed = false;
};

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
    std::vector<std::unique_ptr<ExtractionWriter>> writers;
    writers.reserve(images.size() + 1);
    for (const DiscTarget &t : images)
        writers.push_back(imageWriter(package, t));
    writers.push_back(pictureWriter(assets, assetsFolder));
    std::vector<std::filesystem::path> outputs;
    for (const auto &writer : writers)
        for (auto &path : writer->files())
            outputs.push_back(std::move(path));
    if (Status st = checkOutputs(package, outputs, true); !st)
        return st.error();
    // Every image and picture takes its name together, or none does.
    return runWriters(package, writers, progress, jobs);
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

std::unique_ptr<ExtractionWriter> imageWriter(const LoadedPackage &package, const DiscTarget &target)
{
    return std::make_unique<ImageWriter>(package, target);
}

std::unique_ptr<ExtractionWriter> pictureWriter(const AssetSlots &assets, const std::filesystem::path &folder)
{
    return std::make_unique<PictureWriter>(assets, folder);
}

Result<ExtractOutcome> runWriters(const LoadedPackage &package,
                                  std::span<const std::unique_ptr<ExtractionWriter>> writers, ProgressSink &progress,
                                  unsigned jobs)
{
    std::optional<File> source;
    for (const auto &writer : writers) {
        if (Status st = writer->open(); !st)
            return st.error();
        std::uint32_t blocks = 0;
        if (const auto disc = writer->disc()) {
            if (!source) {
                auto opened = File::openRead(package.path);
                if (!opened)
                    return opened.error();
                source = std::move(opened).value();
            }
            auto streamed =
                streamDiscImage(package, *source, progress, jobs, *disc,
                                [&writer](std::span<const std::uint8_t> bytes) { return writer->take(bytes); });
            if (!streamed)
                return ofDisc(streamed.error(), package, *disc);
            blocks = streamed.value();
        }
        if (Status st = writer->finish(blocks); !st)
            return writer->disc() ? ofDisc(st.error(), package, *writer->disc()) : st.error();
    }
    if (source)
        (void)source->close();
    std::vector<PendingFile> first;
    std::vector<PendingFile> last;
    for (const auto &writer : writers)
        writer->release(first, last);
    for (PendingFile &f : last)
        first.push_back(std::move(f));
    if (Status st = commitAll(first); !st)
        return st.error();
    ExtractOutcome outcome;
    for (const auto &writer : writers) {
        writer->committed();
        writer->report(outcome);
    }
    return outcome;
}

} // namespace ebf
