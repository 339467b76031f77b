#pragma once

#include "common/result.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ebf {

/// One palette colour.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};

/// Encodes a picture of palette indices (0-15, one byte each, row by row)
/// as a PNG of colour type 3 and bit depth 4 with the 16-colour `palette`.
/// Qt's own writer cannot write 4-bit pictures, so this goes to libpng.
Result<std::vector<std::uint8_t>> encodeIndexed4Png(int width, int height, const std::vector<std::uint8_t> &indices,
                                                    const std::array<Rgb, 16> &palette);

} // namespace ebf
