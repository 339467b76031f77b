#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "eboot/load_eboot.h"
#include "io/file.h"

#include <cstdint>
#include <functional>
#include <span>

namespace ebf {

/// Takes a disc's inflated bytes piece by piece, front to back, on the
/// thread that streams them. An error stops the stream and is returned.
using DiscBytesSink = std::function<Status(std::span<const std::uint8_t>)>;

/// Inflates every indexed block of disc `disc` of `package`, read from
/// `source` (the package file, open for reading), on `jobs` worker threads
/// (0: one per hardware thread) and hands the bytes to `sink` in disc
/// order; a stored block is passed as it is. Progress counts blocks and
/// cancelling stops the stream (Cancelled).
///
/// Returns the number of blocks. Fails with BadPackage for a block beyond
/// the end of the file, with the codec's error naming the block, or with
/// the sink's error; the sink may then have seen part of the disc.
Result<std::uint32_t> streamDiscImage(const LoadedPackage &package, const File &source, ProgressSink &progress,
                                      unsigned jobs, std::size_t disc, const DiscBytesSink &sink);

} // namespace ebf
