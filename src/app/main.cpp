#include "application.h"
#include "dialogs.h"
#include "main_window.h"

#include <QLoggingCategory>

int main(int argc, char **argv)
{
    ebf::Application app(argc, argv);
    // A picture that does not decode is reported in a message box; the
    // image decoders' own complaints would only clutter a terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    ebf::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    ebf::MainWindow window(dialogs, QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
