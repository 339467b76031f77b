#pragma once

#include "common/result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ebf {

/// How the encoding of a text page was decided.
enum class TextEncodingSource {
    ByteOrderMark, ///< UTF-8 or UTF-16 (LE, BE) by the mark it begins with
    ValidUtf8,     ///< its bytes are valid UTF-8
    Detected,      ///< told by the encoding detector
    Option,        ///< named by the user
    /// The text held too little to tell; the first of the encodings usual
    /// in the user's language that decodes every byte was taken.
    Usual,
};

/// Fewer bytes outside ASCII than this, some side by side, tell the
/// detector too little: its answer for a few words of a double-byte text is
/// a guess (a short GBK page comes out as TIS-620).
inline constexpr std::size_t PAGE_TEXT_DETECTABLE_BYTES = 24;

/// A text page's bytes as UTF-8, with the encoding they were read in.
struct PageText {
    std::string utf8;
    std::string encoding; ///< as iconv names it ("UTF-8", "UTF-16LE", "SHIFT_JIS", "GB18030"...)
    TextEncodingSource source = TextEncodingSource::ValidUtf8;
};

/// Decodes a manual page's text: a byte-order mark (UTF-8, UTF-16LE,
/// UTF-16BE) decides first, then `encoding` when the user names one, then
/// valid UTF-8 is UTF-8, and otherwise an encoding detector chooses
/// (GBK/GB18030 and Shift-JIS bytes overlap, so no decoder is tried in
/// turn). A text with fewer than PAGE_TEXT_DETECTABLE_BYTES bytes outside
/// ASCII, some side by side, is not left to the detector's guess: the first of `usual` (the
/// encodings usual in the user's language, front ends choose them) that
/// decodes every byte is taken, else it is refused with
/// PageEncodingDoubtful (`found` the detector's guess) or, when the
/// detector has none, PageEncodingUnknown.
/// Every byte must decode: BadPageText with PageNotInEncoding (`found` the
/// encoding) when one does not, PageEncodingUnknown when nothing can be
/// told, UnknownEncoding (`found`) for a name iconv does not know. The
/// errors carry no path.
Result<PageText> decodePageText(std::span<const std::uint8_t> bytes,
                                const std::optional<std::string> &encoding = std::nullopt,
                                std::span<const std::string> usual = {});

} // namespace ebf
