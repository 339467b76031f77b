#include "plan/batch.h"

#include "common/file_names.h"
#include "disc/cue_disc.h"
#include "eboot/output_folder.h"
#include "game/playlist.h"

#include "io/file.h"

#include <algorithm>
#include <cassert>
#include <set>

namespace ebf {

namespace {

bool isGameFile(const std::filesystem::path &path)
{
    static const std::set<std::string> EXTENSIONS{".bin", ".img", ".iso", ".cue", ".chd", ".ecm", ".m3u"};
    // A package's keys.bin lies in many a folder of games and is no disc.
    return EXTENSIONS.contains(lowerExtension(path)) && lowerAscii(utf8Name(path.filename())) != "keys.bin";
}

/// Where the walk has been: a folder is known by its device and inode, so
/// one reached twice (a bind mount, the same folder given twice) is read once.
struct Visited {
    std::set<std::pair<std::uint64_t, std::uint64_t>> folders;
    bool firstVisit(const std::filesystem::path &folder)
    {
        const auto identity = identityAt(folder);
        if (!identity)
            return true; // reading it will say what is wrong
        return folders.insert({identity->device, identity->inode}).second;
    }
};

/// Lists `folder` into `files` (game files) and `subfolders`; a link to a
/// folder is never followed (a "." link, or a prefix linking "/", would
/// walk the same tree again and again). A folder that cannot be read is
/// an error.
Status listFolder(const std::filesystem::path &folder, std::vector<std::filesystem::path> &files,
                  std::vector<std::filesystem::path> &subfolders)
{
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        const auto status = it->symlink_status(kind);
        if (std::filesystem::is_directory(status))
            subfolders.push_back(it->path());
        else if (!std::filesystem::is_symlink(status) || !it->is_directory(kind)) {
            if (it->is_regular_file(kind) && isGameFile(it->path()))
                files.push_back(it->path());
        }
    }
    if (ec)
        return systemFailure(ErrorCode::CannotOpen, folder, ec.value());
    return {};
}

} // namespace

FoundGames findGameFiles(const std::vector<std::filesystem::path> &inputs, bool recursive)
{
    // The sheets and playlists of one folder look their files up there.
    const FolderListingScope listings;
    FoundGames found;
    std::vector<std::filesystem::path> files;
    Visited visited;
    for (const auto &input : inputs) {
        std::error_code ec;
        if (!std::filesystem::is_directory(input, ec)) {
            files.push_back(input);
            continue;
        }
        std::vector<std::filesystem::path> pending{input};
        while (!pending.empty()) {
            const std::filesystem::path folder = pending.back();
            pending.pop_back();
            if (!visited.firstVisit(folder))
                continue;
            std::vector<std::filesystem::path> here;
            std::vector<std::filesystem::path> subfolders;
            if (Status st = listFolder(folder, here, subfolders); !st)
                found.unreadable.push_back(st.error());
            std::sort(here.begin(), here.end());
            files.insert(files.end(), here.begin(), here.end());
            if (recursive) {
                // Deeper folders after this one's files, each in name order.
                std::sort(subfolders.rbegin(), subfolders.rend());
                pending.insert(pending.end(), subfolders.begin(), subfolders.end());
            }
        }
    }

    // Every cue sheet and playlist is read once; the files they take in
    // (tracks, ECM stand-ins, listed discs, in any folder of the walk) are
    // parts of their game, never games of their own.
    std::set<std::filesystem::path> taken;
    std::error_code ec;
    for (const auto &file : files) {
        const std::string ext = lowerExtension(file);
        if (ext == ".cue") {
            for (const auto &part : filesOfCueSheet(file))
                taken.insert(std::filesystem::weakly_canonical(part, ec));
        } else if (ext == ".m3u") {
            if (auto listed = readPlaylist(file, PSTITLE_MAX_DISCS)) {
                for (const auto &disc : listed.value())
                    taken.insert(std::filesystem::weakly_canonical(disc, ec));
            }
        }
    }
    std::set<std::filesystem::path> seen;
    for (const auto &file : files) {
        const auto canonical = std::filesystem::weakly_canonical(file, ec);
        if (taken.contains(canonical) || !seen.insert(canonical).second)
            continue;
        found.files.push_back(file);
    }
    return found;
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
    game.title = plan.value().title;
    game.gameCode = plan.value().gameCode;
    game.plan = std::move(plan).value();
    game.plan->closeDiscs();
    return game;
}

