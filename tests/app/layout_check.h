#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace ebf::test {

/// What is wrong with the layout of `window` as shown now: named controls
/// that overlap a sibling, stick out of their parent, or are smaller than
/// their text needs. Hidden controls and Qt's own inner widgets are skipped.
inline QStringList layoutFaults(QWidget *window)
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
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w)) && !wraps && !ignoresWidth &&
            (w->width() < w->minimumSizeHint().width() || w->height() < w->minimumSizeHint().height()))
            faults << name + QStringLiteral(" cuts its text: %1x%2 < %3x%4")
                                 .arg(w->width())
                                 .arg(w->height())
                                 .arg(w->minimumSizeHint().width())
                                 .arg(w->minimumSizeHint().height());
        for (QWidget *other : shown) {
            if (other != w && other->parentWidget() == w->parentWidget() && name < other->objectName() &&
                w->geometry().intersects(other->geometry()))
                faults << name + QStringLiteral(" overlaps ") + other->objectName();
        }
    }
    return faults;
}

} // namespace ebf::test
