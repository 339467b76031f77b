#include "command.h"
#include "exit_codes.h"
#include "failure.h"
#include "terminal_progress.h"

#include "catalog.h"
#include "cli_texts.h"
#include "eboot/extract_cue.h"
#include "eboot/extract_eboot.h"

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
    std::optional<std::size_t> disc;
    bool cue = false;
    bool split = false;
    unsigned jobs = 0;
    bool quiet = false;
};

/// Which disc goes to which file (discTargets); --disc counts from 1.
/// Empty after telling the user when --disc names no disc of the package.
std::vector<DiscTarget> targetsOf(const ExtractOptions &o, const LoadedPackage &package,
                                  const std::filesystem::path &first)
{
    std::optional<std::size_t> disc;
    if (o.disc)
        disc = *o.disc == 0 ? SIZE_MAX : *o.disc - 1;
    auto targets = discTargets(package, first, disc);
    if (!targets) {
        std::cerr << trf("--disc {1}: the package holds {2} disc(s)",
                         {std::to_string(*o.disc), std::to_string(std::max<std::size_t>(package.discs.size(), 1))})
                  << '\n';
        return {};
    }
    return targets.value();
}

/// Makes the --assets-dir folder when missing, as a build makes its output folder.
Status makeAssetsFolder(const ExtractOptions &o, const std::filesystem::path &folder)
{
    if (!o.assetsDir)
        return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder))
        return Error{ErrorCode::WriteFailed, folder.string() + ": " + ec.message()};
    return {};
}

/// Reports the asset files that could not be written and the success.
int reportExtracted(const ExtractOutcome &assets)
{
    for (const AssetWriteFailure &failure : assets.assetFailures)
        std::cerr << trf("Cannot write the file: {1} ({2})", {failure.path.string(), failure.reason}) << '\n';
    std::cout << tr("The image was extracted!") << '\n';
    return assets.assetFailures.empty() ? EXIT_OK : EXIT_FAILED;
}

/// The BIN/CUE form: one set per disc, "NAME (Disc N)" for several.
int runCueExtract(const ExtractOptions &o, const LoadedPackage &package, const std::filesystem::path &assetsFolder)
{
    const std::filesystem::path cue =
        o.image.empty() ? std::filesystem::absolute(o.package).parent_path() / (package.gameCode + ".cue")
                        : std::filesystem::path(o.image);
    const auto targets = targetsOf(o, package, cue);
    if (targets.empty())
        return EXIT_USAGE;
    std::vector<CueSetFiles> sets;
    for (const DiscTarget &t : targets)
        sets.push_back(cueSetFiles(package, t.path, o.split, t.disc));
    // Every destination is checked before anything is written.
    if (Status st = checkOutputs(package, cueExtractionPaths(sets, package.assets, assetsFolder), o.force); !st)
        return reportFailure(st.error());
    if (Status st = makeAssetsFolder(o, assetsFolder); !st)
        return reportFailure(st.error());
    installInterruptHandler();
    TerminalProgress progress(o.quiet);
    const Status st = extractCueSets(package, sets, o.force, progress, o.jobs);
    progress.finish();
    if (!st)
        return reportFailure(st.error());
    return reportExtracted(writeAssetFiles(package.assets, assetsFolder));
}

int runExtract(const ExtractOptions &o)
{
    auto loaded = loadEboot(o.package);
    if (!loaded)
        return reportFailure(loaded.error());
    warnAboutPictures(loaded.value());
    const std::filesystem::path assetsFolder =
        o.assetsDir ? std::filesystem::path(*o.assetsDir) : std::filesystem::absolute(o.package).parent_path();

    if (o.cue || o.split)
        return runCueExtract(o, loaded.value(), assetsFolder);
    if (o.image.empty()) {
        std::cerr << tr("-o IMAGE is needed (or --cue)") << '\n';
        return EXIT_USAGE;
    }
    const auto targets = targetsOf(o, loaded.value(), o.image);
    if (targets.empty())
        return EXIT_USAGE;

    // Every destination is checked before anything is written, so a refusal
    // leaves the disk as it was.
    for (const DiscTarget &t : targets) {
        const AssetSlots &assets = t.disc == targets.front().disc ? loaded.value().assets : AssetSlots{};
        if (Status st = checkExtractionTargets(loaded.value(), assets, t.path, assetsFolder, o.force); !st)
            return reportFailure(st.error());
    }
    if (Status st = makeAssetsFolder(o, assetsFolder); !st)
        return reportFailure(st.error());

    installInterruptHandler();
    TerminalProgress progress(o.quiet);
    ExtractOutcome written;
    for (const DiscTarget &t : targets) {
        // The assets are written once, with the first image.
        const AssetSlots &assets = t.disc == targets.front().disc ? loaded.value().assets : AssetSlots{};
        auto outcome = extractDiscImage(loaded.value(), assets, t.path, assetsFolder, progress, o.jobs, t.disc);
        if (!outcome) {
            progress.finish();
            return reportFailure(outcome.error());
        }
        if (written.assetsWritten.empty() && written.assetFailures.empty())
            written = outcome.value();
    }
    progress.finish();
    return reportExtracted(written);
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
                     "pregap"));
    cmd->add_option("--assets-dir", options->assetsDir,
                    tr("folder for the asset files, made when missing (default: beside the package)"))
        ->type_name("DIR");
    cmd->add_flag("--force", options->force, tr("replace existing files (never the package itself)"));
    cmd->add_option("--disc", options->disc,
                    tr("of a package of several discs, write only disc N to IMAGE (default: every disc, as "
                       "'IMAGE (Disc N)')"))
        ->type_name("N");
    cmd->add_option("-j,--jobs", options->jobs, tr("inflating threads (default: one per hardware thread)"))
        ->check(CLI::Range(1u, 256u));
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    return {cmd, [options] { return runExtract(*options); }};
}

} // namespace ebf::cli
