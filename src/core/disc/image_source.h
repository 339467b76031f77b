#pragma once

#include "common/result.h"
#include "io/file.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace ebf {

/// The bytes of a disc image, read front to back. A builder needs only this,
/// so an image joined from several files can stand in for a single file.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    /// Total number of bytes the image holds.
    virtual std::uint64_t size() const = 0;
    /// Reads the next bytes into `out`; fewer than out.size() only at the
    /// end of the image. Returns the count read.
    virtual Result<std::size_t> read(std::span<std::uint8_t> out) = 0;
};

/// A disc image that is one file.
class FileImageSource final : public ImageSource {
public:
    /// Opens `path` for reading. Fails with ErrorCode::OpenSource.
    static Result<std::unique_ptr<FileImageSource>> open(const std::filesystem::path &path);

    std::uint64_t size() const override { return m_size; }
    Result<std::size_t> read(std::span<std::uint8_t> out) override;

private:
    FileImageSource(File file, std::uint64_t size) : m_file(std::move(file)), m_size(size) {}
    File m_file;
    std::uint64_t m_size;
    std::uint64_t m_position = 0;
};

} // namespace ebf
