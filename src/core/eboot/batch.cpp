#include "eboot/batch.h"

#include "common/file_names.h"
#include "disc/cue_disc.h"
#include "disc/playlist.h"

#include <algorithm>
#include <set>

namespace ebf {

namespace {

bool isGameFile(const std::filesystem::path &path)
{
    static const std::set<std::string> EXTENSIONS{".bin", ".img", ".iso", ".cue", ".chd", ".ecm", ".m3u"};
    return EXTENSIONS.contains(lowerExtension(path));
}

/// The game files of one folder, without those a cue sheet or playlist of
/// the folder takes in.
std::vector<std::filesystem::path> gamesInFolder(const std::filesystem::path &folder,
                                                 std::vector<std::filesystem::path> &subfolders)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_directory(kind))
            subfolders.push_back(it->path());
        else if (it->is_regular_file(kind) && isGameFile(it->path()))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::sort(subfolders.begin(), subfolders.end());

    std::set<std::filesystem::path> taken;
    for (const auto &file : files) {
        if (lowerExtension(file) != ".m3u")
            continue;
        if (auto listed = readPlaylist(file, MAX_DISCS)) {
            for (const auto &disc : listed.value())
                taken.insert(std::filesystem::weakly_canonical(disc, ec));
        }
    }
    std::vector<std::filesystem::path> games;
    for (const auto &file : files) {
        if (taken.contains(std::filesystem::weakly_canonical(file, ec)))
            continue;
        const std::string ext = lowerExtension(file);
        // An image a cue sheet describes is that cue sheet's game (an ECM
        // file too, under the name of the file it stands for).
        if (ext == ".bin" || ext == ".img" || ext == ".iso" || ext == ".ecm") {
            const CueSheetsNaming naming = findCueSheetsNaming(file);
            if (naming.describing || naming.setOf)
                continue;
        }
        games.push_back(file);
    }
    return games;
}

} // namespace

std::vector<std::filesystem::path> findGameFiles(const std::vector<std::filesystem::path> &inputs, bool recursive)
{
    std::vector<std::filesystem::path> games;
    for (const auto &input : inputs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(input, ec)) {
            games.push_back(input);
            continue;
        }
        std::vector<std::filesystem::path> pending{input};
        while (!pending.empty()) {
            const std::filesystem::path folder = pending.front();
            pending.erase(pending.begin());
            std::vector<std::filesystem::path> subfolders;
            for (auto &game : gamesInFolder(folder, subfolders))
                games.push_back(std::move(game));
            if (recursive)
                pending.insert(pending.begin(), subfolders.begin(), subfolders.end());
        }
    }
    return games;
}

BatchGame describeGame(const std::filesystem::path &input)
{
    BatchGame game;
    game.input = input;
    game.title = DEFAULT_TITLE;
    NullProgress silent;
    auto plan = planBuild({input}, BuildOverrides{}, silent);
    if (!plan) {
        game.problem = plan.error();
        return game;
    }
    for (const PlannedDisc &disc : plan.value().discs)
        game.discs.push_back(disc.input);
    game.title = plan.value().title;
    game.gameCode = plan.value().gameCode;
    game.codeSource = plan.value().codeSource;
    game.notices = plan.value().notices;
    return game;
}

std::vector<BatchGame> listGames(const std::vector<std::filesystem::path> &inputs, bool recursive,
                                 ProgressSink &progress)
{
    const std::vector<std::filesystem::path> files = findGameFiles(inputs, recursive);
    progress.setRange(files.size());
    std::vector<BatchGame> games;
    for (const auto &file : files) {
        if (progress.cancelled())
            break;
        games.push_back(describeGame(file));
        progress.setPosition(games.size());
    }
    return games;
}

std::vector<std::optional<std::size_t>> repeatedCodes(const std::vector<BatchGame> &games)
{
    std::vector<std::optional<std::size_t>> repeats(games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (games[i].problem || games[i].gameCode.empty())
            continue;
        for (std::size_t j = 0; j < i; ++j) {
            if (!games[j].problem && games[j].gameCode == games[i].gameCode && !repeats[j]) {
                repeats[i] = j;
                break;
            }
        }
    }
    return repeats;
}

namespace {

Result<BuildOutcome> buildBatchGame(const BatchGame &game, const BatchSettings &settings, ProgressSink &progress)
{
    if (game.problem)
        return *game.problem;
    // The title and code shown (and perhaps edited) are the user's word.
    BuildOverrides overrides;
    overrides.title = game.title;
    overrides.gameCode = game.gameCode;
    NullProgress silent;
    auto plan = planBuild({game.input}, overrides, silent);
    if (!plan)
        return plan.error();
    BuildRequest request = plan.value().request();
    request.outputBase = settings.outputBase;
    request.assets = AssetSlots::defaults();
    request.compression = [setting = settings.compression] { return setting; };
    request.jobs = settings.jobs;
    request.blobs = settings.blobs;
    request.replaceExisting = settings.replaceExisting;
    return buildEboot(request, progress);
}

} // namespace

std::vector<BatchGameOutcome> runBatch(const std::vector<BatchGame> &games, const BatchSettings &settings,
                                       ProgressSink &progress, const BatchObserver &observer)
{
    std::vector<BatchGameOutcome> outcomes(games.size());
    const auto repeats = repeatedCodes(games);
    for (std::size_t n = 0; n < games.size() && !progress.cancelled(); ++n) {
        if (observer.starting)
            observer.starting(n);
        BatchGameOutcome &outcome = outcomes[n];
        if (repeats[n]) {
            outcome.kind = BatchGameOutcome::Kind::Skipped;
            outcome.sameCodeAs = repeats[n];
        } else if (auto built = buildBatchGame(games[n], settings, progress)) {
            outcome.kind = BatchGameOutcome::Kind::Built;
            outcome.keysFile = built.value().keysFile;
            std::error_code ec;
            outcome.packageSize = std::filesystem::file_size(built.value().package, ec);
        } else if (built.error().code == ErrorCode::Cancelled) {
            break;
        } else {
            outcome.kind = BatchGameOutcome::Kind::Failed;
            outcome.error = built.error();
        }
        if (observer.finished)
            observer.finished(n, outcome);
    }
    return outcomes;
}

} // namespace ebf
