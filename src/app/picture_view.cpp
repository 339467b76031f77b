#include "picture_view.h"

#include <QPainter>

namespace ebf {

QSize PictureView::minimumSizeHint() const
{
    return maximumSize().boundedTo(QSize(480, 272)) / 2;
}

void PictureView::paintEvent(QPaintEvent *event)
{
    const QPixmap shown = pixmap();
    if (shown.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const QSize size = shown.size().scaled(contentsRect().size(), Qt::KeepAspectRatio);
    const QRect target(contentsRect().center() - QPoint(size.width() / 2, size.height() / 2), size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, shown);
}

} // namespace ebf
