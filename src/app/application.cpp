#include "application.h"

#include "dialogs.h"
#include "language.h"
#include "window_texts.h"

#include <QIcon>

#include <exception>

namespace ebf {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("ebootforge"));
    // The platform adds the display name to window titles that do not end
    // with it: the main window's title is this name, the others get it after theirs.
    setApplicationDisplayName(QStringLiteral("ebootforge " EBF_VERSION));
    setApplicationVersion(QStringLiteral(EBF_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/ebootforge.png")));
    setFont(windowFont());
    applyLanguage(storedLanguage());
}

QFont Application::windowFont()
{
    QFont font;
    // "宋体" where it exists; elsewhere the CJK fonts a Linux desktop has.
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Noto Sans SC"), QStringLiteral("Droid Sans Fallback")});
    font.setPixelSize(12);
    return font;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        if (m_dialogs)
            m_dialogs->errorReport(activeWindow(), QString::fromUtf8(e.what()));
    } catch (...) {
        if (m_dialogs)
            m_dialogs->errorReport(activeWindow(), Texts::unknownError());
    }
    return false;
}

} // namespace ebf
