/*
 * Presents the CD inside a CHD as runs of 2,352-byte sectors. ChdDisc::open opens the file, has
 * layOut turn its track metadata into segments and tracks, then hands both to SegmentedDisc with
 * one ChdFrames as file 0. Reads of sectors and of subcode meet in ChdFrames::frameInHunk, which
 * decodes the hunk holding a frame into a borrowed HunkCache or finds it there already. Two
 * numberings run through the code: frames count what the file stores, padding included, while
 * sectors count the disc, gaps of zeros included.
 */
#include "disc/chd_disc.h"

#include "common/object_pool.h"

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
        // The split is at the first colon, so a value may hold more of them. A key given twice
        // keeps its last value.
        fields[word.substr(0, colon)] = word.substr(colon + 1);
    }
    // An absent optional key counts as 0, but one that is present and malformed gives nullopt like
    // an absent needed key, so the whole entry is refused.
    const auto number = [&](const char *key, bool needed) -> std::optional<std::uint32_t> {
        const auto it = fields.find(key);
        if (it == fields.end())
            return needed ? std::nullopt : std::optional<std::uint32_t>(0);
        const std::string &v = it->second;
        // Nine digits give at most 999,999,999, which fits 32 bits, so stoul cannot throw and the
        // cast loses nothing.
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
    // A PGTYPE starting with V means the pregap's frames are in the file and counted in FRAMES;
    // otherwise PREGAP is only a length to be filled with zeros.
    t.pregapStored = fields.count("PGTYPE") != 0 && fields["PGTYPE"].rfind('V', 0) == 0;
    return t;
}

/// The last hunk a thread decoded, kept for the next read.
struct HunkCache {
    // Id of the ChdFrames whose hunk `bytes` holds; 0 means it holds none.
    std::uint64_t owner = 0;
    std::uint32_t hunk = 0;
    std::vector<std::uint8_t> bytes;
    ChdHunkDecoder decoder;
};

// Starts at 1 because 0 marks an empty HunkCache.
std::atomic<std::uint64_t> nextFileId{1};

/// A CHD's frames as 2,352-byte sectors, their subcode left out: frame n
/// gives bytes [n * 2,352, (n + 1) * 2,352).
class ChdFrames final : public TrackFile {
public:
    ChdFrames(std::filesystem::path path, std::unique_ptr<ChdFile> file)
        : m_path(std::move(path)), m_file(std::move(file)), m_id(nextFileId++)
    {
    }
    const std::filesystem::path &path() const override { return m_path; }
    // Dividing first drops an incomplete last frame: 5,000 logical bytes are 2 frames of 2,448, so
    // 4,704 bytes.
    std::uint64_t size() const override { return m_file->logicalBytes() / CHD_CD_FRAME_SIZE * RAW_SECTOR_SIZE; }
    Status readAt(std::uint64_t position, std::span<std::uint8_t> out) const override;
    /// The 96 subcode bytes stored after frame `frame`'s sector.
    Status readSubcode(std::uint64_t frame, std::span<std::uint8_t, CHD_CD_SUBCODE_SIZE> out) const;
    const ChdFile &file() const { return *m_file; }

private:
    /// The hunk that holds frame `frame`, decoded into `cache` unless it
    /// holds it already, and where the frame begins in it.
    Result<std::pair<const std::vector<std::uint8_t> *, std::size_t>> frameInHunk(HunkCache &cache,
                                                                                  std::uint64_t frame) const;

    std::filesystem::path m_path;
    std::unique_ptr<ChdFile> m_file;
    std::uint64_t m_id; ///< tells this file's hunks apart in the caches
    /// A decoded hunk and its decoders for each reader at work: the threads
    /// that read one after the other mostly read on in the hunk they left.
    mutable ObjectPool<HunkCache> m_caches;
};

