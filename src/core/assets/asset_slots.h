#pragma once

#include <cstdint>
#include <vector>

namespace ebf {

/// The six optional contents of a package, each the bytes of one file as
/// they go into the package. Length 0 means absent, except `icon0`, which
/// holds the 8-byte empty-icon marker when there is no icon.
struct AssetSlots {
    std::vector<std::uint8_t> icon0;
    std::vector<std::uint8_t> icon1;
    std::vector<std::uint8_t> pic0;
    std::vector<std::uint8_t> pic1;
    std::vector<std::uint8_t> snd0;
    std::vector<std::uint8_t> warning;

    /// Slots with no assets at all: the marker in `icon0`, the rest empty.
    static AssetSlots withoutAssets();

    bool operator==(const AssetSlots &) const = default;
};

} // namespace ebf
