/*
 * Supplies discs for tests in three forms: an image file opened raw, a disc held in memory that
 * can misstate its size or fail on demand, and the text of a CloneCD control file. Positions are
 * sector numbers counted from 0; the control file also gives them as minutes, seconds and frames.
 */
#include "test_discs.h"

#include "disc/raw_image.h"
#include "error_wording.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace ebf::test {

std::shared_ptr<const DiscImage> rawDisc(const std::filesystem::path &path, std::vector<DiscTrack> tracks)
{
    auto disc = RawImageDisc::open(path, std::move(tracks));
    if (!disc)
        throw std::runtime_error(errorWords(disc.error(), Language::English));
    return std::move(disc).value();
}

// UINT64_MAX stands for the real size, so 0 can still be declared. A negative failingSector
// matches no read.
MemoryDisc::MemoryDisc(std::vector<std::uint8_t> bytes, std::vector<DiscTrack> tracks, std::uint64_t declaredSize,
                       std::int64_t failingSector)
    : m_bytes(std::move(bytes)), m_tracks(std::move(tracks)),
      m_size(declaredSize == UINT64_MAX ? m_bytes.size() : declaredSize), m_failingSector(failingSector)
{
    if (m_tracks.empty())
        m_tracks.push_back(DiscTrack{});
}

Status MemoryDisc::readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const
{
    // The sum is made in 64 bits so that it cannot wrap. A read of 4 sectors at 10 fails for a
    // failing sector from 10 to 13, and leaves `out` untouched.
    if (m_failingSector >= lba && m_failingSector < std::int64_t{lba} + count)
        return Error{ErrorCode::ReadFailed};
    const std::uint64_t at = std::uint64_t{lba} * RAW_SECTOR_SIZE;
    const std::uint64_t want = std::uint64_t{count} * RAW_SECTOR_SIZE;
    // Sectors beyond the bytes held read as zeros, not as an error, even past the declared size.
    // `out` must have room for all `count` sectors.
    std::fill_n(out.begin(), want, 0);
    if (at < m_bytes.size())
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min<std::uint64_t>(want, m_bytes.size() - at), out.begin());
    return {};
}

} // namespace ebf::test

namespace ebf::test {

namespace {

std::string entry(int index, const std::string &point, int control, std::uint32_t lba)
{
    // Disc times start 150 sectors (2 seconds) before sector 0, at 75 sectors a second. Sector
    // 10000 gives 10150, written as 2 minutes, 15 seconds, 25 frames.
    const std::uint32_t abs = lba + 150;
    return "[Entry " + std::to_string(index) + "]\nSession=1\nPoint=" + point + "\nADR=0x01\nControl=0x0" +
           std::to_string(control) +
           "\nTrackNo=0\nAMin=0\nASec=0\nAFrame=0\nALBA=-150\nZero=0\nPMin=" + std::to_string(abs / 4500) +
           "\nPSec=" + std::to_string(abs / 75 % 60) + "\nPFrame=" + std::to_string(abs % 75) +
           "\nPLBA=" + std::to_string(lba) + "\n";
}

} // namespace

// `tracks` must not be empty, as its last element is read. The three fixed entries take indexes 0
// to 2, so track entries begin at 3.
std::string cloneCdText(const std::vector<DiscTrack> &tracks, std::uint32_t sectors)
{
    auto control = [](const DiscTrack &t) { return t.type == TrackType::Data ? 4 : 0; };
    std::string text = "[CloneCD]\nVersion=3\n[Disc]\nTocEntries=" + std::to_string(3 + tracks.size()) +
                       "\nSessions=1\nDataTracksScrambled=0\nCDTextLength=0\n[Session 1]\nPreGapMode=2\nPreGapSubC=0\n";
    // A0 and A1 carry track numbers and the disc type in PMin/PSec, not times.
    text +=
        "[Entry 0]\nSession=1\nPoint=0xa0\nADR=0x01\nControl=0x04\nTrackNo=0\nPMin=1\nPSec=32\nPFrame=0\nPLBA=6750\n";
    text += "[Entry 1]\nSession=1\nPoint=0xa1\nADR=0x01\nControl=0x0" + std::to_string(control(tracks.back())) +
            "\nTrackNo=0\nPMin=" + std::to_string(tracks.size()) + "\nPSec=0\nPFrame=0\n";
    // A2 is the lead-out, which starts right after the last sector, hence at `sectors`.
    text += entry(2, "0xa2", control(tracks.back()), sectors);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        char point[8];
        // Points are in hexadecimal: track 10 becomes 0x0a.
        std::snprintf(point, sizeof point, "0x%02x", tracks[i].number);
        text += entry(static_cast<int>(3 + i), point, control(tracks[i]), tracks[i].start);
    }
    for (const DiscTrack &t : tracks) {
        text += "[TRACK " + std::to_string(t.number) + "]\nMODE=" + (t.type == TrackType::Data ? "2" : "0") + "\n";
        // `start` is where INDEX 1 lies, with the pregap just before it: start 1000 and pregap 150
        // give INDEX 0=850.
        if (t.pregap > 0)
            text += "INDEX 0=" + std::to_string(t.start - t.pregap) + "\n";
        text += "INDEX 1=" + std::to_string(t.start) + "\n";
    }
    return text;
}

} // namespace ebf::test
