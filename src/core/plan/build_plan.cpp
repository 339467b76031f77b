#include "plan/build_plan.h"

#include "common/file_names.h"
#include "disc/chd_disc.h"
#include "eboot/track_digests.h"
#include "game/game_code.h"
#include "game/playlist.h"
#include "game/title.h"
#include "plan/dat_file.h"

#include <algorithm>

namespace ebf {

namespace {

bool isPlaylist(const std::filesystem::path &path)
{
    return lowerExtension(path) == ".m3u";
}

/// The same file under two spellings (a relative and an absolute path, a
/// link) is one disc.
bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    std::error_code ec;
    const bool same = std::filesystem::equivalent(a, b, ec);
    return !ec && same;
}

Error withDisc(Error error, std::size_t disc, std::size_t discCount)
{
    // A game of one disc has no disc number to name.
    if (discCount > 1 && error.disc == 0)
        error.disc = disc;
    return error;
}

TrackSource trackSourceOf(const OpenedDisc &opened, std::filesystem::path &file)
{
    if (opened.cueSheet) {
        file = *opened.cueSheet;
        return TrackSource::CueSheet;
    }
    if (opened.controlFile) {
        file = *opened.controlFile;
        return TrackSource::ControlFile;
    }
    // A CHD lists its tracks itself, also when it has only one.
    return dynamic_cast<const ChdDisc *>(opened.disc.get()) != nullptr ? TrackSource::Container : TrackSource::None;
}

/// The title of the plan, with its notices, from what `source` gave.
void setTitle(BuildPlan &plan, const std::string &given, ValueSource source)
{
    const NormalizedTitle title = normalizeTitle(given);
    if (title.blank()) {
        plan.title = DEFAULT_TITLE;
        plan.titleSource = ValueSource::Default;
        return;
    }
    plan.title = title.text;
    plan.titleSource = source;
    // A disc's volume name with a line break in it is the disc's business;
    // only what the user typed is worth a word.
    if (title.controlsReplaced && source == ValueSource::Option)
        plan.notices.push_back({PlanNotice::Kind::TitleControls});
    if (title.cut)
        plan.notices.push_back({PlanNotice::Kind::TitleCut, 0, std::nullopt, std::nullopt, title.text});
}

/// The notice that disc `number` gives no valid code and `used` stands in.
PlanNotice codeDefaulted(const PlannedDisc &disc, std::size_t number, const std::string &used)
{
    PlanNotice notice{PlanNotice::Kind::CodeDefaulted,  number, std::nullopt, disc.probe.bootFile,
                      disc.probe.gameCode.value_or(""), used};
    notice.systemCnfPastEnd = disc.probe.systemCnfPastEnd;
    return notice;
}

/// The codes of the plan's discs, with their notices: `code` (valid) for
/// the game, else disc 1's own, else the default; each further disc keeps
/// its own valid code or shares the game's. Earlier code notices go.
void setCodes(BuildPlan &plan, const std::optional<std::string> &code, bool noAuto)
{
    std::erase_if(plan.notices, [](const PlanNotice &n) {
        return n.kind == PlanNotice::Kind::CodeDefaulted || n.kind == PlanNotice::Kind::DifferentGames;
    });
    PlannedDisc &first = plan.discs.front();
    if (code) {
        plan.gameCode = *code;
        plan.codeSource = ValueSource::Option;
    } else if (!noAuto && first.probe.gameCode && isValidGameCode(*first.probe.gameCode)) {
        plan.gameCode = *first.probe.gameCode;
        plan.codeSource = ValueSource::Disc;
    } else {
        plan.gameCode = DEFAULT_GAME_CODE;
        plan.codeSource = ValueSource::Default;
        // Asked not to read the disc, the user knows the default is used.
        if (!noAuto)
            plan.notices.push_back(codeDefaulted(first, 1, plan.gameCode));
    }
    first.gameCode = plan.gameCode;
    first.codeSource = plan.codeSource;

    for (std::size_t n = 1; n < plan.discs.size(); ++n) {
        PlannedDisc &disc = plan.discs[n];
        if (!noAuto && disc.probe.gameCode && isValidGameCode(*disc.probe.gameCode)) {
            disc.gameCode = *disc.probe.gameCode;
            disc.codeSource = ValueSource::Disc;
            if (!codesOfOneGame(plan.gameCode, disc.gameCode))
                plan.notices.push_back({PlanNotice::Kind::DifferentGames, n + 1, std::nullopt, std::nullopt,
                                        disc.gameCode, plan.gameCode});
        } else {
            disc.gameCode = plan.gameCode;
            disc.codeSource = ValueSource::Game;
            if (!noAuto)
                plan.notices.push_back(codeDefaulted(disc, n + 1, plan.gameCode));
        }
    }
}

Status matchWithDat(BuildPlan &plan, const std::filesystem::path &datPath, bool titleGiven, ProgressSink &progress)
{
    auto dat = readDatFile(datPath);
    if (!dat)
        return dat.error();
    auto digests = digestDiscTracks(*plan.discs.front().opened.disc, progress);
    if (!digests)
        return digests.error();
    const auto match = matchDat(dat.value(), digests.value());
    if (!match || !match->complete) {
        PlanNotice notice{PlanNotice::Kind::DatNoMatch};
        notice.path = datPath;
        plan.notices.push_back(std::move(notice));
        return {};
    }
    plan.notices.push_back({PlanNotice::Kind::DatMatch, 0, std::nullopt, std::nullopt, match->game->name});
    if (!titleGiven)
        setTitle(plan, match->game->name, ValueSource::Dat);
    return {};
}

} // namespace

