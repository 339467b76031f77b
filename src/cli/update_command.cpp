#include "asset_options.h"
#include "base_command.h"
#include "command.h"
#include "common/file_names.h"
#include "exit_codes.h"
#include "failure.h"
#include "plan_report.h"
#include "plan_wording.h"
#include "terminal_progress.h"

#include "catalog.h"
#include "cli_texts.h"
#include "eboot/output_folder.h"
#include "plan/update_plan.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>

namespace ebf::cli {

namespace {

struct UpdateOptions {
    std::string package;
    std::optional<std::string> title;
    std::optional<std::string> code;
    std::optional<std::string> output;
    AssetOptions assets;
    bool yes = false;
    bool quiet = false;
};

int runUpdate(const UpdateOptions &o)
{
    // An update of it that was cut off is rolled back before it is read.
    if (auto prepared = prepareForUpdate(pathFromUtf8(o.package)); !prepared)
        return reportFailure(prepared.error());
    auto loaded = loadEboot(pathFromUtf8(o.package));
    if (!loaded)
        return reportFailure(loaded.error());
    const LoadedPackage &package = loaded.value();

    // Start from what the package holds, as the window does after loading.
    AssetSlots assets = package.assets;
    if (Status st = applyAssetOptions(o.assets, assets); !st)
        return reportFailure(st.error());
    warnOfUnfittedPictures(o.assets, assets);
    UpdateOverrides overrides{o.title, o.code, std::move(assets), std::nullopt};
    if (o.output)
        overrides.keysBase = pathFromUtf8(*o.output);
    auto planned = planUpdate(package, overrides);
    if (!planned)
        return reportPlanFailure(planned.error());
    UpdatePlan &plan = planned.value();
    for (const PlanNotice &notice : plan.notices)
        std::cerr << planNoticeText(notice) << '\n';

    if (plan.way == UpdateWay::NeedsRepack) {
        if (!o.yes) {
            std::cerr << repackReasonWords(package.path, plan.grown, language()) << '\n'
                      << tr("(--yes allows the repack)") << '\n';
            return EXIT_FAILED;
        }
        // The stored parts only supply keys.bin; the package keeps its DATA.PSP.
        auto blobs = blobsForBuild(std::nullopt);
        if (!blobs)
            return reportBaseFailure(blobs.error());
        plan.request.blobs = std::move(blobs).value();
    }
    installInterruptHandler();
    TerminalProgress progress(o.quiet || plan.way == UpdateWay::InPlace);
    auto outcome = runUpdate(package, plan, progress);
    progress.finish();
    if (!outcome)
        return reportFailure(outcome.error());
    if (!outcome.value().repack) {
        // -o names where a rewrite puts keys.bin; in place nothing moves.
        if (o.output)
            std::cerr << tr("Note: the changes fit in place, so -o was not needed: the package and its keys.bin stay "
                            "where they are.")
                      << '\n';
        std::cout << tr("The changes were written to the file; copy it to the PSP Memory Stick and play!") << '\n';
        return EXIT_OK;
    }
    const RepackOutcome &repacked = *outcome.value().repack;
    if (repacked.keysFile == KeysFile::NoKeys && plan.request.blobs && plan.request.blobs->keys)
        std::cerr << tr("Note: this EBOOT.PBP's DATA.PSP is not the imported official one, so no keys.bin was "
                        "written; use the KEYS.BIN that belongs with its DATA.PSP.")
                  << '\n';
    else
        reportKeys(repacked.keysFile, repacked.keys);
    std::cout << repackSuccessWords(pathFromUtf8(o.package), repacked.keys.parent_path(), repacked.keysFile, language())
              << '\n';
    return EXIT_OK;
}

} // namespace

Command addUpdateCommand(CLI::App &app)
{
    auto options = std::make_shared<UpdateOptions>();
    CLI::App *cmd = app.add_subcommand("update", tr("Change title, game code and assets of an EBOOT.PBP"));
    cmd->add_option("EBOOT", options->package, tr("the package"))->required();
    cmd->add_option("-t,--title", options->title, tr("new title (UTF-8)"));
    cmd->add_option("-c,--code", options->code, tr("new game code"));
    addAssetOptions(*cmd, options->assets);
    cmd->add_flag("-y,--yes", options->yes, tr("rewrite the whole package when the new assets do not fit"));
    cmd->add_option("-o,--output", options->output,
                    tr("after a rewrite, put keys.bin into DIR/CODE (default: beside the package)"))
        ->type_name("DIR");
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    return {cmd, [options] { return runUpdate(*options); }};
}

} // namespace ebf::cli
