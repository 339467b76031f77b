#pragma once

#include "common/result.h"

#include <cstdint>
#include <span>

namespace ebf {

/// The bytes of a disc image, read front to back. The package writer needs
/// only this, so any disc, however it is stored, can stand behind it.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    /// Total number of bytes the image holds.
    virtual std::uint64_t size() const = 0;
    /// Reads the next bytes into `out`; fewer than out.size() only at the
    /// end of the image. Returns the count read.
    virtual Result<std::size_t> read(std::span<std::uint8_t> out) = 0;

    /// Whether reading decodes (a compressed image), so the writer does
    /// better to read on its worker threads with readAt() than front to
    /// back on one thread with read().
    virtual bool readsInParallel() const { return false; }
    /// Reads up to out.size() bytes at `position`, from any thread; fewer
    /// only at the end. Only sources that read in parallel serve it.
    virtual Result<std::size_t> readAt(std::uint64_t position, std::span<std::uint8_t> out) const
    {
        (void)position;
        (void)out;
        // Only sources that say they read in parallel are asked.
        assert(false);
        return Error{ErrorCode::InvalidArgument};
    }
};

} // namespace ebf
