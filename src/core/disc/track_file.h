#pragma once

#include "common/result.h"
#include "io/file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace ebf {

/// Checks a checksum a file carries over all it gives, from the bytes as
/// they pass once, in order, while a disc is read front to back.
class TrackFileCheck {
public:
    virtual ~TrackFileCheck() = default;
    /// The file's bytes at `position`. Pieces that do not follow each other
    /// leave the file unchecked (a cue sheet may use part of a file only).
    virtual void add(std::uint64_t position, std::span<const std::uint8_t> bytes) = 0;
    /// After the last piece: the format's error when the whole file passed
    /// and its checksum does not match.
    virtual Status finish() = 0;
};

/// The bytes one file gives a disc: a raw file, a WAVE file's samples, an
/// ECM stream decoded, a CHD's frames without their subcode. A disc lays
/// its sectors over such files (SegmentedDisc); what a file stores is its
/// own affair. Immutable after opening; reads may run on any thread.
class TrackFile {
public:
    virtual ~TrackFile() = default;

    /// The file as the user has it.
    virtual const std::filesystem::path &path() const = 0;
    /// Bytes it gives; a disc reads zeros past them.
    virtual std::uint64_t size() const = 0;
    /// Reads out.size() bytes at `position`; position + out.size() <=
    /// size(). Fails with ReadFailed when the file fails or became shorter,
    /// or with the format's own error for stored data that does not decode;
    /// such an error may carry in `sector` the position / 2,352 it concerns.
    virtual Status readAt(std::uint64_t position, std::span<std::uint8_t> out) const = 0;
    /// A check of the checksum the file carries over all its bytes; none
    /// for a file that carries none.
    virtual std::unique_ptr<TrackFileCheck> startCheck() const { return nullptr; }
};

/// A file read as it is, from byte `start` for `size` bytes (a raw image,
/// or the data chunk of a WAVE file).
class PlainTrackFile final : public TrackFile {
public:
    PlainTrackFile(File file, std::uint64_t start, std::uint64_t size)
        : m_file(std::move(file)), m_start(start), m_size(size)
    {
    }
    /// Opens `path` whole. Fails as File::openRead does.
    static Result<std::shared_ptr<PlainTrackFile>> open(const std::filesystem::path &path);

    const std::filesystem::path &path() const override { return m_file.path(); }
    std::uint64_t size() const override { return m_size; }
    Status readAt(std::uint64_t position, std::span<std::uint8_t> out) const override;

private:
    File m_file;
    std::uint64_t m_start;
    std::uint64_t m_size;
};

} // namespace ebf
