#pragma once

#include "disc/disc_image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ebf::test {

/// The file at `path` as a raw disc with `tracks` (empty: one data track),
/// whatever it holds; throws std::runtime_error when it cannot be opened.
std::shared_ptr<const DiscImage> rawDisc(const std::filesystem::path &path, std::vector<DiscTrack> tracks = {});

/// A disc in memory that can claim more bytes than it holds and fail every
/// read of a chosen sector: the same sector whatever order several threads
/// read in.
class MemoryDisc final : public DiscImage {
public:
    explicit MemoryDisc(std::vector<std::uint8_t> bytes, std::vector<DiscTrack> tracks = {},
                        std::uint64_t declaredSize = UINT64_MAX, std::int64_t failingSector = -1);

    const std::filesystem::path &path() const override { return m_path; }
    const std::vector<DiscTrack> &tracks() const override { return m_tracks; }
    std::uint64_t byteSize() const override { return m_size; }
    Status readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const override;

private:
    std::filesystem::path m_path = "memory.bin";
    std::vector<std::uint8_t> m_bytes;
    std::vector<DiscTrack> m_tracks;
    std::uint64_t m_size;
    std::int64_t m_failingSector;
};

} // namespace ebf::test

namespace ebf::test {

/// A CloneCD control file as CloneCD writes it for `tracks` on a disc of
/// `sectors` sectors: [CloneCD], [Disc], the A0/A1/A2 entries, one entry per
/// track with PMin/PSec/PFrame and PLBA, and a [TRACK n] section with
/// INDEX 0 (for a pregap) and INDEX 1.
std::string cloneCdText(const std::vector<DiscTrack> &tracks, std::uint32_t sectors);

} // namespace ebf::test
