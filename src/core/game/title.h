#pragma once

#include <string>
#include <string_view>

namespace ebf {

/// Encodes UTF-16 text as UTF-8. A surrogate pair becomes one 4-byte
/// sequence; a lone surrogate becomes U+FFFD, so the result is always valid
/// UTF-8. An empty title gives an empty result.
std::string encodeTitleUtf8(std::u16string_view title);

/// The bytes stored for a title given as UTF-8: malformed sequences are
/// replaced by U+FFFD, control characters removed, then the text is cut to
/// at most 127 bytes without splitting a character.
std::string titleBytes(std::string_view utf8Title);

/// The longest prefix of `utf8` of at most `maxBytes` bytes that does not
/// end inside a multi-byte sequence. `utf8` is valid UTF-8.
std::string_view cutUtf8(std::string_view utf8, std::size_t maxBytes);

/// Replaces every malformed UTF-8 sequence (bad lead or continuation bytes,
/// overlong forms, surrogates, values above U+10FFFF, a sequence cut short)
/// by U+FFFD; valid text comes back unchanged.
std::string sanitizeUtf8(std::string_view bytes);

/// `text` without its control characters (U+0000 to U+001F and U+007F):
/// the PSP's menu shows them as boxes or cuts the title at a NUL.
std::string withoutControlCharacters(std::string_view text);

/// A title as a package stores it, and what was changed to get there.
struct NormalizedTitle {
    std::string text;              ///< valid UTF-8, at most TITLE_BYTES_MAX bytes
    bool controlsReplaced = false; ///< control characters became spaces
    bool cut = false;              ///< the title was longer than a package stores
    bool notUtf8 = false;          ///< bytes that form no UTF-8 character became U+FFFD
    /// Nothing but blanks was left: no title at all (the PSP's list would
    /// show an empty entry).
    bool blank() const { return text.empty(); }
};

/// `utf8` made storable: malformed sequences replaced by U+FFFD, control
/// characters (a line break in a volume name) by spaces, blanks at both
/// ends trimmed, then cut to TITLE_BYTES_MAX bytes at a character boundary.
NormalizedTitle normalizeTitle(std::string_view utf8);

} // namespace ebf
