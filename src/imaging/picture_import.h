#pragma once

#include "assets/asset_slots.h"
#include "common/result.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace ebf {

/// The picture formats a file may be imported from, chosen by its extension
/// alone (ASCII case ignored): .png is kept byte for byte after a test
/// decode; .bmp, .jpg, .jpeg and .ico are decoded and re-encoded as PNG of
/// the same pixel size. Anything else is refused.
///
/// Returns the PNG bytes. Fails with SourceNotFound or CannotOpen when the file cannot be
/// read and BadPicture when it is of another type, does not decode with the
/// decoder its extension names (a PNG named .bmp is refused), or declares a
/// picture too large to decode. Works in memory: no temporary files.
Result<std::vector<std::uint8_t>> convertPictureToPng(const std::filesystem::path &path);

/// True when `path` names a picture of a type convertPictureToPng takes
/// (by its extension alone).
bool isPictureFile(const std::filesystem::path &path);

/// The pixel sizes the PSP shows a picture slot at, the preferred one
/// first: ICON0 144x80 (the XMB's) or 80x80 (the official PS1 packages',
/// the only one the PS1 emulator's own menu shows), PIC0 310x180, PIC1 and
/// the warning picture 480x272. Empty for the slots that hold no picture.
std::vector<QSize> slotPictureSizes(AssetSlot slot);

/// The pixel size of a PNG picture, read from its header; an invalid size
/// when `png` is no PNG.
QSize pngPictureSize(const std::vector<std::uint8_t> &png);

/// True when `png` has one of the slot's sizes (and so goes in as it is).
bool pictureFitsSlot(const std::vector<std::uint8_t> &png, AssetSlot slot);

/// The slot's size a picture of `size` is fitted to: the one whose shape is
/// closest to the picture's (a square icon becomes 80x80, a wide one 144x80).
QSize fittingSize(AssetSlot slot, QSize size);

/// `png` scaled with smooth filtering to fit the slot's fitting size,
/// keeping its aspect ratio, centred on transparent space (ICON0, PIC0) or
/// black (PIC1, the warning picture, which fill the screen), as PNG.
/// A picture that already fits is returned unchanged. Fails with BadPicture
/// when `png` does not decode or the slot holds no picture.
Result<std::vector<std::uint8_t>> fitPictureToSlot(const std::vector<std::uint8_t> &png, AssetSlot slot);

/// The picture in `png`; a null image for none (empty bytes), bytes that do
/// not decode (checked quietly first: the decoder would print complaints) or
/// a picture larger than PICTURE_ALLOCATION_LIMIT_MB.
QImage decodePng(std::span<const std::uint8_t> png);

/// `png` scaled down to `width` pixels wide with its shape kept, when it is
/// wider; the same bytes otherwise. Fails with BadPicture when it has to be
/// scaled and does not decode or encode.
Result<std::vector<std::uint8_t>> shrinkPngToWidth(const std::vector<std::uint8_t> &png, int width);

/// Largest picture file read for an import.
inline constexpr std::uint64_t MAX_PICTURE_FILE_SIZE = 64ull * 1024 * 1024;
/// Largest decoded picture, in megabytes of pixel memory.
inline constexpr int PICTURE_ALLOCATION_LIMIT_MB = 256;

} // namespace ebf
