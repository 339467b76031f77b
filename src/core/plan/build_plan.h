#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "disc/disc_probe.h"
#include "disc/libcrypt.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// The title a package gets when neither the user nor the disc gives one.
inline constexpr std::string_view DEFAULT_TITLE = "Playstation Game";

/// Where a value of a plan came from.
enum class ValueSource {
    Disc,    ///< read from the disc (volume name, SYSTEM.CNF)
    Dat,     ///< the name of the DAT game the dump matches
    Option,  ///< given by the user
    Default, ///< nothing gave one
    Game,    ///< a further disc that gives no valid code of its own shares the game's
};

/// What the user decides for a build; everything left open is read from
/// the discs or defaulted by planBuild. The front ends fill it from their
/// options and fields.
struct BuildOverrides {
    std::optional<std::string> title;         ///< as typed; normalised by the plan
    std::optional<std::string> gameCode;      ///< as typed ("sles-123.45" is fine)
    bool noAuto = false;                      ///< read neither title nor code from the discs
    DiscOpenOptions open;                     ///< control file choice and what to open anyway, for every disc
    std::optional<std::filesystem::path> dat; ///< a Logiqx DAT to name the dump by
    /// LibCrypt keys typed for the discs in order (0: none, do not look);
    /// a disc past the end, or nullopt, has its key looked for beside it.
    std::vector<std::optional<std::uint16_t>> libCryptKeys;
    /// Build a disc whose data track is shorter than its file system.
    bool acceptCutImage = false;
    /// Build a disc longer than the PSP's index reaches (emulators play it).
    bool acceptPastPspLimit = false;
    /// Build a PS2 disc, which never starts.
    bool acceptPs2Disc = false;

    /// Every override, of the plan and of opening the discs: --force.
    void acceptEverything()
    {
        open.acceptEverything();
        acceptCutImage = true;
        acceptPastPspLimit = true;
        acceptPs2Disc = true;
    }
};

/// Something a plan tells the user; the build goes on. The fields that a
/// kind does not use stay empty.
struct PlanNotice {
    enum class Kind {
        /// A notice of opening disc `disc` (`discNotice`).
        Disc,
        /// The disc's boot file (`bootFile`, may be absent) gives no valid
        /// code (`found`, may be empty): `code` is used instead. For disc 1
        /// it is the default code; for a further disc, the game's.
        CodeDefaulted,
        /// Disc `disc` holds 2,048-byte sectors (only with --force).
        CookedSectors,
        /// Disc `disc` is a PS2 disc (only with --force).
        Ps2Disc,
        /// Disc `disc`'s data track holds `found` sectors, fewer than the
        /// `expected` its volume spans (only with --force).
        ShorterThanVolume,
        /// Disc `disc` needs `found` blocks, more than the `expected` the
        /// PSP reads (only with --force): it plays in emulators only.
        PastPspLimit,
        /// Disc `disc` ends in a partial sector of `found` bytes.
        PartialSector,
        /// The dump matches the DAT game `found`.
        DatMatch,
        /// No game of the DAT `path` matches the dump.
        DatNoMatch,
        /// The title held control characters; they became spaces.
        TitleControls,
        /// The title was longer than 127 bytes and was cut to `found`.
        TitleCut,
        /// Disc `disc`'s code `found` looks like another game than disc
        /// 1's `code`.
        DifferentGames,
        /// Something doubtful about disc `disc`'s LibCrypt key
        /// (`libCryptWarning`), read from `path`; the key is used as found.
        LibCryptDoubt,
        /// Disc `disc`'s cue sheet or control file (`path`) starts track
        /// `track` at sector `found`, inside the `expected` sectors the data
        /// track's file system spans (only with --force): it was made for
        /// another image, and its tracks are taken as they are.
        TrackInsideFileSystem,
    };
    Kind kind;
    std::size_t disc = 0; ///< from 1; 0 when it concerns the game
    std::optional<DiscNotice> discNotice = {};
    std::optional<std::string> bootFile = {};
    std::string found = {};
    std::string code = {};
    std::filesystem::path path = {};
    std::string expected = {};
    std::optional<LibCryptWarning> libCryptWarning = {};
    unsigned track = 0; ///< TrackInsideFileSystem: the track
    /// CodeDefaulted: the disc lists SYSTEM.CNF, but its bytes lie past the
    /// end of the image.
    bool systemCnfPastEnd = false;
};

