/*
 * Checks PNG bytes held in memory, in two degrees of depth. isDecodablePng has libpng decode the
 * whole picture and throws the pixels away; libpng pulls its input through readFromMemory and
 * leaves by longjmp on an error. pngHeaderSize does without libpng and reads the width and height
 * from fixed offsets.
 */
#include "assets/png_check.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace ebf {

namespace {

constexpr png_uint_32 MAX_PNG_SIDE = 65535;
// 8 MiB, the most libpng may allocate for one chunk.
constexpr png_alloc_size_t MAX_PNG_CHUNK = 8u << 20;

// A read position over borrowed bytes. `at` never exceeds `size`, which keeps the subtraction in
// readFromMemory from wrapping.
struct MemoryReader {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto *reader = static_cast<MemoryReader *>(png_get_io_ptr(png));
    // png_error does not return, so a short input never reaches the copy below.
    if (length > reader->size - reader->at)
        png_error(png, "EOF");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

void silentWarning(png_structp, png_const_charp) {}

// libpng requires an error handler not to return. The jump lands at the setjmp in decodeRows, so
// decoding calls belong inside that function.
void failOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

/// Runs the decode; kept apart from the owner of the libpng structures so
/// that the longjmp of an error leaves no C++ object half-destroyed.
bool decodeRows(png_structp png, png_infop info, std::vector<png_byte> &row)
{
    // Comes back here with a nonzero value when any libpng call below fails. `row` belongs to the
    // caller, so its memory is released normally after the jump.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Must come before png_read_update_info, which settles the row size used for the buffer. An
    // interlaced picture takes 7 passes over all its rows, any other takes 1.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row.resize(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row.data(), nullptr);
    }
    // Reads on to IEND, so a file cut off after its pixel data fails too.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool isDecodablePng(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, silentWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // The limits must be set before the header is read, since libpng checks the picture's sides
    // against them at that point.
    png_set_user_limits(png, MAX_PNG_SIDE, MAX_PNG_SIDE);
    png_set_chunk_malloc_max(png, MAX_PNG_CHUNK);
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    png_set_read_fn(png, &reader, readFromMemory);
    std::vector<png_byte> row;
    const bool ok = decodeRows(png, info, row);
    // Reached after success and after an error alike, since decodeRows turns the jump into a
    // return value.
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

std::optional<PngSize> pngHeaderSize(std::span<const std::uint8_t> bytes)
{
    // Signature, then IHDR first with the width and height big-endian.
    static constexpr std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::uint8_t IHDR[] = {'I', 'H', 'D', 'R'};
    // 24 bytes reach to the end of the height: signature 0-7, chunk length 8-11, type 12-15, width
    // 16-19, height 20-23. The chunk's length and checksum are not looked at.
    if (bytes.size() < 24 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin()) ||
        !std::equal(std::begin(IHDR), std::end(IHDR), bytes.begin() + 12))
        return std::nullopt;
    // Bytes 00 00 01 40 give 320. Widening before the shift keeps a high first byte out of the
    // sign bit of an int.
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
               std::uint32_t{bytes[at + 3]};
    };
    const PngSize size{be32(16), be32(20)};
    if (size.width == 0 || size.height == 0 || size.width > 0x7FFFFFFF || size.height > 0x7FFFFFFF)
        return std::nullopt;
    return size;
}

} // namespace ebf
