#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace ebf::test {

/// How much room a control's text must have: at least its minimum size
/// hint, or (on screens where the window should look as designed) its size
/// hint.
enum class Room { Minimum, Preferred };

/// What is wrong with the layout of `window` as shown now: named controls
/// that overlap a sibling, stick out of their parent, or are smaller than
/// their text needs (`room`). Hidden controls and Qt's own inner widgets
/// are skipped.
inline QStringList layoutFaults(QWidget *window, Room room = Room::Minimum)
{
    QStringList faults;
    QList<QWidget *> shown;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisibleTo(window) ||
            w->isWindow())
            continue;
        shown << w;
    }
    for (QWidget *w : shown) {
        const QString name = w->objectName();
        if (!w->parentWidget()->rect().contains(w->geometry()))
            faults << name + QStringLiteral(" sticks out of ") + w->parentWidget()->objectName();
        const bool wraps = qobject_cast<QLabel *>(w) && qobject_cast<QLabel *>(w)->wordWrap();
        const bool ignoresWidth = w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored;
        const QSize needs = room == Room::Preferred ? w->sizeHint() : w->minimumSizeHint();
        // A label that shows a picture may shrink it; one with text may not cut it.
        const auto *label = qobject_cast<QLabel *>(w);
        const bool texty =
            qobject_cast<QAbstractButton *>(w) || (label && !label->text().isEmpty()) || qobject_cast<QComboBox *>(w);
        if (texty && !wraps && !ignoresWidth && (w->width() < needs.width() || w->height() < needs.height()))
            faults << name + QStringLiteral(" cuts its text: %1x%2 < %3x%4")
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(needs.width())
                                 .arg(needs.height());
        for (QWidget *other : shown) {
            if (other != w && other->parentWidget() == w->parentWidget() && name < other->objectName() &&
                w->geometry().intersects(other->geometry()))
                faults << name + QStringLiteral(" overlaps ") + other->objectName();
        }
    }
    return faults;
}

} // namespace ebf::test