Result<std::vector<std::filesystem::path>> discsOf(const std::vector<std::filesystem::path> &inputs)
{
    std::vector<std::filesystem::path> discs = inputs;
    const auto playlist = std::find_if(inputs.begin(), inputs.end(), isPlaylist);
    if (playlist != inputs.end()) {
        if (inputs.size() > 1)
            return Error{ErrorCode::PlaylistNotAlone, {}, *playlist};
        // A playlist of more than PSTITLE_MAX_DISCS entries is refused below with
        // the count, as discs given one by one are.
        auto listed = readPlaylist(*playlist, SIZE_MAX);
        if (!listed)
            return listed.error();
        discs = std::move(listed).value();
    }
    if (discs.empty())
        return Error{ErrorCode::InvalidArgument, {}};
    if (discs.size() > PSTITLE_MAX_DISCS) {
        Error error{ErrorCode::TooManyDiscs, {}, playlist != inputs.end() ? *playlist : std::filesystem::path{}};
        error.found = std::to_string(discs.size());
        error.expected = std::to_string(PSTITLE_MAX_DISCS);
        return error;
    }
    for (std::size_t n = 1; n < discs.size(); ++n) {
        for (std::size_t earlier = 0; earlier < n; ++earlier) {
            if (sameFile(discs[earlier], discs[n])) {
                Error error{ErrorCode::DiscListedTwice, {}, discs[n]};
                error.disc = n + 1;
                return error;
            }
        }
    }
    return discs;
}

Status checkTypedTitle(const std::optional<std::string> &title)
{
    if (!title)
        return {};
    const NormalizedTitle normal = normalizeTitle(*title);
    if (normal.blank())
        return Error{ErrorCode::EmptyTitle, {}};
    // Typed in a terminal of another encoding, it would be stored garbled.
    if (normal.notUtf8) {
        Error error{ErrorCode::InvalidArgument, Reason::TitleNotUtf8};
        error.found = *title;
        return error;
    }
    return {};
}

