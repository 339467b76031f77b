/*
 * Turns titles from UTF-16 or from bytes of doubtful encoding into valid UTF-8 that fits a
 * package's title field. Malformed input is replaced first, then control characters are handled,
 * and the cut to length comes last, because it finds character boundaries only in valid UTF-8 and
 * because a replacement can lengthen the text. Two paths share these steps: one drops control
 * characters and returns only the bytes, the other turns them into spaces, trims, and reports what
 * it changed.
 */
#include "game/title.h"

#include "formats/param_sfo.h"

namespace ebf {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isHighSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

/// Length of the valid UTF-8 sequence at the start of `s`, or 0.
std::size_t validSequenceLength(std::string_view s)
{
    // Reads the first byte unchecked, so `s` must not be empty.
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len;
    char32_t minimum;
    char32_t c;
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, minimum = 0x80, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, minimum = 0x800, c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, minimum = 0x10000, c = b0 & 0x07;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // The bit patterns alone let bad values through: E0 80 80 decodes to 0, below the 0x800
    // minimum for three bytes, and ED A0 80 decodes to the surrogate 0xD800.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

std::string encodeTitleUtf8(std::u16string_view title)
{
    std::string out;
    // Three bytes per unit is the upper bound: a single unit needs at most three, and a pair needs
    // four for two units.
    out.reserve(title.size() * 3);
    for (std::size_t i = 0; i < title.size(); ++i) {
        const char16_t u = title[i];
        if (isHighSurrogate(u) && i + 1 < title.size() && isLowSurrogate(title[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (title[i + 1] - 0xDC00);
            appendUtf8(out, c);
            ++i;
        } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
            appendUtf8(out, REPLACEMENT_CHARACTER);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string sanitizeUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t len = validSequenceLength(bytes);
        if (len == 0) {
            appendUtf8(out, REPLACEMENT_CHARACTER);
            // Skipping just one byte lets decoding resume at the next possible lead byte, so a
            // valid character after a broken one survives. A cut-off E2 82 thus yields two
            // replacement characters.
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, len));
            bytes.remove_prefix(len);
        }
    }
    return out;
}

std::string_view cutUtf8(std::string_view utf8, std::size_t maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    // The text is longer than the limit here, so utf8[end] is a valid index. For 61 E2 82 AC and a
    // limit of 3, `end` steps back from 3 to 1 and only the 61 stays.
    std::size_t end = maxBytes;
    // Back up to the start of the character that straddles the limit.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.substr(0, end);
}

std::string titleBytes(std::string_view utf8Title)
{
    // The view from cutUtf8 points into a temporary string, so it must be copied within this same
    // expression.
    return std::string(cutUtf8(withoutControlCharacters(sanitizeUtf8(utf8Title)), TITLE_BYTES_MAX));
}

std::string withoutControlCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Bytes below 0x80 never occur inside a multi-byte UTF-8 sequence, so
    // removing them cannot damage a character.
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F)
            out.push_back(c);
    }
    return out;
}

NormalizedTitle normalizeTitle(std::string_view utf8)
{
    NormalizedTitle result;
    std::string text = sanitizeUtf8(utf8);
    // A U+FFFD already in the input is valid and comes back unchanged, so it doesn't set this
    // flag.
    result.notUtf8 = text != utf8;
    for (char &c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
            result.controlsReplaced = true;
        }
    }
    const std::size_t first = text.find_first_not_of(' ');
    // The flags set so far are still returned with the empty text.
    if (first == std::string::npos)
        return result;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const std::string_view kept = cutUtf8(text, TITLE_BYTES_MAX);
    // Compared after trimming, so lost outer blanks don't count as a cut.
    result.cut = kept.size() < text.size();
    // A cut can leave a blank at the new end.
    result.text = std::string(kept.substr(0, kept.find_last_not_of(' ') + 1));
    return result;
}

} // namespace ebf
