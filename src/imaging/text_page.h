#pragma once

#include "common/result.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>
#include <vector>

namespace ebf {

/// How text pages of a manual look.
struct TextPageStyle {
    QFont font;
    QColor textColor = Qt::black;
    QColor background = Qt::white;

    /// 11-pixel sans-serif, black on white.
    static TextPageStyle defaults();
};

inline constexpr int TEXT_PAGE_WIDTH = 480;
/// The PSP's screen height: no text page is taller.
inline constexpr int TEXT_PAGE_HEIGHT = 272;
inline constexpr int TEXT_PAGE_MARGIN = 5;
/// Most pages one text makes; a longer one is refused rather than making
/// a manual nobody pages through.
inline constexpr int MAX_TEXT_PAGES = 1000;

/// Renders `text` as manual pages 480 pixels wide and at most 272 tall:
/// the text word-wrapped between x = 5 and 475 in the style's font and
/// colour on its background, 5 pixels above and below, as many lines on a
/// page as fit, the last page as tall as its lines. Lines end at CR LF, CR
/// or LF; "&&" shows one ampersand and a single "&" underlines the character
/// after it; tabs are not expanded; a word wider than the page runs past its
/// edge and is cut there. Each page is a 4-bit indexed PNG whose 16 colours
/// run from the background to the text colour, so the edges of the letters
/// stay smooth. Fails with PageTooLarge past MAX_TEXT_PAGES pages. Needs a
/// QGuiApplication.
Result<std::vector<std::vector<std::uint8_t>>> renderTextPages(const QString &text, const TextPageStyle &style);

} // namespace ebf
