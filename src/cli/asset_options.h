#pragma once

#include "assets/asset_slots.h"
#include "common/result.h"

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace ebf::cli {

/// The asset options a command was given: a file path, the word "none" to
/// empty the slot, or nothing to keep what the slot holds.
struct AssetOptions {
    std::optional<std::string> icon0;
    std::optional<std::string> icon1;
    std::optional<std::string> pic0;
    std::optional<std::string> pic1;
    std::optional<std::string> snd0;
    std::optional<std::string> warning;
    /// Scale pictures that are not their slot's size to fit it.
    bool fit = false;
};

/// Adds --icon0, --icon1, --pic0, --pic1, --snd0, --warning and --fit to `command`.
void addAssetOptions(CLI::App &command, AssetOptions &options);

/// Applies `options` to `slots`: pictures are imported as PNG, ICON1 and
/// SND0 files are taken whole, "none" empties a slot (ICON0 gets the
/// empty-icon marker). On failure (a file that cannot be read or decoded)
/// `slots` is left as it was.
Status applyAssetOptions(const AssetOptions &options, AssetSlots &slots);

/// The picture slots `options` gave a file whose picture in `slots` is not
/// one of the slot's sizes (none after --fit), so the user can be told.
std::vector<AssetSlot> unfittedPictures(const AssetOptions &options, const AssetSlots &slots);

/// Tells on stderr of each picture that is not its slot's size.
void warnOfUnfittedPictures(const AssetOptions &options, const AssetSlots &slots);

/// The language of the default pictures: the one the command line speaks
/// (--lang, else the locale).
PictureLanguage pictureLanguage();

/// The line naming the language of the default PIC0 and warning in
/// `slots`; empty when the user gave both.
std::string defaultPicturesText(const AssetSlots &slots);

} // namespace ebf::cli
