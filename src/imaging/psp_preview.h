#pragma once

#include "assets/asset_slots.h"

#include <QImage>
#include <QPoint>

#include <string>

namespace ebf {

// An approximation of the PSP's game menu with one game selected, to see
// the pictures' sizes, crops and contrast before copying a package: PIC1
// fills the screen, ICON0 sits in the menu's column at the selected item's
// place, PIC0 to its right, the title beside the icon. Exact to the pixel
// it is not.

inline constexpr int PREVIEW_WIDTH = 480;
inline constexpr int PREVIEW_HEIGHT = 272;
/// The selected item's icon: top left corner (144 x 80 at most).
inline constexpr QPoint PREVIEW_ICON0_AT{22, 96};
/// PIC0's top left corner (310 x 180 at most).
inline constexpr QPoint PREVIEW_PIC0_AT{166, 46};
/// Where the title's first line starts (its baseline).
inline constexpr QPoint PREVIEW_TITLE_AT{176, 190};

/// The menu as the PSP would draw it with `assets` and `title` (UTF-8):
/// black where PIC1 is absent, pictures that do not decode left out.
/// Needs a QGuiApplication.
QImage renderPspPreview(const AssetSlots &assets, const std::string &title);

} // namespace ebf
