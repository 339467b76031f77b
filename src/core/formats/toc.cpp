#include "formats/toc.h"

#include "formats/bcd.h"

#include <algorithm>
#include <map>
#include <string>

namespace ebf {

namespace {

std::uint8_t controlOf(TrackType type)
{
    return type == TrackType::Audio ? TOC_CONTROL_AUDIO : TOC_CONTROL_DATA;
}

TocEntry entry(std::uint8_t control, std::uint8_t point, Msf index0, Msf index1)
{
    return TocEntry{control,      0, point,         index0.minute, index0.second,
                    index0.frame, 0, index1.minute, index1.second, index1.frame};
}

Error badTracks(Reason why, unsigned track = 0, std::string found = {}, std::string expected = {})
{
    Error error{ErrorCode::BadTrackLayout, why};
    error.track = track;
    error.found = std::move(found);
    error.expected = std::move(expected);
    return error;
}

std::optional<std::uint32_t> framesAt(std::uint8_t m, std::uint8_t s, std::uint8_t f)
{
    return msfToFrames(Msf{m, s, f});
}

} // namespace

Result<std::vector<TocEntry>> encodeToc(std::span<const DiscTrack> tracks, std::uint32_t sectorCount)
{
    if (tracks.empty())
        return badTracks(Reason::TocNoTrack);
    if (tracks.size() > TOC_MAX_TRACKS)
        return badTracks(Reason::TocTooManyTracks, 0, std::to_string(tracks.size()));
    if (sectorCount > MAX_MSF_FRAMES - TOC_SILENT_TAIL_SECTORS) {
        Error error{ErrorCode::ImageTooLarge, Reason::TocBeyondLastTime};
        error.found = std::to_string(sectorCount);
        return error;
    }
    if (tracks.front().start != 0)
        return badTracks(Reason::CcdFirstTrackStart, 1, std::to_string(tracks.front().start));
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const DiscTrack &t = tracks[i];
        if (t.number != i + 1)
            return badTracks(Reason::TocTrackNumber, t.number, {}, std::to_string(i + 1));
        if (i > 0 && t.start <= tracks[i - 1].start)
            return badTracks(Reason::CcdTrackOutOfOrder, t.number, std::to_string(t.start),
                             std::to_string(t.number - 1));
        if (i > 0 && t.start >= sectorCount)
            return badTracks(Reason::TocTrackBeyondDisc, t.number, std::to_string(t.start),
                             std::to_string(sectorCount));
        if (t.start + TOC_TWO_SECONDS > MAX_MSF_FRAMES) {
            Error error{ErrorCode::ImageTooLarge, Reason::TocTrackBeyondLastTime};
            error.track = t.number;
            return error;
        }
    }

    const DiscTrack &last = tracks.back();
    std::vector<TocEntry> toc;
    toc.reserve(3 + tracks.size());
    toc.push_back(entry(TOC_CONTROL_DATA, TOC_POINT_FIRST_TRACK, {}, {toBcd(1), TOC_DISC_TYPE_XA, 0}));
    toc.push_back(entry(controlOf(last.type), TOC_POINT_LAST_TRACK, {}, {toBcd(last.number), 0, 0}));
    toc.push_back(entry(controlOf(last.type), TOC_POINT_LEAD_OUT, framesToMsf(sectorCount),
                        framesToMsf(sectorCount + TOC_SILENT_TAIL_SECTORS)));
    for (const DiscTrack &t : tracks) {
        const std::uint32_t index1 = t.start + TOC_TWO_SECONDS;
        // Track 1's pregap is the lead-in, not on file (00:00:00); for later
        // tracks the readers that find audio through bytes 3-5 take them as
        // INDEX 01 minus two seconds, so that is what they get.
        const std::uint32_t index0 = t.number == 1 ? 0 : t.start;
        toc.push_back(entry(controlOf(t.type), toBcd(t.number), framesToMsf(index0), framesToMsf(index1)));
    }
    return toc;
}