Result<std::pair<const std::vector<std::uint8_t> *, std::size_t>> ChdFrames::frameInHunk(HunkCache &cache,
                                                                                         std::uint64_t frame) const
{
    // Not zero, since ChdFile::open accepts only hunks of one or more whole frames. With
    // 19,584-byte hunks it is 8: frame 21 lies in hunk 2, as its frame 5, at byte 12,240.
    const std::uint32_t framesPerHunk = m_file->hunkBytes() / CHD_CD_FRAME_SIZE;
    const auto hunk = static_cast<std::uint32_t>(frame / framesPerHunk);
    if (cache.owner != m_id || cache.hunk != hunk) {
        // Disowned before decoding: a failed readHunk may leave `bytes` half written, and the next
        // read must not take them for a good hunk.
        cache.owner = 0;
        cache.bytes.resize(m_file->hunkBytes());
        if (Status st = m_file->readHunk(hunk, cache.bytes, cache.decoder); !st) {
            // readHunk knows only the hunk's index, so the path and the frame asked for are added
            // here.
            Error error = st.error();
            error.path = m_path;
            error.sector = frame;
            return error;
        }
        cache.owner = m_id;
        cache.hunk = hunk;
    }
    // The pointer leads into `cache`, so it holds only until the next call with the same cache.
    return std::pair<const std::vector<std::uint8_t> *, std::size_t>{
        &cache.bytes, static_cast<std::size_t>((frame % framesPerHunk) * CHD_CD_FRAME_SIZE)};
}

Status ChdFrames::readAt(std::uint64_t position, std::span<std::uint8_t> out) const
{
    // One cache serves the whole call, so sectors that share a hunk cost one decode.
    const auto cache = m_caches.take();
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t frame = (position + done) / RAW_SECTOR_SIZE;
        const auto within = static_cast<std::size_t>((position + done) % RAW_SECTOR_SIZE);
        auto at = frameInHunk(*cache, frame);
        if (!at)
            return at.error();
        const auto &[bytes, start] = at.value();
        // A copy stops at the sector's end, because the frame's subcode follows there in the hunk.
        // For 100 bytes from position 2,300, the first pass copies 52 from frame 0 and the second
        // 48 from the start of frame 1.
        const std::size_t n = std::min(out.size() - done, RAW_SECTOR_SIZE - within);
        std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(start + within), n,
                    out.begin() + static_cast<std::ptrdiff_t>(done));
        done += n;
    }
    return {};
}

Status ChdFrames::readSubcode(std::uint64_t frame, std::span<std::uint8_t, CHD_CD_SUBCODE_SIZE> out) const
{
    const auto cache = m_caches.take();
    auto at = frameInHunk(*cache, frame);
    if (!at)
        return at.error();
    const auto &[bytes, start] = at.value();
    std::copy_n(bytes->begin() + static_cast<std::ptrdiff_t>(start + RAW_SECTOR_SIZE), out.size(), out.begin());
    return {};
}

/// The disc's runs and tracks as the metadata lays them out.
struct ChdLayout {
    std::vector<DiscSegment> segments;
    std::vector<DiscTrack> tracks;
    std::uint32_t sectors = 0;
};

