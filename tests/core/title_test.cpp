/*
 * Checks how a game title becomes the bytes a package stores. encodeTitleUtf8 turns UTF-16 into
 * UTF-8; titleBytes removes control characters, replaces malformed bytes and cuts the result to
 * 127 bytes between characters. withoutControlCharacters and sanitizeUtf8 are also called on their
 * own, the latter to prove that a cut title is valid UTF-8.
 */
#include "game/title.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : bytes) {
        // A plain char may be signed. Without the cast a byte such as 0xC3 could be negative, and
        // its shifted value would index before the table.
        const auto b = static_cast<unsigned char>(c);
        if (!out.empty())
            out.push_back(' ');
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

struct EncodeCase {
    const char *name;
    std::u16string title;
    const char *expectedHex;
};

class EncodeTitle : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTitle, ProducesUtf8)
{
    EXPECT_EQ(hex(encodeTitleUtf8(GetParam().title)), GetParam().expectedHex);
}

// U+0800 is the first character to need three bytes. The lone surrogate is built from its number
// because a literal cannot name one; it becomes U+FFFD, the replacement character.
INSTANTIATE_TEST_SUITE_P(
    Characters, EncodeTitle,
    ::testing::Values(EncodeCase{"empty", u"", ""}, EncodeCase{"ascii", u"Ab", "41 62"},
                      EncodeCase{"chinese", u"中文", "E4 B8 AD E6 96 87"}, EncodeCase{"copyright", u"\u00A9", "C2 A9"},
                      EncodeCase{"eAcute", u"\u00E9", "C3 A9"}, EncodeCase{"u0800", u"\u0800", "E0 A0 80"},
                      // A surrogate pair is one character: four bytes, not two three-byte halves.
                      EncodeCase{"outsideBmp", u"\U0001F3AE", "F0 9F 8E AE"},
                      EncodeCase{"loneSurrogate", std::u16string(1, char16_t(0xD800)), "EF BF BD"}),
    [](const auto &row) { return std::string(row.param.name); });

// `expectedBytes` counts bytes, not characters. The limit of 127 leaves one byte for the NUL in
// the title's room of 128.
struct CutCase {
    const char *name;
    std::string title;
    std::size_t expectedBytes;
};

class TitleBytes : public ::testing::TestWithParam<CutCase> {};

std::string repeat(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST_P(TitleBytes, CutAtCharacterBoundaryWithin127Bytes)
{
    const std::string stored = titleBytes(GetParam().title);
    EXPECT_EQ(stored.size(), GetParam().expectedBytes);
    EXPECT_LE(stored.size(), 127u);
    // Holds because these titles have no control characters or malformed bytes, so only the cut
    // can change them.
    EXPECT_EQ(stored, GetParam().title.substr(0, stored.size()));
    // Never ends inside a sequence: the result is valid UTF-8 as it stands.
    EXPECT_EQ(sanitizeUtf8(stored), stored);
}

// At the edge, 124 + 4 = 128 bytes is one too many and the whole character goes; 123 + 4 = 127
// just fits.
INSTANTIATE_TEST_SUITE_P(Lengths, TitleBytes,
                         ::testing::Values(CutCase{"empty", "", 0}, CutCase{"ascii127", std::string(127, 'a'), 127},
                                           CutCase{"ascii200", std::string(200, 'a'), 127},
                                           // 43 Chinese characters are 129 bytes: 42 characters fit.
                                           CutCase{"chinese43", repeat("中", 43), 126},
                                           // 126 ASCII bytes then a 2-byte character: it does not fit.
                                           CutCase{"twoByteAtEdge", std::string(126, 'a') + "\u00E9", 126},
                                           CutCase{"fourByteAtEdge", std::string(124, 'a') + "\U0001F3AE", 124},
                                           CutCase{"fourByteFits", std::string(123, 'a') + "\U0001F3AE", 127}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(TitleBytes, MalformedInputBecomesReplacementCharacters)
{
    // The literals are split because a hex escape would take the following "b" as another digit.
    EXPECT_EQ(titleBytes("a\xFF"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(titleBytes("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // a sequence cut short
    EXPECT_EQ(titleBytes("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                 // overlong '/'
    EXPECT_EQ(titleBytes("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // encoded surrogate
}

TEST(TitleBytes, ControlCharactersAreRemoved)
{
    // The length is given because the text contains a NUL, at which a plain literal would end: 11
    // bytes go in, 5 letters remain.
    EXPECT_EQ(titleBytes(std::string("A\tB\r\nC\x7F\x1F"
                                     "D\0E",
                                     11)),
              "ABCDE");
    EXPECT_EQ(withoutControlCharacters("星\x01之\x7F旅"), "星之旅");
    EXPECT_EQ(withoutControlCharacters("\x80\xFF"), "\x80\xFF"); // bytes above ASCII stay for the UTF-8 check
    // Removed before the cut, so the 127 bytes hold visible text.
    EXPECT_EQ(titleBytes(std::string(10, '\n') + std::string(130, 'x')), std::string(127, 'x'));
}

} // namespace
} // namespace ebf
