#include "asset_options.h"
#include "base_command.h"
#include "batch_wording.h"
#include "catalog.h"
#include "cli_texts.h"
#include "command.h"
#include "common/file_names.h"
#include "eboot/output_folder.h"
#include "exit_codes.h"
#include "failure.h"
#include "layout_option.h"
#include "plan_report.h"
#include "terminal_progress.h"

#include "disc/libcrypt.h"
#include "plan/batch.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

struct BatchOptions {
    std::vector<std::string> inputs;
    std::string output;
    bool recursive = false;
    std::optional<std::string> base;
    CompressionOptions compression;
    bool json = false;
    bool quiet = false;
    bool force = false;
    OutputLayout layout = OutputLayout::PspFolders;
};

using Kind = BatchGameOutcome::Kind;

/// Characters a terminal gives `text`: CJK ideographs and full-width forms
/// take two columns.
std::size_t columns(const std::string &text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        width += length >= 3 ? 2 : 1;
        i += length;
    }
    return width;
}

std::string padded(const std::string &text, std::size_t width)
{
    const std::size_t used = columns(text);
    return text + std::string(used < width ? width - used : 0, ' ');
}

/// The LibCrypt keys of a game's discs for programs: a key's hex digits,
/// null for a disc without one.
nlohmann::ordered_json libCryptJson(const BatchGame &game)
{
    nlohmann::ordered_json keys = nlohmann::ordered_json::array();
    for (std::uint16_t key : game.libCryptKeys())
        keys.push_back(key != 0 ? nlohmann::ordered_json(libCryptKeyText(key)) : nlohmann::ordered_json(nullptr));
    return keys;
}

/// Why a game ended as it did, in the chosen language; empty when its
/// result says all.
std::string detailOf(const std::vector<BatchGame> &games, std::size_t n, const BatchGameOutcome &outcome)
{
    if (outcome.kind == Kind::Failed)
        return batchFailureCell(*outcome.error, games[n].input, errorText(*outcome.error), language());
    const bool defaultCode = games[n].codeSource() == ValueSource::Default;
    const std::filesystem::path earlier =
        outcome.sameCodeAs ? games[*outcome.sameCodeAs].input : std::filesystem::path();
    std::string joined;
    for (const std::string &d : batchOutcomeDetails(outcome, defaultCode, earlier, language()))
        joined += (joined.empty() ? "" : "; ") + d;
    if (outcome.kind == Kind::Skipped && defaultCode)
        joined += "; " + tr("give it with -c in build");
    return joined;
}

void printTable(const std::vector<BatchGame> &games, const std::vector<BatchGameOutcome> &outcomes)
{
    std::vector<std::vector<std::string>> cells{
        {tr("input"), tr("code"), tr("title"), "LibCrypt", tr("size"), tr("result")}};
    for (std::size_t n = 0; n < games.size(); ++n) {
        const BatchGame &game = games[n];
        const BatchGameOutcome &outcome = outcomes[n];
        const std::string detail = detailOf(games, n, outcome);
        cells.push_back({utf8Name(game.input), game.gameCode.empty() ? "-" : game.gameCode, game.title,
                         batchLibCryptCell(game.libCryptKeys()),
                         outcome.kind == Kind::Built ? std::to_string(outcome.packageSize) : "-",
                         detail.empty() ? batchResultWords(outcome.kind, language())
                                        : batchResultWords(outcome.kind, language()) + ": " + detail});
    }
    std::vector<std::size_t> widths(cells.front().size(), 0);
    for (const auto &line : cells)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], columns(line[c]));
    for (const auto &line : cells) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c)
            text += c + 1 < line.size() ? padded(line[c], widths[c]) + "  " : line[c];
        std::cout << text << '\n';
    }
}

void printJson(const std::vector<BatchGame> &games, const std::vector<BatchGameOutcome> &outcomes)
{
    // Programs read the JSON: it stays in English whatever the user reads.
    ScopedLanguage english(Language::English);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t n = 0; n < games.size(); ++n) {
        const BatchGame &game = games[n];
        const BatchGameOutcome &outcome = outcomes[n];
        list.push_back({{"input", utf8Name(game.input)},
                        {"code", game.gameCode.empty() ? nullptr : nlohmann::ordered_json(game.gameCode)},
                        {"title", game.title},
                        {"size", outcome.kind == Kind::Built ? nlohmann::ordered_json(outcome.packageSize) : nullptr},
                        {"codeFrom", game.codeSource() == ValueSource::Default ? "default" : "disc"},
                        {"libCrypt", libCryptJson(game)},
                        {"result", batchResultKey(outcome.kind)},
                        {"rawBlocks", outcome.rawBlocks},
                        {"detail", detailOf(games, n, outcome)}});
        if (outcome.error)
            list.back()["error"] = errorJson(*outcome.error);
    }
    std::cout << list.dump(2) << '\n';
}

