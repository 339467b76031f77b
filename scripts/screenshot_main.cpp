// Shows both windows in both languages and saves pictures of them, for the
// README.
//   ebootforge-screenshot OUTPUT_FOLDER [IMAGE]
// Run through scripts/screenshot.sh, which starts a virtual X display.
#include "application.h"
#include "batch_window.h"
#include "dialogs.h"
#include "language.h"
#include "main_window.h"
#include "manual_window.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QPixmap shoot(QWidget *window)
{
    window->raise();
    window->activateWindow();
    QCoreApplication::processEvents();
    // The whole window as the screen shows it, frame included when there is one.
    const QRect frame = window->frameGeometry();
    return window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

/// Waits `ms` with the event loop running, so the windows are drawn.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // The pictures show a fresh start, whatever this machine remembers.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    ebf::Application app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    ebf::QtDialogs dialogs;
    app.setDialogs(&dialogs);
    ebf::applyLanguage(ebf::Language::Chinese);
    ebf::MainWindow window(dialogs, QDir::tempPath());
    window.move(40, 40);
    window.show();
    if (argc > 2) {
        window.openDropped({QString::fromLocal8Bit(argv[2])});
        // The batch window lists the games of the image's folder.
        window.batchWindow().addPaths({QFileInfo(QString::fromLocal8Bit(argv[2])).absolutePath()});
    }
    ebf::ManualWindow &manual = window.manualWindow();
    auto *list = manual.findChild<QListWidget *>("FileList");
    list->addItems({"/home/player/manual/cover.png", "/home/player/manual/controls.txt",
                    "/home/player/manual/story.txt", "/home/player/manual/map.jpg"});
    list->item(1)->setSelected(true);

    for (const auto &[language, suffix] : {std::pair{ebf::Language::Chinese, "zh"}, {ebf::Language::English, "en"}}) {
        ebf::applyLanguage(language);
        manual.hide();
        window.activateWindow();
        settle(800);
        shoot(&window).save(out.filePath(QStringLiteral("main_window_%1.png").arg(QLatin1String(suffix))));
        // The PSP preview tab, as the game menu would show the package.
        auto *tabs = window.findChild<QTabWidget *>("PicPage");
        const int shown = tabs->currentIndex();
        tabs->setCurrentWidget(window.findChild<QWidget *>("PreviewSheet"));
        settle(400);
        shoot(&window).save(out.filePath(QStringLiteral("psp_preview_%1.png").arg(QLatin1String(suffix))));
        tabs->setCurrentIndex(shown);
        manual.move(80, 120);
        manual.show();
        settle(800);
        shoot(&manual).save(out.filePath(QStringLiteral("manual_window_%1.png").arg(QLatin1String(suffix))));
        manual.hide();
        ebf::BatchWindow &batch = window.batchWindow();
        batch.move(60, 100);
        batch.show();
        settle(800);
        shoot(&batch).save(out.filePath(QStringLiteral("batch_window_%1.png").arg(QLatin1String(suffix))));
        batch.hide();
    }
    return 0;
}
