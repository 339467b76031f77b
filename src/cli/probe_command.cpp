#include "command.h"
#include "common/file_names.h"
#include "exit_codes.h"

#include "catalog.h"
#include "cli_texts.h"
#include "failure.h"
#include "libcrypt_texts.h"
#include "plan/build_plan.h"
#include "plan_report.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

struct ProbeOptions {
    std::vector<std::string> inputs;
    bool json = false;
    bool force = false;
    std::vector<std::string> libCryptKeys; ///< one per disc, in order
};

const char *trackTypeName(TrackType type)
{
    return type == TrackType::Audio ? "audio" : "data";
}

/// Where a value came from, as JSON names it.
const char *sourceKey(ValueSource source)
{
    switch (source) {
    case ValueSource::Disc:
        return "disc";
    case ValueSource::Dat:
        return "dat";
    case ValueSource::Option:
        return "option";
    case ValueSource::Default:
        break;
    case ValueSource::Game:
        return "game";
    }
    return "default";
}

std::string sourceText(ValueSource source)
{
    switch (source) {
    case ValueSource::Disc:
        return tr("(from the disc)");
    case ValueSource::Dat:
        return tr("(from the DAT)");
    case ValueSource::Option:
        return {};
    case ValueSource::Default:
        break;
    case ValueSource::Game:
        return tr("(the game's)");
    }
    return tr("(default)");
}

nlohmann::ordered_json pathOrNull(const std::optional<std::filesystem::path> &path)
{
    return path ? nlohmann::ordered_json(utf8Name(*path)) : nullptr;
}

/// Adds what `planned` is to `j`; the input's path only with `withInput`.
void addDiscFields(nlohmann::ordered_json &j, const PlannedDisc &planned, bool withInput)
{
    const DiscImage &disc = *planned.opened.disc;
    if (withInput)
        j["input"] = utf8Name(planned.input);
    j["gameCode"] = planned.gameCode;
    j["codeFrom"] = sourceKey(planned.codeSource);
    j["sectorSize"] = planned.probe.cookedSectors ? 2048u : RAW_SECTOR_SIZE;
    j["sectors"] = disc.sectorCount();
    j["ccd"] = pathOrNull(planned.opened.controlFile);
    j["cue"] = pathOrNull(planned.opened.cueSheet);
    j["tracks"] = nlohmann::ordered_json::array();
    for (const DiscTrack &t : disc.tracks())
        j["tracks"].push_back(
            {{"number", t.number}, {"type", trackTypeName(t.type)}, {"start", t.start}, {"pregap", t.pregap}});
    const LibCrypt &lc = planned.libCrypt;
    j["libCrypt"] = {{"key", lc.present() ? nlohmann::ordered_json(libCryptKeyHex(lc.key)) : nullptr},
                     {"from", libCryptSourceKey(lc.source)},
                     {"file", lc.file.empty() ? nullptr : nlohmann::ordered_json(utf8Name(lc.file))}};
}

void printJson(const BuildPlan &plan)
{
    nlohmann::ordered_json j;
    j["title"] = plan.title;
    j["titleFrom"] = sourceKey(plan.titleSource);
    // The first disc's fields at the top, as for a game of one disc.
    addDiscFields(j, plan.discs.front(), false);
    j["gameCode"] = plan.gameCode;
    j["codeFrom"] = sourceKey(plan.codeSource);
    j["playlist"] = pathOrNull(plan.playlist);
    j["discs"] = nlohmann::ordered_json::array();
    for (const PlannedDisc &disc : plan.discs) {
        nlohmann::ordered_json one;
        addDiscFields(one, disc, true);
        j["discs"].push_back(std::move(one));
    }
    std::cout << j.dump(2) << '\n';
}

void printDisc(const PlannedDisc &planned)
{
    const DiscImage &disc = *planned.opened.disc;
    std::cout << trf("Sectors: {1} of {2} bytes",
                     {std::to_string(disc.sectorCount()), planned.probe.cookedSectors ? "2048" : "2352"})
              << '\n';
    const auto &ccd = planned.opened.controlFile;
    std::cout << "CCD:     " << (ccd ? utf8Name(*ccd) : tr("(none)")) << '\n';
    if (planned.opened.cueSheet)
        std::cout << "CUE:     " << utf8Name(*planned.opened.cueSheet) << '\n';
    std::cout << trf("Tracks:  {1}", {std::to_string(disc.tracks().size())}) << '\n';
    for (const DiscTrack &t : disc.tracks())
        std::cout << trf("  {1}: {2}, sector {3}",
                         {std::to_string(t.number), t.type == TrackType::Audio ? tr("audio") : tr("data"),
                          std::to_string(t.start)})
                  << '\n';
    std::cout << libCryptWords(planned.libCrypt, 1, 1, language()) << '\n';
}

int runProbe(const ProbeOptions &o)
{
    // The same plan a build makes: what build refuses, probe refuses.
    BuildOverrides overrides;
    if (o.force)
        overrides.acceptEverything();
    overrides.libCryptKeys = libCryptKeysOf(o.libCryptKeys);
    NullProgress silent;
    auto plan = planBuild(pathsFromUtf8(o.inputs), overrides, silent);
    if (!plan) {
        // A script reads what failed from the object, not from a silence.
        if (o.json)
            reportFailureAsJson(plan.error());
        return o.json ? planFailureStatus(plan.error()) : reportPlanFailure(plan.error());
    }
    printPlanNotices(plan.value());
    if (o.json) {
        printJson(plan.value());
        return EXIT_OK;
    }
    const BuildPlan &p = plan.value();
    const auto withSource = [](const std::string &value, ValueSource source) {
        const std::string from = sourceText(source);
        return from.empty() ? value : value + ' ' + from;
    };
    std::cout << trf("Title:   {1}", {withSource(p.title, p.titleSource)}) << '\n';
    std::cout << trf("Code:    {1}", {withSource(p.gameCode, p.codeSource)}) << '\n';
    if (p.discs.size() == 1 && !p.playlist) {
        printDisc(p.discs.front());
        return EXIT_OK;
    }
    for (const PlannedDisc &disc : p.discs) {
        std::cout << trf("Disc {1}: {2}", {std::to_string(disc.number), utf8Name(disc.input)}) << '\n';
        std::cout << trf("Code:    {1}", {withSource(disc.gameCode, disc.codeSource)}) << '\n';
        printDisc(disc);
    }
    return EXIT_OK;
}

} // namespace

Command addProbeCommand(CLI::App &app)
{
    auto options = std::make_shared<ProbeOptions>();
    CLI::App *cmd = app.add_subcommand("probe", tr("Show the title and game code a disc image gives"));
    cmd->add_option("IMAGE", options->inputs,
                    tr("raw disc image (with its .ccd or .cue), cue sheet, .chd or .ecm file; the discs of a game in "
                       "order, or its .m3u playlist"))
        ->required();
    cmd->add_flag("--json", options->json, tr("print one JSON object"));
    addLibCryptKeyOption(*cmd, options->libCryptKeys);
    cmd->add_flag("--force", options->force,
                  tr("read a file that does not look like a PS1 disc image, as build --force "
                     "does"));
    return {cmd, [options] { return runProbe(*options); }};
}

} // namespace ebf::cli
