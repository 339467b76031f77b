#include "eboot/package_writer.h"

#include "common/object_pool.h"
#include "common/ordered_pipeline.h"
#include "formats/block_codec.h"
#include "formats/byte_order.h"
#include "formats/param_sfo.h"
#include "formats/psiso.h"
#include "formats/startdat.h"
#include "formats/toc.h"
#include "io/write_behind.h"
#include "templates/package_blobs.h"
#include "templates/template_set.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>
#include <string>

namespace ebf {

namespace {
constexpr std::uint64_t U32_LIMIT = std::numeric_limits<std::uint32_t>::max();
} // namespace

AssetLengths assetLengths(const AssetSlots &a)
{
    return {static_cast<std::uint32_t>(a.icon0.size()), static_cast<std::uint32_t>(a.icon1.size()),
            static_cast<std::uint32_t>(a.pic0.size()), static_cast<std::uint32_t>(a.pic1.size()),
            static_cast<std::uint32_t>(a.snd0.size())};
}

KeysFile writeKeysFile(const std::filesystem::path &path, std::span<const std::uint8_t> keys)
{
    return writeFileAtomically(path, keys).ok() ? KeysFile::Written : KeysFile::WriteFailed;
}

std::uint64_t blocksFor(std::uint32_t sectors)
{
    return (std::uint64_t{sectors} + TOC_SILENT_TAIL_SECTORS + SECTORS_PER_BLOCK - 1) / SECTORS_PER_BLOCK;
}

Status checkAssetSizes(const AssetSlots &a)
{
    const std::uint64_t sections =
        std::uint64_t{a.icon0.size()} + a.icon1.size() + a.pic0.size() + a.pic1.size() + a.snd0.size();
    // DATA.PSAR's offset must stay a 32-bit number after alignment.
    if (PBP_ICON0_POSITION + sections + MAX_DATA_PSP_SIZE + DATA_PSAR_ALIGNMENT > U32_LIMIT) {
        Error error{ErrorCode::InvalidArgument, Reason::AssetsTooLarge};
        error.found = std::to_string(sections);
        return error;
    }
    // The PGD offset, relative to DATA.PSAR, counts the warning picture and
    // the largest image the index can hold.
    const std::uint64_t tail = PSISO_HEADER_SIZE + std::uint64_t{MAX_BLOCKS} * ISO_BLOCK_SIZE + STARTDAT_HEAD_SIZE;
    if (tail + a.warning.size() > U32_LIMIT) {
        Error error{ErrorCode::InvalidArgument, Reason::WarningPictureTooLarge};
        error.found = std::to_string(a.warning.size());
        return error;
    }
    return {};
}

Result<PbpOffsets> writePackageHead(File &out, std::string_view titleBytes, std::string_view code,
                                    const AssetSlots &assets, std::span<const std::uint8_t> dataPsp)
{
    assert(dataPsp.size() <= MAX_DATA_PSP_SIZE);
    // The template gives every other field's default; title and code are ours.
    const auto templ = TemplateSet::pbpHeadTemplate();
    auto sfo = ParamSfo::parse(templ.subspan(PBP_PARAM_SFO_POSITION, SFO_SIZE));
    assert(sfo.ok());
    ParamSfo fields = std::move(sfo).value();
    fields.setText("TITLE", titleBytes);
    fields.setText("DISC_ID", code);
    const std::vector<std::uint8_t> sfoBytes = fields.serialize();
    assert(sfoBytes.size() == SFO_SIZE);
    std::vector<std::uint8_t> head(templ.begin(), templ.begin() + PBP_PARAM_SFO_POSITION);
    head.insert(head.end(), sfoBytes.begin(), sfoBytes.end());
    const PbpOffsets offsets = computePbpOffsets(assetLengths(assets), static_cast<std::uint32_t>(dataPsp.size()));
    storePbpOffsets(head, offsets);

    if (Status st = out.writeAt(0, head); !st)
        return st.error();
    std::uint64_t position = PBP_ICON0_POSITION;
    for (const auto *slot : {&assets.icon0, &assets.icon1, &assets.pic0, &assets.pic1, &assets.snd0}) {
        if (slot->empty())
            continue;
        if (Status st = out.writeAt(position, *slot); !st)
            return st.error();
        position += slot->size();
    }
    assert(position == offsets.dataPsp);
    if (Status st = out.writeAt(offsets.dataPsp, dataPsp); !st)
        return st.error();
    return offsets;
}

Result<std::uint64_t> writeStartDatTail(File &out, std::uint64_t position, std::span<const std::uint8_t> warning,
                                        std::span<const std::uint8_t> pgd)
{
    const auto templ = TemplateSet::startDatHead();
    std::vector<std::uint8_t> head(templ.begin(), templ.end());
    writeU32Le(head, STARTDAT_PICTURE_LENGTH_FIELD, static_cast<std::uint32_t>(warning.size()));
    if (Status st = out.writeAt(position, head); !st)
        return st.error();
    position += head.size();
    if (Status st = out.writeAt(position, warning); !st)
        return st.error();
    position += warning.size();
    if (Status st = out.writeAt(position, pgd); !st)
        return st.error();
    return position + pgd.size();
}

namespace {

/// Blocks handed from stage to stage together: fewer thread hand-overs and
/// one write for all of them.
constexpr std::size_t BLOCKS_PER_BATCH = 16;

/// A batch of blocks on its way from the image to the package.
struct BlockBatch {
    std::size_t first = 0; ///< index of the first block
    std::size_t count = 0;
    std::vector<std::uint8_t> raw = std::vector<std::uint8_t>(BLOCKS_PER_BATCH * ISO_BLOCK_SIZE);
    std::array<CompressionSetting, BLOCKS_PER_BATCH> settings{};
    std::vector<std::uint8_t> stored;                      ///< the blocks as they go into the package
    std::array<std::uint32_t, BLOCKS_PER_BATCH> lengths{}; ///< stored length of each block
    std::array<IsoBlockChecksum, BLOCKS_PER_BATCH> checksums{};
};

/// Reads a batch's blocks from `disc` and packs each as its setting says,
/// with the checksum readers check it against. Runs on any worker.
Status deflateBatch(const DiscImage &disc, BlockBatch &batch)
{
    for (std::size_t k = 0; k < batch.count; ++k) {
        if (Status st =
                readDiscBlock(disc, batch.first + k, std::span(batch.raw).subspan(k * ISO_BLOCK_SIZE, ISO_BLOCK_SIZE));
            !st)
            return st;
    }
    batch.stored.clear();
    // Compressors are kept across blocks and builds: their tables cost
    // more to make than a block to deflate. Held for the whole batch, as
    // what one deflated stays in it until copied below.
    static ObjectPool<BlockDeflater> deflaters;
    const auto deflater = deflaters.take();
    for (std::size_t k = 0; k < batch.count; ++k) {
        const auto block = std::span<const std::uint8_t>(batch.raw).subspan(k * ISO_BLOCK_SIZE, ISO_BLOCK_SIZE);
        // Readers may check the block against it; extraction and verify do.
        batch.checksums[k] = blockChecksum(block);
        auto keep = packBlock(block, batch.settings[k], *deflater);
        if (!keep)
            return keep.error();
        batch.stored.insert(batch.stored.end(), keep.value().begin(), keep.value().end());
        batch.lengths[k] = static_cast<std::uint32_t>(keep.value().size());
    }
    return {};
}

/// The block area of one PSISOIMG section as the batches reach it in
/// order: their stored bytes appended, their index entries filled, and the
/// disc's own checksum (an ECM stream's) fed with its raw bytes.
class BlockArea {
public:
    BlockArea(File &out, std::uint64_t start, const DiscImage &disc, std::vector<IsoIndexEntry> &index)
        : m_out(out), m_start(start), m_disc(disc), m_index(index), m_check(disc.startCheck()),
          m_writeBehind(out, start)
    {
    }
    Status add(const BlockBatch &batch)
    {
        const std::uint64_t from = std::uint64_t{batch.first} * ISO_BLOCK_SIZE;
        if (m_check && from < m_disc.byteSize()) {
            const auto bytes = static_cast<std::size_t>(
                std::min<std::uint64_t>(batch.count * ISO_BLOCK_SIZE, m_disc.byteSize() - from));
            m_check->add(static_cast<std::uint32_t>(batch.first * SECTORS_PER_BLOCK),
                         std::span<const std::uint8_t>(batch.raw).first(bytes));
        }
        if (Status st = m_out.writeAt(m_start + m_stored, batch.stored); !st)
            return st;
        for (std::size_t k = 0; k < batch.count; ++k) {
            m_index[batch.first + k] = {static_cast<std::uint32_t>(m_stored), batch.lengths[k], batch.checksums[k]};
            m_stored += batch.lengths[k];
            if (batch.lengths[k] == ISO_BLOCK_SIZE)
                ++m_rawBlocks;
        }
        m_writeBehind.wroteUpTo(m_start + m_stored);
        return {};
    }
    /// After the last batch: the flushes, then the disc's own checksum.
    Status finish()
    {
        if (Status st = m_writeBehind.finish(); !st)
            return st;
        return m_check ? m_check->finish() : Status();
    }
    std::uint64_t stored() const { return m_stored; }
    std::uint32_t rawBlocks() const { return m_rawBlocks; }

private:
    File &m_out;
    std::uint64_t m_start;
    const DiscImage &m_disc;
    std::vector<IsoIndexEntry> &m_index;
    // Checked where the blocks pass in order, so a damaged file writes nothing.
    std::unique_ptr<DiscCheck> m_check;
    WriteBehind m_writeBehind;
    std::uint64_t m_stored = 0;
    std::uint32_t m_rawBlocks = 0;
};

/// The header's fields that follow from the stored blocks: the entry after
/// the last block, where STARTDAT and (with `tail`) the PGD lie.
void closeHeader(PsisoHeader &header, std::uint64_t stored, const StartDatTail *tail)
{
    // Readers that size a block by the next entry's offset need an entry
    // after the last block; length 0 keeps it the end of the index for all.
    header.indexEnd = IsoIndexEntry{static_cast<std::uint32_t>(stored), 0};
    header.startDatOffset = static_cast<std::uint32_t>(PSISO_HEADER_SIZE + stored);
    header.pgdOffset =
        tail == nullptr
            ? 0u
            : static_cast<std::uint32_t>(PSISO_HEADER_SIZE + stored + STARTDAT_HEAD_SIZE + tail->warning.size());
}

} // namespace

Status readDiscBlock(const DiscImage &disc, std::uint64_t block, std::span<std::uint8_t> out)
{
    assert(out.size() == ISO_BLOCK_SIZE);
    const std::uint32_t sectors = disc.sectorCount();
    const std::uint64_t first = block * SECTORS_PER_BLOCK;
    // Blocks past the disc's own sectors hold the silent tail.
    const std::uint32_t count =
        first < sectors ? static_cast<std::uint32_t>(std::min<std::uint64_t>(SECTORS_PER_BLOCK, sectors - first)) : 0;
    if (count > 0) {
        if (Status st = disc.readSectors(static_cast<std::uint32_t>(first), count, out); !st)
            return st;
    }
    // The tail and the padding after it are zeros.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(std::size_t{count} * RAW_SECTOR_SIZE), out.end(), 0);
    return {};
}

Result<std::span<const std::uint8_t>> packBlock(std::span<const std::uint8_t> block, const CompressionSetting &setting,
                                                BlockDeflater &deflater)
{
    if (!setting.enabled)
        return block;
    auto packed = deflater.compress(block, setting.level, setting.encoder);
    if (!packed)
        return packed.error();
    // A block is stored deflated only when that saves at least one byte.
    return packed.value().size() < block.size() ? packed.value() : block;
}

Result<PsisoImageInfo> writePsisoImage(File &out, std::uint64_t base, PsisoHeader header, const DiscImage &disc,
                                       const StartDatTail *tail, const CompressionQuery &compression,
                                       ProgressSink &progress, unsigned jobs)
{
    assert(header.index.empty());
    const std::uint64_t blocks = blocksFor(disc.sectorCount());
    if (blocks > MAX_BLOCKS) {
        Error error{ErrorCode::ImageTooLarge, Reason::ImageBlocks};
        error.found = std::to_string(disc.byteSize());
        error.expected = std::to_string(blocks);
        return error;
    }

    // The template gives the fields the header does not model. The first
    // header reserves its place; the block index is filled below.
    std::vector<std::uint8_t> headerBytes = TemplateSet::psarHeadTemplate();
    header.serialize(headerBytes);
    if (Status st = out.writeAt(base, headerBytes); !st)
        return st.error();
    header.index.resize(blocks);

    progress.setRange(blocks);
    const std::uint64_t blockArea = base + PSISO_HEADER_SIZE;

    // Reading and writing stay in block order on this thread; deflating,
    // the costly part, runs on every core. A few batches per worker are in
    // flight, never the whole image.
    const std::size_t batchCount = (blocks + BLOCKS_PER_BATCH - 1) / BLOCKS_PER_BATCH;
    // No more workers than batches: each one keeps buffers.
    const auto workers =
        static_cast<unsigned>(std::min<std::size_t>(effectiveJobs(jobs), std::max<std::size_t>(batchCount, 1)));
    std::vector<BlockBatch> batches(workers <= 1 ? 1 : 2 * workers + 2);
    // The workers read their own blocks: decoding a compressed image costs
    // as much as deflating, and plain files read as well out of order.
    const std::function<Status(std::size_t, BlockBatch &)> read = [&](std::size_t b, BlockBatch &batch) -> Status {
        batch.first = b * BLOCKS_PER_BATCH;
        batch.count = static_cast<std::size_t>(std::min<std::uint64_t>(BLOCKS_PER_BATCH, blocks - batch.first));
        for (std::size_t k = 0; k < batch.count; ++k) {
            progress.setPosition(batch.first + k);
            if (progress.cancelled())
                return Error{ErrorCode::Cancelled, {}};
            // Asked before every block, in order, so a change applies from the next block on.
            batch.settings[k] = compression ? compression() : CompressionSetting{};
        }
        return {};
    };
    const std::function<Status(BlockBatch &)> deflate = [&disc](BlockBatch &batch) {
        return deflateBatch(disc, batch);
    };
    BlockArea area(out, blockArea, disc, header.index);
    const std::function<Status(std::size_t, BlockBatch &)> write = [&area](std::size_t, BlockBatch &batch) {
        return area.add(batch);
    };
    if (Status st = runOrderedPipeline<BlockBatch>(batchCount, workers, batches, read, deflate, write); !st)
        return st.error();
    if (Status st = area.finish(); !st)
        return st.error();
    progress.setPosition(blocks);
    const std::uint64_t stored = area.stored();
    const std::uint32_t rawBlocks = area.rawBlocks();

    closeHeader(header, stored, tail);
    header.serialize(headerBytes);
    if (Status st = out.writeAt(base, headerBytes); !st)
        return st.error();
    if (tail == nullptr)
        return PsisoImageInfo{static_cast<std::uint32_t>(blocks), stored, blockArea + stored, rawBlocks};

    auto end = writeStartDatTail(out, blockArea + stored, tail->warning, tail->pgd);
    if (!end)
        return end.error();
    return PsisoImageInfo{static_cast<std::uint32_t>(blocks), stored, end.value(), rawBlocks};
}

KeysPlacement placeKeys(const std::filesystem::path &folder, const std::optional<std::array<std::uint8_t, 16>> &keys)
{
    KeysPlacement placement{KeysFile::NoKeys, folder / "keys.bin", false};
    const auto present = fileNamedInFolder(folder, "keys.bin");
    if (!present) {
        placement.write = keys.has_value();
        placement.file = keys ? KeysFile::Written : KeysFile::NoKeys;
        return placement;
    }
    // A keys.bin is written under the name it has (a memory stick's KEYS.BIN).
    placement.path = *present;
    constexpr std::uint64_t KEYS_READ_LIMIT = 4096; // the file holds 16 bytes
    const auto held = readWholeFile(*present, KEYS_READ_LIMIT);
    const auto holds = [&held](std::span<const std::uint8_t> bytes) {
        return held && std::equal(held.value().begin(), held.value().end(), bytes.begin(), bytes.end());
    };
    if (keys && holds(*keys)) {
        placement.file = KeysFile::Written;
    } else if (!holds(TemplateSet::keysBlob())) {
        // Keys already there may be an official game's, which importing
        // its DATA.PSP needs: never replaced by those of other parts.
        placement.file = KeysFile::KeptExisting;
    } else if (keys) {
        // Our own stand-in keys are nobody's: the keys of the parts used now take their place.
        placement.file = KeysFile::Written;
        placement.write = true;
    }
    return placement;
}

} // namespace ebf
