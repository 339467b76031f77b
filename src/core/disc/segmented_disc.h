#pragma once

#include "disc/disc_image.h"
#include "disc/track_file.h"

#include <memory>
#include <optional>
#include <vector>

namespace ebf {

/// A run of disc sectors from one place: a track file or zeros.
struct DiscSegment {
    std::uint32_t first = 0;         ///< disc sector of the run's first sector
    std::uint32_t count = 0;         ///< sectors in the run
    std::optional<std::size_t> file; ///< index into the disc's track files; none: zeros
    std::uint64_t offset = 0;        ///< byte of the file where the run starts
    bool swapSamples = false;        ///< audio stored big-endian (MOTOROLA, CHD)
};

/// A disc laid out as runs of sectors over track files: what every opener
/// makes (a raw image is one run over one file; a cue sheet, a run per
/// track part and per gap; a CHD, runs over its frames). The one place that
/// finds which file holds a sector.
class SegmentedDisc : public DiscImage {
public:
    /// A disc of `segments` (in order, back to back from sector 0, none
    /// empty) over `files`, `byteSize` bytes long (at most the segments'
    /// sectors; less keeps a raw image's partial last sector exact).
    SegmentedDisc(std::filesystem::path path, std::vector<std::shared_ptr<const TrackFile>> files,
                  std::vector<DiscSegment> segments, std::vector<DiscTrack> tracks, std::uint64_t byteSize);

    const std::filesystem::path &path() const override { return m_path; }
    const std::vector<DiscTrack> &tracks() const override { return m_tracks; }
    std::uint64_t byteSize() const override { return m_byteSize; }
    /// Reads each run from its file (bytes past a file's end as zeros),
    /// swapping the bytes of each sample where the run says so. A file's
    /// failure names the disc sector it concerns when the file tells.
    Status readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const override;
    /// Passes each run's bytes to its file's check; none when no file has one.
    std::unique_ptr<DiscCheck> startCheck() const override;

    /// The files the disc reads, in the order of its runs' indices.
    const std::vector<std::shared_ptr<const TrackFile>> &files() const { return m_files; }
    const std::vector<DiscSegment> &segments() const { return m_segments; }

private:
    std::filesystem::path m_path;
    std::vector<std::shared_ptr<const TrackFile>> m_files;
    std::vector<DiscSegment> m_segments;
    std::vector<DiscTrack> m_tracks;
    std::uint64_t m_byteSize;
};

} // namespace ebf