ValueSource BatchGame::codeSource() const
{
    return plan ? plan->codeSource : ValueSource::Default;
}

const std::vector<PlanNotice> &BatchGame::notices() const
{
    static const std::vector<PlanNotice> none;
    return plan ? plan->notices : none;
}

std::vector<std::uint16_t> BatchGame::libCryptKeys() const
{
    std::vector<std::uint16_t> keys;
    if (plan) {
        for (const PlannedDisc &disc : plan->discs)
            keys.push_back(disc.libCrypt.key);
    }
    return keys;
}

std::vector<BatchGame> describeGames(const std::vector<std::filesystem::path> &files, ProgressSink &progress)
{
    // Every game of a folder looks for its LibCrypt files and names there.
    const FolderListingScope listings;
    progress.setRange(files.size());
    std::vector<BatchGame> games;
    games.reserve(files.size());
    for (const auto &file : files) {
        if (progress.cancelled())
            break;
        games.push_back(describeGame(file));
        progress.setPosition(games.size());
    }
    return games;
}

std::vector<BatchGame> listGames(const std::vector<std::filesystem::path> &inputs, bool recursive,
                                 ProgressSink &progress)
{
    const FoundGames found = findGameFiles(inputs, recursive);
    std::vector<BatchGame> games;
    for (const Error &unreadable : found.unreadable) {
        BatchGame game;
        game.input = unreadable.path;
        game.problem = unreadable;
        games.push_back(std::move(game));
    }
    for (BatchGame &game : describeGames(found.files, progress))
        games.push_back(std::move(game));
    return games;
}

std::vector<std::optional<std::size_t>> repeatedTargets(const std::vector<BatchGame> &games, OutputLayout layout)
{
    const auto target = [layout](const BatchGame &game) {
        return layout == OutputLayout::Flat ? lowerAscii(flatPackageName(game.title, game.gameCode)) : game.gameCode;
    };
    std::vector<std::optional<std::size_t>> repeats(games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        if (games[i].problem || games[i].gameCode.empty())
            continue;
        const std::string mine = target(games[i]);
        for (std::size_t j = 0; j < i; ++j) {
            if (!games[j].problem && target(games[j]) == mine && !repeats[j]) {
                repeats[i] = j;
                break;
            }
        }
    }
    return repeats;
}

namespace {

Result<BuildOutcome> buildBatchGame(const BatchGame &game, const BuildSettings &settings, ProgressSink &progress)
{
    if (game.problem)
        return *game.problem;
    assert(game.plan);
    // The title and code shown (and perhaps edited) are the user's word.
    auto plan = renamePlan(*game.plan, game.title, game.gameCode, false);
    if (!plan)
        return plan.error();
    // Open only while this game is built; the copy closes them again.
    if (Status st = plan.value().reopenDiscs(); !st)
        return st.error();
    return buildEboot(plan.value().request(settings), progress);
}

} // namespace

std::vector<BatchGameOutcome> runBatch(const std::vector<BatchGame> &games, const BuildSettings &settings,
                                       ProgressSink &progress, const BatchObserver &observer)
{
    std::vector<BatchGameOutcome> outcomes(games.size());
    const auto repeats = repeatedTargets(games, settings.layout);
    for (std::size_t n = 0; n < games.size() && !progress.cancelled(); ++n) {
        if (observer.starting)
            observer.starting(n);
        BatchGameOutcome &outcome = outcomes[n];
        if (repeats[n]) {
            outcome.kind = BatchGameOutcome::Kind::Skipped;
            outcome.sameCodeAs = repeats[n];
            outcome.sameFileName = settings.layout == OutputLayout::Flat;
        } else if (auto built = buildBatchGame(games[n], settings, progress)) {
            outcome.kind = BatchGameOutcome::Kind::Built;
            outcome.keysFile = built.value().keysFile;
            outcome.rawBlocks = built.value().rawBlocks;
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
