#include "disc/open_disc.h"

#include "common/file_names.h"
#include "disc/ccd_import.h"
#include "disc/chd_disc.h"
#include "disc/cue_disc.h"
#include "disc/ecm_file.h"
#include "disc/raw_image.h"
#include "formats/cd_sector.h"
#include "io/file.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ebf {

namespace {

constexpr std::uint32_t VOLUME_DESCRIPTOR_SECTOR = 16;
constexpr std::uint32_t COOKED_SECTOR_SIZE = 2048;
/// The standard identifier follows the descriptor's type byte.
constexpr std::size_t STANDARD_ID = 1;
constexpr std::string_view ISO9660_ID = "CD001";
/// User data of a raw sector begins after sync and header (Mode 1) or after
/// sync, header and subheader (Mode 2, every PS1 data track).
constexpr std::array<std::size_t, 2> RAW_USER_DATA_OFFSETS{16, 24};

bool holdsIdAt(const TrackFile &file, std::uint64_t position)
{
    std::array<char, ISO9660_ID.size()> id{};
    if (position + id.size() > file.size())
        return false;
    const Status got = file.readAt(position, std::span(reinterpret_cast<std::uint8_t *>(id.data()), id.size()));
    return got && std::string_view(id.data(), id.size()) == ISO9660_ID;
}

bool isCooked(const TrackFile &file)
{
    return holdsIdAt(file, std::uint64_t{VOLUME_DESCRIPTOR_SECTOR} * COOKED_SECTOR_SIZE + STANDARD_ID);
}

bool isRawIso9660(const TrackFile &file)
{
    return std::any_of(RAW_USER_DATA_OFFSETS.begin(), RAW_USER_DATA_OFFSETS.end(), [&file](std::size_t offset) {
        return holdsIdAt(file, std::uint64_t{VOLUME_DESCRIPTOR_SECTOR} * RAW_SECTOR_SIZE + offset + STANDARD_ID);
    });
}

/// The same test on a disc from several files or a container: sector 16 of
/// its data track. A read that fails is the answer (a damaged container).
Result<bool> isRawIso9660(const DiscImage &disc)
{
    if (disc.sectorCount() <= VOLUME_DESCRIPTOR_SECTOR)
        return false;
    std::array<std::uint8_t, RAW_SECTOR_SIZE> sector{};
    if (Status st = disc.readSectors(VOLUME_DESCRIPTOR_SECTOR, 1, sector); !st)
        return st.error();
    return std::any_of(RAW_USER_DATA_OFFSETS.begin(), RAW_USER_DATA_OFFSETS.end(), [&sector](std::size_t offset) {
        return std::equal(ISO9660_ID.begin(), ISO9660_ID.end(), sector.begin() + offset + STANDARD_ID);
    });
}

/// Warns of audio tracks whose sectors begin with a data sync: a track list
/// (cue sheet, control file) made for another image. A few sectors of each
/// track are looked at, so opening stays quick.
void noteDataInAudioTracks(OpenedDisc &opened, const std::filesystem::path &trackList)
{
    const DiscImage &disc = *opened.disc;
    const std::vector<DiscTrack> &tracks = disc.tracks();
    std::array<std::uint8_t, RAW_SECTOR_SIZE> sector{};
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].type != TrackType::Audio)
            continue;
        const std::uint32_t first = tracks[i].start;
        const std::uint32_t end = i + 1 < tracks.size() ? tracks[i + 1].start : disc.sectorCount();
        if (end <= first)
            continue;
        for (std::uint32_t at : {first, first + (end - first) / 2, end - 1}) {
            if (!disc.readSectors(at, 1, sector).ok())
                break;
            if (std::equal(CD_SYNC_PATTERN.begin(), CD_SYNC_PATTERN.end(), sector.begin())) {
                opened.notices.push_back(
                    {DiscNotice::Kind::AudioTrackHoldsData, trackList, 0, tracks[i].number, {}, {}});
                break;
            }
        }
    }
}

Error because(ErrorCode code, const std::filesystem::path &path, Reason reason)
{
    return Error{code, reason, path};
}

/// A disc opened from a container (cue sheet, CHD, ECM), checked as a
/// raw image is.
Result<OpenedDisc> adopt(std::shared_ptr<const DiscImage> disc, OpenedDisc result, const DiscOpenOptions &options)
{
    const Result<bool> iso = isRawIso9660(*disc);
    if (!iso)
        return iso.error();
    if (!options.acceptNoFileSystem && !iso.value())
        return because(ErrorCode::NotADiscImage, disc->path(), Reason::DiscNoVolumeInDataTrack);
    result.disc = std::move(disc);
    noteDataInAudioTracks(result, result.cueSheet.value_or(result.disc->path()));
    return result;
}

Result<OpenedDisc> openCueSheet(const std::filesystem::path &cue, const DiscOpenOptions &options)
{
    OpenedDisc result;
    auto disc = CueSheetDisc::open(cue, result.notices);
    if (!disc)
        return disc.error();
    result.cueSheet = cue;
    return adopt(std::move(disc).value(), std::move(result), options);
}

/// What the first bytes of a file say it is.
enum class Container { Plain, Chd, Ecm };

