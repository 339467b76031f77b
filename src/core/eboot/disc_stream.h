#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "eboot/load_eboot.h"
#include "formats/block_codec.h"
#include "formats/cd_sector.h"
#include "formats/psiso.h"
#include "io/file.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ebf {

/// Takes a disc's inflated bytes piece by piece, front to back, on the
/// thread that streams them. An error stops the stream and is returned.
using DiscBytesSink = std::function<Status(std::span<const std::uint8_t>)>;

/// A block that does not inflate to its 37,632 bytes or not to its
/// recorded checksum.
struct BlockFinding {
    std::uint32_t block = 0;
    /// Decompression, BlockDamaged, or BadPackage for a damaged index entry
    ErrorCode code = ErrorCode::Decompression;
    Reason reason = Reason::None; ///< Codec, BlockInflatesShort..., IndexEntryDamaged
    int codecError = 0;           ///< for Reason::Codec: zlib's code
};

/// A data sector that is not as the standard has it.
struct SectorFinding {
    std::uint32_t sector = 0;
    SectorFault fault = SectorFault::None;
};

/// What streamDiscImage checks beyond inflating, for verifying: instead of
/// stopping at a damaged block it notes it and passes zeros on, and it
/// checks every whole sector `isData` names, on the worker threads.
struct DiscInspection {
    std::function<bool(std::uint32_t sector)> isData; ///< called from several threads at once
    std::vector<BlockFinding> blocks;                 ///< in disc order
    std::vector<SectorFinding> sectors;               ///< in disc order
    std::uint32_t blocksWithChecksum = 0;
};

/// One stored block as the disc holds it: `stored` as it is when `raw`,
/// else inflated with `inflater`; its 37,632 bytes, valid until the
/// inflater's next call. Fails with BadPackage (IndexEntryDamaged) for a
/// damaged index entry, the codec's error, Decompression when it inflates
/// to fewer or more bytes (BlockInflatesShort, BlockInflatesLong), or
/// BlockDamaged (BlockChecksum) when a recorded checksum does not match.
/// The error names neither the package nor the block; the caller adds them.
Result<std::span<const std::uint8_t>> decodeStoredBlock(std::span<const std::uint8_t> stored, bool raw,
                                                        IsoBlockChecksum checksum, bool entryDamaged,
                                                        BlockInflater &inflater);

/// The data sectors of `image` (whole blocks from block `firstBlock` on)
/// that are not as the standard has them: each whole sector `isData` names,
/// except those of blocks `skipBlock` names (damaged, passed on as zeros).
std::vector<SectorFinding> inspectSectors(std::span<const std::uint8_t> image, std::uint32_t firstBlock,
                                          const std::function<bool(std::uint32_t sector)> &isData,
                                          const std::function<bool(std::uint32_t block)> &skipBlock);

/// Inflates every indexed block of disc `disc` of `package`, read from
/// `source` (the package file, open for reading), on `jobs` worker threads
/// (0: one per hardware thread) and hands the bytes to `sink` in disc
/// order; a stored block is passed as it is. Progress counts blocks and
/// cancelling stops the stream (Cancelled).
///
/// Returns the number of blocks. Fails with BadPackage for a block beyond
/// the end of the file, with the codec's error naming the block, or with
/// the sink's error; the sink may then have seen part of the disc. With
/// `inspection` a damaged block is noted there instead (see DiscInspection).
Result<std::uint32_t> streamDiscImage(const LoadedPackage &package, const File &source, ProgressSink &progress,
                                      unsigned jobs, std::size_t disc, const DiscBytesSink &sink,
                                      DiscInspection *inspection = nullptr);

} // namespace ebf
