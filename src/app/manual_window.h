#pragma once

#include "list_moves.h"
#include "text_page.h"
#include "ui_manual_window.h"

#include <QDialog>

#include <filesystem>
#include <functional>

namespace ebf {

class Dialogs;

/// The manual window: an ordered list of pictures and text files, the font
/// and background of the text pages, and the button that writes
/// DOCUMENT.DAT. Created once; closing only hides it, so the list, font and
/// colour last for the whole run. Pages dropped on it are appended.
class ManualWindow : public QDialog {
    Q_OBJECT
public:
    /// `gameCode` gives the main window's code when the manual is written;
    /// `outputBase` the folder in which the game-code folder is made.
    ManualWindow(Dialogs &dialogs, std::function<QString()> gameCode, std::function<std::filesystem::path()> outputBase,
                 QWidget *parent = nullptr);

    QStringList pageList() const;
    const TextPageStyle &style() const { return m_style; }

    /// Appends `files` to the page list, in order.
    void appendPages(const QStringList &files);

public slots:
    void addPages();
    void removePages();
    void movePagesUp();
    void movePagesDown();
    void writeManual();
    void chooseFont();
    void chooseBackground();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    /// Shows the selected file's first page as the manual will store it
    /// (made with the chosen style and encoding), or why it cannot be made.
    void showPagePreview();
    void showStyle();
    void paintSwatch();
    std::vector<ListEntry> entries() const;
    void setEntries(const std::vector<ListEntry> &entries);

    Ui::ManualWindow m_ui;
    Dialogs &m_dialogs;
    std::function<QString()> m_gameCode;
    /// Names the game code and the file the manual is written to.
    void showTarget();
    std::function<std::filesystem::path()> m_outputBase;
    TextPageStyle m_style = TextPageStyle::defaults();
};

} // namespace ebf