int runBatch(const BatchOptions &o)
{
    const std::vector<std::filesystem::path> inputs = pathsFromUtf8(o.inputs);
    // A level the chosen encoder lacks is a wrong option, like one outside 0 to 12.
    if (Status st = o.compression.check(); !st) {
        reportFailure(st.error());
        return EXIT_USAGE;
    }
    const FoundGames found = findGameFiles(inputs, o.recursive);
    const auto &files = found.files;
    for (const Error &unreadable : found.unreadable)
        std::cerr << errorText(unreadable) << '\n';
    if (files.empty()) {
        std::cerr << tr("No games found (disc images, cue sheets, CHD, ECM or playlists).") << '\n';
        return EXIT_FAILED;
    }
    auto blobs = blobsForBuild(o.base);
    if (!blobs)
        return reportBaseFailure(blobs.error(), o.base);
    BuildSettings settings;
    settings.outputBase = packageBaseFor(pathFromUtf8(o.output), o.layout);
    settings.compression = o.compression.setting();
    settings.jobs = o.compression.jobs;
    settings.blobs = std::move(blobs).value();
    settings.replaceExisting = o.force;
    settings.layout = o.layout;
    settings.assets = AssetSlots::defaults(pictureLanguage());

    NullProgress listing;
    const std::vector<BatchGame> games = describeGames(files, listing);

    installInterruptHandler();
    TerminalProgress progress(o.quiet || o.json);
    BatchObserver observer;
    observer.starting = [&](std::size_t n) {
        const BatchGame &game = games[n];
        std::cerr << trf("[{1}/{2}] {3}: {4} ({5})",
                         {std::to_string(n + 1), std::to_string(games.size()), utf8Name(game.input), game.title,
                          game.gameCode.empty() ? "-" : game.gameCode})
                  << '\n';
        for (const PlanNotice &notice : game.notices())
            std::cerr << "  " << planNoticeText(notice) << '\n';
    };
    observer.finished = [&](std::size_t n, const BatchGameOutcome &outcome) {
        // Each game's bar ends on its own line, before what is said of it.
        progress.finish();
        if (outcome.kind == Kind::Skipped)
            std::cerr << "  " << detailOf(games, n, outcome) << '\n';
        else if (outcome.kind == Kind::Failed)
            std::cerr << "  " << errorText(*outcome.error) << '\n';
    };
    const auto outcomes = runBatch(games, settings, progress, observer);
    progress.finish();
    if (o.json)
        printJson(games, outcomes);
    else
        printTable(games, outcomes);
    // The hint is about packages made: none, none to say it of.
    const bool anyBuilt = std::any_of(outcomes.begin(), outcomes.end(),
                                      [](const BatchGameOutcome &outcome) { return outcome.kind == Kind::Built; });
    if (!settings.blobs && !o.json && anyBuilt)
        std::cerr << noBaseHint() << '\n';
    if (interrupted())
        return EXIT_INTERRUPTED;
    const bool allBuilt = std::all_of(outcomes.begin(), outcomes.end(),
                                      [](const BatchGameOutcome &outcome) { return outcome.kind == Kind::Built; });
    return allBuilt ? EXIT_OK : EXIT_FAILED;
}

} // namespace

Command addBatchCommand(CLI::App &app)
{
    auto options = std::make_shared<BatchOptions>();
    CLI::App *cmd = app.add_subcommand("batch", tr("Build a package for each of many games, one after another"));
    cmd->add_option("INPUT", options->inputs,
                    tr("disc images, cue sheets, CHD or ECM files, playlists (one game of several discs each), or "
                       "folders holding them"))
        ->required();
    cmd->add_option("-o,--output", options->output, tr("folder in which each game's code folder is made"))
        ->type_name("DIR")
        ->required();
    cmd->add_flag("-r,--recursive", options->recursive, tr("take the games in subfolders too"));
    addBaseOption(*cmd, options->base);
    addCompressionOptions(*cmd, options->compression);
    cmd->add_flag("--json", options->json, tr("print the table as JSON"));
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    cmd->add_flag("--force", options->force,
                  tr("replace a package already in a game's folder (the keys.bin there is kept)"));
    addLayoutOption(*cmd, options->layout);
    return {cmd, [options] { return runBatch(*options); }};
}

} // namespace ebf::cli
