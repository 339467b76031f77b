#pragma once

#include "common/result.h"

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

/// Every dialog the windows open goes through here, so tests can answer
/// them without a person.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    /// An existing file to open; empty when cancelled. `filter` in Qt's form
    /// ("Name (*.a *.b);;Other (*.c)"), the first entry chosen.
    virtual QString openFile(QWidget *parent, const QString &filter) = 0;
    /// Several existing files; empty when cancelled.
    virtual QStringList openFiles(QWidget *parent, const QString &filter) = 0;
    /// A file to write and the filter entry chosen; `defaultSuffix` is
    /// added to a name without one. Replacing an existing file is not
    /// confirmed here: the caller knows every file it will write.
    virtual SaveChoice saveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix) = 0;
    /// A modal message without icon: OK, or Yes and No for a question.
    virtual QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok) = 0;
    /// The application's report of an error that ended an action: a stop
    /// icon, the error's text, the application's name as caption.
    virtual void errorReport(QWidget *parent, const QString &text) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    virtual std::optional<QColor> colour(QWidget *parent, const QColor &initial) = 0;
};

/// Shows the failure of an action: what the codec and the picture loader
/// refuse ends it the way an unexpected error would (the application's
/// error report); the rest are the operations' own failures, in a message
/// captioned "错误".
void reportFailure(Dialogs &dialogs, QWidget *parent, const Error &error);

/// The real dialogs of the windowing toolkit.
class QtDialogs : public Dialogs {
public:
    QString openFile(QWidget *parent, const QString &filter) override;
    QStringList openFiles(QWidget *parent, const QString &filter) override;
    SaveChoice saveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix) override;
    QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                        QMessageBox::StandardButtons buttons) override;
    void errorReport(QWidget *parent, const QString &text) override;
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    std::optional<QColor> colour(QWidget *parent, const QColor &initial) override;
};

} // namespace ebf
