#include "command.h"
#include "exit_codes.h"
#include "failure.h"
#include "terminal_progress.h"

#include "common/messages.h"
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
    unsigned jobs = 0;
    bool quiet = false;
};

int runExtract(const ExtractOptions &o)
{
    auto loaded = loadEboot(o.package);
    if (!loaded)
        return reportFailure(loaded.error());
    warnAboutPictures(loaded.value());
    const std::filesystem::path assetsFolder =
        o.assetsDir ? std::filesystem::path(*o.assetsDir) : std::filesystem::absolute(o.package).parent_path();

    // Every destination is checked before anything is written, so a refusal
    // leaves the disk as it was.
    if (Status st = checkExtractionTargets(loaded.value(), loaded.value().assets, o.image, assetsFolder, o.force); !st)
        return reportFailure(st.error());
    // A missing asset folder is made, as a build makes its output folder.
    if (o.assetsDir) {
        std::error_code ec;
        std::filesystem::create_directories(assetsFolder, ec);
        if (ec || !std::filesystem::is_directory(assetsFolder))
            return reportFailure(Error{ErrorCode::WriteFailed, assetsFolder.string() + ": " + ec.message()});
    }

    installInterruptHandler();
    TerminalProgress progress(o.quiet);
    auto outcome = extractDiscImage(loaded.value(), loaded.value().assets, o.image, assetsFolder, progress, o.jobs);
    progress.finish();
    if (!outcome)
        return reportFailure(outcome.error());
    for (const AssetWriteFailure &failure : outcome.value().assetFailures)
        std::cerr << text::CANNOT_WRITE_ASSET << failure.path.string() << " (" << failure.reason << ")\n";
    std::cout << text::EXTRACT_SUCCESS << '\n';
    return outcome.value().assetFailures.empty() ? EXIT_OK : EXIT_FAILED;
}

} // namespace

Command addExtractCommand(CLI::App &app)
{
    auto options = std::make_shared<ExtractOptions>();
    CLI::App *cmd = app.add_subcommand("extract", "Write the disc image and the assets out of an EBOOT.PBP");
    cmd->add_option("EBOOT", options->package, "the package")->required();
    cmd->add_option("-o,--output", options->image, "the disc image to write")->type_name("IMAGE")->required();
    cmd->add_option("--assets-dir", options->assetsDir,
                    "folder for the asset files, made when missing (default: beside the package)")
        ->type_name("DIR");
    cmd->add_flag("--force", options->force, "replace existing files (never the package itself)");
    cmd->add_option("-j,--jobs", options->jobs, "inflating threads (default: one per hardware thread)")
        ->check(CLI::Range(1u, 256u));
    cmd->add_flag("-q,--quiet", options->quiet, "no progress bar");
    return {cmd, [options] { return runExtract(*options); }};
}

} // namespace ebf::cli