namespace {

/// A refusal the user's override turns into a notice of `kind` with the
/// refusal's values; the refusal itself when not accepted.
std::optional<Error> refuseUnless(const Error &refusal, bool accepted, PlanNotice::Kind kind, std::size_t disc,
                                  std::vector<PlanNotice> &notices)
{
    if (!accepted)
        return refusal;
    PlanNotice notice{kind, disc};
    notice.found = refusal.found;
    notice.expected = refusal.expected;
    notice.track = refusal.track;
    if (kind == PlanNotice::Kind::TrackInsideFileSystem)
        notice.path = refusal.path;
    notices.push_back(notice);
    return std::nullopt;
}

/// The refusal of a cue sheet or control file that ends the data track
/// inside its own file system, where the next track's sectors begin with a
/// data sector's sync: the image is whole, the track list is another
/// image's. nullopt when nothing shows the list wrong (the image is cut).
std::optional<Error> staleTrackList(const PlannedDisc &disc, std::uint32_t dataSectors)
{
    if (disc.trackSource != TrackSource::CueSheet && disc.trackSource != TrackSource::ControlFile)
        return std::nullopt;
    const std::vector<DiscTrack> &tracks = disc.opened.disc->tracks();
    if (tracks.size() < 2)
        return std::nullopt;
    const unsigned next = tracks[1].number;
    const bool holdsData =
        std::any_of(disc.opened.notices.begin(), disc.opened.notices.end(), [next](const DiscNotice &n) {
            return n.kind == DiscNotice::Kind::AudioTrackHoldsData && n.track == next;
        });
    if (!holdsData)
        return std::nullopt;
    Error stale{disc.trackSource == TrackSource::CueSheet ? ErrorCode::BadCueSheet : ErrorCode::BadControlFile,
                Reason::TrackInsideFileSystem, disc.trackFile};
    stale.track = next;
    stale.found = std::to_string(dataSectors);
    stale.expected = std::to_string(*disc.probe.volumeSectors);
    return stale;
}

/// A key the user typed, with the doubts a file's key gets; a file beside
/// the disc that gives another key is named (its damage does not matter:
/// the typed key stands in for it).
LibCrypt typedLibCrypt(const std::filesystem::path &input, const OpenedDisc &opened, std::uint16_t key)
{
    LibCrypt typed;
    typed.key = key;
    typed.source = LibCryptSource::Option;
    typed.warnings = libCryptKeyDoubts(key, opened.disc->sectorCount(), false);
    const auto beside = findLibCrypt(input, opened);
    if (beside && beside.value().source != LibCryptSource::None && beside.value().key != key) {
        typed.file = beside.value().file;
        typed.warnings.push_back(
            {LibCryptWarning::Kind::TypedKeyDiffers, {}, libCryptKeyText(beside.value().key), libCryptKeyText(key)});
    }
    return typed;
}

} // namespace

Result<PlannedDisc> planDisc(const std::filesystem::path &input, std::size_t number, const BuildOverrides &overrides,
                             std::vector<PlanNotice> &notices)
{
    // Keys typed for the discs count from the first.
    const std::size_t n = number - 1;
    auto opened = openDisc(input, overrides.open);
    if (!opened)
        return opened.error();
    PlannedDisc disc{number, input, std::move(opened).value()};
    disc.probe = probeDisc(*disc.opened.disc);
    disc.byteSize = disc.opened.disc->byteSize();
    disc.tracks = disc.opened.disc->tracks();
    disc.trackSource = trackSourceOf(disc.opened, disc.trackFile);
    for (const DiscNotice &notice : disc.opened.notices)
        notices.push_back({PlanNotice::Kind::Disc, number, notice});
    if (disc.probe.cookedSectors)
        notices.push_back({PlanNotice::Kind::CookedSectors, number});
    // An interrupted download: the file system reaches past the data
    // track. Real discs may count a 2-second gap more than they store.
    const DiscImage &image = *disc.opened.disc;
    const std::uint32_t dataSectors =
        image.tracks().size() > 1 ? image.tracks()[1].start - image.tracks()[1].pregap : image.sectorCount();
    if (disc.probe.volumeSectors && std::uint64_t{dataSectors} + TOC_TWO_SECONDS < *disc.probe.volumeSectors) {
        if (auto stale = staleTrackList(disc, dataSectors)) {
            if (auto refused = refuseUnless(*stale, overrides.acceptCutImage, PlanNotice::Kind::TrackInsideFileSystem,
                                            number, notices))
                return *refused;
        } else {
            Error shorter{ErrorCode::NotADiscImage, Reason::DiscShorterThanVolume, input};
            shorter.found = std::to_string(dataSectors);
            shorter.expected = std::to_string(*disc.probe.volumeSectors);
            if (auto refused = refuseUnless(shorter, overrides.acceptCutImage, PlanNotice::Kind::ShorterThanVolume,
                                            number, notices))
                return *refused;
        }
    }
    if (image.byteSize() % RAW_SECTOR_SIZE != 0 && !image.cookedSectors()) {
        PlanNotice notice{PlanNotice::Kind::PartialSector, number};
        notice.found = std::to_string(image.byteSize() % RAW_SECTOR_SIZE);
        notices.push_back(notice);
    }
    if (n < overrides.libCryptKeys.size() && overrides.libCryptKeys[n]) {
        disc.libCrypt = typedLibCrypt(input, disc.opened, *overrides.libCryptKeys[n]);
    } else {
        auto found = findLibCrypt(input, disc.opened);
        if (!found)
            return found.error();
        disc.libCrypt = std::move(found).value();
        const auto doubts = libCryptKeyDoubts(disc.libCrypt.key, image.sectorCount(), true);
        disc.libCrypt.warnings.insert(disc.libCrypt.warnings.end(), doubts.begin(), doubts.end());
    }
    for (const LibCryptWarning &warning : disc.libCrypt.warnings) {
        PlanNotice notice{PlanNotice::Kind::LibCryptDoubt, number};
        notice.libCryptWarning = warning;
        // A typed key's own doubts concern no file; only the file it overrules is named.
        const bool typedOwn =
            disc.libCrypt.source == LibCryptSource::Option && warning.kind != LibCryptWarning::Kind::TypedKeyDiffers;
        notice.path = typedOwn ? std::filesystem::path() : disc.libCrypt.file;
        notices.push_back(notice);
    }
    // The PSP reads no further than its index area reaches; emulators do.
    if (Status st = checkPspIndex(image); !st) {
        Error past = st.error();
        past.path = input;
        if (auto refused =
                refuseUnless(past, overrides.acceptPastPspLimit, PlanNotice::Kind::PastPspLimit, number, notices))
            return *refused;
    }
    // Even where the PSP's limit is waived, what no package can hold is refused now.
    if (Status st = checkDiscFitsPackage(image); !st) {
        Error error = st.error();
        error.path = input;
        return error;
    }
    // A PS2 game would build, and then never start.
    if (disc.probe.ps2Disc) {
        if (auto refused = refuseUnless(Error{ErrorCode::NotADiscImage, Reason::DiscIsPs2, input},
                                        overrides.acceptPs2Disc, PlanNotice::Kind::Ps2Disc, number, notices))
            return *refused;
    }
    return disc;
}

