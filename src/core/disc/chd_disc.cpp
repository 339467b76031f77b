#include "disc/chd_disc.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <map>
#include <sstream>

namespace ebf {

namespace {

Error badChd(Reason why, std::string found = {}, unsigned track = 0, std::string expected = {})
{
    Error error{ErrorCode::BadChd, why};
    error.found = std::move(found);
    error.track = track;
    error.expected = std::move(expected);
    return error;
}

/// One track as the metadata gives it.
struct ChdTrack {
    unsigned number = 0;
    std::string type;
    std::uint32_t frames = 0;
    std::uint32_t pregap = 0;
    bool pregapStored = false;
    std::uint32_t postgap = 0;
};

/// Reads "KEY:value KEY:value ..." as CHT2 and CHTR entries have it.
Result<ChdTrack> parseTrack(const std::string &text)
{
    std::map<std::string, std::string> fields;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const auto colon = word.find(':');
        if (colon == std::string::npos)
            return badChd(Reason::ChdTrackMetadata, text);
        fields[word.substr(0, colon)] = word.substr(colon + 1);
    }
    const auto number = [&](const char *key, bool needed) -> std::optional<std::uint32_t> {
        const auto it = fields.find(key);
        if (it == fields.end())
            return needed ? std::nullopt : std::optional<std::uint32_t>(0);
        const std::string &v = it->second;
        if (v.empty() || v.size() > 9 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return static_cast<std::uint32_t>(std::stoul(v));
    };
    const auto track = number("TRACK", true);
    const auto frames = number("FRAMES", true);
    const auto pregap = number("PREGAP", false);
    const auto postgap = number("POSTGAP", false);
    if (!track || !frames || !pregap || !postgap || fields.count("TYPE") == 0)
        return badChd(Reason::ChdTrackMetadata, text);
    ChdTrack t;
    t.number = *track;
    t.type = fields["TYPE"];
    t.frames = *frames;
    t.pregap = *pregap;
    t.postgap = *postgap;
    t.pregapStored = fields.count("PGTYPE") != 0 && fields["PGTYPE"].rfind('V', 0) == 0;
    return t;
}

/// The last hunk a thread decoded, kept for the next read.
struct HunkCache {
    std::uint64_t disc = 0;
    std::uint32_t hunk = 0;
    std::vector<std::uint8_t> bytes;
    ChdHunkDecoder decoder;
};

std::atomic<std::uint64_t> nextDiscId{1};

} // namespace

Result<std::shared_ptr<ChdDisc>> ChdDisc::open(const std::filesystem::path &path)
{
    // The file's own refusals do not know its name.
    const auto named = [&](Error error) {
        if (error.path.empty())
            error.path = path;
        return error;
    };
    auto file = ChdFile::open(path);
    if (!file)
        return named(file.error());
    std::shared_ptr<ChdDisc> disc(new ChdDisc);
    disc->m_path = path;
    disc->m_file = std::move(file).value();
    disc->m_id = nextDiscId++;
    if (Status st = disc->layOut(); !st)
        return named(st.error());
    return disc;
}

Status ChdDisc::layOut()
{
    std::vector<ChdTrack> tracks;
    bool otherMedium = false;
    for (const ChdMetadata &m : m_file->metadata()) {
        if (m.tag == CHD_META_CD_TRACK || m.tag == CHD_META_CD_TRACK_OLD) {
            auto t = parseTrack(m.text);
            if (!t)
                return t.error();
            tracks.push_back(std::move(t).value());
        } else if (m.tag == CHD_META_GD_TRACK || m.tag == CHD_META_DVD) {
            otherMedium = true;
        } else if (m.tag == CHD_META_CD_BINARY) {
            return badChd(Reason::ChdOldMetadata);
        }
    }
    if (tracks.empty() || m_file->unitBytes() != CHD_CD_FRAME_SIZE || m_file->hunkBytes() % CHD_CD_FRAME_SIZE != 0)
        return badChd(otherMedium ? Reason::ChdOtherMedium : Reason::ChdNotCd);
    if (tracks.size() > 99)
        return badChd(Reason::ChdTooManyTracks);
    std::sort(tracks.begin(), tracks.end(), [](const ChdTrack &a, const ChdTrack &b) { return a.number < b.number; });

    const std::uint64_t framesInFile = m_file->logicalBytes() / CHD_CD_FRAME_SIZE;
    std::uint64_t frame = 0;
    std::uint64_t sector = 0;
    const auto zeros = [&](std::uint32_t count) {
        if (count > 0)
            m_segments.push_back({static_cast<std::uint32_t>(sector), count, std::nullopt, false});
        sector += count;
    };
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const ChdTrack &t = tracks[i];
        const auto position = static_cast<unsigned>(i + 1);
        if (t.number != i + 1)
            return badChd(Reason::TocTrackNumber, {}, t.number, std::to_string(position));
        const bool audio = t.type == "AUDIO";
        if (!audio && t.type != "MODE1_RAW" && t.type != "MODE2_RAW")
            return badChd(Reason::ChdTrackNotRaw, t.type, position);
        const std::uint32_t stored = t.pregapStored ? t.pregap : 0;
        if (stored > t.frames)
            return badChd(Reason::ChdPregapTooLong, std::to_string(stored), position, std::to_string(t.frames));
        if (frame + t.frames > framesInFile)
            return badChd(Reason::ChdTrackBeyondFile, std::to_string(frame + t.frames), position,
                          std::to_string(framesInFile));
        DiscTrack track{t.number, audio ? TrackType::Audio : TrackType::Data, 0, 0};
        if (i == 0) {
            // Track 1's pregap lies before sector 0 of the disc: never stored.
            m_segments.push_back({0, t.frames - stored, frame + stored, audio});
            sector = t.frames - stored;
        } else {
            const std::uint32_t virtualPregap = t.pregapStored ? 0 : t.pregap;
            zeros(virtualPregap);
            track.start = static_cast<std::uint32_t>(sector + stored);
            track.pregap = virtualPregap + stored;
            m_segments.push_back({static_cast<std::uint32_t>(sector), t.frames, frame, audio});
            sector += t.frames;
        }
        zeros(t.postgap);
        m_tracks.push_back(track);
        frame += (std::uint64_t{t.frames} + 3) / 4 * 4;
        if (sector > CHD_MAX_CD_FRAMES)
            return badChd(Reason::ChdTooManySectors);
    }
    m_sectors = static_cast<std::uint32_t>(sector);
    // Empty runs (a track of its pregap alone) are left out.
    std::erase_if(m_segments, [](const Segment &s) { return s.count == 0; });
    if (m_sectors == 0)
        return badChd(Reason::ChdNoSectors);
    return {};
}