/// Where a disc's tracks come from.
enum class TrackSource {
    CueSheet,    ///< `trackFile` is the cue sheet
    ControlFile, ///< `trackFile` is the CloneCD control file
    Container,   ///< the CHD lists its own tracks (one or more)
    None,        ///< nothing describes the disc: one data track
};

/// One disc of a plan, opened once; the build reads it through `opened`.
struct PlannedDisc {
    std::size_t number = 1;      ///< from 1, in the package's order
    std::filesystem::path input; ///< as the user or the playlist named it
    /// `opened.disc` is empty while the plan's discs are closed
    /// (BuildPlan::closeDiscs); the rest stays as planned.
    OpenedDisc opened;
    ProbeResult probe = {};
    /// The disc's bytes and tracks as planned: a disc opened again must
    /// show the same (BuildPlan::reopenDiscs).
    std::uint64_t byteSize = 0;
    std::vector<DiscTrack> tracks = {};
    std::string gameCode = {}; ///< the code stored in its disc tag
    ValueSource codeSource = ValueSource::Default;
    TrackSource trackSource = TrackSource::None;
    std::filesystem::path trackFile = {}; ///< the cue sheet or control file, if any
    LibCrypt libCrypt = {};               ///< its LibCrypt key and where it came from
};

/// How the user set a build up, apart from its discs: where it goes, how
/// it is laid out, its pictures and sound, compression, threads, official
/// parts, and whether an existing package may be replaced. A plain value:
/// a job takes a copy, so what runs never follows later changes of a
/// window's controls.
struct BuildSettings {
    std::filesystem::path outputBase; ///< the game-code folder (or the flat layout's package) goes inside it
    OutputLayout layout = OutputLayout::PspFolders;
    AssetSlots assets = AssetSlots::withoutAssets();
    CompressionSetting compression = {};
    unsigned jobs = 0;                 ///< deflating threads; 0: one per hardware thread
    std::optional<PackageBlobs> blobs; ///< none: the built-in stand-ins
    bool replaceExisting = false;
};

/// What a build will do, decided once for every front end: the discs, the
/// title and code with where each came from, and what the user should hear.
struct BuildPlan {
    std::optional<std::filesystem::path> playlist; ///< the playlist that listed the discs
    std::vector<PlannedDisc> discs;                ///< at least one, at most PSTITLE_MAX_DISCS
    std::string title;                             ///< as stored (normalizeTitle)
    ValueSource titleSource = ValueSource::Default;
    std::string gameCode; ///< passes isValidGameCode
    ValueSource codeSource = ValueSource::Default;
    std::vector<PlanNotice> notices;
    /// A disc needs more blocks than the PSP reads, and the user chose to build it.
    bool pastPspLimit = false;
    /// How the discs were opened, so that they open alike again.
    DiscOpenOptions open = {};

    /// The request that builds this plan with `settings`: the one way from
    /// a plan to a build, for every front end. The discs must be open.
    BuildRequest request(const BuildSettings &settings = {}) const;

    /// Closes the discs' files (once no request of this plan holds them);
    /// everything the plan decided stays. A batch keeps a plan per game
    /// between listing and building, which would otherwise hold every
    /// game's files open.
    void closeDiscs();
    /// Whether every disc is open (as planBuild leaves them).
    bool discsOpen() const;
    /// Opens the closed discs again as they were planned, reading nothing
    /// but what opening and probing read. Fails with SourceChanged (`path`
    /// the disc's input, `disc` its number in a game of several) when a
    /// disc no longer opens to the bytes, tracks and probe it was planned
    /// with, and with openDisc's errors (a file since removed); the discs
    /// stay closed then.
    Status reopenDiscs();

