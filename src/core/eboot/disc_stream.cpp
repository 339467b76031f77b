#include "eboot/disc_stream.h"

#include "common/ordered_pipeline.h"
#include "formats/block_codec.h"
#include "formats/psiso.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace ebf {

Result<std::span<const std::uint8_t>> decodeStoredBlock(std::span<const std::uint8_t> stored, bool raw,
                                                        IsoBlockChecksum checksum, bool entryDamaged,
                                                        BlockInflater &inflater)
{
    if (entryDamaged)
        return Error{ErrorCode::BadPackage, Reason::IndexEntryDamaged};
    std::span<const std::uint8_t> block = stored;
    if (!raw) {
        // A recorded checksum catches what the faster inflater lets through.
        auto inflated = checksumRecorded(checksum) ? inflater.inflateExact(stored, ISO_BLOCK_SIZE)
                                                   : inflater.inflate(stored, ISO_BLOCK_SIZE);
        if (!inflated)
            return inflated.error();
        block = inflated.value();
    }
    // Every block holds 37,632 bytes, checksum recorded or not: a shorter
    // one would shift every sector after it.
    if (block.size() != ISO_BLOCK_SIZE)
        return Error{ErrorCode::Decompression,
                     block.size() < ISO_BLOCK_SIZE ? Reason::BlockInflatesShort : Reason::BlockInflatesLong};
    // A block that inflates may still be the wrong one (an index entry
    // pointing elsewhere, a flipped bit deflate cannot see).
    if (checksumRecorded(checksum) && blockChecksum(block) != checksum)
        return Error{ErrorCode::BlockDamaged, Reason::BlockChecksum};
    return block;
}

std::vector<SectorFinding> inspectSectors(std::span<const std::uint8_t> image, std::uint32_t firstBlock,
                                          const std::function<bool(std::uint32_t sector)> &isData,
                                          const std::function<bool(std::uint32_t block)> &skipBlock)
{
    std::vector<SectorFinding> findings;
    const std::uint32_t first = firstBlock * SECTORS_PER_BLOCK;
    for (std::size_t s = 0; (s + 1) * RAW_SECTOR_SIZE <= image.size(); ++s) {
        const auto sector = static_cast<std::uint32_t>(first + s);
        const auto block = static_cast<std::uint32_t>(firstBlock + s / SECTORS_PER_BLOCK);
        if (skipBlock(block) || !isData(sector))
            continue;
        const SectorFault fault = checkCdSector(image.subspan(s * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE), sector);
        if (fault != SectorFault::None)
            findings.push_back({sector, fault});
    }
    return findings;
}

