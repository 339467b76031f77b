#pragma once

#include <cstdint>
#include <span>

namespace ebf {

/// True when `bytes` hold a PNG that decodes completely: signature, chunks,
/// checksums and pixel data. Decodes one row at a time, so a picture that
/// declares a huge size costs no more than one row; pictures wider or
/// taller than 65,535 pixels are refused.
bool isDecodablePng(std::span<const std::uint8_t> bytes);

} // namespace ebf