// Walks the tracks in order with two counters: `frame` is the place in the file, `sector` the
// place on the disc. They drift apart with padding, which only the file has, and with unstored
// gaps, which only the disc has.
Result<ChdLayout> layOut(const ChdFile &file)
{
    std::vector<ChdTrack> tracks;
    // Only picks the reason given when no CD track turns up.
    bool otherMedium = false;
    for (const ChdMetadata &m : file.metadata()) {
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
    // ChdFile::open already refuses other unit and hunk sizes, so for a file it opened the empty
    // track list is what decides here.
    if (tracks.empty() || file.unitBytes() != CHD_CD_FRAME_SIZE || file.hunkBytes() % CHD_CD_FRAME_SIZE != 0)
        return badChd(otherMedium ? Reason::ChdOtherMedium : Reason::ChdNotCd);
    // A CD numbers its tracks with two decimal digits, 1 to 99.
    if (tracks.size() > 99)
        return badChd(Reason::ChdTooManyTracks);
    // Entries may come in any order, but a track's place in the file is the sum of those before
    // it, so they are sorted first. The number check in the loop then catches gaps and duplicates:
    // 1, 2, 2 fails at the third.
    std::sort(tracks.begin(), tracks.end(), [](const ChdTrack &a, const ChdTrack &b) { return a.number < b.number; });

    ChdLayout layout;
    const std::uint64_t framesInFile = file.logicalBytes() / CHD_CD_FRAME_SIZE;
    std::uint64_t frame = 0;
    std::uint64_t sector = 0;
    // Runs of frames (file 0) or zeros; empty ones (a track of its pregap
    // alone) are left out.
    const auto run = [&](std::uint32_t count, std::optional<std::uint64_t> from, bool audio) {
        // A run without `from` names no file and reads as zeros. `audio` marks samples whose byte
        // order has to be turned round.
        if (count > 0)
            layout.segments.push_back({static_cast<std::uint32_t>(sector), count,
                                       from ? std::optional<std::size_t>(0) : std::nullopt,
                                       from.value_or(0) * RAW_SECTOR_SIZE, audio});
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
        // Without this, `t.frames - stored` would wrap round for track 1.
        if (stored > t.frames)
            return badChd(Reason::ChdPregapTooLong, std::to_string(stored), position, std::to_string(t.frames));
        if (frame + t.frames > framesInFile)
            return badChd(Reason::ChdTrackBeyondFile, std::to_string(frame + t.frames), position,
                          std::to_string(framesInFile));
        DiscTrack track{t.number, audio ? TrackType::Audio : TrackType::Data, 0, 0};
        // CHD keeps audio samples big-endian.
        if (i == 0) {
            // Track 1's pregap lies before sector 0 of the disc: never stored.
            run(t.frames - stored, frame + stored, audio);
        } else {
            // Either way the track starts after its whole pregap. With sector at 5,000 and a
            // pregap of 150, start is 5,150: unstored, 150 zeros come first and then all the
            // frames; stored, the frames begin at 5,000 and their first 150 are the pregap.
            const std::uint32_t virtualPregap = t.pregapStored ? 0 : t.pregap;
            run(virtualPregap, std::nullopt, false);
            track.start = static_cast<std::uint32_t>(sector + stored);
            track.pregap = virtualPregap + stored;
            run(t.frames, frame, audio);
        }
        run(t.postgap, std::nullopt, false);
        layout.tracks.push_back(track);
        // Tracks are padded to a multiple of 4 frames in the file: one of 1,001 frames moves the
        // next on by 1,004. The sum is made in 64 bits so that it cannot wrap.
        frame += (std::uint64_t{t.frames} + 3) / 4 * 4;
        if (sector > CHD_MAX_CD_FRAMES)
            return badChd(Reason::ChdTooManySectors);
    }
    layout.sectors = static_cast<std::uint32_t>(sector);
    if (layout.sectors == 0)
        return badChd(Reason::ChdNoSectors);
    return layout;
}

} // namespace

Result<bool> ChdDisc::readSubcode(std::uint32_t lba, std::span<std::uint8_t, SUBCODE_SIZE> out) const
{
    if (lba >= sectorCount())
        return Error{ErrorCode::InvalidArgument, Reason::SectorsOutsideDisc, path()};
    // The run that holds the sector; gaps made of zeros have no subcode.
    const auto &runs = segments();
    // Finds the first run that starts after `lba`; the one before it is the candidate. With runs
    // at 0, 5,000 and 5,150, sector 5,100 finds the third and steps back to the second.
    const auto run = std::upper_bound(runs.begin(), runs.end(), lba,
                                      [](std::uint32_t s, const DiscSegment &r) { return s < r.first; });
    // Holds because layOut places its first run at sector 0 and leaves no holes between runs.
    assert(run != runs.begin());
    const DiscSegment &segment = *std::prev(run);
    if (!segment.file || lba >= segment.first + segment.count)
        return false;
    // The cast is valid because open gives the disc a ChdFrames as its only file.
    const auto &frames = static_cast<const ChdFrames &>(*files()[*segment.file]);
    // Segment offsets are whole multiples of 2,352, so this division is exact: offset 2,352,000 is
    // frame 1,000, and the sector 7 after the run's first is frame 1,007.
    const std::uint64_t frame = segment.offset / RAW_SECTOR_SIZE + (lba - segment.first);
    if (Status st = frames.readSubcode(frame, out); !st)
        return st.error();
    return true;
}

Result<std::shared_ptr<ChdDisc>> ChdDisc::open(const std::filesystem::path &path)
{
    // The file's own refusals do not know its name.
    const auto named = [&](Error error) {
        // An error that already carries a path keeps it.
        if (error.path.empty())
            error.path = path;
        return error;
    };
    auto file = ChdFile::open(path);
    if (!file)
        return named(file.error());
    // Has to come before the file is moved into ChdFrames below, which leaves `file` empty.
    auto layout = layOut(*file.value());
    if (!layout)
        return named(layout.error());
    auto frames = std::make_shared<ChdFrames>(path, std::move(file).value());
    ChdLayout &l = layout.value();
    return std::shared_ptr<ChdDisc>(new ChdDisc(path, {frames}, std::move(l.segments), std::move(l.tracks),
                                                std::uint64_t{l.sectors} * RAW_SECTOR_SIZE));
}

} // namespace ebf
