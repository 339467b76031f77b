#pragma once

#include "common/result.h"
#include "disc/chd_codecs.h"
#include "io/file.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ebf {

inline constexpr std::string_view CHD_SIGNATURE = "MComprHD";
inline constexpr std::uint32_t CHD_V5_HEADER_SIZE = 124;
inline constexpr std::uint32_t CHD_VERSION = 5;
// Fields of the v5 header, all big-endian.
inline constexpr std::size_t CHD_HEADER_LENGTH_FIELD = 8;
inline constexpr std::size_t CHD_VERSION_FIELD = 12;
inline constexpr std::size_t CHD_COMPRESSORS_FIELD = 16;
inline constexpr std::size_t CHD_LOGICAL_BYTES_FIELD = 32;
inline constexpr std::size_t CHD_MAP_OFFSET_FIELD = 40;
inline constexpr std::size_t CHD_METADATA_OFFSET_FIELD = 48;
inline constexpr std::size_t CHD_HUNK_BYTES_FIELD = 56;
inline constexpr std::size_t CHD_UNIT_BYTES_FIELD = 60;
inline constexpr std::size_t CHD_PARENT_SHA1_FIELD = 104;
inline constexpr std::size_t CHD_COMPRESSED_MAP_HEADER_SIZE = 16;

/// The largest hunk a CHD writer makes (1 MiB); larger ones are refused.
inline constexpr std::uint32_t CHD_MAX_HUNK_BYTES = 1u << 20;
/// The most frames a CD holds (99:59:74 and some): a header claiming more
/// is damaged, and the map of a real disc stays a few MB.
inline constexpr std::uint64_t CHD_MAX_CD_FRAMES = 100ull * 60 * 75;

// Metadata tags.
inline constexpr std::uint32_t CHD_META_CD_TRACK = chdCodec("CHT2");
inline constexpr std::uint32_t CHD_META_CD_TRACK_OLD = chdCodec("CHTR");
inline constexpr std::uint32_t CHD_META_CD_BINARY = chdCodec("CHCD");
inline constexpr std::uint32_t CHD_META_GD_TRACK = chdCodec("CHGD");
inline constexpr std::uint32_t CHD_META_DVD = chdCodec("DVD ");

/// One metadata entry of a CHD.
struct ChdMetadata {
    std::uint32_t tag = 0;
    std::string text; ///< the entry's bytes (up to MAX_TEXT), without a final NUL
    static constexpr std::size_t MAX_TEXT = 4096;
};

/// Where a hunk is and how it is stored, from the map.
struct ChdHunkEntry {
    std::uint64_t offset = 0; ///< file offset; for a self reference, the hunk it repeats
    std::uint32_t length = 0; ///< stored bytes
    std::uint16_t crc = 0;    ///< CRC-16 of the decoded hunk
    std::uint8_t type = 0;    ///< a ChdHunkType
};

enum ChdHunkType : std::uint8_t {
    CHD_HUNK_CODEC0 = 0, ///< 0..3: compressed with the header's codec of that slot
    CHD_HUNK_NONE = 4,   ///< stored as it is
    CHD_HUNK_SELF = 5,   ///< the same as an earlier hunk
    CHD_HUNK_PARENT = 6, ///< in the parent file
    CHD_HUNK_ZERO = 7,   ///< not stored (an uncompressed map's 0): zeros
};

/// A CHD v5 file: its header, hunk map and metadata, read at open; hunks
/// are read on request. Immutable after opening; hunks may be read from
/// any number of threads at once, each with its own decoder.
class ChdFile {
public:
    /// Opens and checks the file at `path`. Fails with SourceNotFound or CannotOpen when it
    /// cannot be read; with BadChd, the reason in the message, for a file
    /// that is no CHD, another version, a difference file that needs its
    /// parent, a codec this reader lacks, a damaged or truncated header,
    /// map or metadata.
    static Result<std::unique_ptr<ChdFile>> open(const std::filesystem::path &path);

    std::uint32_t hunkBytes() const { return m_hunkBytes; }
    std::uint32_t unitBytes() const { return m_unitBytes; }
    std::uint64_t logicalBytes() const { return m_logicalBytes; }
    std::uint32_t hunkCount() const { return static_cast<std::uint32_t>(m_map.size()); }
    const std::array<std::uint32_t, 4> &codecs() const { return m_codecs; }
    const std::vector<ChdMetadata> &metadata() const { return m_metadata; }
    const std::vector<ChdHunkEntry> &map() const { return m_map; }

    /// Reads hunk `index` into `out` (hunkBytes() bytes) using `decoder`.
    /// Fails with BadChd when the hunk lies beyond the file, does not
    /// decode or fails its CRC-16; with ReadFailed when the file does.
    Status readHunk(std::uint32_t index, std::span<std::uint8_t> out, ChdHunkDecoder &decoder) const;

private:
    ChdFile() = default;
    Status readMap(std::span<const std::uint8_t> header);
    Status readMetadata(std::uint64_t offset);

    File m_file;
    std::uint64_t m_fileSize = 0;
    std::array<std::uint32_t, 4> m_codecs{};
    std::uint64_t m_logicalBytes = 0;
    std::uint32_t m_hunkBytes = 0;
    std::uint32_t m_unitBytes = 0;
    std::vector<ChdHunkEntry> m_map;
    std::vector<ChdMetadata> m_metadata;
};

} // namespace ebf
