#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace ebf {

/// True when `bytes` hold a PNG that decodes completely: signature, chunks,
/// checksums and pixel data. Decodes one row at a time, so a picture that
/// declares a huge size costs no more than one row; pictures wider or
/// taller than 65,535 pixels are refused.
bool isDecodablePng(std::span<const std::uint8_t> bytes);

/// A PNG's width and height as its header gives them (nothing decoded).
struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

/// The size in the IHDR chunk that opens a PNG; nullopt for bytes that do
/// not begin with a PNG signature and an IHDR chunk, or give a size of 0 or
/// above 2^31 - 1.
std::optional<PngSize> pngHeaderSize(std::span<const std::uint8_t> bytes);

} // namespace ebf
