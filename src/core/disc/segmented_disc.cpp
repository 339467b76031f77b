/*
 * Maps disc sectors to the bytes of the files behind them, for reading and for checksum checks.
 * Both paths find the run holding the first sector by binary search, then walk forward run by run,
 * turning sector numbers into file positions. They rely on the runs lying in order and back to
 * back from sector 0. A check gets its bytes from the caller, piece by piece, and reports once
 * finish() is called.
 */
#include "disc/segmented_disc.h"

#include <algorithm>
#include <cassert>

namespace ebf {

SegmentedDisc::SegmentedDisc(std::filesystem::path path, std::vector<std::shared_ptr<const TrackFile>> files,
                             std::vector<DiscSegment> segments, std::vector<DiscTrack> tracks, std::uint64_t byteSize)
    : m_path(std::move(path)), m_files(std::move(files)), m_segments(std::move(segments)), m_tracks(std::move(tracks)),
      m_byteSize(byteSize)
{
    // An empty track list becomes one data track, so tracks() never returns an empty list.
    if (m_tracks.empty())
        m_tracks.push_back(DiscTrack{1, TrackType::Data, 0, 0});
#ifndef NDEBUG
    // Each run must begin where the previous one ended: readSectors steps to the next run without
    // looking at its start again.
    std::uint64_t next = 0;
    for (const DiscSegment &s : m_segments) {
        assert(s.first == next && s.count > 0);
        assert(!s.file || *s.file < m_files.size());
        next += s.count;
    }
    assert(sectorCount() <= next);
#endif
}

Status SegmentedDisc::readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const
{
    if (Status st = checkSectorRange(lba, count, out); !st)
        return st;
    // Finds the first run that starts after lba; the one before it holds the sector. With runs
    // starting at 0, 150 and 1000, lba 150 finds 1000 and steps back to 150.
    auto segment = std::upper_bound(m_segments.begin(), m_segments.end(), lba,
                                    [](std::uint32_t sector, const DiscSegment &s) { return sector < s.first; });
    assert(segment != m_segments.begin());
    --segment;
    std::size_t done = 0;
    while (count > 0) {
        assert(segment != m_segments.end() && lba >= segment->first);
        // A request may cross runs. With a run of 850 sectors from 150, lba 990 and count 20 give
        // 10 here and leave 10 for the next run.
        const std::uint32_t n = std::min(count, segment->first + segment->count - lba);
        const auto piece = out.subspan(done, std::size_t{n} * RAW_SECTOR_SIZE);
        if (!segment->file) {
            std::fill(piece.begin(), piece.end(), 0);
        } else {
            const TrackFile &file = *m_files[*segment->file];
            const std::uint64_t at = segment->offset + std::uint64_t{lba - segment->first} * RAW_SECTOR_SIZE;
            // Only bytes the file has are read; the rest of the piece becomes zeros. In a
            // 5,000-byte image, sector 2 starts at 4,704, so 296 bytes are read and 2,056 zeroed.
            const auto onFile = static_cast<std::size_t>(
                std::min<std::uint64_t>(piece.size(), at < file.size() ? file.size() - at : 0));
            if (Status st = file.readAt(at, piece.first(onFile)); !st) {
                Error error = st.error();
                if (error.path.empty())
                    error.path = file.path();
                // The file counts from its own start; the user counts on the disc.
                if (error.sector) {
                    // A run at disc sector 150 from byte 23,520 turns file sector 12 (byte 28,224)
                    // into disc sector 152. The file's sector is rounded down, so it can fall
                    // before the run's offset; the first sector of this piece is named then.
                    const std::uint64_t within = *error.sector * RAW_SECTOR_SIZE;
                    error.sector = within >= segment->offset
                                       ? segment->first + (within - segment->offset) / RAW_SECTOR_SIZE
                                       : std::uint64_t{lba};
                }
                return error;
            }
            std::fill(piece.begin() + static_cast<std::ptrdiff_t>(onFile), piece.end(), 0);
            // Whole sectors have an even length, so no byte is left without a partner.
            if (segment->swapSamples) {
                for (std::size_t b = 0; b + 1 < piece.size(); b += 2)
                    std::swap(piece[b], piece[b + 1]);
            }
        }
        done += piece.size();
        lba += n;
        count -= n;
        ++segment;
    }
    return {};
}

} // namespace ebf

namespace ebf {

namespace {

/// Splits the disc's sectors into its runs and hands each file its bytes.
class SegmentedDiscCheck final : public DiscCheck {
public:
    // Keeps a reference to the disc, which must outlive the check.
    SegmentedDiscCheck(const SegmentedDisc &disc, std::vector<std::unique_ptr<TrackFileCheck>> checks)
        : m_disc(disc), m_checks(std::move(checks))
    {
    }

    void add(std::uint32_t firstSector, std::span<const std::uint8_t> sectors) override
    {
        const std::vector<DiscSegment> &segments = m_disc.segments();
        auto segment = std::upper_bound(segments.begin(), segments.end(), firstSector,
                                        [](std::uint32_t sector, const DiscSegment &s) { return sector < s.first; });
        if (segment == segments.begin())
            return;
        --segment;
        std::uint32_t sector = firstSector;
        while (!sectors.empty() && segment != segments.end()) {
            const std::uint32_t inRun = segment->first + segment->count - sector;
            const std::size_t n = std::min<std::size_t>(sectors.size(), std::size_t{inRun} * RAW_SECTOR_SIZE);
            if (segment->file && m_checks[*segment->file]) {
                const TrackFile &file = *m_disc.files()[*segment->file];
                const std::uint64_t at = segment->offset + std::uint64_t{sector - segment->first} * RAW_SECTOR_SIZE;
                // The file's own bytes: not the zeros read past its end, and
                // samples as stored (a swapped run cannot be checked here).
                const std::size_t onFile =
                    static_cast<std::size_t>(std::min<std::uint64_t>(n, at < file.size() ? file.size() - at : 0));
                // An empty piece at the highest position follows no other, which by the rule of
                // TrackFileCheck::add leaves the file unchecked.
                if (segment->swapSamples)
                    m_checks[*segment->file]->add(UINT64_MAX, {});
                else if (onFile > 0)
                    m_checks[*segment->file]->add(at, sectors.first(onFile));
            }
            sectors = sectors.subspan(n);
            // Moves to the next run's first sector. If the bytes ended inside this run, this
            // overshoots, but `sectors` is empty and the loop ends.
            sector += inRun;
            ++segment;
        }
    }

    Status finish() override
    {
        // The first failure, in file order, is returned, and later checks are not finished.
        for (const auto &check : m_checks) {
            if (check) {
                if (Status st = check->finish(); !st)
                    return st;
            }
        }
        return {};
    }

private:
    const SegmentedDisc &m_disc;
    std::vector<std::unique_ptr<TrackFileCheck>> m_checks;
};

} // namespace

std::unique_ptr<DiscCheck> SegmentedDisc::startCheck() const
{
    // Files without a check keep a null entry, so that the runs' file indices fit this list too.
    std::vector<std::unique_ptr<TrackFileCheck>> checks;
    bool any = false;
    for (const auto &file : m_files) {
        checks.push_back(file->startCheck());
        any = any || checks.back() != nullptr;
    }
    if (!any)
        return nullptr;
    return std::make_unique<SegmentedDiscCheck>(*this, std::move(checks));
}

} // namespace ebf
