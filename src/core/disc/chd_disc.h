#pragma once

#include "common/result.h"
#include "disc/chd_file.h"
#include "disc/disc_image.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace ebf {

/// A CD stored in a CHD v5 file, read hunk by hunk where it lies: no
/// temporary image. Its tracks come from the CHT2 (or older CHTR)
/// metadata, laid out as a cue sheet's would be: track 1 from its INDEX 01,
/// every later track with its pregap (stored in the file, or zeros for one
/// that is not) and POSTGAP zeros; the 4-frame padding between tracks is
/// skipped and audio is turned back into little-endian samples.
///
/// Decoding is the costly part of a read, so reads are best made from
/// several threads at once (decodesOnRead); each thread keeps its own
/// decoder and last hunk.
class ChdDisc final : public DiscImage {
public:
    /// Opens the CHD at `path`. Fails as ChdFile::open does, and with BadChd
    /// for a file that holds no CD (no track metadata, another unit size; a
    /// DVD, GD-ROM or hard disk CHD), track metadata that does not parse,
    /// is not numbered 1, 2, ..., has a pregap longer than its track or
    /// more frames than the file, and a track of another kind than raw
    /// Mode 1, raw Mode 2 or audio (what the PSP cannot use).
    static Result<std::shared_ptr<ChdDisc>> open(const std::filesystem::path &path);

    const std::filesystem::path &path() const override { return m_path; }
    const std::vector<DiscTrack> &tracks() const override { return m_tracks; }
    std::uint64_t byteSize() const override { return std::uint64_t{m_sectors} * RAW_SECTOR_SIZE; }
    /// Fails as DiscImage::readSectors does, and with BadChd naming the
    /// disc sector of a hunk that is damaged.
    Status readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const override;
    bool decodesOnRead() const override { return true; }

    const ChdFile &file() const { return *m_file; }

private:
    /// A run of disc sectors from frames of the file, or zeros.
    struct Segment {
        std::uint32_t first = 0; ///< disc sector of the run's first sector
        std::uint32_t count = 0;
        std::optional<std::uint64_t> frame; ///< the file's frame of the first sector; none: zeros
        bool audio = false;                 ///< samples stored big-endian
    };
    ChdDisc() = default;
    Status layOut();

    std::filesystem::path m_path;
    std::unique_ptr<ChdFile> m_file;
    std::uint64_t m_id = 0; ///< tells this disc's hunks apart in the threads' caches
    std::vector<Segment> m_segments;
    std::vector<DiscTrack> m_tracks;
    std::uint32_t m_sectors = 0;
};

} // namespace ebf
