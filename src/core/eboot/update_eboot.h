#pragma once

#include "assets/asset_slots.h"
#include "common/progress.h"
#include "common/result.h"
#include "eboot/load_eboot.h"
#include "eboot/package_writer.h"
#include "io/journal.h"
#include "templates/package_blobs.h"

#include <filesystem>
#include <string>

namespace ebf {

/// What an update writes into a loaded package.
struct UpdateRequest {
    std::string title;    ///< UTF-8; stored as at most 127 bytes
    std::string gameCode; ///< must pass isValidGameCode
    AssetSlots assets;
    /// The parts the front end builds with; a repack takes keys.bin from
    /// them only when the package's DATA.PSP is theirs. None: the built-in
    /// stand-ins.
    std::optional<PackageBlobs> blobs = std::nullopt;
};

/// How an update can be carried out.
enum class UpdateWay {
    InPlace,     ///< the assets fit the package's room and its layout is ours
    NeedsRepack, ///< the package must be rewritten; ask the user first
};

/// The room test: in place when the five asset sections fit between ICON0
/// and DATA.PSP and the package has the layout this program writes.
UpdateWay updateWayFor(const LoadedPackage &package, const AssetSlots &assets);

/// The sections between ICON0 and DATA.PSP (ICON0, ICON1, PIC0, PIC1,
/// SND0) that `assets` makes larger than `package` holds them, in that
/// order: what makes a repack necessary when the layout is this program's.
std::vector<AssetSlot> grownAssets(const LoadedPackage &package, const AssetSlots &assets);

/// Patches title, code, header offsets, asset sections and the warning
/// picture into the package where it lies and cuts the file after its new
/// tail, through a journal beside it (applyWithJournal), so a run cut off
/// leaves a package that prepareForUpdate() brings back. A package with a
/// second name (a hard link) is refused with NeedsRepack. Requires updateWayFor(...) == InPlace; refuses
/// (InvalidArgument) otherwise, and refuses a package whose STARTDAT offset would cut into its blocks (BadPackage).
/// Fails with SourceNotFound or CannotOpen when the package cannot be opened for writing.
Status updateEbootInPlace(const LoadedPackage &package, const UpdateRequest &request);

/// Makes the package at `package` ready to be written: an update in place
/// that was cut off is rolled back (or, when all its writes were made,
/// completed), and a second name an older version left on it (`.OLD`) is
/// removed. Every job that writes an existing package calls this first; a
/// journal that cannot be applied fails it (BadJournal).
Result<Recovery> prepareForUpdate(const std::filesystem::path &package);

/// Where a repack put its files.
struct RepackOutcome {
    std::filesystem::path keys;
    KeysFile keysFile = KeysFile::WriteFailed;
    LoadedPackage reloaded; ///< the new package, loaded again
};

/// Rewrites the whole package with a fresh head and the old disc image,
/// whose stored blocks are copied as they are; the package's own DATA.PSP
/// section and PGD block are kept byte for byte (a package that boots on a
/// PSP must go on booting). keys.bin in `keysFolder` is placed as a build
/// places it (placeKeys) with request.blobs' keys when the package's
/// DATA.PSP is theirs, with none otherwise: keys there stay (KeptExisting,
/// also when they are the blobs' own) unless they are the stand-ins, which
/// the blobs' keys replace; missing ones are written from the blobs. The new
/// package is written and flushed under a temporary name, then renamed over
/// the old one: at every instant the package's name holds a whole package,
/// old or new; on any failure the old package is untouched and nothing
/// else changed. keys.bin goes into `keysFolder`; none when it is empty (a
/// package of the emulators' layout: NotInLayout).
Result<RepackOutcome> repackEboot(const LoadedPackage &package, const UpdateRequest &request,
                                  const std::filesystem::path &keysFolder, ProgressSink &progress);

} // namespace ebf
