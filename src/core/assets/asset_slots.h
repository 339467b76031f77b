#pragma once

#include "common/result.h"
#include "templates/template_set.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace ebf {

/// Names of the six slots.
enum class AssetSlot { Icon0, Icon1, Pic0, Pic1, Snd0, Warning };

/// Every slot, in the order a package stores them (the warning picture last).
inline constexpr std::array<AssetSlot, 6> ALL_ASSET_SLOTS{AssetSlot::Icon0, AssetSlot::Icon1, AssetSlot::Pic0,
                                                          AssetSlot::Pic1,  AssetSlot::Snd0,  AssetSlot::Warning};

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
    /// The start state of a new package: the default icon, PIC0, PIC1 and
    /// warning pictures (copies; PIC0 and the warning in `language`), no
    /// ICON1, no SND0.
    static AssetSlots defaults(PictureLanguage language = PictureLanguage::Chinese);
    /// Replaces a default PIC0 or warning of another language by the one in
    /// `language`; pictures the user gave stay.
    void speak(PictureLanguage language);
    /// The language of the default PIC0 or warning these slots hold;
    /// nullopt when the user gave both.
    std::optional<PictureLanguage> defaultPicturesLanguage() const;

    std::vector<std::uint8_t> &operator[](AssetSlot slot);
    const std::vector<std::uint8_t> &operator[](AssetSlot slot) const;

    /// Empties a slot; ICON0 gets the empty-icon marker.
    void clear(AssetSlot slot);
    /// True when a slot holds nothing a package would carry as content
    /// (ICON0: only the marker).
    bool isEmpty(AssetSlot slot) const;
    /// Fills a slot with the whole file at `path`, taken as it is (the way
    /// ICON1 and SND0 are set). ICON1 must begin as a PMF movie does, SND0
    /// be a RIFF WAVE of ATRAC3 (or ATRAC3plus, which WAVE calls extensible):
    /// WrongFileKind (Icon1NotPmf, Snd0NotWave with `found` its first bytes;
    /// Snd0NotAtrac with `found` the format tag) otherwise. An empty file
    /// empties the slot. On failure the slot keeps its bytes.
    Status setFromFile(AssetSlot slot, const std::filesystem::path &path);

    bool operator==(const AssetSlots &) const = default;
};

/// Most bytes a slot holds, whether filled from a file or from a package.
inline constexpr std::uint64_t MAX_ASSET_SIZE = 256ull * 1024 * 1024;
/// The first bytes of a PMF movie, as ICON1 holds one.
inline constexpr std::string_view PMF_MAGIC = "PSMF";
/// WAVE format tags SND0 may carry: ATRAC3, and the extensible form
/// ATRAC3plus files use.
inline constexpr std::uint16_t WAVE_FORMAT_ATRAC3 = 0x0270;
inline constexpr std::uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

} // namespace ebf
