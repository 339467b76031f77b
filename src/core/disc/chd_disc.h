#pragma once

#include "common/result.h"
#include "disc/chd_file.h"
#include "disc/segmented_disc.h"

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
/// several threads at once; each thread keeps its own decoder and last hunk.
class ChdDisc final : public SegmentedDisc {
public:
    /// Opens the CHD at `path`. Fails as ChdFile::open does, and with BadChd
    /// for a file that holds no CD (no track metadata, another unit size; a
    /// DVD, GD-ROM or hard disk CHD), track metadata that does not parse,
    /// is not numbered 1, 2, ..., has a pregap longer than its track or
    /// more frames than the file, and a track of another kind than raw
    /// Mode 1, raw Mode 2 or audio (what the PSP cannot use). A damaged
    /// hunk fails a read with BadChd naming the disc sector.
    static Result<std::shared_ptr<ChdDisc>> open(const std::filesystem::path &path);

    /// The 96 bytes of subcode the CHD stores with the sector, in the
    /// layout it was given them; false for a sector of a gap it does not store.
    Result<bool> readSubcode(std::uint32_t lba, std::span<std::uint8_t, SUBCODE_SIZE> out) const override;

private:
    using SegmentedDisc::SegmentedDisc;
};

} // namespace ebf
