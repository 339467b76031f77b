#include "text_page.h"

#include "indexed_png.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace ebf {

namespace {

/// One line of the text with its "&" prefixes resolved.
struct Paragraph {
    QString text;
    // Positions count in the resolved text, after the prefixes are gone, not in the source line.
    QList<QTextLayout::FormatRange> underlined;
};

// "Save && &Quit" becomes "Save & Quit" with one underlined range at position 7, length 1.
Paragraph resolvePrefixes(const QString &line, const QFont &font)
{
    Paragraph p;
    QTextCharFormat underline;
    QFont underlinedFont = font;
    underlinedFont.setUnderline(true);
    underline.setFont(underlinedFont);
    for (qsizetype i = 0; i < line.size(); ++i) {
        QChar c = line[i];
        if (c == '&') {
            if (i + 1 >= line.size())
                break; // a lone "&" at the end shows nothing
            ++i;
            c = line[i];
            // The range is added before the character is, so the current length of the text is
            // exactly the index the character will get.
            if (c != '&')
                p.underlined.append({static_cast<int>(p.text.size()), 1, underline});
        }
        // Tabs are not expanded to tab stops: they take the room of a blank.
        p.text.append(c == '\t' ? QChar(' ') : c);
    }
    return p;
}

// CR LF goes first; otherwise its CR would turn into a second line break. Empty text gives one
// empty line, and a break at the very end adds an empty line after it.
QStringList splitLines(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace('\r', '\n');
    return unified.split('\n');
}

std::array<Rgb, 16> paletteBetween(const QColor &from, const QColor &to)
{
    std::array<Rgb, 16> palette;
    // Entry 0 is exactly `from` and entry 15 exactly `to`. From white to black, entry 5 is 255 -
    // 255 * 5 / 15 = 170 in each channel.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        auto mix = [i](int a, int b) {
            return static_cast<std::uint8_t>(std::lround(a + (b - a) * static_cast<double>(i) / 15.0));
        };
        palette[i] = {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
    }
    return palette;
}

/// Maps each pixel to the nearest step between background and text colour.
std::vector<std::uint8_t> quantize(const QImage &image, const QColor &from, const QColor &to)
{
    // Each pixel is projected onto the straight line between the two colours: t is 0 at the
    // background and 1 at the text colour. Black on white, a grey of 128 gives t = 127 / 255 =
    // 0.498, times 15 is 7.47, so index 7.
    const double dr = to.red() - from.red(), dg = to.green() - from.green(), db = to.blue() - from.blue();
    const double length2 = dr * dr + dg * dg + db * db;
    const auto width = static_cast<std::size_t>(image.width());
    std::vector<std::uint8_t> indices(width * static_cast<std::size_t>(image.height()), 0);
    // With equal colours the projection would divide by zero; index 0 is already the right colour
    // everywhere.
    if (length2 == 0)
        return indices;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the row as QRgb relies on 32-bit pixels, which the pages have as Format_RGB32.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double t = ((qRed(row[x]) - from.red()) * dr + (qGreen(row[x]) - from.green()) * dg +
                              (qBlue(row[x]) - from.blue()) * db) /
                             length2;
            indices[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(std::lround(std::clamp(t, 0.0, 1.0) * 15));
        }
    }
    return indices;
}

} // namespace

TextPageStyle TextPageStyle::defaults()
{
    TextPageStyle style;
    style.font = QFont(QStringLiteral("sans-serif"));
    style.font.setPixelSize(11);
    return style;
}

Result<std::vector<std::vector<std::uint8_t>>> renderTextPages(const QString &text, const TextPageStyle &style)
{
    const QFontMetrics metrics(style.font);
    const int lineHeight = std::max(1, metrics.height());
    const int textWidth = TEXT_PAGE_WIDTH - 2 * TEXT_PAGE_MARGIN;
    // A font taller than the screen still gets a line on every page.
    const int linesPerPage = std::max(1, (TEXT_PAGE_HEIGHT - 2 * TEXT_PAGE_MARGIN) / lineHeight);
    const qint64 maxLines = static_cast<qint64>(MAX_TEXT_PAGES) * linesPerPage;
    const QStringList lines = splitLines(text);
    // Every line takes at least one line's height: refuse early what cannot fit.
    if (lines.size() > maxLines) {
        Error error{ErrorCode::PageTooLarge, Reason::PageLines};
        error.found = std::to_string(lines.size());
        return error;
    }

    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<QTextLine> visual; // every line as wrapped, in order
    QTextOption option;
    // A word wider than the page (a URL, a run of one letter) breaks where it
    // must rather than running off the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &line : lines) {
        const Paragraph p = resolvePrefixes(line, style.font);
        auto layout = std::make_unique<QTextLayout>(p.text, style.font);
        layout->setTextOption(option);
        layout->setFormats(p.underlined);
        layout->beginLayout();
        for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine()) {
            l.setLineWidth(textWidth);
            l.setPosition(QPointF(TEXT_PAGE_MARGIN, 0));
            visual.push_back(l);
            if (static_cast<qint64>(visual.size()) > maxLines)
                break;
        }
        layout->endLayout();
        if (static_cast<qint64>(visual.size()) > maxLines) {
            Error error{ErrorCode::PageTooLarge, Reason::PageHeight};
            error.expected = std::to_string(MAX_TEXT_PAGES);
            return error;
        }
        layouts.push_back(std::move(layout));
    }

    std::vector<std::vector<std::uint8_t>> pages;
    for (std::size_t first = 0; first < visual.size(); first += static_cast<std::size_t>(linesPerPage)) {
        const std::size_t count = std::min(visual.size() - first, static_cast<std::size_t>(linesPerPage));
        QImage page(TEXT_PAGE_WIDTH, static_cast<int>(count) * lineHeight + 2 * TEXT_PAGE_MARGIN, QImage::Format_RGB32);
        page.fill(style.background);
        {
            QPainter painter(&page);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setPen(style.textColor);
            painter.setFont(style.font);
            for (std::size_t i = 0; i < count; ++i)
                visual[first + i].draw(&painter, QPointF(0, TEXT_PAGE_MARGIN + static_cast<int>(i) * lineHeight));
        }
        auto png = encodeIndexed4Png(page.width(), page.height(), quantize(page, style.background, style.textColor),
                                     paletteBetween(style.background, style.textColor));
        if (!png)
            return png.error();
        pages.push_back(std::move(png).value());
    }
    return pages;
}

} // namespace ebf
