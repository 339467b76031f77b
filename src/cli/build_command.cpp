#include "asset_options.h"
#include "base_command.h"
#include "catalog.h"
#include "cli_texts.h"
#include "command.h"
#include "common/file_names.h"
#include "eboot/output_folder.h"
#include "exit_codes.h"
#include "failure.h"
#include "layout_option.h"
#include "libcrypt_texts.h"
#include "plan_report.h"
#include "terminal_progress.h"

#include "eboot/build_eboot.h"
#include "formats/block_codec.h"
#include "plan/build_plan.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>

namespace ebf::cli {

namespace {

struct BuildOptions {
    std::vector<std::string> images;
    std::string output = ".";
    std::optional<std::string> title;
    std::optional<std::string> code;
    bool noAuto = false;
    bool noCcd = false;
    std::optional<std::string> ccd;
    std::optional<std::string> base;
    std::optional<std::string> dat;
    CompressionOptions compression;
    bool force = false;
    bool quiet = false;
    AssetOptions assets;
    std::vector<std::string> libCryptKeys; ///< one per disc, in order
    OutputLayout layout = OutputLayout::PspFolders;
};

BuildOverrides overridesOf(const BuildOptions &o)
{
    BuildOverrides overrides;
    overrides.title = o.title;
    overrides.gameCode = o.code;
    overrides.noAuto = o.noAuto;
    if (o.ccd)
        overrides.open.controlFile = pathFromUtf8(*o.ccd);
    overrides.open.ignoreControlFile = o.noCcd;
    if (o.force)
        overrides.acceptEverything();
    if (o.dat)
        overrides.dat = pathFromUtf8(*o.dat);
    overrides.libCryptKeys = libCryptKeysOf(o.libCryptKeys);
    return overrides;
}

int runBuild(const BuildOptions &o)
{
    NullProgress silent;
    auto plan = planBuild(pathsFromUtf8(o.images), overridesOf(o), silent);
    if (!plan)
        return reportPlanFailure(plan.error());
    printPlanNotices(plan.value());

    BuildSettings settings;
    settings.outputBase = packageBaseFor(pathFromUtf8(o.output), o.layout);
    settings.layout = o.layout;
    settings.assets = AssetSlots::defaults(pictureLanguage());
    if (Status st = applyAssetOptions(o.assets, settings.assets); !st)
        return reportFailure(st.error());
    warnOfUnfittedPictures(o.assets, settings.assets);
    // A level the chosen encoder lacks is a wrong option, like one outside 0 to 12.
    if (Status st = o.compression.check(); !st) {
        reportFailure(st.error());
        return EXIT_USAGE;
    }
    settings.compression = o.compression.setting();
    if (!settings.compression.enabled)
        std::cerr << uncompressedWords(language()) << '\n';
    settings.jobs = o.compression.jobs;
    settings.replaceExisting = o.force;
    auto blobs = blobsForBuild(o.base);
    if (!blobs)
        return reportBaseFailure(blobs.error(), o.base);
    settings.blobs = std::move(blobs).value();
    const BuildRequest request = plan.value().request(settings);

    installInterruptHandler();
    TerminalProgress progress(o.quiet);
    auto outcome = buildEboot(request, progress);
    progress.finish();
    if (!outcome)
        return reportFailure(outcome.error());
    for (const PlannedDisc &disc : plan.value().discs) {
        std::cout << tracksReadWords(disc, plan.value().discs.size(), language()) << '\n';
        if (disc.libCrypt.present())
            std::cout << libCryptWords(disc.libCrypt, disc.number, plan.value().discs.size(), language()) << '\n';
    }
    // Loud or noisy audio may not deflate at any level: such blocks are
    // stored as they are, which these emulators fail as they do at level 0.
    if (settings.compression.enabled && outcome.value().rawBlocks > 0)
        std::cerr << rawBlocksWords(outcome.value().rawBlocks, language()) << '\n';
    reportSbiFiles(outcome.value().sbiFiles);
    reportKeys(outcome.value().keysFile, outcome.value().keys);
    if (outcome.value().keysFile == KeysFile::KeptExisting)
        std::cerr << keysKeptWords(outcome.value().keys, language()) << '\n';
    if (const std::string pictures = defaultPicturesText(request.assets); !pictures.empty())
        std::cout << pictures << '\n';
    std::cout << builtText(o.layout, outcome.value().outputFolder, outcome.value().package, outcome.value().keysFile)
              << '\n';
    if (!request.blobs)
        std::cerr << noBaseHint() << '\n';
    return EXIT_OK;
}

} // namespace

Command addBuildCommand(CLI::App &app)
{
    auto options = std::make_shared<BuildOptions>();
    CLI::App *cmd =
        app.add_subcommand("build", tr("Build EBOOT.PBP and keys.bin from a disc image, cue sheet, CHD or ECM file"));
    cmd->add_option("IMAGE", options->images,
                    tr("raw disc image (2,352-byte sectors, with its .ccd or .cue if any), a .cue sheet, a .chd (CD, "
                       "v5) or an .ecm file; up to five for a game of several discs, in order, or one .m3u playlist "
                       "listing them"))
        ->required();
    cmd->add_option("-o,--output", options->output, tr("folder in which the game-code folder is made"))
        ->type_name("DIR")
        ->capture_default_str();
    cmd->add_option("-t,--title", options->title,
                    tr("game title (UTF-8); default: detected, else \"Playstation Game\""));
    cmd->add_option("-c,--code", options->code, tr("game code, e.g. SLES12345; default: detected, else SCUS94476"));
    cmd->add_flag("--no-auto", options->noAuto, tr("do not detect title and code from the disc"));
    CLI::Option *noCcd = cmd->add_flag("--no-ccd", options->noCcd, tr("ignore a .ccd or .cue file beside the image"));
    cmd->add_option("--dat", options->dat,
                    tr("Logiqx XML DAT file: when the disc's tracks match a game in it, say so and take its name as "
                       "the title (unless -t)"))
        ->type_name("FILE");
    addBaseOption(*cmd, options->base);
    cmd->add_option("--ccd", options->ccd, tr("take the table of contents from this .ccd file"))
        ->type_name("FILE")
        ->excludes(noCcd);
    addCompressionOptions(*cmd, options->compression);
    cmd->add_flag("--force", options->force,
                  tr("replace an EBOOT.PBP already in the game's folder (the keys.bin there is kept); build from a "
                     "file that does not look like a PS1 disc image (no ISO 9660 volume, 2,048-byte sectors, empty)"));
    addAssetOptions(*cmd, options->assets);
    addLibCryptKeyOption(*cmd, options->libCryptKeys);
    addLayoutOption(*cmd, options->layout);
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    return {cmd, [options] { return runBuild(*options); }};
}

} // namespace ebf::cli
