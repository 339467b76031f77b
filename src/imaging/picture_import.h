#pragma once

#include "common/result.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ebf {

/// The picture formats a file may be imported from, chosen by its extension
/// alone (ASCII case ignored): .png is kept byte for byte after a test
/// decode; .bmp, .jpg, .jpeg and .ico are decoded and re-encoded as PNG of
/// the same pixel size. Anything else is refused.
///
/// Returns the PNG bytes. Fails with OpenSource when the file cannot be
/// read and BadPicture when it is of another type, does not decode with the
/// decoder its extension names (a PNG named .bmp is refused), or declares a
/// picture too large to decode. Works in memory: no temporary files.
Result<std::vector<std::uint8_t>> convertPictureToPng(const std::filesystem::path &path);

/// Largest picture file read for an import.
inline constexpr std::uint64_t MAX_PICTURE_FILE_SIZE = 64ull * 1024 * 1024;
/// Largest decoded picture, in megabytes of pixel memory.
inline constexpr int PICTURE_ALLOCATION_LIMIT_MB = 256;

} // namespace ebf
