#include "application.h"
#include "dialogs.h"
#include "main_window.h"
#include "stop_signals.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>
#include <string_view>

int main(int argc, char **argv)
{
    // Answered before any window or display is asked for, so that a script
    // (or a check of an unpacked copy) can ask which program this is.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::printf("ebootforge %s\n", EBF_VERSION);
            return 0;
        }
    }
    ebf::Application app(argc, argv);
    // A picture that does not decode is reported in a message box; the
    // image decoders' own complaints would only clutter a terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    ebf::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    ebf::MainWindow window(dialogs, QCoreApplication::applicationDirPath());
    window.show();
    // Qt has taken its own options out of the arguments; the rest are files.
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty())
        QTimer::singleShot(0, &window, [&window, files] { window.openArguments(files); });
    // Ended by the system (a logout, kill): the window closes as when the
    // user closes it, so a running job stops and removes what it began.
    ebf::StopSignals stopSignals;
    QObject::connect(&stopSignals, &ebf::StopSignals::stopRequested, &window, [] {
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    });
    return app.exec();
}
