#include "plan/update_plan.h"

#include "common/file_names.h"
#include "eboot/output_folder.h"
#include "game/game_code.h"
#include "game/title.h"
#include "io/file.h"

namespace ebf {

Result<UpdatePlan> planUpdate(const LoadedPackage &package, const UpdateOverrides &overrides)
{
    UpdatePlan plan;
    plan.request = UpdateRequest{package.title, package.gameCode, overrides.assets.value_or(package.assets)};
    if (overrides.gameCode) {
        plan.request.gameCode = normalizeGameCode(*overrides.gameCode);
        if (!isValidGameCode(plan.request.gameCode)) {
            Error error{ErrorCode::InvalidGameCode, {}};
            error.found = *overrides.gameCode;
            return error;
        }
    }
    if (overrides.title) {
        // An empty title would show as a blank entry in the PSP's game list.
        if (Status st = checkTypedTitle(overrides.title); !st)
            return st.error();
        const NormalizedTitle title = normalizeTitle(*overrides.title);
        if (title.controlsReplaced)
            plan.notices.push_back({PlanNotice::Kind::TitleControls});
        if (title.cut)
            plan.notices.push_back({PlanNotice::Kind::TitleCut, 0, std::nullopt, std::nullopt, title.text});
        plan.request.title = title.text;
    }
    plan.way = updateWayFor(package, plan.request.assets);
    if (plan.way == UpdateWay::NeedsRepack)
        plan.grown = grownAssets(package, plan.request.assets);
    // A collection's package has no keys.bin to place.
    if (!isPspLayoutPackage(package.path))
        return plan;
    std::error_code ec;
    plan.keysFolder = overrides.keysBase ? *overrides.keysBase / pathFromUtf8(plan.request.gameCode)
                                         : std::filesystem::absolute(package.path, ec).parent_path();
    plan.keysBase = overrides.keysBase;
    plan.keysThere = fileNamedInFolder(plan.keysFolder, "keys.bin").has_value();
    return plan;
}

Result<UpdateOutcome> runUpdate(const LoadedPackage &package, const UpdatePlan &plan, ProgressSink &progress)
{
    if (plan.way == UpdateWay::InPlace) {
        if (Status st = updateEbootInPlace(package, plan.request); !st)
            return st.error();
        return UpdateOutcome{UpdateWay::InPlace, std::nullopt};
    }
    // keys.bin's folder is made only now, for a repack that runs.
    const std::filesystem::path keysFolder =
        plan.keysBase ? outputFolder(*plan.keysBase, plan.request.gameCode) : plan.keysFolder;
    auto repacked = repackEboot(package, plan.request, keysFolder, progress);
    if (!repacked)
        return repacked.error();
    return UpdateOutcome{UpdateWay::NeedsRepack, std::move(repacked).value()};
}

} // namespace ebf
