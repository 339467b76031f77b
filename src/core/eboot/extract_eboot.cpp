#include "eboot/extract_eboot.h"

#include "common/ordered_pipeline.h"
#include "formats/block_codec.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "io/file.h"
#include "io/write_behind.h"

#include <array>
#include <utility>

namespace ebf {

namespace {

Status writeImage(const LoadedPackage &package, const File &file, File &out, ExtractOutcome &outcome,
                  ProgressSink &progress, unsigned jobs, std::size_t disc)
{
    auto size = file.size();
    if (!size)
        return size.error();

    // Every block offset of a disc counts from its own section.
    const std::uint64_t psar =
        std::uint64_t{package.offsets.DataPsarOffset} + (package.discs.empty() ? 0 : package.discs[disc].section);
    // Bytes of the index the file does not hold count as zero.
    std::vector<std::uint8_t> header(PSISO_HEADER_SIZE, 0);
    const auto index = std::span(header).subspan(PSISO_INDEX_FIELD);
    if (auto got = file.readAt(psar + PSISO_INDEX_FIELD, index); !got)
        return got.error();

    const std::uint32_t count = countIndexedBlocks(header);

    progress.setRange(count);
    // Blocks travel in batches: fewer thread hand-overs and one write each.
    constexpr std::size_t PER_BATCH = 16;
    struct Batch {
        std::size_t first = 0;
        std::size_t count = 0;
        std::vector<std::uint8_t> stored = std::vector<std::uint8_t>(PER_BATCH * ISO_BLOCK_SIZE);
        std::array<std::uint32_t, PER_BATCH> lengths{};
        std::array<bool, PER_BATCH> raw{};
        BlockInflater inflater;
        std::vector<std::uint8_t> image; ///< the inflated blocks back to back
    };
    // Reading and writing in order here, inflating on every core.
    const unsigned workers = effectiveJobs(jobs);
    std::vector<Batch> batches(workers <= 1 ? 1 : 2 * workers + 2);
    std::uint64_t written = 0;
    WriteBehind writeBehind(out, 0);
    const std::function<Status(std::size_t, Batch &)> read = [&](std::size_t b, Batch &batch) -> Status {
        batch.first = b * PER_BATCH;
        batch.count = std::min<std::size_t>(PER_BATCH, count - batch.first);
        for (std::size_t k = 0; k < batch.count; ++k) {
            const std::size_t i = batch.first + k;
            progress.setPosition(i);
            if (progress.cancelled())
                return Error{ErrorCode::Cancelled, {}};
            const IsoIndexEntry entry = loadIndexEntry(header, i);
            const std::uint64_t at = psar + PSISO_HEADER_SIZE + entry.offset;
            batch.raw[k] = entry.length >= ISO_BLOCK_SIZE;
            batch.lengths[k] = batch.raw[k] ? ISO_BLOCK_SIZE : entry.length;
            if (at + batch.lengths[k] > size.value())
                return Error{ErrorCode::BadPackage, package.path.string() + ": block " + std::to_string(i) +
                                                        " lies beyond the end of the file"};
            if (Status st = file.readExactAt(at, std::span(batch.stored).subspan(k * ISO_BLOCK_SIZE, batch.lengths[k]));
                !st)
                return st;
        }
        return {};
    };
    const std::function<Status(Batch &)> inflate = [](Batch &batch) -> Status {
        batch.image.clear();
        for (std::size_t k = 0; k < batch.count; ++k) {
            const auto bytes =
                std::span<const std::uint8_t>(batch.stored).subspan(k * ISO_BLOCK_SIZE, batch.lengths[k]);
            if (batch.raw[k]) {
                batch.image.insert(batch.image.end(), bytes.begin(), bytes.end());
                continue;
            }
            auto inflated = batch.inflater.inflate(bytes, ISO_BLOCK_SIZE);
            if (!inflated)
                return Error{inflated.error().code,
                             inflated.error().message + " (block " + std::to_string(batch.first + k) + ")"};
            batch.image.insert(batch.image.end(), inflated.value().begin(), inflated.value().end());
        }
        return {};
    };
    const std::function<Status(std::size_t, Batch &)> write = [&](std::size_t, Batch &batch) -> Status {
        if (Status st = out.writeAt(written, batch.image); !st)
            return st;
        written += batch.image.size();
        writeBehind.wroteUpTo(written);
        return {};
    };
    const std::size_t batchCount = (count + PER_BATCH - 1) / PER_BATCH;
    if (Status st = runOrderedPipeline<Batch>(batchCount, workers, batches, read, inflate, write); !st)
        return st;
    if (Status st = writeBehind.finish(); !st)
        return st;
    progress.setPosition(count);
    outcome.blockCount = count;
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
        auto pending = PendingFile::create(path, ErrorCode::WriteFailed);
        Status st = pending ? pending.value().file().writeAt(0, *slot) : Status(pending.error());
        if (st)
            st = pending.value().commit();
        if (st)
            outcome.assetsWritten.push_back(path);
        else
            outcome.assetFailures.push_back({path, st.error().message});
    }
}

} // namespace

Status checkExtractionTargets(const LoadedPackage &package, const AssetSlots &assets,
                              const std::filesystem::path &image, const std::filesystem::path &assetsFolder,
                              bool replaceExisting)
{
    std::vector<std::filesystem::path> outputs{image};
    for (const auto &file : assetFiles(assets, assetsFolder))
        outputs.push_back(file.first);
    std::error_code ec;
    // Whatever the caller allows to be replaced, the package it reads is never one of them.
    for (const auto &output : outputs) {
        if (std::filesystem::equivalent(output, package.path, ec))
            return Error{ErrorCode::OutputIsSource, output.string()};
    }
    if (replaceExisting)
        return {};
    std::string taken;
    for (const auto &output : outputs) {
        if (std::filesystem::exists(std::filesystem::symlink_status(output, ec)))
            taken += (taken.empty() ? "" : "\n") + output.string();
    }
    if (!taken.empty())
        return Error{ErrorCode::OutputExists, taken};
    return {};
}

Result<ExtractOutcome> extractDiscImage(const LoadedPackage &package, const AssetSlots &assets,
                                        const std::filesystem::path &image, const std::filesystem::path &assetsFolder,
                                        ProgressSink &progress, unsigned jobs, std::size_t disc)
{
    if (disc >= std::max<std::size_t>(package.discs.size(), 1))
        return Error{ErrorCode::InvalidArgument, "disc " + std::to_string(disc + 1) + ": the package holds " +
                                                     std::to_string(package.discs.size())};
    if (Status st = checkExtractionTargets(package, assets, image, assetsFolder, true); !st)
        return st.error();
    ExtractOutcome outcome;
    auto source = File::openRead(package.path, ErrorCode::OpenSource);
    if (!source)
        return source.error();
    auto pending = PendingFile::create(image, ErrorCode::CreateImage);
    if (!pending)
        return pending.error();
    if (Status st = writeImage(package, source.value(), pending.value().file(), outcome, progress, jobs, disc); !st)
        return st.error();
    (void)source.value().close();
    if (Status st = pending.value().commit(); !st)
        return st.error();
    writeAssets(assets, assetsFolder, outcome);
    return outcome;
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
    named.replace_filename(image.stem().string() + " (Disc " + std::to_string(number) + ")" +
                           image.extension().string());
    return named;
}

} // namespace ebf
