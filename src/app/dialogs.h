#pragma once

#include "common/result.h"
#include "window_texts.h"

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace ebf {

/// A file chosen to write, with the entry of the dialog's filter chosen
/// with it (from 0).
struct SaveChoice {
    QString path; ///< empty when cancelled
    int filter = 0;
};

/// The answer to whether a picture is fitted to its slot.
struct FitAnswer {
    bool fit = false;
    bool remember = false; ///< the user asked not to be asked again
};

/// Every dialog the windows open goes through here, so tests can answer
/// them without a person. The file dialogs start in the folder the same
/// kind of dialog was last left in (remembered in the settings).
class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// An existing file of `kind` to open; empty when cancelled.
    QString openFile(QWidget *parent, FileKind kind);
    /// Several existing files; empty when cancelled.
    QStringList openFiles(QWidget *parent, FileKind kind);
    /// A file to write and the filter entry chosen; `defaultSuffix` is
    /// added to a name without one. Replacing an existing file is not
    /// confirmed here: the caller knows every file it will write.
    SaveChoice saveFile(QWidget *parent, FileKind kind, const QString &defaultSuffix);
    /// An existing folder; empty when cancelled.
    QString openFolder(QWidget *parent, FileKind kind);

    /// Asks whether a picture that is not its slot's size is fitted, with a
    /// box to remember the answer.
    virtual FitAnswer askFit(QWidget *parent, const QString &question) = 0;
    /// A modal message without icon: OK, or Yes and No for a question.
    virtual QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok) = 0;
    /// The application's report of an error that ended an action: a stop
    /// icon, the error's text, the application's name as caption.
    virtual void errorReport(QWidget *parent, const QString &text) = 0;
    /// A line of text, starting from `initial`; nullopt when cancelled.
    virtual std::optional<QString> text(QWidget *parent, const QString &caption, const QString &label,
                                        const QString &initial) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    virtual std::optional<QColor> colour(QWidget *parent, const QColor &initial) = 0;

protected:
    /// The toolkit's dialogs behind openFile, openFiles and saveFile:
    /// `filter` in Qt's form ("Name (*.a *.b);;Other (*.c)"), the first
    /// entry chosen; `folder` where the dialog starts (empty: anywhere).
    virtual QString chooseFileToOpen(QWidget *parent, const QString &filter, const QString &folder) = 0;
    virtual QStringList chooseFilesToOpen(QWidget *parent, const QString &filter, const QString &folder) = 0;
    virtual SaveChoice chooseFileToSave(QWidget *parent, const QString &filter, const QString &folder,
                                        const QString &defaultSuffix) = 0;
    virtual QString chooseFolder(QWidget *parent, const QString &folder) = 0;
};

/// Shows the failure of an action: what the codec and the picture loader
/// refuse ends it the way an unexpected error would (the application's
/// error report); the rest are the operations' own failures, in a message
/// captioned "错误" ("Error").
void reportFailure(Dialogs &dialogs, QWidget *parent, const Error &error);

/// The real dialogs of the windowing toolkit.
class QtDialogs : public Dialogs {
public:
    FitAnswer askFit(QWidget *parent, const QString &question) override;
    QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                        QMessageBox::StandardButtons buttons) override;
    void errorReport(QWidget *parent, const QString &text) override;
    std::optional<QString> text(QWidget *parent, const QString &caption, const QString &label,
                                const QString &initial) override;
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    std::optional<QColor> colour(QWidget *parent, const QColor &initial) override;

protected:
    QString chooseFileToOpen(QWidget *parent, const QString &filter, const QString &folder) override;
    QStringList chooseFilesToOpen(QWidget *parent, const QString &filter, const QString &folder) override;
    SaveChoice chooseFileToSave(QWidget *parent, const QString &filter, const QString &folder,
                                const QString &defaultSuffix) override;
    QString chooseFolder(QWidget *parent, const QString &folder) override;
};

} // namespace ebf
