#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ebf {

/// How a conversion of text to UTF-8 ended.
enum class TextConversion {
    Done,
    UnknownEncoding, ///< the system knows no encoding of that name
    NotInEncoding,   ///< some bytes are no character of the encoding, or one is cut short at the end
};

/// Converts `bytes`, text in the encoding named `encoding` (the usual
/// names: "UTF-8", "UTF-16LE", "SHIFT_JIS", "GB18030", "BIG5", "EUC-KR",
/// "WINDOWS-1252", "ISO-8859-1"; case ignored), to UTF-8 in `out`. Every
/// byte must belong to a character; on failure `out` is unspecified.
TextConversion convertToUtf8(std::span<const std::uint8_t> bytes, const std::string &encoding, std::string &out);

} // namespace ebf
