#include "command.h"
#include "exit_codes.h"

#include "catalog.h"
#include "cli_texts.h"
#include "disc/disc_probe.h"
#include "disc/open_disc.h"
#include "failure.h"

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

const char *trackTypeName(TrackType type)
{
    return type == TrackType::Audio ? "audio" : "data";
}

int runProbe(const ProbeOptions &o)
{
    // The probe reports what it finds, so any bytes are read; a control
    // file that does not fit is shown, and the image is read without it.
    DiscOpenOptions options;
    options.acceptAnyBytes = true;
    auto opened = openDisc(o.image, options);
    std::optional<Error> ccdError;
    if (!opened && opened.error().code == ErrorCode::BadControlFile) {
        ccdError = opened.error();
        options.ignoreControlFile = true;
        opened = openDisc(o.image, options);
    }
    if (!opened)
        return reportFailure(opened.error());
    const DiscImage &disc = *opened.value().disc;
    const ProbeResult probe = probeDisc(disc);
    const auto &ccd = opened.value().controlFile;

    if (o.json) {
        nlohmann::ordered_json j;
        j["title"] = probe.title ? nlohmann::ordered_json(*probe.title) : nullptr;
        j["gameCode"] = probe.gameCode ? nlohmann::ordered_json(*probe.gameCode) : nullptr;
        j["sectorSize"] = probe.cookedSectors ? 2048 : 2352;
        j["sectors"] = disc.sectorCount();
        j["ccd"] = ccd ? nlohmann::ordered_json(ccd->string()) : nullptr;
        const auto &cue = opened.value().cueSheet;
        j["cue"] = cue ? nlohmann::ordered_json(cue->string()) : nullptr;
        if (ccdError)
            j["ccdError"] = ccdError->message;
        j["tracks"] = nlohmann::ordered_json::array();
        for (const DiscTrack &t : disc.tracks())
            j["tracks"].push_back(
                {{"number", t.number}, {"type", trackTypeName(t.type)}, {"start", t.start}, {"pregap", t.pregap}});
        std::cout << j.dump(2) << '\n';
        return EXIT_OK;
    }
    std::cout << trf("Title:   {1}", {probe.title.value_or(tr("(not found)"))}) << '\n';
    std::cout << trf("Code:    {1}", {probe.gameCode.value_or(tr("(not found)"))}) << '\n';
    std::cout << trf("Sectors: {1} of {2} bytes",
                     {std::to_string(disc.sectorCount()), probe.cookedSectors ? "2048" : "2352"})
              << '\n';
    if (ccdError)
        std::cout << "CCD:     " << errorText(*ccdError) << '\n';
    else if (ccd)
        std::cout << "CCD:     " << ccd->string() << '\n';
    else
        std::cout << "CCD:     " << tr("(none)") << '\n';
    if (opened.value().cueSheet)
        std::cout << "CUE:     " << opened.value().cueSheet->string() << '\n';
    std::cout << trf("Tracks:  {1}", {std::to_string(disc.tracks().size())}) << '\n';
    for (const DiscTrack &t : disc.tracks())
        std::cout << trf("  {1}: {2}, sector {3}",
                         {std::to_string(t.number), t.type == TrackType::Audio ? tr("audio") : tr("data"),
                          std::to_string(t.start)})
                  << '\n';
    return EXIT_OK;
}

} // namespace

Command addProbeCommand(CLI::App &app)
{
    auto options = std::make_shared<ProbeOptions>();
    CLI::App *cmd = app.add_subcommand("probe", tr("Show the title and game code a disc image gives"));
    cmd->add_option("IMAGE", options->image, tr("raw disc image (with its .ccd or .cue), cue sheet, .chd or .ecm file"))
        ->required();
    cmd->add_flag("--json", options->json, tr("print one JSON object"));
    return {cmd, [options] { return runProbe(*options); }};
}

} // namespace ebf::cli
