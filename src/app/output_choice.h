#pragma once

#include "eboot/output_folder.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ebf {

class Dialogs;

/// The settings keys under which one window remembers its choice.
struct OutputKeys {
    const char *folder;
    const char *layout;
};

/// Where a window's packages go and how they are laid out: a folder field
/// with its "浏览…" button and a layout box, both remembered in the
/// settings under the window's own `keys`: a choice made in one window
/// does not move another's. Works on widgets of the window's form.
class OutputChoice : public QObject {
    Q_OBJECT
public:
    /// The widgets, the dialogs and `window` outlive the choice; `fallback`
    /// gives the folder used while the field is empty.
    OutputChoice(OutputKeys keys, QLineEdit *folder, QPushButton *browse, QComboBox *layout, Dialogs &dialogs,
                 QWidget *window, std::function<std::filesystem::path()> fallback);

    /// The folder packages go to: the field's (a memory stick's root means
    /// its PSP/GAME, packageBaseFor), else the fallback.
    std::filesystem::path packageBase() const;
    OutputLayout layout() const;
    /// Words the layout box in the current language.
    void retranslate();
    /// Asks for the folder.
    void browse();

private:
    void remember();

    OutputKeys m_keys;
    QLineEdit *m_folder;
    QComboBox *m_layout;
    Dialogs &m_dialogs;
    QWidget *m_window;
    std::function<std::filesystem::path()> m_fallback;
};

} // namespace ebf
