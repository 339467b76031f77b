#include "asset_options.h"
#include "base_command.h"
#include "catalog.h"
#include "cli_texts.h"
#include "command.h"
#include "exit_codes.h"
#include "failure.h"
#include "terminal_progress.h"
#include "title_option.h"

#include "common/file_names.h"
#include "disc/disc_probe.h"
#include "disc/game_code.h"
#include "disc/open_disc.h"
#include "disc/playlist.h"
#include "eboot/build_eboot.h"
#include "eboot/output_folder.h"
#include "eboot/track_digests.h"
#include "formats/block_codec.h"
#include "formats/dat_file.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <optional>

namespace ebf::cli {

namespace {

constexpr const char *DEFAULT_TITLE = "Playstation Game";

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
};

int runBuild(const BuildOptions &o)
{
    std::optional<std::string> title = o.title;
    if (const auto stop = checkTitleOption(title))
        return *stop;
    // The discs: the images given, or the ones a playlist lists.
    std::vector<std::filesystem::path> images(o.images.begin(), o.images.end());
    if (images.size() == 1 && lowerExtension(images.front()) == ".m3u") {
        auto listed = readPlaylist(images.front(), MAX_DISCS);
        if (!listed)
            return reportFailure(listed.error());
        images = std::move(listed).value();
    }
    if (images.size() > MAX_DISCS) {
        std::cerr << trf("{1} discs; a package holds at most {2}",
                         {std::to_string(images.size()), std::to_string(MAX_DISCS)})
                  << '\n';
        return EXIT_FAILED;
    }
    if (o.ccd && images.size() > 1) {
        std::cerr << tr("--ccd names the control file of one disc; give several discs without it") << '\n';
        return EXIT_USAGE;
    }
    DiscOpenOptions discOptions;
    if (o.ccd)
        discOptions.controlFile = *o.ccd;
    discOptions.ignoreControlFile = o.noCcd;
    discOptions.acceptAnyBytes = o.force;
    std::vector<OpenedDisc> discs;
    for (const auto &image : images) {
        auto opened = openDisc(image, discOptions);
        if (!opened)
            return reportFailure(opened.error());
        for (const DiscNotice &notice : opened.value().notices)
            std::cerr << noticeText(notice) << '\n';
        discs.push_back(std::move(opened).value());
    }
    const auto &opened = discs.front();

    BuildRequest request;
    request.disc = opened.disc;
    request.outputBase = o.output;
    request.title = title.value_or(DEFAULT_TITLE);
    request.gameCode = o.code.value_or(std::string(DEFAULT_GAME_CODE));
    request.assets = AssetSlots::defaults();
    // What the disc says fills whatever the command line left open.
    const ProbeResult probe = probeDisc(*request.disc);
    if (!o.noAuto) {
        if (!title && probe.title)
            request.title = *probe.title;
        // A disc that boots PSX.EXE, or a code outside the known prefixes,
        // must not stop the build: the default stands and the user hears why.
        if (!o.code && probe.gameCode && isValidGameCode(*probe.gameCode))
            request.gameCode = *probe.gameCode;
        else if (!o.code && probe.gameCode)
            std::cerr << invalidDiscCodeWarning(probe.bootFile, *probe.gameCode) << ' '
                      << tr("Please give the right game code with -c.") << '\n';
    }
    if (probe.cookedSectors)
        std::cerr << tr("Warning: this is an ISO image of 2,048-byte sectors; the PSP cannot boot an EBOOT.PBP made "
                        "from it (it needs a raw image of 2,352-byte sectors).")
                  << '\n';
    // A dump the DAT knows gets the DAT's name as its title.
    if (o.dat) {
        auto dat = readDatFile(*o.dat);
        if (!dat)
            return reportFailure(dat.error());
        NullProgress silent;
        auto digests = digestDiscTracks(*request.disc, silent);
        if (!digests)
            return reportFailure(digests.error());
        const auto match = matchDat(dat.value(), digests.value());
        if (match && match->complete) {
            std::cout << trf("DAT: the dump matches \"{1}\"", {match->game->name}) << '\n';
            if (!title)
                request.title = match->game->name;
        } else {
            std::cerr << trf("DAT: no game in {1} matches this dump", {*o.dat}) << '\n';
        }
    }
    if (Status st = applyAssetOptions(o.assets, request.assets); !st)
        return reportFailure(st.error());
    warnOfUnfittedPictures(o.assets, request.assets);
    const CompressionSetting setting = o.compression.setting();
    if (!setting.enabled)
        std::cerr << tr("Warning: emulators built on PCSX cannot read uncompressed blocks, and such an EBOOT.PBP is "
                        "reported to hang on the PSP.")
                  << '\n';
    request.compression = [setting] { return setting; };
    request.jobs = o.compression.jobs;
    // Every further disc carries its own code in its disc tag; one whose
    // disc gives none shares the package's.
    for (std::size_t i = 1; i < discs.size(); ++i) {
        const ProbeResult own = probeDisc(*discs[i].disc);
        const std::string code = own.gameCode && !o.noAuto ? *own.gameCode : request.gameCode;
        if (!isValidGameCode(code)) {
            std::cerr << gameCodeRefusalText() << '\n'
                      << trf("{1}: disc {2} \"{3}\"", {images[i].string(), std::to_string(i + 1), code}) << '\n';
            return EXIT_FAILED;
        }
        request.moreDiscs.push_back(BuildDisc{discs[i].disc, code});
    }
    auto blobs = blobsForBuild(o.base);
    if (!blobs)
        return reportBaseFailure(blobs.error());
    request.blobs = std::move(blobs).value();

    installInterruptHandler();
    TerminalProgress progress(o.quiet);
    auto outcome = buildEboot(request, progress);
    progress.finish();
    if (!outcome)
        return reportFailure(outcome.error());
    reportKeys(outcome.value().keysFile, outcome.value().keys);
    std::cout << buildSuccessText(outcome.value().outputFolder) << '\n';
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
                  tr("build from a file that does not look like a PS1 disc image (no ISO 9660 volume, "
                     "2,048-byte sectors, empty)"));
    addAssetOptions(*cmd, options->assets);
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    return {cmd, [options] { return runBuild(*options); }};
}

} // namespace ebf::cli
