// Shows both windows in both languages and saves pictures of them, for the
// README: the windows, the warnings shown before a build, a cancelled build.
//   ebootforge-screenshot OUTPUT_FOLDER IMAGE WARNED_IMAGE BIG_IMAGE
//   ebootforge-screenshot --laptop OUTPUT_FOLDER IMAGE
// The second form takes only the main window, as a 1366x768 screen at
// 125 % shows it. Run through scripts/screenshot.sh, which starts a virtual
// X display.
#include "application.h"
#include "batch_window.h"
#include "dialogs.h"
#include "language.h"
#include "main_window.h"
#include "manual_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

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

/// The whole screen: a window with the box it shows.
QPixmap shootScreen()
{
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(0);
}

/// Boxes that do not wait for a click: a question is answered yes, a
/// message stays on the screen until the next one, so it can be shot.
class ShowingDialogs : public ebf::QtDialogs {
public:
    QMessageBox::StandardButton message(QWidget *parent, const QString &caption, const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        if (buttons.testFlag(QMessageBox::Yes))
            return QMessageBox::Yes;
        delete m_box;
        m_box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
        m_box->setModal(false);
        m_box->show();
        return QMessageBox::Ok;
    }
    void closeBox()
    {
        delete m_box;
        m_box = nullptr;
    }

private:
    QMessageBox *m_box = nullptr;
};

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
    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool laptop = !args.isEmpty() && args.front() == QStringLiteral("--laptop");
    const QStringList rest = laptop ? args.mid(1) : args;
    if (rest.size() < (laptop ? 2 : 4))
        return 2;
    const QDir out(rest[0]);
    const QString image = rest[1];
    ShowingDialogs dialogs;
    app.setDialogs(&dialogs);
    ebf::applyLanguage(ebf::LanguageChoice::Chinese);
    // Packages would go beside the program, as for a user who unpacked it.
    ebf::MainWindow window(dialogs, QDir::currentPath());
    window.show();
    window.openDropped({image});
    settle(800);

    if (laptop) {
        // Placed as the window places itself on a screen it never ran on.
        for (const auto &[language, suffix] :
             {std::pair{ebf::LanguageChoice::Chinese, "zh"}, {ebf::LanguageChoice::English, "en"}}) {
            ebf::applyLanguage(language);
            window.fitToScreen();
            settle(800);
            shootScreen().save(out.filePath(QStringLiteral("main_window_125_%1.png").arg(QLatin1String(suffix))));
        }
        return 0;
    }

    window.move(40, 40);
    // The batch window lists the games of the image's folder.
    window.batchWindow().addPaths({QFileInfo(image).absolutePath()});
    ebf::ManualWindow &manual = window.manualWindow();
    auto *list = manual.findChild<QListWidget *>("FileList");
    list->addItems({"/home/player/manual/cover.png", "/home/player/manual/controls.txt",
                    "/home/player/manual/story.txt", "/home/player/manual/map.jpg"});
    list->item(1)->setSelected(true);

    for (const auto &[language, suffix] : {std::pair{ebf::LanguageChoice::Chinese, "zh"}, {ebf::LanguageChoice::English, "en"}}) {
        ebf::applyLanguage(language);
        window.openDropped({image});
        manual.hide();
        window.activateWindow();
        settle(800);
        auto *tabs = window.findChild<QTabWidget *>("PicPage");
        tabs->setCurrentIndex(0);
        settle(200);
        shoot(&window).save(out.filePath(QStringLiteral("main_window_%1.png").arg(QLatin1String(suffix))));
        // The PSP preview tab, as the game menu would show the package.
        tabs->setCurrentWidget(window.findChild<QWidget *>("PreviewSheet"));
        settle(400);
        shoot(&window).save(out.filePath(QStringLiteral("psp_preview_%1.png").arg(QLatin1String(suffix))));
        tabs->setCurrentIndex(0);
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

        // A disc with something to say: its warnings beside the disc list.
        window.openDropped({rest[2]});
        settle(1000);
        shoot(&window).save(out.filePath(QStringLiteral("warnings_%1.png").arg(QLatin1String(suffix))));

        // A long build, cancelled: the bar and the box say so.
        window.openDropped({rest[3]});
        settle(1000);
        window.findChild<QPushButton *>("BtnGO")->click();
        settle(300);
        window.findChild<QPushButton *>("BtnCancel")->click();
        settle(1500);
        shootScreen()
            .copy(window.frameGeometry().adjusted(-10, -10, 10, 10))
            .save(out.filePath(QStringLiteral("cancelled_%1.png").arg(QLatin1String(suffix))));
        dialogs.closeBox();
    }
    return 0;
}