Result<BuildPlan> planBuild(const std::vector<std::filesystem::path> &inputs, const BuildOverrides &overrides,
                            ProgressSink &progress)
{
    BuildPlan plan;
    plan.open = overrides.open;
    // What the user typed is checked before any disc is read.
    std::optional<std::string> code;
    if (overrides.gameCode) {
        code = normalizeGameCode(*overrides.gameCode);
        if (!isValidGameCode(*code)) {
            Error error{ErrorCode::InvalidGameCode, {}};
            error.found = *overrides.gameCode;
            return error;
        }
    }
    if (Status st = checkTypedTitle(overrides.title); !st)
        return st.error();

    auto discs = discsOf(inputs);
    if (!discs)
        return discs.error();
    if (std::any_of(inputs.begin(), inputs.end(), isPlaylist))
        plan.playlist = inputs.front();
    if (overrides.open.controlFile && discs.value().size() > 1)
        return Error{ErrorCode::ControlFileForSeveralDiscs, {}, *overrides.open.controlFile};

    const std::size_t count = discs.value().size();
    // A key for a disc that is not there is a mistyped list, not a spare.
    if (overrides.libCryptKeys.size() > count) {
        Error error{ErrorCode::InvalidArgument, Reason::LibCryptKeysPastDiscs};
        error.found = std::to_string(overrides.libCryptKeys.size());
        error.expected = std::to_string(count);
        return error;
    }
    for (std::size_t n = 0; n < count; ++n) {
        const std::filesystem::path &input = discs.value()[n];
        auto disc = planDisc(input, n + 1, overrides, plan.notices);
        if (!disc)
            return withDisc(disc.error(), n + 1, count);
        // The same disc named once by its cue sheet and once by its image
        // (or by a control file's) is one disc, however it was spelled.
        const std::filesystem::path describedBy = disc.value().opened.cueSheet.value_or(input);
        for (const PlannedDisc &earlier : plan.discs) {
            if (sameFile(earlier.opened.cueSheet.value_or(earlier.input), describedBy)) {
                Error error{ErrorCode::DiscListedTwice, {}, input};
                error.disc = n + 1;
                return error;
            }
        }
        plan.discs.push_back(std::move(disc).value());
    }
    plan.pastPspLimit = std::any_of(plan.notices.begin(), plan.notices.end(),
                                    [](const PlanNotice &n) { return n.kind == PlanNotice::Kind::PastPspLimit; });

    if (overrides.title)
        setTitle(plan, *overrides.title, ValueSource::Option);
    else if (!overrides.noAuto && plan.discs.front().probe.title)
        setTitle(plan, *plan.discs.front().probe.title, ValueSource::Disc);
    else
        setTitle(plan, std::string(DEFAULT_TITLE), ValueSource::Default);
    setCodes(plan, code, overrides.noAuto);

    if (overrides.dat) {
        if (Status st = matchWithDat(plan, *overrides.dat, overrides.title.has_value(), progress); !st)
            return st.error();
    }
    return plan;
}

