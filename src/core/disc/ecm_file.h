#pragma once

#include "common/result.h"
#include "disc/track_file.h"
#include "io/file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace ebf {

inline constexpr std::string_view ECM_SIGNATURE{"ECM\0", 4};

// The record types of an ECM stream and what each sector of them holds in
// the file and gives back.
inline constexpr std::uint8_t ECM_LITERAL = 0;     ///< bytes as they are
inline constexpr std::uint8_t ECM_MODE1 = 1;       ///< 3 address + 2,048 data -> a 2,352-byte Mode 1 sector
inline constexpr std::uint8_t ECM_MODE2_FORM1 = 2; ///< 4 sub-header + 2,048 data -> 2,336 bytes after the header
inline constexpr std::uint8_t ECM_MODE2_FORM2 = 3; ///< 4 sub-header + 2,324 data -> 2,336 bytes after the header

/// A file stored as an ECM stream (".ecm", ".bin.ecm"): records of bytes
/// kept as they are and of sectors whose sync, headers, EDC and ECC were
/// dropped and are made again on reading. It gives the bytes of the file it
/// stands for, so it serves as a whole image or as one file of a cue sheet.
/// Opening reads the record headers once (not the data) to find where each
/// part lies, so reads go straight to their records, from any thread.
class EcmFile final : public TrackFile {
public:
    /// Opens the ECM file at `path` and indexes its records. Fails with
    /// SourceNotFound or CannotOpen when it cannot be read; with BadEcm,
    /// naming the file, for one without the signature, a record count out
    /// of range, a stream that ends inside a record or before its end mark,
    /// or one that decodes to more than a CD holds or to nothing.
    static Result<std::shared_ptr<EcmFile>> open(const std::filesystem::path &path);

    const std::filesystem::path &path() const override { return m_file.path(); }
    /// Bytes of the file it stands for.
    std::uint64_t size() const override { return m_bytes; }
    Status readAt(std::uint64_t position, std::span<std::uint8_t> out) const override;
    /// Checks the EDC the stream ends with against the bytes it decodes
    /// to: a mismatch, or a stream without it, fails with BadEcm.
    std::unique_ptr<TrackFileCheck> startCheck() const override;

    /// One record of the stream.
    struct Record {
        std::uint64_t decoded = 0; ///< where its bytes begin in the decoded file
        std::uint64_t payload = 0; ///< where its data begins in the ECM file
        std::uint32_t count = 0;   ///< bytes (literal) or sectors
        std::uint8_t type = 0;
    };

private:
    EcmFile() = default;

    File m_file;
    std::vector<Record> m_records;
    std::uint64_t m_bytes = 0;
    /// The EDC after the end mark; none when the file ends before its 4 bytes.
    std::optional<std::uint32_t> m_endEdc;
};

} // namespace ebf
