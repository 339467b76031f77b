/*
 * Computes CRC-32, MD5 and SHA-1 for each track file of a disc, by one of two routes.
 * digestDiscTracks pulls sectors from a disc image itself, while SplitDigester is pushed bytes in
 * whatever pieces the caller has and cuts them at the file boundaries. Both take their sector
 * ranges from spansFromStarts and run one TrackHasher, which needs start, any number of add calls,
 * then finish for each track.
 */
#include "eboot/track_digests.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>

namespace ebf {

void TrackHasher::start(unsigned number, TrackType type)
{
    m_digests = TrackDigests{number, type, 0, static_cast<std::uint32_t>(crc32(0, nullptr, 0)), {}, {}};
    m_hash.reset();
}

void TrackHasher::add(std::span<const std::uint8_t> bytes)
{
    m_digests.bytes += bytes.size();
    for (std::size_t done = 0; done < bytes.size();) {
        // zlib takes its length as a uInt, which can be narrower than size_t, so a larger span
        // goes in as pieces of at most 1 GiB, each continuing the CRC of the one before.
        const auto n = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        m_digests.crc32 = static_cast<std::uint32_t>(crc32(m_digests.crc32, bytes.data() + done, n));
        done += n;
    }
    m_hash.add(bytes);
}

TrackDigests TrackHasher::finish()
{
    m_digests.md5 = m_hash.md5();
    m_digests.sha1 = m_hash.sha1();
    return m_digests;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> trackFileSpans(std::span<const DiscTrack> tracks,
                                                                    std::uint32_t sectors)
{
    std::vector<std::uint32_t> starts;
    // A later track's file begins with its pregap: start 1000 and pregap 150 give 850, which also
    // ends the file before it. Track 1 begins at 0 whatever its pregap.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        starts.push_back(i == 0 ? 0 : tracks[i].start - tracks[i].pregap);
    return spansFromStarts(starts, sectors);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> spansFromStarts(std::span<const std::uint32_t> starts,
                                                                     std::uint32_t sectors)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Clamping keeps first <= second and both within the disc: starts {0, 3000} with 2000
        // sectors give {0, 2000} and the empty {2000, 2000}.
        const std::uint32_t end = std::min(i + 1 < starts.size() ? starts[i + 1] : sectors, sectors);
        spans.emplace_back(std::min(starts[i], end), end);
    }
    return spans;
}

SplitDigester::SplitDigester(std::span<const DiscTrack> tracks, std::span<const std::uint32_t> starts,
                             std::uint32_t sectors)
    : m_tracks(tracks.begin(), tracks.end()), m_spans(spansFromStarts(starts, sectors))
{
    assert(m_tracks.size() == m_spans.size());
    if (!m_spans.empty())
        m_hasher.start(m_tracks.front().number, m_tracks.front().type);
    // Files of no sectors are complete before any byte comes.
    while (m_track < m_spans.size() && m_spans[m_track].first == m_spans[m_track].second) {
        m_done.push_back(m_hasher.finish());
        if (++m_track < m_spans.size())
            m_hasher.start(m_tracks[m_track].number, m_tracks[m_track].type);
    }
}

void SplitDigester::add(std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty() && m_track < m_spans.size()) {
        const std::uint64_t end = std::uint64_t{m_spans[m_track].second} * RAW_SECTOR_SIZE;
        // Never zero: finished and empty spans have already been passed, so m_at lies before `end`
        // and the loop advances. This relies on ascending starts, as the subtraction is unsigned.
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), end - m_at));
        m_hasher.add(bytes.first(n));
        m_at += n;
        bytes = bytes.subspan(n);
        // Closes the file just filled and any empty ones after it: with spans {0, 10}, {10, 10},
        // {10, 20}, reaching the end of sector 10's predecessor finishes two files and starts the
        // third.
        while (m_track < m_spans.size() && m_at == std::uint64_t{m_spans[m_track].second} * RAW_SECTOR_SIZE) {
            m_done.push_back(m_hasher.finish());
            if (++m_track < m_spans.size())
                m_hasher.start(m_tracks[m_track].number, m_tracks[m_track].type);
        }
    }
}

Result<std::vector<TrackDigests>> digestDiscTracks(const DiscImage &disc, ProgressSink &progress)
{
    const auto &tracks = disc.tracks();
    const auto spans = trackFileSpans(tracks, disc.sectorCount());
    progress.setRange(disc.sectorCount());
    constexpr std::uint32_t CHUNK = 256;
    std::vector<std::uint8_t> buffer(std::size_t{CHUNK} * RAW_SECTOR_SIZE);
    std::vector<TrackDigests> out;
    TrackHasher hasher;
    for (std::size_t t = 0; t < spans.size(); ++t) {
        hasher.start(tracks[t].number, tracks[t].type);
        for (std::uint32_t at = spans[t].first; at < spans[t].second;) {
            // Asked before each chunk; cancelling drops the digests of tracks already finished
            // too.
            if (progress.cancelled())
                return Error{ErrorCode::Cancelled, {}};
            const std::uint32_t n = std::min(CHUNK, spans[t].second - at);
            if (Status st = disc.readSectors(at, n, buffer); !st)
                return st.error();
            std::size_t bytes = std::size_t{n} * RAW_SECTOR_SIZE;
            // A partial last sector counts only with the bytes the disc has.
            const std::uint64_t discEnd = disc.byteSize();
            const std::uint64_t chunkEnd = std::uint64_t{at + n} * RAW_SECTOR_SIZE;
            // If the image is 100 bytes short of its last whole sector, the final chunk hashes 100
            // bytes fewer than were asked for.
            if (chunkEnd > discEnd)
                bytes -= static_cast<std::size_t>(chunkEnd - discEnd);
            hasher.add(std::span(buffer).first(bytes));
            at += n;
            progress.setPosition(at);
        }
        out.push_back(hasher.finish());
    }
    return out;
}

} // namespace ebf
