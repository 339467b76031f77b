#include "indexed_png.h"

#include <png.h>

#include <cassert>
#include <csetjmp>

namespace ebf {

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

void failOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

/// Kept apart from the owner of the libpng structures so a longjmp leaves
/// no C++ object half-built.
bool writeRows(png_structp png, png_infop info, int width, int height, const std::vector<std::uint8_t> &indices,
               const std::array<Rgb, 16> &palette, std::vector<std::uint8_t> &packed, std::vector<std::uint8_t> &out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[16];
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = png_color{palette[i].r, palette[i].g, palette[i].b};
    png_set_PLTE(png, info, colours, 16);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 1) / 2;
    packed.assign(rowBytes, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        std::fill(packed.begin(), packed.end(), 0);
        // Two pixels a byte, the left one in the high nibble.
        for (int x = 0; x < width; ++x)
            packed[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>((row[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
        png_write_row(png, packed.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

Result<std::vector<std::uint8_t>> encodeIndexed4Png(int width, int height, const std::vector<std::uint8_t> &indices,
                                                    const std::array<Rgb, 16> &palette)
{
    assert(indices.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, nullptr);
    if (png == nullptr)
        return Error{ErrorCode::BadPicture, Reason::PictureEncode};
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> packed;
    std::vector<std::uint8_t> out;
    const bool ok = info != nullptr && writeRows(png, info, width, height, indices, palette, packed, out);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!ok)
        return Error{ErrorCode::BadPicture, Reason::PictureEncode};
    return out;
}

} // namespace ebf
