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
inline constexpr int TEXT_PAGE_MARGIN = 5;
/// Tallest page made; a taller text is refused rather than failing inside
/// the picture toolkit.
inline constexpr int TEXT_PAGE_MAX_HEIGHT = 32767;

/// Renders `text` as one manual page: 480 pixels wide, as tall as the text
/// plus 5 pixels above and below, the text word-wrapped between x = 5 and
/// 475 in the style's font and colour on its background. Lines end at CR
/// LF, CR or LF; "&&" shows one ampersand and a single "&" underlines the
/// character after it; tabs are not expanded; a word wider than the page
/// runs past its edge and is cut there. Encoded as a 4-bit indexed PNG whose
/// 16 colours run from the background to the text colour, so the edges of
/// the letters stay smooth. Fails with PageTooLarge above 32,767 pixels.
/// Needs a QGuiApplication.
Result<std::vector<std::uint8_t>> renderTextPage(const QString &text, const TextPageStyle &style);

} // namespace ebf
