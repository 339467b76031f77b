#pragma once

#include <QApplication>

namespace ebf {

class Dialogs;

/// The application object: speaks the language chosen in the settings (or
/// the system's), sets the window font ("宋体" 12 pixels, with the
/// installed CJK fonts behind it) and reports an error that escapes an event
/// handler in its own message box instead of ending the program.
class Application : public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
    /// Where the error report goes; set once the dialogs exist.
    void setDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }

    /// The window font with its fallbacks.
    static QFont windowFont();

private:
    Dialogs *m_dialogs = nullptr;
};

} // namespace ebf
