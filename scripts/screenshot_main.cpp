// Shows both windows and saves pictures of them, for the README.
//   ebootforge-screenshot OUTPUT_FOLDER [IMAGE]
// Run through scripts/screenshot.sh, which starts a virtual X display.
#include "application.h"
#include "dialogs.h"
#include "main_window.h"
#include "manual_window.h"

#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QTimer>

namespace {

/// Answers the one file dialog the screenshot needs and nothing else.
class ScriptedDialogs final : public ebf::QtDialogs {
public:
    QString image;
    QString openFile(QWidget *, const QString &) override { return image; }
};

QPixmap shoot(QWidget *window)
{
    window->raise();
    window->activateWindow();
    QCoreApplication::processEvents();
    // The whole window as the screen shows it, frame included when there is one.
    const QRect frame = window->frameGeometry();
    return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

} // namespace

int main(int argc, char **argv)
{
    ebf::Application app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    ScriptedDialogs dialogs;
    app.setDialogs(&dialogs);
    ebf::TMain window(dialogs, QDir::tempPath());
    window.move(40, 40);
    window.show();
    if (argc > 2) {
        dialogs.image = QString::fromLocal8Bit(argv[2]);
        window.BtnSelClick();
    }
    QTimer::singleShot(800, [&] {
        shoot(&window).save(out.filePath("main_window.png"));
        ebf::TDocM &manual = window.manualWindow();
        auto *list = manual.findChild<QListWidget *>("FileList");
        list->addItems({"/home/player/manual/cover.png", "/home/player/manual/controls.txt",
                        "/home/player/manual/story.txt", "/home/player/manual/map.jpg"});
        list->item(1)->setSelected(true);
        manual.move(80, 120);
        manual.show();
        QTimer::singleShot(800, [&] {
            shoot(&manual).save(out.filePath("manual_window.png"));
            app.quit();
        });
    });
    return app.exec();
}
