#include "dialogs.h"

#include "texts.h"

#include "common/messages.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace ebf {

void reportFailure(Dialogs &dialogs, QWidget *parent, const Error &error)
{
    const QString text = qText(errorText(error));
    if (error.code == ErrorCode::Compression || error.code == ErrorCode::Decompression ||
        error.code == ErrorCode::BadPicture)
        dialogs.errorReport(parent, text);
    else
        dialogs.message(parent, qText(text::CAPTION_ERROR), text);
}

QString QtDialogs::openFile(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QStringList QtDialogs::openFiles(QWidget *parent, const QString &filter)
{
    return QFileDialog::getOpenFileNames(parent, QString(), QString(), filter);
}

SaveChoice QtDialogs::saveFile(QWidget *parent, const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const int chosen = static_cast<int>(filter.split(QStringLiteral(";;")).indexOf(dialog.selectedNameFilter()));
    return {dialog.selectedFiles().first(), std::max(chosen, 0)};
}

QMessageBox::StandardButton QtDialogs::message(QWidget *parent, const QString &caption, const QString &text,
                                               QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void QtDialogs::errorReport(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

std::optional<QFont> QtDialogs::font(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

std::optional<QColor> QtDialogs::colour(QWidget *parent, const QColor &initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent);
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

} // namespace ebf
