#pragma once

#include "assets/asset_slots.h"
#include "common/progress.h"
#include "common/result.h"
#include "eboot/load_eboot.h"
#include "eboot/update_eboot.h"
#include "plan/build_plan.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// What the user changes of a loaded package; what is not given stays as
/// the package holds it.
struct UpdateOverrides {
    std::optional<std::string> title;    ///< as typed; normalised by the plan
    std::optional<std::string> gameCode; ///< as typed ("sles-123.45" is fine)
    /// The pictures and sound the package is to hold (the front end starts
    /// from the package's own and applies the user's changes); none: kept.
    std::optional<AssetSlots> assets;
    /// After a repack keys.bin goes into `keysBase`/CODE; none: beside the
    /// package.
    std::optional<std::filesystem::path> keysBase = {};
};

/// How an update will be carried out, decided before anything is written.
/// Front ends word its notices, ask before a repack and run it with
/// runUpdate; they decide nothing of it themselves.
struct UpdatePlan {
    /// The title, code and assets the package will hold, normalised and
    /// checked; `request.blobs` is for the front end to fill for a repack.
    UpdateRequest request = {};
    /// In place when the new sections fit; else the whole package is
    /// rewritten, which the user is asked about first.
    UpdateWay way = UpdateWay::InPlace;
    /// The sections that grew past their room (empty with a repack: the
    /// package's layout is not this program's).
    std::vector<AssetSlot> grown = {};
    /// TitleControls and TitleCut, as a build's plan gives them.
    std::vector<PlanNotice> notices = {};
    /// Where a repack puts keys.bin; an in-place update leaves keys.bin as
    /// it is. Empty for a package not named EBOOT.PBP (the emulators'
    /// layout), which gets none.
    std::filesystem::path keysFolder = {};
    /// A keys.bin (in any letter case) lies in `keysFolder` already; a
    /// repack keeps it unless it holds this program's stand-in keys and
    /// the parts' keys fit the package (placeKeys).
    bool keysThere = false;
    /// The folder `keysFolder` lies in when the user named one: runUpdate
    /// makes the game's folder there.
    std::optional<std::filesystem::path> keysBase = {};
};

/// Plans the update of `package` with `overrides`: the title normalised
/// (control characters to spaces, cut to what a package stores, each with
/// its notice), the code normalised and checked, the room test. Reads
/// nothing but whether keys.bin exists. Fails with EmptyTitle (a title of
/// only blanks) or InvalidGameCode (`found` the code as typed).
Result<UpdatePlan> planUpdate(const LoadedPackage &package, const UpdateOverrides &overrides);

/// What runUpdate did.
struct UpdateOutcome {
    UpdateWay way = UpdateWay::InPlace;
    /// A repack's files and the package loaded again; empty in place.
    std::optional<RepackOutcome> repack;
};

/// Carries out `plan` on `package`: patched in place, or rewritten with
/// keys.bin going into the plan's folder (made when missing). Fails as
/// updateEbootInPlace and repackEboot do.
Result<UpdateOutcome> runUpdate(const LoadedPackage &package, const UpdatePlan &plan, ProgressSink &progress);

} // namespace ebf