namespace {

/// Blocks travel in batches: fewer thread hand-overs and one write each.
constexpr std::size_t BLOCKS_PER_STREAM_BATCH = 16;

/// One batch of a disc's blocks on their way from the package to the sink.
struct StreamBatch {
    std::size_t first = 0;
    std::size_t count = 0;
    std::vector<std::uint8_t> stored = std::vector<std::uint8_t>(BLOCKS_PER_STREAM_BATCH * ISO_BLOCK_SIZE);
    std::array<std::uint32_t, BLOCKS_PER_STREAM_BATCH> lengths{};
    std::array<bool, BLOCKS_PER_STREAM_BATCH> raw{};
    std::array<IsoBlockChecksum, BLOCKS_PER_STREAM_BATCH> checksums{};
    BlockInflater inflater;
    std::vector<std::uint8_t> image; ///< the inflated blocks back to back
    std::vector<BlockFinding> blockFindings;
    std::vector<SectorFinding> sectorFindings;
    std::uint32_t withChecksum = 0;
};

/// Where a disc's blocks lie: its index, its section, the file's size.
struct StoredDisc {
    const std::filesystem::path &package;
    const std::vector<IsoIndexEntry> &index;
    std::uint64_t blockArea = 0; ///< file offset the index's offsets count from
    std::uint64_t fileSize = 0;
    /// Entries that cannot describe a block: a hole or a step back in the index.
    std::vector<bool> badEntry;
};

/// Reads batch `b`'s stored blocks from `file`. BadPackage (BlockBeyondEnd,
/// naming the block) for a block past the end of the file; Cancelled.
Status readStoredBatch(const StoredDisc &disc, const File &file, std::size_t b, StreamBatch &batch,
                       ProgressSink &progress)
{
    batch.first = b * BLOCKS_PER_STREAM_BATCH;
    batch.count = std::min<std::size_t>(BLOCKS_PER_STREAM_BATCH, disc.index.size() - batch.first);
    for (std::size_t k = 0; k < batch.count; ++k) {
        const std::size_t i = batch.first + k;
        progress.setPosition(i);
        if (progress.cancelled())
            return Error{ErrorCode::Cancelled, {}};
        const IsoIndexEntry &entry = disc.index[i];
        const std::uint64_t at = disc.blockArea + entry.offset;
        batch.raw[k] = entry.length >= ISO_BLOCK_SIZE;
        batch.checksums[k] = entry.checksum;
        batch.lengths[k] = batch.raw[k] ? ISO_BLOCK_SIZE : entry.length;
        if (at + batch.lengths[k] > disc.fileSize) {
            Error error{ErrorCode::BadPackage, Reason::BlockBeyondEnd, disc.package};
            error.block = i;
            return error;
        }
        if (Status st = file.readExactAt(at, std::span(batch.stored).subspan(k * ISO_BLOCK_SIZE, batch.lengths[k]));
            !st)
            return st;
    }
    return {};
}

/// Inflates a batch's blocks (decodeStoredBlock) into its image. Without
/// `inspection` the first damaged block is the error; with it, verifying
/// goes on: the block is noted and stands as zeros, and the data sectors
/// are inspected.
Status inflateBatch(const StoredDisc &disc, StreamBatch &batch, const DiscInspection *inspection)
{
    batch.image.clear();
    batch.blockFindings.clear();
    batch.sectorFindings.clear();
    batch.withChecksum = 0;
    for (std::size_t k = 0; k < batch.count; ++k) {
        const std::size_t i = batch.first + k;
        auto block =
            decodeStoredBlock(std::span<const std::uint8_t>(batch.stored).subspan(k * ISO_BLOCK_SIZE, batch.lengths[k]),
                              batch.raw[k], batch.checksums[k], disc.badEntry[i], batch.inflater);
        // Counted where the checksum was compared: the block inflated whole.
        if (checksumRecorded(batch.checksums[k]) && (block || block.error().reason == Reason::BlockChecksum))
            ++batch.withChecksum;
        if (block) {
            batch.image.insert(batch.image.end(), block.value().begin(), block.value().end());
            continue;
        }
        Error error = block.error();
        error.path = disc.package;
        error.block = i;
        if (inspection == nullptr)
            return error;
        batch.blockFindings.push_back({static_cast<std::uint32_t>(i), error.code, error.reason, error.codecError});
        batch.image.resize(batch.image.size() + ISO_BLOCK_SIZE, 0);
    }
    if (inspection != nullptr && inspection->isData) {
        const auto damagedBlock = [&batch](std::uint32_t block) {
            return std::any_of(batch.blockFindings.begin(), batch.blockFindings.end(),
                               [block](const BlockFinding &f) { return f.block == block; });
        };
        batch.sectorFindings =
            inspectSectors(batch.image, static_cast<std::uint32_t>(batch.first), inspection->isData, damagedBlock);
    }
    return {};
}

} // namespace

Result<std::uint32_t> streamDiscImage(const LoadedPackage &package, const File &file, ProgressSink &progress,
                                      unsigned jobs, std::size_t disc, const DiscBytesSink &sink,
                                      DiscInspection *inspection)
{
    auto size = file.size();
    if (!size)
        return size.error();

    // Every block offset of a disc counts from its own section.
    assert(disc < package.discs.size());
    const PsisoHeader &header = package.discs[disc].header;
    StoredDisc stored{package.path, header.index,
                      std::uint64_t{package.offsets.dataPsar} + package.discs[disc].section + PSISO_HEADER_SIZE,
                      size.value(), std::vector<bool>(header.index.size(), false)};
    for (std::uint32_t i : header.damagedEntries())
        stored.badEntry[i] = true;
    const auto count = static_cast<std::uint32_t>(header.index.size());

    progress.setRange(count);
    // Reading and writing in order here, inflating on every core.
    const std::size_t batchCount = (count + BLOCKS_PER_STREAM_BATCH - 1) / BLOCKS_PER_STREAM_BATCH;
    // No more workers than batches: each one keeps buffers.
    const auto workers =
        static_cast<unsigned>(std::min<std::size_t>(effectiveJobs(jobs), std::max<std::size_t>(batchCount, 1)));
    std::vector<StreamBatch> batches(workers <= 1 ? 1 : 2 * workers + 2);
    const std::function<Status(std::size_t, StreamBatch &)> read = [&](std::size_t b, StreamBatch &batch) {
        return readStoredBatch(stored, file, b, batch, progress);
    };
    const std::function<Status(StreamBatch &)> inflate = [&stored, inspection](StreamBatch &batch) {
        return inflateBatch(stored, batch, inspection);
    };
    const std::function<Status(std::size_t, StreamBatch &)> write = [&](std::size_t, StreamBatch &batch) -> Status {
        if (inspection != nullptr) {
            inspection->blocks.insert(inspection->blocks.end(), batch.blockFindings.begin(), batch.blockFindings.end());
            inspection->sectors.insert(inspection->sectors.end(), batch.sectorFindings.begin(),
                                       batch.sectorFindings.end());
            inspection->blocksWithChecksum += batch.withChecksum;
        }
        return sink(batch.image);
    };
    if (Status st = runOrderedPipeline<StreamBatch>(batchCount, workers, batches, read, inflate, write); !st)
        return st.error();
    progress.setPosition(count);
    return count;
}

} // namespace ebf
