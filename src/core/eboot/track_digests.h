#pragma once

#include "common/digest.h"
#include "common/progress.h"
#include "common/result.h"
#include "disc/disc_image.h"
#include "formats/toc.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ebf {

/// The checksums of one track as a split BIN/CUE set holds it.
struct TrackDigests {
    unsigned number = 1;
    TrackType type = TrackType::Data;
    std::uint64_t bytes = 0;
    std::uint32_t crc32 = 0;
    std::array<std::uint8_t, 16> md5{};
    std::array<std::uint8_t, 20> sha1{};
};

/// CRC-32, MD5 and SHA-1 of one track, fed front to back.
class TrackHasher {
public:
    /// Starts over for track `number`.
    void start(unsigned number, TrackType type);
    void add(std::span<const std::uint8_t> bytes);
    TrackDigests finish();

private:
    Md5Sha1 m_hash;
    TrackDigests m_digests;
};

/// The sectors each file of a split set holds, from the disc's tracks:
/// track 1 from sector 0, every later one from its pregap, each to the
/// next one's first sector, the last to `sectors`.
std::vector<std::pair<std::uint32_t, std::uint32_t>> trackFileSpans(std::span<const DiscTrack> tracks,
                                                                    std::uint32_t sectors);

/// The spans of a split set whose files begin at `starts` (one per track,
/// ascending, the first 0), the last ending at `sectors`.
std::vector<std::pair<std::uint32_t, std::uint32_t>> spansFromStarts(std::span<const std::uint32_t> starts,
                                                                     std::uint32_t sectors);

/// The digests of the files of a split set, from the disc's bytes fed
/// front to back from sector 0; bytes past the last span are ignored.
class SplitDigester {
public:
    /// `tracks` name and type the files; `starts` as spansFromStarts takes them.
    SplitDigester(std::span<const DiscTrack> tracks, std::span<const std::uint32_t> starts, std::uint32_t sectors);
    void add(std::span<const std::uint8_t> bytes);
    /// The digests of the files complete so far, every one after the last byte.
    const std::vector<TrackDigests> &digests() const { return m_done; }

private:
    std::vector<DiscTrack> m_tracks;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_spans;
    TrackHasher m_hasher;
    std::vector<TrackDigests> m_done;
    std::size_t m_track = 0;
    std::uint64_t m_at = 0;
};

/// The digests of every track of `disc`, read front to back. Progress
/// counts sectors. Fails as the disc's reads do, or Cancelled.
Result<std::vector<TrackDigests>> digestDiscTracks(const DiscImage &disc, ProgressSink &progress);

} // namespace ebf
