/*
 * Turns a CloneCD control file into a checked list of tracks with their start sectors, types and
 * pregaps. findCcdFor looks for the control file beside an image, readCcdFile loads and parses it,
 * and ccdLayout does the checking on the parsed text alone. That work takes two passes: the TOC
 * entries are first gathered by track number, then walked in ascending order to test them against
 * each other. The first rule broken ends the import with a BadControlFile error, so no partial
 * layout is returned.
 */
#include "disc/ccd_import.h"
#include "common/file_names.h"

#include "formats/bcd.h"
#include "io/file.h"

#include <map>
#include <string>

namespace ebf {

namespace {

constexpr std::int32_t POINT_LEAD_OUT = 0xA2;
constexpr std::int32_t CONTROL_DATA = 0x04;

// Leaves Error::path empty; what `found`, `track` and `expected` mean depends on the reason.
Error bad(Reason reason, std::string found = {}, unsigned track = 0, std::string expected = {})
{
    Error error{ErrorCode::BadControlFile, {}};
    error.reason = reason;
    error.found = std::move(found);
    error.track = track;
    error.expected = std::move(expected);
    return error;
}

/// Where an entry's INDEX 01 lies as a file sector; nullopt when the entry
/// gives no usable time.
std::optional<std::int64_t> entryStart(const IniFile &ccd, const std::string &section)
{
    // PLBA wins over the minute, second and frame fields, and is used without the two-second
    // shift. The -1 fallback is a start that ccdLayout rejects.
    if (ccd.value(section, "PLBA"))
        return ccd.intValue(section, "PLBA", -1);
    if (!ccd.value(section, "PMin") && !ccd.value(section, "PSec") && !ccd.value(section, "PFrame"))
        return std::nullopt;
    const std::int64_t m = ccd.intValue(section, "PMin", 0);
    const std::int64_t s = ccd.intValue(section, "PSec", 0);
    const std::int64_t f = ccd.intValue(section, "PFrame", 0);
    // Worked in 64 bits so that large field values cannot overflow. 00:02:00 makes (0 * 60 + 2) *
    // 75 + 0 = 150 frames before the subtraction.
    return (m * 60 + s) * 75 + f - TOC_TWO_SECONDS;
}

} // namespace

std::optional<std::filesystem::path> findCcdFor(const std::filesystem::path &image)
{
    const std::string text = utf8Name(image);
    // Cuts the last three bytes and keeps the dot: "game.img" becomes "game.", then "game.ccd".
    // The min keeps a shorter name from wrapping the length.
    const std::string stem = text.substr(0, text.size() - std::min<std::size_t>(3, text.size()));
    std::error_code ec;
    for (const char *ending : {"ccd", "CCD"}) {
        const std::filesystem::path candidate = pathFromUtf8(stem + ending);
        if (std::filesystem::is_regular_file(candidate, ec))
            return spelledAsOnDisk(candidate);
    }
    return std::nullopt;
}

Result<CcdLayout> ccdLayout(const IniFile &ccd)
{
    if (!ccd.hasSection("CloneCD"))
        return bad(Reason::CcdNotCloneCd);
    const auto countText = ccd.value("Disc", "TocEntries");
    const auto count = countText ? parseIniInteger(*countText) : std::nullopt;
    if (!count)
        return bad(Reason::CcdNoEntryCount);
    // Also bounds the loop below, which demands a section for every number from 0 to the count
    // less one.
    if (*count < 1 || static_cast<std::size_t>(*count) > PSISO_TOC_MAX_ENTRIES)
        return bad(Reason::CcdEntryCount, std::to_string(*count));

    CcdLayout layout;
    std::map<std::int32_t, DiscTrack> tracks;
    for (std::int32_t i = 0; i < *count; ++i) {
        const std::string section = "Entry " + std::to_string(i);
        if (!ccd.hasSection(section))
            return bad(Reason::CcdEntryMissing, std::to_string(i), 0, std::to_string(*count));
        const std::int32_t point = ccd.intValue(section, "Point", -1);
        // Skipped before the time check, so an unusable time in such an entry does no harm.
        if (point != POINT_LEAD_OUT && (point < 1 || point > static_cast<std::int32_t>(TOC_MAX_TRACKS)))
            continue; // A0/A1, and the session entries of multi-session discs
        const auto start = entryStart(ccd, section);
        // The casts to unsigned below rely on negative starts being turned away here.
        if (!start || *start < 0 || *start > MAX_MSF_FRAMES)
            return bad(Reason::CcdEntryTime, std::to_string(i), static_cast<unsigned>(point));
        if (point == POINT_LEAD_OUT) {
            // A further lead-out entry does not replace the one already set.
            if (!layout.leadOut)
                layout.leadOut = static_cast<std::uint32_t>(*start);
            continue;
        }
        // Only this bit decides: Control 4 or 6 is data, 0 or an absent value audio.
        const bool data = (ccd.intValue(section, "Control", 0) & CONTROL_DATA) != 0;
        DiscTrack track{static_cast<unsigned>(point), data ? TrackType::Data : TrackType::Audio,
                        static_cast<std::uint32_t>(*start), 0};
        // try_emplace keeps the first entry and reports the duplicate. The map also sorts the
        // tracks, whatever order the file lists them in.
        if (!tracks.try_emplace(point, track).second)
            return bad(Reason::CcdTrackTwice, {}, static_cast<unsigned>(point));
    }
    if (tracks.empty())
        return bad(Reason::CcdNoTrack);

    for (auto &[number, track] : tracks) {
        // Numbers must run from 1 without a gap: with tracks 1 and 3, the second pass expects 2
        // and names it as missing.
        if (track.number != layout.tracks.size() + 1)
            return bad(Reason::CcdTrackMissing, {}, static_cast<unsigned>(layout.tracks.size() + 1));
        // Equal starts fail too, which keeps the subtraction for the pregap below above zero.
        if (!layout.tracks.empty() && track.start <= layout.tracks.back().start)
            return bad(Reason::CcdTrackOutOfOrder, std::to_string(track.start), static_cast<unsigned>(number),
                       std::to_string(number - 1));
        // CloneCD lists the index points of each track in a section of its own.
        const std::string section = "TRACK " + std::to_string(number);
        const std::int32_t index0 = ccd.intValue(section, "INDEX 0", -1);
        const std::int32_t index1 = ccd.intValue(section, "INDEX 1", -1);
        // The pregap counts only when INDEX 1 agrees with the TOC start. It is capped at the
        // distance from the previous track's start: indexes 850 and 1000 after a track starting at
        // 900 give 100, not 150.
        if (index0 >= 0 && index1 > index0 && static_cast<std::uint32_t>(index1) == track.start) {
            const std::uint32_t before = layout.tracks.empty() ? track.start : track.start - layout.tracks.back().start;
            track.pregap = std::min<std::uint32_t>(static_cast<std::uint32_t>(index1 - index0), before);
        }
        layout.tracks.push_back(track);
    }
    if (layout.tracks.front().start != 0)
        return bad(Reason::CcdFirstTrackStart, std::to_string(layout.tracks.front().start));
    return layout;
}

Result<CcdLayout> readCcdFile(const std::filesystem::path &ccdPath)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(ccdPath, ec);
    // A failed size query is passed over here, leaving the read below to report the error.
    if (!ec && size > MAX_CCD_SIZE)
        return bad(Reason::CcdTooLarge, std::to_string(size));
    auto bytes = readWholeFile(ccdPath, MAX_CCD_SIZE);
    if (!bytes)
        return bytes.error();
    const std::string text(bytes.value().begin(), bytes.value().end());
    return ccdLayout(IniFile::parse(text));
}

} // namespace ebf