    /// The package a build of this plan with `settings` would replace, so
    /// a front end can ask the user first; nullopt when there is none.
    std::optional<ExistingPackage> packageToReplace(const BuildSettings &settings) const;
};

/// Whether a title the user typed can be stored: EmptyTitle for one of
/// only blanks, InvalidArgument (TitleNotUtf8, `found` the bytes) for one
/// that is not UTF-8; none given passes.
Status checkTypedTitle(const std::optional<std::string> &title);

/// Disc `number` (from 1) of a plan: `input` opened with the overrides'
/// options, probed, its tracks' source named, its LibCrypt key taken from
/// the overrides or found beside it, and checked as planBuild checks every
/// disc (cut short, past the PSP's index, a PS2 disc: refused unless the
/// overrides accept it); what the user should hear is appended to
/// `notices`. Fails with the disc's own error, which does not yet say which
/// of several discs it is.
Result<PlannedDisc> planDisc(const std::filesystem::path &input, std::size_t number, const BuildOverrides &overrides,
                             std::vector<PlanNotice> &notices);

/// Plans the build of `inputs`: one playlist (.m3u) or up to PSTITLE_MAX_DISCS
/// disc files in order. Opens each disc once, reads title and code where
/// `overrides` leave them open, and decides what every front end shows and
/// builds:
/// - the title: the option's, else the DAT game's name, else the disc's,
///   else DEFAULT_TITLE; normalised with a notice when changed;
/// - the game code: the option's (normalised), else the disc's when valid,
///   else DEFAULT_GAME_CODE with CodeDefaulted;
/// - each further disc keeps its own valid code, else shares the game's
///   (CodeDefaulted); codes that look like another game get DifferentGames.
///
/// - each disc's LibCrypt key: the one typed, else findLibCrypt's, with a
///   LibCryptDoubt notice for each of its warnings.
///
/// Refusals, before anything is built: SourceNotFound, CannotOpen,
/// NotRegularFile and every refusal of openDisc for a disc (the error's
/// `disc` set for a game of several discs); PlaylistNotAlone, BadPlaylist,
/// TooManyDiscs, DiscListedTwice, ControlFileForSeveralDiscs, EmptyTitle
/// (a title option of only blanks), InvalidArgument (TitleNotUtf8: a title
/// option that is not UTF-8), InvalidGameCode (the option's
/// code, in `found`), ImageTooLarge (PastPspIndex, without acceptPastPspLimit),
/// BadSubchannelFile and the read errors of a LibCrypt file, and the DAT's
/// and digests' errors. Reading the DAT
/// reads every disc once (`progress` shows it; cancelling it gives
/// Cancelled).
Result<BuildPlan> planBuild(const std::vector<std::filesystem::path> &inputs, const BuildOverrides &overrides,
                            ProgressSink &progress);

/// `plan` with the title and code the user settled on after seeing it (a
/// window's fields, a batch's table), without reading a disc again, open
/// or closed: what is unchanged keeps its source and notices; what changed
/// is taken as planBuild takes options, with the same notices (`noAuto` as
/// planned). Fails as checkTypedTitle does, or with InvalidGameCode
/// (`found` the code as typed).
Result<BuildPlan> renamePlan(const BuildPlan &plan, const std::string &title, const std::string &gameCode, bool noAuto);

/// The discs `inputs` name: the playlist's entries, or the inputs
/// themselves; PlaylistNotAlone, BadPlaylist, TooManyDiscs or
/// DiscListedTwice otherwise. Reads nothing but the playlist.
Result<std::vector<std::filesystem::path>> discsOf(const std::vector<std::filesystem::path> &inputs);

} // namespace ebf