Status ChdDisc::readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const
{
    if (Status st = checkSectorRange(lba, count, out); !st)
        return st;
    thread_local HunkCache cache;
    const std::uint32_t framesPerHunk = m_file->hunkBytes() / CHD_CD_FRAME_SIZE;
    auto segment = std::upper_bound(m_segments.begin(), m_segments.end(), lba,
                                    [](std::uint32_t sector, const Segment &s) { return sector < s.first; });
    assert(segment != m_segments.begin());
    --segment;
    std::size_t done = 0;
    while (count > 0) {
        assert(segment != m_segments.end() && lba >= segment->first);
        const std::uint32_t n = std::min(count, segment->first + segment->count - lba);
        if (!segment->frame) {
            std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(done), std::size_t{n} * RAW_SECTOR_SIZE, 0);
            done += std::size_t{n} * RAW_SECTOR_SIZE;
        } else {
            for (std::uint32_t k = 0; k < n; ++k) {
                const std::uint64_t frame = *segment->frame + (lba - segment->first) + k;
                const auto hunk = static_cast<std::uint32_t>(frame / framesPerHunk);
                if (cache.disc != m_id || cache.hunk != hunk) {
                    cache.disc = 0;
                    cache.bytes.resize(m_file->hunkBytes());
                    if (Status st = m_file->readHunk(hunk, cache.bytes, cache.decoder); !st) {
                        if (st.error().code != ErrorCode::BadChd)
                            return st;
                        Error error = st.error();
                        error.path = m_path;
                        error.sector = lba + k;
                        return error;
                    }
                    cache.disc = m_id;
                    cache.hunk = hunk;
                }
                const auto from =
                    cache.bytes.begin() + static_cast<std::ptrdiff_t>((frame % framesPerHunk) * CHD_CD_FRAME_SIZE);
                auto to = out.begin() + static_cast<std::ptrdiff_t>(done);
                if (segment->audio) {
                    for (std::size_t b = 0; b < RAW_SECTOR_SIZE; b += 2) {
                        to[static_cast<std::ptrdiff_t>(b)] = from[static_cast<std::ptrdiff_t>(b + 1)];
                        to[static_cast<std::ptrdiff_t>(b + 1)] = from[static_cast<std::ptrdiff_t>(b)];
                    }
                } else {
                    std::copy_n(from, RAW_SECTOR_SIZE, to);
                }
                done += RAW_SECTOR_SIZE;
            }
        }
        lba += n;
        count -= n;
        ++segment;
    }
    return {};
}

} // namespace ebf
