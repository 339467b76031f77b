#include "asset_options.h"
#include "command.h"
#include "exit_codes.h"
#include "terminal_progress.h"

#include "common/messages.h"
#include "eboot/build_eboot.h"
#include "eboot/output_folder.h"
#include "formats/block_codec.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

struct BuildOptions {
    std::string image;
    std::string output = ".";
    std::string title = "Playstation Game";
    std::string code = "SCUS94476";
    int level = MAX_COMPRESSION_LEVEL;
    bool noCompress = false;
    bool quiet = false;
    AssetOptions assets;
};

int runBuild(const BuildOptions &o)
{
    BuildRequest request;
    request.source = o.image;
    request.outputBase = o.output;
    request.title = o.title;
    request.gameCode = o.code;
    if (Status st = applyAssetOptions(o.assets, request.assets); !st) {
        std::cerr << errorText(st.error()) << '\n';
        return EXIT_FAILED;
    }
    const CompressionSetting setting{!o.noCompress, o.level};
    request.compression = [setting] { return setting; };

    installInterruptHandler();
    TerminalProgress progress(o.quiet);
    auto outcome = buildEboot(request, progress);
    progress.finish();
    if (!outcome) {
        std::cerr << errorText(outcome.error()) << '\n';
        return outcome.error().code == ErrorCode::Cancelled ? EXIT_INTERRUPTED : EXIT_FAILED;
    }
    if (!outcome.value().keysWritten)
        std::cerr << outcome.value().keys.string() << ": keys.bin 未能写入\n";
    std::cout << buildSuccessText(folderForDisplay(outcome.value().outputFolder)) << '\n';
    return EXIT_OK;
}

} // namespace

Command addBuildCommand(CLI::App &app)
{
    auto options = std::make_shared<BuildOptions>();
    CLI::App *cmd = app.add_subcommand("build", "Build EBOOT.PBP and keys.bin from a raw disc image");
    cmd->add_option("IMAGE", options->image, "raw disc image (2,352-byte sectors)")->required();
    cmd->add_option("-o,--output", options->output, "folder in which the game-code folder is made")
        ->type_name("DIR")
        ->capture_default_str();
    cmd->add_option("-t,--title", options->title, "game title (UTF-8)")->capture_default_str();
    cmd->add_option("-c,--code", options->code, "game code, e.g. SLES12345")->capture_default_str();
    cmd->add_option("-l,--level", options->level, "compression level")
        ->check(CLI::Range(MIN_COMPRESSION_LEVEL, MAX_COMPRESSION_LEVEL))
        ->capture_default_str();
    cmd->add_flag("--no-compress", options->noCompress, "store every block uncompressed");
    addAssetOptions(*cmd, options->assets);
    cmd->add_flag("-q,--quiet", options->quiet, "no progress bar");
    return {cmd, [options] { return runBuild(*options); }};
}

} // namespace ebf::cli
