#pragma once

#include "disc/disc_image.h"
#include "io/file.h"

namespace ebf {

/// A disc that is one file of raw sectors (.bin, .img, .iso), or on request
/// any file at all, stored byte for byte.
class RawImageDisc final : public DiscImage {
public:
    /// Opens `path` with `tracks` (empty: one data track over the whole
    /// file). Fails with SourceNotFound or CannotOpen when the file cannot be opened.
    static Result<std::shared_ptr<RawImageDisc>> open(const std::filesystem::path &path,
                                                      std::vector<DiscTrack> tracks = {}, bool cooked = false);
    /// As open, taking over a file already open for reading.
    static Result<std::shared_ptr<RawImageDisc>> adopt(File file, std::vector<DiscTrack> tracks = {},
                                                       bool cooked = false);

    const std::filesystem::path &path() const override { return m_file.path(); }
    const std::vector<DiscTrack> &tracks() const override { return m_tracks; }
    std::uint64_t byteSize() const override { return m_size; }
    Status readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const override;
    bool cookedSectors() const override { return m_cooked; }

private:
    RawImageDisc(File file, std::uint64_t size, std::vector<DiscTrack> tracks, bool cooked)
        : m_file(std::move(file)), m_size(size), m_tracks(std::move(tracks)), m_cooked(cooked)
    {
    }
    File m_file;
    std::uint64_t m_size;
    std::vector<DiscTrack> m_tracks;
    bool m_cooked;
};

} // namespace ebf
