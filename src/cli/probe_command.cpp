#include "command.h"
#include "exit_codes.h"

#include "common/messages.h"
#include "disc/ccd_import.h"
#include "disc/disc_probe.h"
#include "io/file.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

struct ProbeOptions {
    std::string image;
    bool json = false;
};

int runProbe(const ProbeOptions &o)
{
    if (!File::openRead(o.image)) {
        std::cerr << text::CANNOT_OPEN_FILE << '\n' << o.image << '\n';
        return EXIT_FAILED;
    }
    const ProbeResult probe = probeDiscImage(o.image);
    const auto ccd = findCcdFor(o.image);
    std::optional<Result<std::vector<TocEntry>>> toc;
    if (ccd)
        toc = importCcdToc(*ccd);

    if (o.json) {
        nlohmann::ordered_json j;
        j["title"] = probe.title ? nlohmann::ordered_json(*probe.title) : nullptr;
        j["gameCode"] = probe.gameCode ? nlohmann::ordered_json(*probe.gameCode) : nullptr;
        j["sectorSize"] = probe.cookedSectors ? 2048 : 2352;
        j["ccd"] = ccd ? nlohmann::ordered_json(ccd->string()) : nullptr;
        if (toc && toc->ok())
            j["tocEntries"] = toc->value().size();
        else if (toc)
            j["tocError"] = toc->error().message;
        std::cout << j.dump(2) << '\n';
        return EXIT_OK;
    }
    std::cout << "游戏标题: " << probe.title.value_or("(未找到)") << '\n';
    std::cout << "游戏ID:   " << probe.gameCode.value_or("(未找到)") << '\n';
    std::cout << "扇区:     " << (probe.cookedSectors ? 2048 : 2352) << " 字节\n";
    if (!ccd)
        std::cout << "CCD:      (无)\n";
    else if (toc->ok())
        std::cout << "CCD:      " << ccd->string() << ", " << toc->value().size() << " 个目录条目\n";
    else
        std::cout << "CCD:      " << ccd->string() << ": " << toc->error().message << '\n';
    return EXIT_OK;
}

} // namespace

Command addProbeCommand(CLI::App &app)
{
    auto options = std::make_shared<ProbeOptions>();
    CLI::App *cmd = app.add_subcommand("probe", "Show the title and game code a disc image gives");
    cmd->add_option("IMAGE", options->image, "raw disc image")->required();
    cmd->add_flag("--json", options->json, "print one JSON object");
    return {cmd, [options] { return runProbe(*options); }};
}

} // namespace ebf::cli
