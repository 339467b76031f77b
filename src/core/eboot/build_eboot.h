#pragma once

#include "assets/asset_slots.h"
#include "common/progress.h"
#include "common/result.h"
#include "disc/disc_image.h"
#include "disc/libcrypt.h"
#include "eboot/libcrypt_sidecar.h"
#include "eboot/output_folder.h"
#include "eboot/package_writer.h"
#include "formats/pstitle.h"
#include "templates/package_blobs.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ebf {

/// A disc after the first of a package that holds several.
struct BuildDisc {
    std::shared_ptr<const DiscImage> disc;
    std::string gameCode;   ///< its own code, stored in its disc tag; must pass isValidGameCode
    LibCrypt libCrypt = {}; ///< its key, stored in its header and given to emulators as an .sbi
};

/// Everything a build needs; the builder reads it and changes nothing, so a
/// caller can hand over a snapshot and go on editing its own state.
struct BuildRequest {
    /// The disc (openDisc); its tracks become the package's table of
    /// contents. Shared, so a snapshot of the request can travel to a worker.
    std::shared_ptr<const DiscImage> disc;
    std::filesystem::path outputBase; ///< the game-code folder (or the flat layout's package) goes inside it
    OutputLayout layout = OutputLayout::PspFolders;
    std::string title;      ///< UTF-8; stored as at most 127 bytes
    std::string gameCode;   ///< must pass isValidGameCode
    LibCrypt libCrypt = {}; ///< the first disc's LibCrypt key; none: 0 stored
    AssetSlots assets = AssetSlots::withoutAssets();
    CompressionQuery compression; ///< empty: deflate every block at the default level with libdeflate
    unsigned jobs = 0;            ///< deflating threads; 0: one per hardware thread
    /// DATA.PSP, keys and PGD block of the package; none: the built-in
    /// stand-ins (emulators run such packages, a PSP does not).
    std::optional<PackageBlobs> blobs;
    /// Discs 2 to 5, in order. With none the package has the single-disc
    /// layout; with some, DATA.PSAR opens with a title header listing every
    /// disc's section, and `gameCode` is the first disc's.
    std::vector<BuildDisc> moreDiscs;
    /// An EBOOT.PBP already in the game's folder is replaced; without this
    /// the build is refused (OutputExists) before anything is written. Keys
    /// already there are kept either way (KeysFile::KeptExisting): they may
    /// belong to an official game's DATA.PSP.
    bool replaceExisting = false;
    /// Builds discs of more than PSP_MAX_BLOCKS blocks, which the PSP
    /// cannot read to their end but emulators can; refused otherwise.
    bool pastPspLimit = false;
};

/// ImageTooLarge (PastPspIndex: `found` the blocks, `expected`
/// PSP_MAX_BLOCKS, the disc's path) when `disc` with its silent tail needs
/// more blocks than the PSP's emulator reads.
Status checkPspIndex(const DiscImage &disc);

/// Whether `disc` fits a package at all, wherever it plays: ImageTooLarge
/// (ImageBlocks) past the index's 32,255 blocks, and the table of
/// contents' own refusals (TocBeyondLastTime past 99:59:74...). What the build itself
/// checks; the plan asks it first, so probe refuses what build refuses.
Status checkDiscFitsPackage(const DiscImage &disc);

/// A package found where a build would put its own.
struct ExistingPackage {
    std::filesystem::path path;
    std::string title;     ///< empty when the file does not load as a package
    std::string gameCode;  ///< likewise
    bool keysKept = false; ///< a keys.bin beside it that a build keeps (an official game's)
};

/// The package that a build for `code` and `title` into `outputBase` in
/// `layout` would replace (packagePathIn), with its title and code, so a
/// front end can ask before replacing it; nullopt when there is none.
/// Makes no folder.
std::optional<ExistingPackage> existingPackage(const std::filesystem::path &outputBase, std::string_view code,
                                               std::string_view title = {},
                                               OutputLayout layout = OutputLayout::PspFolders);

/// Where a successful build put its files.
struct BuildOutcome {
    std::filesystem::path outputFolder;
    std::filesystem::path package;             ///< packagePathIn the request's layout
    std::filesystem::path keys;                ///< outputFolder / "keys.bin"; none in the flat layout
    KeysFile keysFile = KeysFile::WriteFailed; ///< keys.bin is not essential to the package
    std::uint32_t blockCount = 0;              ///< of every disc
    std::uint64_t imageSize = 0;               ///< of every disc
    std::uint64_t storedBytes = 0;             ///< of every disc
    std::uint32_t rawBlocks = 0;               ///< of every disc: blocks stored undeflated
    SidecarOutcome sbiFiles = {};              ///< the .sbi beside the package of each protected disc
};

/// Builds EBOOT.PBP and keys.bin from request.disc into
/// outputFolder(request.outputBase, request.gameCode) (in the flat layout
/// the one package file, packagePathIn, and no keys.bin), and for each disc
/// with a LibCrypt key its .sbi (writeSbiSidecars): the key itself goes
/// into the disc's header for the PSP. The package's table
/// of contents comes from the disc's tracks (encodeToc), and its block
/// index ends with a sentinel entry (offset = end of the last block, length
/// 0), which readers that size a block by the next entry's offset need.
///
/// The package is written under a temporary name and renamed onto
/// EBOOT.PBP only when complete, so a failure or cancellation leaves any
/// earlier EBOOT.PBP untouched and no partial file behind; a game folder
/// this build made is removed again when it fails. Refusals come before
/// anything is written: OutputExists (see replaceExisting), InvalidGameCode (also of a further disc),
/// InvalidArgument (no disc, more than PSTITLE_MAX_DISCS, assets too large),
/// BadTrackLayout, ImageTooLarge (a disc of more than 32,255 blocks, of more
/// than PSP_MAX_BLOCKS without pastPspLimit, or past 99:59:74, or discs that could make the package reach 4 GiB, where
/// its 32-bit offsets end). Later failures: CannotCreate, NoRoom, ReadFailed, WriteFailed, Compression, Cancelled.
Result<BuildOutcome> buildEboot(const BuildRequest &request, ProgressSink &progress);

} // namespace ebf
