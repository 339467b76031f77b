#pragma once

#include "dialogs.h"

#include <QQueue>

namespace ebf::test {

/// Dialogs answered from queues, with every message recorded.
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString caption;
        QString text;
        bool errorReport = false;
    };

    QQueue<QString> openAnswers; ///< empty: the dialog is cancelled
    QQueue<QStringList> openManyAnswers;
    QQueue<SaveChoice> saveAnswers;
    QQueue<QMessageBox::StandardButton> questionAnswers; ///< for Yes/No boxes
    std::optional<QFont> fontAnswer;
    std::optional<QColor> colourAnswer;
    QList<Shown> shown;
    QStringList filters; ///< the filter of every file dialog opened

    QString openFile(QWidget *, const QString &filter) override
    {
        filters << filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    QStringList openFiles(QWidget *, const QString &filter) override
    {
        filters << filter;
        return openManyAnswers.isEmpty() ? QStringList() : openManyAnswers.dequeue();
    }
    SaveChoice saveFile(QWidget *, const QString &filter, const QString &) override
    {
        filters << filter;
        return saveAnswers.isEmpty() ? SaveChoice{} : saveAnswers.dequeue();
    }
    QMessageBox::StandardButton message(QWidget *, const QString &caption, const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        shown.append({caption, text, false});
        if (buttons & QMessageBox::Yes)
            return questionAnswers.isEmpty() ? QMessageBox::No : questionAnswers.dequeue();
        return QMessageBox::Ok;
    }
    void errorReport(QWidget *, const QString &text) override { shown.append({QString(), text, true}); }
    std::optional<QFont> font(QWidget *, const QFont &) override { return fontAnswer; }
    std::optional<QColor> colour(QWidget *, const QColor &) override { return colourAnswer; }

    Shown last() const { return shown.isEmpty() ? Shown{} : shown.last(); }
};

} // namespace ebf::test
