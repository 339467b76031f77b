#include "base_command.h"
#include "catalog.h"
#include "cli_texts.h"
#include "command.h"
#include "exit_codes.h"
#include "failure.h"
#include "terminal_progress.h"

#include "eboot/batch.h"
#include "formats/block_codec.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

struct BatchOptions {
    std::vector<std::string> inputs;
    std::string output;
    bool recursive = false;
    std::optional<std::string> base;
    int level = MAX_COMPRESSION_LEVEL;
    bool noCompress = false;
    unsigned jobs = 0;
    bool json = false;
    bool quiet = false;
};

enum class Outcome { Built, Failed, Skipped, Stopped };

struct Row {
    BatchGame game;
    Outcome outcome = Outcome::Stopped;
    std::uint64_t size = 0;
    std::string detail;        ///< why it failed or was skipped
    std::string englishDetail; ///< the same for the JSON, which programs read
};

const char *outcomeKey(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Built:
        return "built";
    case Outcome::Failed:
        return "failed";
    case Outcome::Skipped:
        return "skipped";
    case Outcome::Stopped:
        break;
    }
    return "not built";
}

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

/// The first line of a text: the headline of an error, without its context.
std::string firstLine(const std::string &text)
{
    return text.substr(0, text.find('\n'));
}

/// What `say` says in English, whatever the user reads.
std::string inEnglish(const std::function<std::string()> &say)
{
    ScopedLanguage english(Language::English);
    return say();
}

void printTable(const std::vector<Row> &rows)
{
    std::vector<std::vector<std::string>> cells{{tr("input"), tr("code"), tr("title"), tr("size"), tr("result")}};
    for (const Row &row : rows)
        cells.push_back(
            {row.game.input.string(), row.game.gameCode.empty() ? "-" : row.game.gameCode, row.game.title,
             row.outcome == Outcome::Built ? std::to_string(row.size) : "-",
             row.detail.empty() ? tr(outcomeKey(row.outcome)) : tr(outcomeKey(row.outcome)) + ": " + row.detail});
    std::vector<std::size_t> widths(5, 0);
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

void printJson(const std::vector<Row> &rows)
{
    nlohmann::ordered_json games = nlohmann::ordered_json::array();
    for (const Row &row : rows)
        games.push_back({{"input", row.game.input.string()},
                         {"code", row.game.gameCode.empty() ? nullptr : nlohmann::ordered_json(row.game.gameCode)},
                         {"title", row.game.title},
                         {"size", row.outcome == Outcome::Built ? nlohmann::ordered_json(row.size) : nullptr},
                         {"result", outcomeKey(row.outcome)},
                         {"detail", row.englishDetail}});
    std::cout << games.dump(2) << '\n';
}

int runBatch(const BatchOptions &o)
{
    const std::vector<std::filesystem::path> inputs(o.inputs.begin(), o.inputs.end());
    const auto files = findGameFiles(inputs, o.recursive);
    if (files.empty()) {
        std::cerr << tr("No games found (disc images, cue sheets, CHD, ECM or playlists).") << '\n';
        return EXIT_FAILED;
    }
    auto blobs = blobsForBuild(o.base);
    if (!blobs)
        return reportBaseFailure(blobs.error());
    BatchSettings settings;
    settings.outputBase = o.output;
    settings.compression = {!o.noCompress && o.level > 0, o.level > 0 ? o.level : MAX_COMPRESSION_LEVEL};
    settings.jobs = o.jobs;
    settings.blobs = std::move(blobs).value();

    std::vector<Row> rows;
    for (const auto &file : files)
        rows.push_back(Row{describeGame(file), Outcome::Stopped, 0, {}, {}});
    std::vector<BatchGame> games;
    for (const Row &row : rows)
        games.push_back(row.game);
    const auto repeats = repeatedCodes(games);

    installInterruptHandler();
    const std::string total = std::to_string(rows.size());
    for (std::size_t i = 0; i < rows.size() && !interrupted(); ++i) {
        Row &row = rows[i];
        std::cerr << trf("[{1}/{2}] {3}: {4} ({5})",
                         {std::to_string(i + 1), total, row.game.input.string(), row.game.title,
                          row.game.gameCode.empty() ? "-" : row.game.gameCode})
                  << '\n';
        if (repeats[i]) {
            row.outcome = Outcome::Skipped;
            const auto said = [&] { return trf("the same code as {1}", {rows[*repeats[i]].game.input.string()}); };
            row.detail = said();
            row.englishDetail = inEnglish(said);
            std::cerr << "  " << row.detail << '\n';
            continue;
        }
        TerminalProgress progress(o.quiet || o.json);
        auto built = buildBatchGame(row.game, settings, progress);
        progress.finish();
        if (built) {
            row.outcome = Outcome::Built;
            std::error_code ec;
            row.size = std::filesystem::file_size(built.value().package, ec);
            continue;
        }
        if (built.error().code == ErrorCode::Cancelled)
            break;
        row.outcome = Outcome::Failed;
        const auto said = [&] { return firstLine(errorText(built.error())); };
        row.detail = said();
        row.englishDetail = inEnglish(said);
        std::cerr << "  " << errorText(built.error()) << '\n';
    }
    if (o.json)
        printJson(rows);
    else
        printTable(rows);
    if (!settings.blobs && !o.json)
        std::cerr << noBaseHint() << '\n';
    if (interrupted())
        return EXIT_INTERRUPTED;
    const bool allBuilt =
        std::all_of(rows.begin(), rows.end(), [](const Row &row) { return row.outcome == Outcome::Built; });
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
    addCompressionOptions(*cmd, options->level, options->noCompress, options->jobs);
    cmd->add_flag("--json", options->json, tr("print the table as JSON"));
    cmd->add_flag("-q,--quiet", options->quiet, tr("no progress bar"));
    return {cmd, [options] { return runBatch(*options); }};
}

} // namespace ebf::cli
