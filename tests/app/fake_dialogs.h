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
    QQueue<QString> folderAnswers;                       ///< empty: the dialog is cancelled
    QQueue<QMessageBox::StandardButton> questionAnswers; ///< for Yes/No boxes
    QQueue<std::optional<QString>> textAnswers;          ///< empty: cancelled
    QStringList textQuestions;
    std::optional<QFont> fontAnswer;
    std::optional<QColor> colourAnswer;
    QList<Shown> shown;
    QQueue<FitAnswer> fitAnswers; ///< empty: not fitted, not remembered
    QStringList filters;          ///< the filter of every file dialog opened
    QStringList folders;          ///< the folder every file dialog started in
    QStringList fitQuestions;

    FitAnswer askFit(QWidget *, const QString &question) override
    {
        fitQuestions << question;
        return fitAnswers.isEmpty() ? FitAnswer{} : fitAnswers.dequeue();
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
    std::optional<QString> text(QWidget *, const QString &, const QString &label, const QString &) override
    {
        textQuestions << label;
        return textAnswers.isEmpty() ? std::nullopt : textAnswers.dequeue();
    }
    std::optional<QFont> font(QWidget *, const QFont &) override { return fontAnswer; }
    std::optional<QColor> colour(QWidget *, const QColor &) override { return colourAnswer; }

    Shown last() const { return shown.isEmpty() ? Shown{} : shown.last(); }

protected:
    QString chooseFileToOpen(QWidget *, const QString &filter, const QString &folder) override
    {
        filters << filter;
        folders << folder;
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    QStringList chooseFilesToOpen(QWidget *, const QString &filter, const QString &folder) override
    {
        filters << filter;
        folders << folder;
        return openManyAnswers.isEmpty() ? QStringList() : openManyAnswers.dequeue();
    }
    QString chooseFolder(QWidget *, const QString &folder) override
    {
        folders << folder;
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }
    SaveChoice chooseFileToSave(QWidget *, const QString &filter, const QString &folder, const QString &) override
    {
        filters << filter;
        folders << folder;
        return saveAnswers.isEmpty() ? SaveChoice{} : saveAnswers.dequeue();
    }
};

} // namespace ebf::test