DecodedToc decodeToc(std::span<const TocEntry> entries, std::uint64_t storedSectors)
{
    const auto stored = static_cast<std::uint32_t>(std::min<std::uint64_t>(storedSectors, UINT32_MAX));
    DecodedToc whole;
    whole.form = entries.empty() ? TocForm::Empty : TocForm::Unrecognised;
    whole.tracks = {DiscTrack{1, TrackType::Data, 0, 0}};

    std::optional<std::uint32_t> leadOut;
    std::optional<std::uint32_t> markedEnd;        // A2 bytes 3-5 when they mark the silent tail
    std::optional<unsigned> firstNamed, lastNamed; // what A0 and A1 say
    struct Raw {
        TrackType type;
        std::optional<std::uint32_t> index0;
        std::uint32_t index1;
    };
    std::map<unsigned, Raw> found;
    for (const TocEntry &e : entries) {
        const auto index1 = framesAt(e.pMin, e.pSec, e.pFrame);
        if (e.point == TOC_POINT_LEAD_OUT) {
            leadOut = index1;
            const auto end = framesAt(e.aMin, e.aSec, e.aFrame);
            if (end && *end > 0 && index1 && *index1 == *end + TOC_SILENT_TAIL_SECTORS)
                markedEnd = end;
            continue;
        }
        if (e.point == TOC_POINT_FIRST_TRACK || e.point == TOC_POINT_LAST_TRACK) {
            (e.point == TOC_POINT_FIRST_TRACK ? firstNamed : lastNamed) = fromBcd(e.pMin);
            continue;
        }
        const auto number = fromBcd(e.point);
        if (!number || *number < 1 || !index1 || *index1 < TOC_TWO_SECONDS)
            continue;
        // Readers treat everything but an audio control as data; the data bit
        // (0x04 of the control nibble) is what marks it on a real disc.
        const TrackType type = (e.adrControl >> 4 & 0x04) ? TrackType::Data : TrackType::Audio;
        found.try_emplace(*number, Raw{type, framesAt(e.aMin, e.aSec, e.aFrame), *index1});
    }
    if (found.empty() || found.begin()->first != 1)
        return whole;

    DecodedToc toc;
    toc.form = TocForm::Standard;
    if (markedEnd) {
        toc.form = TocForm::SilentTail;
        // The tail only serves other readers; the disc is whole without it.
        // Both times agree, so the disc's end is known even past the stored
        // blocks: then the index lacks blocks, which is the index's fault
        // (indexAgainstToc), not the TOC's.
        toc.sectorCount = *markedEnd;
    } else if (leadOut) {
        // A real disc's lead-out counts the 2-second lead-in. Stored blocks
        // are padded by fewer than 16 sectors, so a lead-out past them can
        // only be that absolute form.
        if (*leadOut > stored && *leadOut >= TOC_TWO_SECONDS) {
            toc.form = TocForm::AbsoluteLeadOut;
            *leadOut -= TOC_TWO_SECONDS;
        }
        if (*leadOut <= stored)
            toc.sectorCount = *leadOut;
        else
            toc.faults.push_back(TocFault::LeadOutPastBlocks);
    }
    const std::uint32_t end = toc.sectorCount.value_or(stored);
    unsigned expected = 1;
    for (const auto &[number, raw] : found) {
        if (number != expected)
            break; // a gap in the numbering ends what can be trusted
        const std::uint32_t start = number == 1 ? 0 : raw.index1 - TOC_TWO_SECONDS;
        if (number > 1 && (start <= toc.tracks.back().start || start >= end)) {
            if (start <= toc.tracks.back().start)
                toc.faults.push_back(TocFault::TrackOrder);
            break;
        }
        DiscTrack t{number, raw.type, start, 0};
        if (number > 1 && raw.index0 && *raw.index0 != 0 && *raw.index0 <= raw.index1)
            t.pregap = std::min(raw.index1 - *raw.index0, start - toc.tracks.back().start);
        toc.tracks.push_back(t);
        ++expected;
    }
    const unsigned lastFound = found.rbegin()->first;
    if (expected - 1 != lastFound &&
        std::find(toc.faults.begin(), toc.faults.end(), TocFault::TrackOrder) == toc.faults.end())
        toc.faults.push_back(TocFault::TrackOrder);
    if (firstNamed && *firstNamed != found.begin()->first)
        toc.faults.push_back(TocFault::FirstTrackDisagrees);
    if (lastNamed && *lastNamed != lastFound)
        toc.faults.push_back(TocFault::LastTrackDisagrees);
    std::sort(toc.faults.begin(), toc.faults.end());
    return toc;
}

std::vector<TocEntry> tocEntriesOf(std::span<const std::uint8_t> header)
{
    std::vector<TocEntry> toc;
    for (std::size_t i = 0; i < PSISO_TOC_MAX_ENTRIES; ++i) {
        const auto *b = header.data() + PSISO_TOC_FIELD + i * TocEntry::SIZE;
        if (std::all_of(b, b + TocEntry::SIZE, [](std::uint8_t x) { return x == 0; }))
            break;
        toc.push_back(TocEntry{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]});
    }
    return toc;
}

} // namespace ebf
