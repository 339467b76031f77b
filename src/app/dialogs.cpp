#include "dialogs.h"

#include "program_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace ebf {

void reportFailure(Dialogs &dialogs, QWidget *parent, const Error &error)
{
    const QString text = Texts::error(error);
    if (error.code == ErrorCode::Compression || error.code == ErrorCode::Decompression ||
        error.code == ErrorCode::BadPicture)
        dialogs.errorReport(parent, text);
    else
        dialogs.message(parent, Texts::captionError(), text);
}

namespace {

/// The setting that holds the folder a kind of dialog was last left in.
QString folderKey(FileKind kind)
{
    static const char *const KEYS[] = {"input", "picture", "disc",  "official", "pmf",   "at3",
                                       "cue",   "pages",   "games", "batch",    "output"};
    static_assert(std::size(KEYS) == static_cast<std::size_t>(FileKind::Output) + 1);
    return QStringLiteral("folders/") + QLatin1String(KEYS[static_cast<int>(kind)]);
}

QString lastFolder(FileKind kind)
{
    return ProgramSettings().value(folderKey(kind)).toString();
}

void rememberFolder(FileKind kind, const QString &chosen)
{
    if (!chosen.isEmpty())
        ProgramSettings().setValue(folderKey(kind), QFileInfo(chosen).absolutePath());
}

} // namespace

QString Dialogs::openFile(QWidget *parent, FileKind kind)
{
    QString chosen = chooseFileToOpen(parent, Texts::fileFilter(kind), lastFolder(kind));
    rememberFolder(kind, chosen);
    return chosen;
}

QStringList Dialogs::openFiles(QWidget *parent, FileKind kind)
{
    QStringList chosen = chooseFilesToOpen(parent, Texts::fileFilter(kind), lastFolder(kind));
    if (!chosen.isEmpty())
        rememberFolder(kind, chosen.front());
    return chosen;
}

SaveChoice Dialogs::saveFile(QWidget *parent, FileKind kind, const QString &defaultSuffix)
{
    SaveChoice chosen = chooseFileToSave(parent, Texts::fileFilter(kind), lastFolder(kind), defaultSuffix);
    rememberFolder(kind, chosen.path);
    return chosen;
}

QString Dialogs::openFolder(QWidget *parent, FileKind kind)
{
    QString chosen = chooseFolder(parent, lastFolder(kind));
    if (!chosen.isEmpty())
        ProgramSettings().setValue(folderKey(kind), chosen);
    return chosen;
}

QString QtDialogs::chooseFolder(QWidget *parent, const QString &folder)
{
    return QFileDialog::getExistingDirectory(parent, QString(), folder);
}

QString QtDialogs::chooseFileToOpen(QWidget *parent, const QString &filter, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
}

QStringList QtDialogs::chooseFilesToOpen(QWidget *parent, const QString &filter, const QString &folder)
{
    return QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
}

SaveChoice QtDialogs::chooseFileToSave(QWidget *parent, const QString &filter, const QString &folder,
                                       const QString &defaultSuffix)
{
    QFileDialog dialog(parent, QString(), folder, filter);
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

FitAnswer QtDialogs::askFit(QWidget *parent, const QString &question)
{
    QMessageBox box(QMessageBox::Question, Texts::captionWarning(), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    auto *remember = new QCheckBox(Texts::rememberChoice(), &box);
    box.setCheckBox(remember);
    const bool fit = box.exec() == QMessageBox::Yes;
    return {fit, remember->isChecked()};
}

void QtDialogs::errorReport(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

std::optional<QString> QtDialogs::text(QWidget *parent, const QString &caption, const QString &label,
                                       const QString &initial)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(typed) : std::nullopt;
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
