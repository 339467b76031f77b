#include "command.h"
#include "common/file_names.h"
#include "exit_codes.h"
#include "failure.h"
#include "terminal_progress.h"

#include "catalog.h"
#include "cli_texts.h"
#include "eboot/build_eboot.h"
#include "plan/extraction_plan.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>

namespace ebf::cli {

namespace {

struct ExtractOptions {
    std::string package;
    std::string image;
    std::optional<std::string> assetsDir;
    bool force = false;
    std::optional<long long> disc;
    bool cue = false;
    bool split = false;
    std::optional<std::string> dat;
    unsigned jobs = 0;
    bool quiet = false;
};

/// Reports the asset files that could not be written and the success.
int reportExtracted(const ExtractOutcome &assets)
{
    for (const AssetWriteFailure &failure : assets.assetFailures)
        std::cerr << trf("Cannot write the file: {1} ({2})",
                         {utf8Name(failure.path), bareReason(failure.error, language())})
                  << '\n';
    std::cout << tr("The image was extracted!") << '\n';
    return assets.assetFailures.empty() ? EXIT_OK : EXIT_FAILED;
}

int runExtract(const ExtractOptions &o)
{
    if (o.split && !o.cue) {
        std::cerr << tr("--split cuts the tracks of a cue sheet's set: give it with --cue") << '\n';
        return EXIT_USAGE;
    }
    if (o.dat && !o.cue) {
        std::cerr << tr("--dat gives the track files' sizes of a cue sheet's set: give it with --cue") << '\n';
        return EXIT_USAGE;
    }
    if (o.image.empty() && !o.cue) {
        std::cerr << tr("-o IMAGE is needed (or --cue)") << '\n';
        return EXIT_USAGE;
    }
    auto loaded = loadEboot(pathFromUtf8(o.package));
    if (!loaded)
        return reportFailure(loaded.error());
    warnAboutPictures(loaded.value());

    ExtractionRequest request;
    request.target = pathFromUtf8(o.image);
    request.cue = o.cue;
    request.split = o.split;
    if (o.disc)
        request.disc = static_cast<std::size_t>(*o.disc);
    if (o.assetsDir)
        request.assetsFolder = pathFromUtf8(*o.assetsDir);
    if (o.dat)
        request.dat = pathFromUtf8(*o.dat);
    auto plan = planExtraction(loaded.value(), request);
    if (!plan) {
        if (plan.error().reason == Reason::NoSuchDisc) {
            std::cerr << trf("--disc {1}: the package holds {2} disc(s)", {plan.error().found, plan.error().expected})
                      << '\n';
            return EXIT_USAGE;
        }
        return reportFailure(plan.error());
    }
    // runExtraction checks every destination before it writes anything.
    installInterruptHandler();
    TerminalProgress progress(o.quiet);
    auto outcome = runExtraction(loaded.value(), plan.value(), o.force, progress, o.jobs);
    progress.finish();
    if (!outcome)
        return reportFailure(outcome.error());
    for (const std::string &note : extractionNotes(outcome.value(), loaded.value().discs.size(), language()))
        std::cerr << note << '\n';
    if (!outcome.value().pregapsAssumed.empty())
        std::cerr << tr("--dat FILE with a DAT the disc matches gives the real pregaps.") << '\n';
    return reportExtracted(outcome.value());
}

} // namespace

Command addExtractCommand(CLI::App &app)
{
    auto options = std::make_shared<ExtractOptions>();
    CLI::App *cmd = app.add_subcommand("extract", tr("Write the disc image and the assets out of an EBOOT.PBP"));
    cmd->add_option("EBOOT", options->package, tr("the package"))->required();
    cmd->add_option("-o,--output", options->image,
                    tr("the disc image to write; with --cue the cue sheet (default: CODE.cue beside the package)"))
        ->type_name("IMAGE");
    cmd->add_flag("--cue", options->cue,
                  tr("write NAME.bin with exactly the disc's sectors and NAME.cue with its tracks"));
    cmd->add_flag("--split", options->split,
                  tr("with --cue: one file per track, \"NAME (Track 01).bin\" ..., audio files beginning with their "
                     "pregap (2 seconds, as the package implies, unless --dat gives the real ones)"));
    cmd->add_option("--dat", options->dat,
                    tr("with --cue: a Logiqx XML DAT; when the disc equals a game's files, its file sizes give "
                       "each track's real pregap"))
        ->type_name("FILE");
    cmd->add_option("--assets-dir", options->assetsDir,
                    tr("folder for the asset files, made when missing (default: beside the image or cue sheet; for a "
                       "package not named EBOOT.PBP, a folder of the package's name there)"))
        ->type_name("DIR");
    cmd->add_flag("--force", options->force, tr("replace existing files (never the package itself)"));
    cmd->add_option("--disc", options->disc,
                    tr("of a package of several discs, write only disc N to IMAGE (default: every disc, as "
                       "'IMAGE (Disc N)')"))
        ->type_name("N")
        ->check(CLI::Range(1LL, static_cast<long long>(PSTITLE_MAX_DISCS)));
    cmd->add_option("-j,--jobs", options->jobs, tr("inflating threads (default: one per hardware thread)"));
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    return {cmd, [options] { return runExtract(*options); }};
}

} // namespace ebf::cli
