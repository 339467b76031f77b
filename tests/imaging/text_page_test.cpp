/*
 * Judges renderTextPages by its output alone: a text and a style go in, PNG pages come out, and
 * the tests decode them and check size, palette and inked pixels. render decodes the first page,
 * ink and inkCount measure it, and lineHeight gives the heights to expect. The sums rest on one
 * layout: pages 480 pixels wide with a margin of 5 on each side and whole lines between.
 */
#include "text_page.h"

#include <QFontMetrics>
#include <QImage>

#include "decoded_png.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

/// The first page `text` makes.
QImage render(const QString &text, const TextPageStyle &style = TextPageStyle::defaults())
{
    auto pages = renderTextPages(text, style);
    EXPECT_TRUE(pages.ok()) << (pages.ok() ? Error{ErrorCode::InvalidArgument} : pages.error());
    // A failure or an empty list becomes a null image, whose width and height are 0, so the
    // caller's size checks fail as well.
    return pages.ok() && !pages.value().empty() ? test::decodePng(pages.value().front()) : QImage();
}

int lineHeight(const TextPageStyle &style = TextPageStyle::defaults())
{
    return QFontMetrics(style.font).height();
}

/// Columns and rows that hold anything but the background.
QRect ink(const QImage &page, QColor background = Qt::white)
{
    // A null QRect united with a pixel is that pixel, so the box grows from nothing and stays null
    // on a blank page. right() and bottom() are the last inked column and row, not one past them.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

int inkCount(const QImage &page)
{
    int n = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            n += page.pixelColor(x, y) != QColor(Qt::white);
    return n;
}

TEST(TextPage, OneShortLineIsOneLineHighPlusMargins)
{
    const QImage page = render("Hello");
    EXPECT_EQ(page.width(), 480);
    EXPECT_EQ(page.height(), lineHeight() + 10);
    const QRect box = ink(page);
    EXPECT_GE(box.left(), 5);
    EXPECT_GE(box.top(), 5);
    EXPECT_LE(box.bottom(), page.height() - 5);
}

TEST(TextPage, IsAFourBitIndexedPng)
{
    auto pages = renderTextPages("文字 text", TextPageStyle::defaults());
    ASSERT_TRUE(pages.ok());
    ASSERT_EQ(pages.value().size(), 1u);
    const auto &b = pages.value().front();
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: length 4, type 4, data 13,
    // checksum 4. Width and height fill bytes 16 to 23, which puts the bit depth at 24.
    ASSERT_GT(b.size(), 33u);
    EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
    EXPECT_EQ(b[24], 4); // bit depth
    EXPECT_EQ(b[25], 3); // colour type: palette
}

TEST(TextPage, LongLineWrapsByWholeLines)
{
    const QString sentence = "The quick brown fox jumps over the lazy dog. ";
    const QImage page = render(sentence.repeated(8));
    const int lines = (page.height() - 10) / lineHeight();
    EXPECT_EQ((page.height() - 10) % lineHeight(), 0);
    EXPECT_GE(lines, 3);
    EXPECT_LE(ink(page).right(), 475);
}

class LineEnds : public ::testing::TestWithParam<const char *> {};

TEST_P(LineEnds, EndALine)
{
    // Taking "\r\n" for two breaks would put an empty line between the words and make the page
    // three lines high.
    EXPECT_EQ(render(QString("first") + GetParam() + "second").height(), 2 * lineHeight() + 10);
}

INSTANTIATE_TEST_SUITE_P(Breaks, LineEnds, ::testing::Values("\r\n", "\r", "\n"));

TEST(TextPage, BiggerFontMakesATallerPage)
{
    TextPageStyle big = TextPageStyle::defaults();
    big.font.setPixelSize(24);
    EXPECT_GT(render("Hello", big).height(), render("Hello").height());
    EXPECT_EQ(render("Hello", big).height(), lineHeight(big) + 10);
}

TEST(TextPage, EmptyTextIsBackgroundOnly)
{
    TextPageStyle style = TextPageStyle::defaults();
    style.background = QColor(0x20, 0x40, 0x80);
    const QImage page = render("", style);
    EXPECT_EQ(page.width(), 480);
    EXPECT_TRUE(ink(page, style.background).isNull());
    EXPECT_EQ(page.pixelColor(0, 0), style.background);
}

TEST(TextPage, ColoursRunFromBackgroundToText)
{
    TextPageStyle style = TextPageStyle::defaults();
    style.background = QColor(0, 0, 128);
    style.textColor = QColor(255, 255, 0);
    const QImage page = render("MMMM", style);
    // Sixteen entries are what 4 bits can index. Asserted first, because the lines below read
    // entry 15.
    ASSERT_EQ(page.colorCount(), 16);
    EXPECT_EQ(QColor(page.color(0)), style.background);
    EXPECT_EQ(QColor(page.color(15)), style.textColor);
    EXPECT_EQ(page.pixelColor(1, 1), style.background);
}

TEST(TextPage, DoubleAmpersandShowsOneAmpersand)
{
    const QFontMetrics metrics(TextPageStyle::defaults().font);
    // Taking off the left margin leaves roughly the drawn width; the 2 pixels allowed below cover
    // the space a font leaves beside its letters.
    const int oneAmpersand = ink(render("a&&b")).right() - 5;
    const int twoAmpersands = ink(render("a&&&&b")).right() - 5;
    EXPECT_NEAR(oneAmpersand, metrics.horizontalAdvance("a&b"), 2);
    EXPECT_NEAR(twoAmpersands, metrics.horizontalAdvance("a&&b"), 2);
}

TEST(TextPage, SingleAmpersandUnderlinesTheNextCharacter)
{
    const QImage plain = render("Wx");
    const QImage prefixed = render("&Wx");
    EXPECT_EQ(ink(plain).right(), ink(prefixed).right()); // the "&" itself takes no room
    EXPECT_GT(inkCount(prefixed), inkCount(plain));
}

TEST(TextPage, WordWiderThanThePageBreaksWhereItMustAndLosesNothing)
{
    // A URL or a run of one letter: nothing may run off the right edge.
    for (const QString &word : {QString(200, 'W'), QStringLiteral("https://example.org/").repeated(12)}) {
        const QImage page = render("See " + word + " now");
        const int lines = (page.height() - 10) / lineHeight();
        const int wide = QFontMetrics(TextPageStyle::defaults().font).horizontalAdvance(word);
        // The word's width over the 470 usable pixels, rounded up: 1000 pixels give (1000 + 469) /
        // 470 = 3 lines. Fewer would mean that letters were lost.
        EXPECT_GE(lines, (wide + 469) / 470) << word.toStdString();
        EXPECT_LE(ink(page).right(), 475) << word.toStdString();
    }
}

TEST(TextPage, ALongTextIsSplitIntoPagesOfTheScreensHeight)
{
    // 400 numbered lines: each page holds as many as fit in 272 pixels, in order.
    QString text;
    for (int i = 1; i <= 400; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    // Without the last line break, no empty 401st line can follow.
    text.chop(1);
    auto pages = renderTextPages(text, TextPageStyle::defaults());
    ASSERT_TRUE(pages.ok()) << pages.error();
    // With a line height of 15, say, 262 / 15 gives 17 lines a page, (400 + 16) / 17 gives 24
    // pages, and the last holds 400 - 23 * 17 = 9 lines, 145 pixels high.
    const int perPage = (272 - 10) / lineHeight();
    ASSERT_EQ(static_cast<int>(pages.value().size()), (400 + perPage - 1) / perPage);
    for (std::size_t i = 0; i < pages.value().size(); ++i) {
        const QImage page = test::decodePng(pages.value()[i]);
        EXPECT_EQ(page.width(), 480);
        EXPECT_LE(page.height(), 272) << "page " << i;
        EXPECT_FALSE(ink(page).isEmpty()) << "page " << i;
    }
    // The last page holds what is left, no more.
    const int left = 400 - (static_cast<int>(pages.value().size()) - 1) * perPage;
    EXPECT_EQ(test::decodePng(pages.value().back()).height(), left * lineHeight() + 10);
}

TEST(TextPage, TooLongATextIsRefused)
{
    // Two ways to be too long: 40,000 short lines, then one line of 3,000,000 characters that
    // grows tall only by wrapping.
    auto lines = renderTextPages(QString("line\n").repeated(40000), TextPageStyle::defaults());
    ASSERT_FALSE(lines.ok());
    EXPECT_EQ(lines.error().code, ErrorCode::PageTooLarge);
    auto wrapped = renderTextPages(QString("word ").repeated(600000), TextPageStyle::defaults());
    ASSERT_FALSE(wrapped.ok());
    EXPECT_EQ(wrapped.error().code, ErrorCode::PageTooLarge);
}

} // namespace
} // namespace ebf
