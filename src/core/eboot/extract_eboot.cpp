#include "eboot/extract_eboot.h"

#include "formats/block_codec.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "io/file.h"

#include <array>
#include <utility>

namespace ebf {

namespace {

Status writeImage(const LoadedPackage &package, const File &file, File &out, ExtractOutcome &outcome,
                  ProgressSink &progress)
{
    auto size = file.size();
    if (!size)
        return size.error();

    const std::uint64_t psar = package.offsets.DataPsarOffset;
    // Bytes of the index the file does not hold count as zero.
    std::vector<std::uint8_t> header(PSISO_HEADER_SIZE, 0);
    const auto index = std::span(header).subspan(PSISO_INDEX_FIELD);
    if (auto got = file.readAt(psar + PSISO_INDEX_FIELD, index); !got)
        return got.error();

    std::uint32_t count = 0;
    while (count < PSISO_INDEX_ENTRIES && loadIndexEntry(header, count).length != 0)
        ++count;
    if (count == PSISO_INDEX_ENTRIES)
        count = 0;

    progress.setRange(count);
    std::vector<std::uint8_t> stored(ISO_BLOCK_SIZE);
    std::uint64_t written = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        progress.setPosition(i);
        if (progress.cancelled())
            return Error{ErrorCode::Cancelled, {}};
        const IsoIndexEntry entry = loadIndexEntry(header, i);
        const std::uint64_t at = psar + PSISO_HEADER_SIZE + entry.offset;
        const bool raw = entry.length >= ISO_BLOCK_SIZE;
        const std::uint32_t length = raw ? ISO_BLOCK_SIZE : entry.length;
        if (at + length > size.value())
            return Error{ErrorCode::BadPackage, package.path.string() + ": block " + std::to_string(i) +
                                                    " lies beyond the end of the file"};
        const auto bytes = std::span(stored).first(length);
        if (Status st = file.readExactAt(at, bytes); !st)
            return st;
        if (raw) {
            if (Status st = out.writeAt(written, bytes); !st)
                return st;
            written += bytes.size();
            continue;
        }
        auto inflated = decompressBlock(bytes, ISO_BLOCK_SIZE);
        if (!inflated)
            return Error{inflated.error().code, inflated.error().message + " (block " + std::to_string(i) + ")"};
        if (Status st = out.writeAt(written, inflated.value()); !st)
            return st;
        written += inflated.value().size();
    }
    progress.setPosition(count);
    outcome.blockCount = count;
    outcome.imageBytes = written;
    return {};
}

void writeAssets(const AssetSlots &a, const std::filesystem::path &folder, ExtractOutcome &outcome)
{
    const std::array<std::pair<const char *, const std::vector<std::uint8_t> *>, 6> files{{
        {"pic0.png", &a.pic0},
        {"icon0.png", &a.icon0},
        {"pic1.png", &a.pic1},
        {"warning.png", &a.warning},
        {"icon1.pmf", &a.icon1},
        {"snd0.at3", &a.snd0},
    }};
    for (const auto &[name, slot] : files) {
        // The 8-byte empty-icon marker stands for "no icon"; it is no picture.
        const std::size_t emptyUpTo = slot == &a.icon0 ? EMPTY_ICON_MARKER.size() : 0;
        if (slot->size() <= emptyUpTo)
            continue;
        const std::filesystem::path path = folder / name;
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

Result<ExtractOutcome> extractDiscImage(const LoadedPackage &package, const AssetSlots &assets,
                                        const std::filesystem::path &image,
                                        const std::filesystem::path &assetsFolder, ProgressSink &progress)
{
    ExtractOutcome outcome;
    auto source = File::openRead(package.path, ErrorCode::OpenSource);
    if (!source)
        return source.error();
    auto pending = PendingFile::create(image, ErrorCode::CreateImage);
    if (!pending)
        return pending.error();
    if (Status st = writeImage(package, source.value(), pending.value().file(), outcome, progress); !st)
        return st.error();
    (void)source.value().close();
    if (Status st = pending.value().commit(); !st)
        return st.error();
    writeAssets(assets, assetsFolder, outcome);
    return outcome;
}

} // namespace ebf
