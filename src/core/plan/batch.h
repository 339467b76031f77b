#pragma once

#include "assets/asset_slots.h"
#include "common/progress.h"
#include "common/result.h"
#include "eboot/build_eboot.h"
#include "plan/build_plan.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// One game of a batch: the file that names it, and its build's plan
/// (planBuild), kept with its discs closed until the game is built; the
/// front ends may change title and code.
struct BatchGame {
    std::filesystem::path input; ///< a disc image, cue sheet, CHD, ECM or playlist
    /// The plan, its discs closed (BuildPlan::closeDiscs); none when `problem`.
    std::optional<BuildPlan> plan;
    std::optional<Error> problem; ///< why the input is no game this program can build
    std::string title;            ///< the plan's at first (the default title without one); the user's
    std::string gameCode;         ///< the plan's at first (empty without one); the user's

    /// Where the plan's code came from; Default without a plan.
    ValueSource codeSource() const;
    /// What the plan tells of the game.
    const std::vector<PlanNotice> &notices() const;
    /// Per disc, in order: its LibCrypt key as the plan found it (0: none).
    std::vector<std::uint16_t> libCryptKeys() const;
};

/// What a walk over the user's inputs found.
struct FoundGames {
    std::vector<std::filesystem::path> files; ///< each game's file, in walk order
    std::vector<Error> unreadable;            ///< folders that could not be read (CannotOpen)
};

/// The files of games among `inputs`: a file is taken as given; a folder
/// gives its disc images (.bin, .img, .iso), cue sheets, CHD and ECM files
/// and playlists, sorted by name, and with `recursive` those of its
/// subfolders after them. Every cue sheet and playlist is read once, and a
/// file that any of them takes in (a track, a listed disc, also in another
/// folder of the walk) is left out, so a set is one game. Links to folders
/// are not followed and a folder is read once however it is reached; a
/// folder that cannot be read is reported. Takes time linear in the files.
FoundGames findGameFiles(const std::vector<std::filesystem::path> &inputs, bool recursive);

/// Plans the build of `input` (planBuild) and keeps the plan with its discs
/// closed, so a long list holds no files open. Never fails: a game that
/// cannot be planned carries its error in `problem`.
BatchGame describeGame(const std::filesystem::path &input);

/// describeGame of each of `files` (findGameFiles's), in order, each folder
/// listed once for all of them (FolderListingScope); one progress step per
/// game. When the sink asks to stop, the games described so far.
std::vector<BatchGame> describeGames(const std::vector<std::filesystem::path> &files, ProgressSink &progress);

/// The games `inputs` hold (findGameFiles), each described (describeGame),
/// an unreadable folder as a game with its error as `problem`, first; one
/// progress step per game; a large collection takes a while, so this
/// runs on a worker. When the sink asks to stop, the games described so far.
std::vector<BatchGame> listGames(const std::vector<std::filesystem::path> &inputs, bool recursive,
                                 ProgressSink &progress);

/// For each game, the index of an earlier game whose package would take
/// the same place: in the PSP's layout one with the same code (one folder
/// per code), in the flat one with the same file name (title and code,
/// compared without case as FAT and Windows compare names). The later one
/// is not built.
std::vector<std::optional<std::size_t>> repeatedTargets(const std::vector<BatchGame> &games, OutputLayout layout);

/// What became of one game of a batch.
struct BatchGameOutcome {
    enum class Kind {
        Built,   ///< its package is written; `packageSize` holds its size
        Failed,  ///< `error` says why; nothing of it was left behind
        Skipped, ///< an earlier game, `sameCodeAs`, takes its package's place (repeatedTargets; for a game under
                 ///< the default code: it needs one)
        NotBuilt ///< the batch was stopped before it
    };
    Kind kind = Kind::NotBuilt;
    std::uint64_t packageSize = 0;
    std::optional<Error> error;
    std::optional<std::size_t> sameCodeAs;
    /// Skipped in the flat layout: `sameCodeAs` would take the same file
    /// name, not only the same code.
    bool sameFileName = false;
    /// Built: whether keys.bin was written or one already there was kept.
    KeysFile keysFile = KeysFile::NoKeys;
    /// Built: the blocks stored undeflated (BuildOutcome::rawBlocks).
    std::uint32_t rawBlocks = 0;
};

/// Told of each game as the batch reaches it and as it ends; called on the
/// thread that runs the batch. Either may be empty.
struct BatchObserver {
    std::function<void(std::size_t game)> starting;
    std::function<void(std::size_t game, const BatchGameOutcome &outcome)> finished;
};

/// Builds `games` one after another, each from its plan with the game's
/// title and code laid over it (renamePlan: an edited code is checked and
/// normalised as everywhere), its discs opened again only for its build
/// (a disc changed since the listing fails with SourceChanged), the
/// settings' pictures and sound (a batch gives every game the default
/// ones), each further disc with its own code as the plan decided. A game
/// that repeats an earlier game's code is skipped; one with a problem or a
/// refused code fails, and the batch goes on. Stops when
/// `progress` is cancelled: the game being built is cleaned up and it and
/// the rest stay NotBuilt. Returns an outcome per game, in order.
std::vector<BatchGameOutcome> runBatch(const std::vector<BatchGame> &games, const BuildSettings &settings,
                                       ProgressSink &progress, const BatchObserver &observer = {});

} // namespace ebf