Container containerOf(const std::filesystem::path &path)
{
    auto file = File::openRead(path);
    if (!file)
        return Container::Plain;
    std::array<std::uint8_t, 8> magic{};
    auto got = file.value().readAt(0, magic);
    if (!got)
        return Container::Plain;
    const auto starts = [&](std::string_view signature) {
        return got.value() >= signature.size() && std::equal(signature.begin(), signature.end(), magic.begin());
    };
    if (starts(CHD_SIGNATURE))
        return Container::Chd;
    if (starts(ECM_SIGNATURE))
        return Container::Ecm;
    return Container::Plain;
}

} // namespace

Result<OpenedDisc> openDisc(const std::filesystem::path &path, const DiscOpenOptions &options)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return because(ErrorCode::NotADiscImage, path, Reason::DiscIsFolder);
    if (lowerExtension(path) == ".cue")
        return openCueSheet(path, options);
    // A control file picked for its disc: named by the image it describes,
    // as a track of a set is named by its cue sheet.
    if (lowerExtension(path) == ".ccd") {
        for (const char *ending : {".img", ".IMG", ".bin", ".BIN"}) {
            std::filesystem::path image = path;
            image.replace_extension(pathFromUtf8(ending));
            if (std::filesystem::is_regular_file(image, ec)) {
                Error error = because(ErrorCode::NotADiscImage, path, Reason::ControlFileNotImage);
                error.found = utf8Name(spelledAsOnDisk(image).filename());
                return error;
            }
        }
    }
    switch (containerOf(path)) {
    case Container::Chd: {
        auto disc = ChdDisc::open(path);
        if (!disc)
            return disc.error();
        return adopt(std::move(disc).value(), OpenedDisc{}, options);
    }
    case Container::Ecm:
    case Container::Plain:
        break;
    }
    // Without a control file, a cue sheet beside the image may describe it;
    // one that names it among other files means the image is one track of
    // a disc (its audio tracks hold no volume) and must not be packaged alone.
    if (!options.controlFile && !options.ignoreControlFile && !findCcdFor(path)) {
        const CueSheetsNaming cues = findCueSheetsNaming(path);
        if (cues.setOf)
            return Error{ErrorCode::PartOfDiscSet, {}, *cues.setOf};
        if (cues.describing)
            return openCueSheet(*cues.describing, options);
    }
    // An ECM file is the image it stands for, from here on alike.
    std::shared_ptr<const TrackFile> image;
    if (containerOf(path) == Container::Ecm) {
        auto ecm = EcmFile::open(path);
        if (!ecm)
            return ecm.error();
        image = std::move(ecm).value();
    } else {
        auto plain = PlainTrackFile::open(path);
        if (!plain)
            return plain.error();
        image = std::move(plain).value();
    }
    const std::uint64_t size = image->size();

    if (size == 0 && !options.acceptNoFileSystem)
        return because(ErrorCode::NotADiscImage, path, Reason::DiscEmpty);
    const bool cookedLooking = isCooked(*image);
    if (cookedLooking && !options.acceptCookedSectors)
        return because(ErrorCode::CookedImage, path, Reason::DiscCookedSectors);
    const bool rawIso = isRawIso9660(*image);
    const bool cooked = cookedLooking && !rawIso;
    if (!cooked && !rawIso && !options.acceptNoFileSystem)
        return because(ErrorCode::NotADiscImage, path, Reason::DiscNoVolume);

    OpenedDisc result;
    std::vector<DiscTrack> tracks;
    if (!cooked) {
        if (options.controlFile)
            result.controlFile = options.controlFile;
        else if (!options.ignoreControlFile)
            result.controlFile = findCcdFor(path);
    }
    if (result.controlFile) {
        auto layout = readCcdFile(*result.controlFile);
        if (!layout) {
            Error error = layout.error();
            error.path = *result.controlFile;
            return error;
        }
        const auto sectors = static_cast<std::uint32_t>((size + RAW_SECTOR_SIZE - 1) / RAW_SECTOR_SIZE);
        const DiscTrack &last = layout.value().tracks.back();
        if (last.number > 1 && last.start >= sectors) {
            Error error = because(ErrorCode::BadControlFile, *result.controlFile, Reason::CcdTrackBeyondImage);
            error.track = last.number;
            error.found = std::to_string(last.start);
            error.expected = std::to_string(sectors);
            return error;
        }
        // A control file of another rip would lay its tracks over the wrong
        // sectors: refused, unless the user insists (the image then counts).
        if (layout.value().leadOut && *layout.value().leadOut != sectors && !options.acceptControlFileMismatch) {
            Error error = because(ErrorCode::BadControlFile, *result.controlFile, Reason::CcdLeadOutMismatch);
            error.found = std::to_string(*layout.value().leadOut);
            error.expected = std::to_string(sectors);
            return error;
        }
        if (layout.value().leadOut && *layout.value().leadOut != sectors)
            result.notices.push_back({DiscNotice::Kind::LeadOutMismatch, *result.controlFile, 0, 0,
                                      std::to_string(*layout.value().leadOut), std::to_string(sectors)});
        tracks = std::move(layout.value().tracks);
    }

    result.disc = RawImageDisc::over(image, std::move(tracks), cooked);
    if (result.controlFile)
        noteDataInAudioTracks(result, *result.controlFile);
    return result;
}

} // namespace ebf