Result<BuildPlan> renamePlan(const BuildPlan &plan, const std::string &title, const std::string &gameCode, bool noAuto)
{
    assert(!plan.discs.empty());
    const std::string code = normalizeGameCode(gameCode);
    if (!isValidGameCode(code)) {
        Error error{ErrorCode::InvalidGameCode, {}};
        error.found = gameCode;
        return error;
    }
    if (Status st = checkTypedTitle(title); !st)
        return st.error();
    BuildPlan renamed = plan;
    // What the user left as the plan showed it keeps where it came from,
    // and its notices: a defaulted code is still the default.
    if (title != plan.title) {
        std::erase_if(renamed.notices, [](const PlanNotice &n) {
            return n.kind == PlanNotice::Kind::TitleControls || n.kind == PlanNotice::Kind::TitleCut;
        });
        setTitle(renamed, title, ValueSource::Option);
    }
    if (code != plan.gameCode)
        setCodes(renamed, code, noAuto);
    return renamed;
}

BuildRequest BuildPlan::request(const BuildSettings &settings) const
{
    assert(!discs.empty() && discsOpen());
    BuildRequest request;
    request.outputBase = settings.outputBase;
    request.layout = settings.layout;
    request.assets = settings.assets;
    request.compression = [setting = settings.compression] { return setting; };
    request.jobs = settings.jobs;
    request.blobs = settings.blobs;
    request.replaceExisting = settings.replaceExisting;
    request.disc = discs.front().opened.disc;
    request.title = title;
    request.gameCode = gameCode;
    request.pastPspLimit = pastPspLimit;
    request.libCrypt = discs.front().libCrypt;
    for (std::size_t n = 1; n < discs.size(); ++n)
        request.moreDiscs.push_back(BuildDisc{discs[n].opened.disc, discs[n].gameCode, discs[n].libCrypt});
    return request;
}

void BuildPlan::closeDiscs()
{
    for (PlannedDisc &disc : discs)
        disc.opened.disc.reset();
}

bool BuildPlan::discsOpen() const
{
    return std::all_of(discs.begin(), discs.end(), [](const PlannedDisc &d) { return d.opened.disc != nullptr; });
}

Status BuildPlan::reopenDiscs()
{
    std::vector<std::shared_ptr<const DiscImage>> reopened;
    for (const PlannedDisc &disc : discs) {
        if (disc.opened.disc) {
            reopened.push_back(disc.opened.disc);
            continue;
        }
        auto opened = openDisc(disc.input, open);
        if (!opened)
            return withDisc(opened.error(), disc.number, discs.size());
        const DiscImage &image = *opened.value().disc;
        // A file replaced since the plan (another dump under the same name)
        // would be built under the title, code and key of the one planned.
        if (image.byteSize() != disc.byteSize || image.tracks() != disc.tracks || probeDisc(image) != disc.probe)
            return withDisc(Error{ErrorCode::SourceChanged, Reason::None, disc.input}, disc.number, discs.size());
        reopened.push_back(opened.value().disc);
    }
    for (std::size_t n = 0; n < discs.size(); ++n)
        discs[n].opened.disc = std::move(reopened[n]);
    return {};
}

std::optional<ExistingPackage> BuildPlan::packageToReplace(const BuildSettings &settings) const
{
    return existingPackage(settings.outputBase, gameCode, title, settings.layout);
}

} // namespace ebf
