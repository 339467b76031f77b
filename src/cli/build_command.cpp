#include "asset_options.h"
#include "base_command.h"
#include "command.h"
#include "exit_codes.h"
#include "failure.h"
#include "terminal_progress.h"
#include "title_option.h"

#include "common/file_names.h"
#include "common/messages.h"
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
    int level = MAX_COMPRESSION_LEVEL;
    unsigned jobs = 0;
    bool noCompress = false;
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
        std::cerr << images.size() << " discs; a package holds at most " << MAX_DISCS << '\n';
        return EXIT_FAILED;
    }
    if (o.ccd && images.size() > 1) {
        std::cerr << "--ccd names the control file of one disc; give several discs without it\n";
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
            std::cerr << invalidDiscCodeWarning(probe.bootFile, *probe.gameCode) << ' ' << text::GIVE_CODE_IN_CLI
                      << '\n';
    }
    if (probe.cookedSectors)
        std::cerr << text::COOKED_IMAGE_WARNING << '\n';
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
            std::cout << "DAT: the dump matches \"" << match->game->name << "\"\n";
            if (!title)
                request.title = match->game->name;
        } else {
            std::cerr << "DAT: no game in " << *o.dat << " matches this dump\n";
        }
    }
    if (Status st = applyAssetOptions(o.assets, request.assets); !st)
        return reportFailure(st.error());
    warnOfUnfittedPictures(o.assets, request.assets);
    const CompressionSetting setting{!o.noCompress && o.level > 0, o.level > 0 ? o.level : MAX_COMPRESSION_LEVEL};
    if (!setting.enabled)
        std::cerr << text::STORED_BLOCKS_WARNING << '\n';
    request.compression = [setting] { return setting; };
    request.jobs = o.jobs;
    // Every further disc carries its own code in its disc tag; one whose
    // disc gives none shares the package's.
    for (std::size_t i = 1; i < discs.size(); ++i) {
        const ProbeResult own = probeDisc(*discs[i].disc);
        const std::string code = own.gameCode && !o.noAuto ? *own.gameCode : request.gameCode;
        if (!isValidGameCode(code)) {
            std::cerr << gameCodeRefusalText() << '\n'
                      << images[i].string() << ": disc " << i + 1 << " \"" << code << "\"\n";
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
    std::cout << buildSuccessText(folderForDisplay(outcome.value().outputFolder)) << '\n';
    if (!request.blobs)
        std::cerr << text::NO_BASE_HINT << '\n';
    return EXIT_OK;
}

} // namespace

Command addBuildCommand(CLI::App &app)
{
    auto options = std::make_shared<BuildOptions>();
    CLI::App *cmd =
        app.add_subcommand("build", "Build EBOOT.PBP and keys.bin from a disc image, cue sheet, CHD or ECM file");
    cmd->add_option("IMAGE", options->images,
                    "raw disc image (2,352-byte sectors, with its .ccd or .cue if any), a .cue sheet, a .chd (CD, "
                    "v5) or an .ecm file; up to five for a game of several discs, in order, or one .m3u playlist "
                    "listing them")
        ->required();
    cmd->add_option("-o,--output", options->output, "folder in which the game-code folder is made")
        ->type_name("DIR")
        ->capture_default_str();
    cmd->add_option("-t,--title", options->title, "game title (UTF-8); default: detected, else \"Playstation Game\"");
    cmd->add_option("-c,--code", options->code, "game code, e.g. SLES12345; default: detected, else SCUS94476");
    cmd->add_flag("--no-auto", options->noAuto, "do not detect title and code from the disc");
    CLI::Option *noCcd = cmd->add_flag("--no-ccd", options->noCcd, "ignore a .ccd or .cue file beside the image");
    cmd->add_option("--dat", options->dat,
                    "Logiqx XML DAT file: when the disc's tracks match a game in it, say so and take its name as "
                    "the title (unless -t)")
        ->type_name("FILE");
    cmd->add_option("--base", options->base,
                    "take DATA.PSP and KEYS.BIN from DIR for this build (a folder written by 'base import', or "
                    "an official game's folder with EBOOT.PBP and KEYS.BIN)")
        ->type_name("DIR");
    cmd->add_option("--ccd", options->ccd, "take the table of contents from this .ccd file")
        ->type_name("FILE")
        ->excludes(noCcd);
    cmd->add_option("-l,--level", options->level,
                    "compression level; 10-12 use a stronger, slower compressor for a smaller package; "
                    "0 stores every block uncompressed")
        ->check(CLI::Range(0, MAX_STRONG_COMPRESSION_LEVEL))
        ->capture_default_str();
    cmd->add_flag("--no-compress", options->noCompress, "store every block uncompressed");
    cmd->add_flag("--force", options->force,
                  "build from a file that does not look like a PS1 disc image (no ISO 9660 volume, "
                  "2,048-byte sectors, empty)");
    cmd->add_option("-j,--jobs", options->jobs, "deflating threads (default: one per hardware thread)")
        ->check(CLI::Range(1u, 256u));
    addAssetOptions(*cmd, options->assets);
    cmd->add_flag("-q,--quiet", options->quiet, "no progress bar");
    return {cmd, [options] { return runBuild(*options); }};
}

} // namespace ebf::cli
