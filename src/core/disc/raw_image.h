#pragma once

#include "disc/segmented_disc.h"
#include "io/file.h"

namespace ebf {

/// A disc that is one file of raw sectors (.bin, .img, .iso, or an ECM file
/// decoded), or on request any file at all, stored byte for byte.
class RawImageDisc final : public SegmentedDisc {
public:
    /// Opens `path` with `tracks` (empty: one data track over the whole
    /// file). Fails with SourceNotFound or CannotOpen when the file cannot be opened.
    static Result<std::shared_ptr<RawImageDisc>> open(const std::filesystem::path &path,
                                                      std::vector<DiscTrack> tracks = {}, bool cooked = false);
    /// As open, taking over a file already open for reading.
    static Result<std::shared_ptr<RawImageDisc>> adopt(File file, std::vector<DiscTrack> tracks = {},
                                                       bool cooked = false);
    /// The bytes of `file` as the image (an ECM stream decoded).
    static std::shared_ptr<RawImageDisc> over(const std::shared_ptr<const TrackFile> &file,
                                              std::vector<DiscTrack> tracks = {}, bool cooked = false);

    bool cookedSectors() const override { return m_cooked; }

private:
    RawImageDisc(const std::shared_ptr<const TrackFile> &file, std::vector<DiscTrack> tracks, bool cooked);
    bool m_cooked;
};

} // namespace ebf
