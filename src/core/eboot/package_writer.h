#pragma once

#include "assets/asset_slots.h"
#include "common/progress.h"
#include "common/result.h"
#include "disc/disc_image.h"
#include "formats/block_codec.h"
#include "formats/package_layout.h"
#include "formats/pbp.h"
#include "io/file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ebf {

/// Whether blocks are deflated, and at which level (1..12, see block_codec.h).
struct CompressionSetting {
    bool enabled = true;
    int level = DEFAULT_COMPRESSION_LEVEL;
    DeflateEncoder encoder = DeflateEncoder::Libdeflate;
};

/// Asked before every block, in block order, so a change made while a build
/// runs applies from the next block read on. Called on the building thread.
using CompressionQuery = std::function<CompressionSetting()>;

/// The lengths of the five asset sections the slots make.
AssetLengths assetLengths(const AssetSlots &assets);

/// Refuses asset slots whose sizes would push a package's offsets past what
/// 32-bit offsets hold.
Status checkAssetSizes(const AssetSlots &assets);

/// Writes the package head at file offset 0: the PbpHeader and PARAM.SFO
/// (a fresh template copy patched with `titleBytes`, at most 127 bytes, and
/// the 9-character `code`), the present asset sections, and `dataPsp` as
/// the DATA.PSP section, DATA.PSAR following at the next multiple of 16.
/// Returns the offsets it wrote.
Result<PbpOffsets> writePackageHead(File &out, std::string_view titleBytes, std::string_view code,
                                    const AssetSlots &assets, std::span<const std::uint8_t> dataPsp);

/// Writes the STARTDAT head (picture length = warning.size()), the warning
/// picture and the `pgd` block at `position`. Returns the position after them.
Result<std::uint64_t> writeStartDatTail(File &out, std::uint64_t position, std::span<const std::uint8_t> warning,
                                        std::span<const std::uint8_t> pgd);

/// What follows the blocks of a package's last disc.
struct StartDatTail {
    std::span<const std::uint8_t> warning; ///< the warning picture
    std::span<const std::uint8_t> pgd;     ///< the block after it
};

/// What writePsisoImage stored.
struct PsisoImageInfo {
    std::uint32_t blockCount = 0;
    std::uint64_t storedBytes = 0; ///< sum of the stored block lengths
    std::uint64_t end = 0;         ///< file position after the PGD block
    /// Blocks stored as they are: compression was off for them, or
    /// deflating saved nothing. Some emulators cannot read such blocks.
    std::uint32_t rawBlocks = 0;
};

/// Block `block` (from 0) of `disc` as a package stores it: its 16
/// sectors into `out` (ISO_BLOCK_SIZE bytes), the sectors past the disc's
/// end (the silent tail, the padding) zero. Fails as the disc's read does.
Status readDiscBlock(const DiscImage &disc, std::uint64_t block, std::span<std::uint8_t> out);

/// The bytes `block` is stored as with `setting`: deflated by `deflater`
/// when that saves at least one byte, else as it is (and always as it is
/// with compression off). Deflated bytes stay valid until the deflater's
/// next call. Fails with the codec's error (a level out of range).
Result<std::span<const std::uint8_t>> packBlock(std::span<const std::uint8_t> block, const CompressionSetting &setting,
                                                BlockDeflater &deflater);

/// Writes one PSISOIMG0000 image at file position `base`: `header` (title,
/// DiscTag and TOC set, no index; the template gives every other byte) first, then the
/// image's blocks (blocksFor its sectors: the silent tail the TOC's lead-out
/// counts is stored too) stored by the compression query, then the header again
/// with the block index (ended by a sentinel entry: offset = end of the
/// last block, length 0) and at +0x0C the section's size (where the STARTDAT
/// head follows), then, for the last disc of a package (`tail` given), the
/// STARTDAT tail, whose PGD offset goes into the header; without a tail the
/// PGD offset stays 0 and `end` is the end of the blocks. `base` need not be
/// the package's DATA.PSAR offset, so several images can share one file. Reports one progress step per
/// block and stops with ErrorCode::Cancelled when the sink asks to.
/// Blocks (16 sectors of `disc` each, the tail zero-filled) are read and
/// deflated by `jobs` threads (0: one per hardware thread); the bytes
/// written are the same for every number of jobs.
Result<PsisoImageInfo> writePsisoImage(File &out, std::uint64_t base, PsisoHeader header, const DiscImage &disc,
                                       const StartDatTail *tail, const CompressionQuery &compression,
                                       ProgressSink &progress, unsigned jobs = 0);

/// What became of keys.bin beside a package.
enum class KeysFile {
    Written,      ///< the keys of the parts the package was made with
    KeptExisting, ///< one already there (an official game's) was left as it was
    NoKeys,       ///< the parts came without keys, or the package's DATA.PSP is not theirs
    WriteFailed,  ///< the file could not be written; the user must copy it by hand
    NotInLayout,  ///< the emulators' layout, which has no use for it: none written
};

/// Writes `keys` as keys.bin at `path` (replacing it). A failure only means
/// the user must copy a key by hand, so it is answered, not an error.
KeysFile writeKeysFile(const std::filesystem::path &path, std::span<const std::uint8_t> keys);

/// What a build or a repack does with keys.bin in a game's folder.
struct KeysPlacement {
    KeysFile file;              ///< Written, KeptExisting or NoKeys
    std::filesystem::path path; ///< the keys.bin meant, under the name it has there
    bool write;                 ///< `keys` are to be written to `path`
};

/// Where `keys` (the parts' keys.bin; none: they have none) go in
/// `folder`: a keys.bin already there (in any letter case) that holds them
/// is left as it is (Written: they are in place); one that holds other keys
/// is kept (KeptExisting) unless it holds this program's stand-in keys,
/// which the new keys replace; otherwise they are written, or there are
/// none (NoKeys). Reads the folder and the keys.bin there only.
KeysPlacement placeKeys(const std::filesystem::path &folder, const std::optional<std::array<std::uint8_t, 16>> &keys);

/// Number of blocks a disc of `sectors` sectors is stored in: its own
/// sectors, then TOC_SILENT_TAIL_SECTORS zero ones, then zeros up to a
/// whole block.
std::uint64_t blocksFor(std::uint32_t sectors);

} // namespace ebf
