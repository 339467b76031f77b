/*
 * Paints a mock-up of the PSP's game menu into one image, back to front: black, PIC1, PIC0, ICON0,
 * then the title. Each picture passes through decodePng, whose null image skips that layer, so an
 * absent picture and one that does not decode look alike. Later layers cover earlier ones, so the
 * order of the blocks is the stacking order.
 */
#include "psp_preview.h"

#include "picture_import.h"

#include <QFont>
#include <QPainter>

namespace ebf {

QImage renderPspPreview(const AssetSlots &assets, const std::string &title)
{
    QImage screen(PREVIEW_WIDTH, PREVIEW_HEIGHT, QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter painter(&screen);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The PSP stretches PIC1 over the screen and shows the others at their size.
    if (const QImage pic1 = decodePng(assets.pic1); !pic1.isNull())
        painter.drawImage(QRect(0, 0, PREVIEW_WIDTH, PREVIEW_HEIGHT), pic1);
    // The size test matters because scaled() would also enlarge a smaller picture. A 620 x 180
    // picture becomes 310 x 90.
    if (const QImage pic0 = decodePng(assets.pic0); !pic0.isNull())
        painter.drawImage(PREVIEW_PIC0_AT, pic0.width() > 310 || pic0.height() > 180
                                               ? pic0.scaled(310, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                               : pic0);
    if (const QImage icon = decodePng(assets.icon0); !icon.isNull())
        painter.drawImage(PREVIEW_ICON0_AT, icon.width() > 144 || icon.height() > 80
                                                ? icon.scaled(144, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                                : icon);
    QFont font(QStringLiteral("sans-serif"));
    font.setPixelSize(14);
    painter.setFont(font);
    const QString text = QString::fromStdString(title);
    // drawText wants the top of a box but PREVIEW_TITLE_AT is a baseline, so the box starts one
    // font size higher: x 176, y 176, 296 wide, 60 high.
    const QRect room(PREVIEW_TITLE_AT.x(), PREVIEW_TITLE_AT.y() - 14, PREVIEW_WIDTH - PREVIEW_TITLE_AT.x() - 8, 60);
    // A shadow keeps the white title readable on light pictures, as the menu's does.
    painter.setPen(QColor(0, 0, 0, 180));
    painter.drawText(room.translated(1, 1), Qt::TextWordWrap, text);
    painter.setPen(Qt::white);
    painter.drawText(room, Qt::TextWordWrap, text);
    // Painting has to end before the image is handed out.
    painter.end();
    return screen;
}

} // namespace ebf
