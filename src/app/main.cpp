#include "application.h"
#include "dialogs.h"
#include "main_window.h"

int main(int argc, char **argv)
{
    ebf::Application app(argc, argv);
    ebf::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    ebf::TMain window(dialogs, QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
