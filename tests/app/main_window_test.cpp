#include "common/file_names.h"
#include "fake_dialogs.h"
#include "job_runner.h"
#include "main_window.h"
#include "manual_window.h"
#include "program_settings.h"
#include "stop_signals.h"

#include "eboot/build_eboot.h"
#include "formats/cd_sector.h"
#include "formats/psiso.h"
#include "templates/template_set.h"

#include "drop_events.h"
#include "language.h"
#include "layout_check.h"
#include "picture_import.h"
#include "psp_preview.h"

#include "compressed_images.h"
#include "cue_sets.h"
#include "disc_images.h"
#include "donor_package.h"
#include "iso_maker.h"
#include "libcrypt_files.h"
#include "media_files.h"
#include "package_reader.h"
#include "png_maker.h"
#include "temp_dir.h"
#include "test_discs.h"
#include "test_platform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <functional>

#include <csignal>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace ebf;

namespace {

std::vector<std::uint8_t> copy(std::span<const std::uint8_t> s)
{
    return {s.begin(), s.end()};
}

/// The first sector of every pair the example key sets: each pair half listed.
std::vector<std::uint32_t> firstSectorsOfExampleKey()
{
    std::vector<std::uint32_t> frames = test::framesOfKey(test::EXAMPLE_KEY);
    std::vector<std::uint32_t> firsts;
    for (std::size_t n = 0; n < frames.size(); n += 2)
        firsts.push_back(std::min(frames[n], frames[n + 1]));
    return firsts;
}

QString q(const std::filesystem::path &p)
{
    return QString::fromStdString(utf8Name(p));
}

/// `p` as Qt spells a file name it hands out: '/' between folders.
QString qt(const std::filesystem::path &p)
{
    return QDir::fromNativeSeparators(q(p));
}

/// `names` spelled as qt() spells them, whatever separators they came with.
QStringList qt(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << QDir::fromNativeSeparators(name);
    return out;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<test::FakeDialogs> m_dialogs;
    std::unique_ptr<MainWindow> m_window;

    template <class T> T *child(const char *name)
    {
        T *w = m_window->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    /// The rows of a test run once in each language.
    static void addLanguageRows()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << static_cast<int>(LanguageChoice::Chinese);
        QTest::newRow("English") << static_cast<int>(LanguageChoice::English);
    }
    /// Waits until the chosen discs are read: their plan fills the window.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->isPlanning(), 30000); }
    void choose(const std::filesystem::path &path)
    {
        m_dialogs->openAnswers.enqueue(q(path));
        QTest::mouseClick(child<QPushButton>("BtnSel"), Qt::LeftButton);
        settle();
    }
    void click(const char *button)
    {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
        settle();
    }
    /// The warnings the window shows before a build.
    QStringList notices()
    {
        QStringList lines;
        auto *list = child<QListWidget>("ListNotices");
        for (int n = 0; n < list->count(); ++n)
            lines << list->item(n)->text();
        return lines;
    }
    void start()
    {
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
    }
    std::filesystem::path disc(const std::string &name = "GAME.BIN")
    {
        test::DiscLayout layout;
        layout.volumeId = "MISTY VALLEY";
        layout.sectors = 40;
        const auto path = *m_dir / name;
        test::writeFile(path, test::makeDiscImage(layout));
        return path;
    }
    std::filesystem::path package(const AssetSlots &assets = AssetSlots::defaults())
    {
        BuildRequest r;
        r.disc = test::rawDisc(disc("SOURCE.BIN"));
        r.outputBase = m_dir->path();
        r.title = "雾之谷";
        r.gameCode = "SLUS00707";
        r.assets = assets;
        NullProgress progress;
        const auto outcome = buildEboot(r, progress);
        if (!outcome)
            qFatal("cannot build a package");
        const auto path = m_dir->path() / "pkg" / "EBOOT.PBP";
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::rename(outcome.value().package, path);
        return path;
    }
    std::filesystem::path out() const { return m_dir->path() / "program"; }

    /// Holds the next job at its first progress, on its worker, until a stop
    /// has been asked of it, calling `atFirstProgress` there first: however
    /// fast the machine or slow the window, the job cannot end before the
    /// test stops it. Later jobs run freely. `held` says whether the job was
    /// held and saw the stop. Disconnected when the returned guard goes.
    [[nodiscard]] auto holdJobUntilStopped(std::atomic<bool> &held, std::function<void()> atFirstProgress = {})
    {
        auto *runner = m_window->findChild<JobRunner *>();
        Q_ASSERT(runner);
        // Set on the job's first progress, or when it ends without one.
        auto spent = std::make_shared<std::atomic<bool>>(false);
        const QMetaObject::Connection onProgress = connect(
            runner, &JobRunner::positionChanged, runner,
            [runner, spent, &held, atFirstProgress](int value) {
                if (value <= 0 || spent->exchange(true))
                    return;
                if (atFirstProgress)
                    atFirstProgress();
                QDeadlineTimer deadline(30000);
                while (!runner->cancelRequested() && !deadline.hasExpired())
                    QThread::msleep(1);
                held = runner->cancelRequested();
            },
            Qt::DirectConnection);
        const QMetaObject::Connection onEnd = connect(runner, &JobRunner::busyChanged, runner, [spent](bool busy) {
            if (!busy)
                *spent = true;
        });
        return qScopeGuard([onProgress, onEnd] {
            QObject::disconnect(onProgress);
            QObject::disconnect(onEnd);
        });
    }

    /// Drops `files` on the window at `at` (window coordinates); false when
    /// the window refused the drag.
    bool drop(const std::vector<std::filesystem::path> &files, QPoint at = QPoint(5, 5))
    {
        QStringList paths;
        for (const auto &file : files)
            paths << q(file);
        const bool taken = test::dropFiles(m_window.get(), paths, at);
        settle();
        return taken;
    }
    /// The centre of a child in window coordinates.
    QPoint centreOf(const char *name)
    {
        return child<QWidget>(name)->mapTo(m_window.get(), child<QWidget>(name)->rect().center());
    }
    std::filesystem::path bigPicture(const std::string &name = "big.png")
    {
        const auto path = *m_dir / name;
        test::writeFile(path, test::makePng(2000, 2000, 7));
        return path;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        std::filesystem::create_directories(out());
        // The official parts a developer stored on this machine stay out of the tests.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(utf8Name(m_dir->path() / "data")));
        qputenv("APPDATA", QByteArray::fromStdString(utf8Name(m_dir->path() / "data")));
        // So are the settings: each test starts as on a fresh machine.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, q(m_dir->path() / "config"));
        m_dialogs = std::make_unique<test::FakeDialogs>();
        m_window = std::make_unique<MainWindow>(*m_dialogs, q(out()));
        m_window->show();
    }
    void cleanup()
    {
        // A failed language test leaves the next one in Chinese all the same.
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
        m_window.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    void thePspPreviewDrawsThePicturesWhereTheMenuShowsThem()
    {
        const auto solid = [this](const char *name, int width, int height, QColor colour) {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(colour);
            const auto path = *m_dir / name;
            image.save(q(path), "PNG");
            return path;
        };
        choose(disc());
        child<QTabWidget>("PicPage")->setCurrentIndex(0); // PIC1
        m_dialogs->openAnswers.enqueue(q(solid("back.png", 480, 272, Qt::red)));
        QTest::mouseClick(child<QPushButton>("BtnPic"), Qt::LeftButton);
        m_dialogs->openAnswers.enqueue(q(solid("icon.png", 144, 80, Qt::blue)));
        QTest::mouseClick(child<QPushButton>("BtnIcon"), Qt::LeftButton);
        const auto preview = [this] { return child<QLabel>("ImgPreview")->pixmap().toImage(); };
        QCOMPARE(preview().size(), QSize(480, 272));
        QCOMPARE(preview().pixelColor(5, 5), QColor(Qt::red));
        QCOMPARE(preview().pixelColor(PREVIEW_ICON0_AT + QPoint(10, 10)), QColor(Qt::blue));
        // Another icon is drawn at once; so is another title.
        m_dialogs->openAnswers.enqueue(q(solid("icon2.png", 144, 80, Qt::green)));
        QTest::mouseClick(child<QPushButton>("BtnIcon"), Qt::LeftButton);
        QCOMPARE(preview().pixelColor(PREVIEW_ICON0_AT + QPoint(10, 10)), QColor(Qt::green));
        const QImage before = preview();
        child<QLineEdit>("TxtTitle")->setText("Another Title");
        QVERIFY(preview() != before);
        // The preview takes no pictures: the picture buttons rest on its tab.
        child<QTabWidget>("PicPage")->setCurrentWidget(m_window->findChild<QWidget *>("PreviewSheet"));
        QVERIFY(!child<QPushButton>("BtnPic")->isEnabled());
    }

    void destinationIsUsedAndRemembered()
    {
        // A memory stick's root: packages go to its PSP/GAME/CODE.
        const auto stick = m_dir->path() / "stick";
        std::filesystem::create_directories(stick / "PSP" / "GAME");
        m_dialogs->folderAnswers.enqueue(q(stick));
        QTest::mouseClick(child<QPushButton>("BtnOutput"), Qt::LeftButton);
        QCOMPARE(child<QLineEdit>("TxtOutput")->text(), q(stick));
        choose(disc());
        start();
        QVERIFY(std::filesystem::exists(stick / "PSP" / "GAME" / "SLES12345" / "EBOOT.PBP"));
        QVERIFY(!std::filesystem::exists(out() / "SLES12345"));

        // The emulators' layout: one named file, no keys.bin, where chosen
        // (the PSP would not look for loose files in its GAME folder).
        child<QComboBox>("LayoutBox")->setCurrentIndex(1);
        start();
        QVERIFY(std::filesystem::exists(stick / "MISTY VALLEY [SLES12345].pbp"));
        QVERIFY(!std::filesystem::exists(stick / "PSP" / "GAME" / "MISTY VALLEY [SLES12345].pbp"));
        QVERIFY(m_dialogs->last().text.contains("MISTY VALLEY [SLES12345].pbp"));

        // A window opened later starts with the same choice.
        MainWindow again(*m_dialogs, q(out()));
        QCOMPARE(again.findChild<QLineEdit *>("TxtOutput")->text(), q(stick));
        QCOMPARE(again.findChild<QComboBox *>("LayoutBox")->currentIndex(), 1);
    }

    void ctrlReturnStartsTheConversionWhenTheButtonCould()
    {
        // A window's shortcut answers only while the window is the active one.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Nothing chosen: the button is hidden, and so is what the keys do.
        QTest::keyClick(m_window.get(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!m_window->isBusy());
        choose(disc());
        QVERIFY(child<QPushButton>("BtnGO")->isVisible() && child<QPushButton>("BtnGO")->isEnabled());
        QVERIFY(QApplication::activeWindow() == m_window.get());
        QTest::keyClick(m_window.get(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        QVERIFY(std::filesystem::exists(out() / "SLES12345" / "EBOOT.PBP"));
    }

    void cancelStopsABuildAndLeavesNothing()
    {
        const auto big = *m_dir / "BIG.BIN";
        test::writeFile(big, test::mixedDiscImage(48u << 20, 3));
        choose(big);
        m_dialogs->shown.clear();
        QVERIFY(!child<QPushButton>("BtnCancel")->isEnabled());
        std::atomic<bool> heldThere = false;
        const auto hold = holdJobUntilStopped(heldThere);
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QVERIFY(m_window->isBusy());
        QVERIFY(child<QPushButton>("BtnCancel")->isEnabled());
        // What the running build depends on cannot change under it, on any tab.
        for (int page = 0; page < child<QTabWidget>("PicPage")->count(); ++page) {
            child<QTabWidget>("PicPage")->setCurrentIndex(page);
            for (const char *name :
                 {"BtnGO",      "BtnSel",    "TxtTitle",      "TxtCode",   "CheckAuto",    "CheckComp",
                  "UDComp",     "TxtComp",   "BtnDiscAdd",    "BtnDiscUp", "BtnDiscDown",  "BtnDiscRemove",
                  "BtnDiscKey", "BtnIcon",   "BtnIconRemove", "BtnPic",    "BtnPicRemove", "BtnPmf",
                  "BtnSnd",     "TxtOutput", "BtnOutput",     "LayoutBox", "BtnMake",      "BtnBatch"})
                QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
        }
        child<QTabWidget>("PicPage")->setCurrentIndex(0);
        QTest::mouseClick(child<QPushButton>("BtnCancel"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        // No package, no temporary file, no game folder; the end is said.
        QVERIFY(test::listFolder(out()).empty());
        QCOMPARE(m_dialogs->shown.size(), 1);
        QCOMPARE(m_dialogs->last().caption, QString("已取消"));
        QCOMPARE(m_dialogs->last().text, QString("已取消: 没有写入任何文件。"));
        auto *bar = child<QProgressBar>("ConvPer");
        QVERIFY(bar->isTextVisible());
        QCOMPARE(bar->text(), QString("已取消"));
        QVERIFY(!child<QPushButton>("BtnCancel")->isEnabled());
        for (const char *name : {"BtnGO", "BtnSel", "TxtTitle", "TxtCode", "BtnDiscAdd", "BtnIcon", "BtnPic",
                                 "TxtOutput", "LayoutBox", "CheckComp"})
            QVERIFY2(child<QWidget>(name)->isEnabled(), name);

        // Replacing a package and cancelling keeps the old one, and says so.
        start();
        const auto package = out() / pathFromUtf8(child<QLineEdit>("TxtCode")->text().toStdString()) / "EBOOT.PBP";
        const auto before = test::readFile(package);
        QCOMPARE(bar->text(), QString("完成"));
        QCOMPARE(bar->value(), bar->maximum());
        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QVERIFY(m_window->isBusy());
        QTest::mouseClick(child<QPushButton>("BtnCancel"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        QVERIFY2(m_dialogs->last().text.contains("保持不变"), qPrintable(m_dialogs->last().text));
        QVERIFY(m_dialogs->last().text.contains("EBOOT.PBP"));
        QVERIFY(test::readFile(package) == before);

        // The next input starts with an empty bar.
        choose(disc());
        QVERIFY(!bar->isTextVisible());
        QCOMPARE(bar->value(), 0);
    }

    void aDiscThatCannotBeBuiltIsMarkedAndCannotStart()
    {
        const auto game = disc();
        test::writeFile(*m_dir / "GAME.sbi", std::vector<std::uint8_t>{'S', 'B', 'I', 0, 1, 2});
        choose(game);
        // Said at once, and kept in sight on the disc's line.
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        auto *list = child<QListWidget>("ListDiscs");
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->item(0)->text().contains("无法转换"), qPrintable(list->item(0)->text()));
        QVERIFY(list->item(0)->toolTip().contains("GAME.sbi"));
        QVERIFY(child<QPushButton>("BtnGO")->isVisible());
        QVERIFY(!child<QPushButton>("BtnGO")->isEnabled());

        // Mended beside it and chosen again, it builds.
        std::filesystem::remove(*m_dir / "GAME.sbi");
        choose(game);
        QVERIFY(!list->item(0)->text().contains("无法转换"));
        QVERIFY(child<QPushButton>("BtnGO")->isEnabled());
    }

    void warningsAreShownBeforeTheBuildAndNotRepeatedAfter()
    {
        // An .sbi that lists only the first sector of every pair: one doubt, every bit in it.
        const auto game = disc();
        test::writeFile(*m_dir / "GAME.sbi", test::sbiOf(firstSectorsOfExampleKey()));
        child<QTabWidget>("PicPage")->setCurrentIndex(0);
        choose(game);
        // The test disc is far shorter than a protected one: that is the second doubt.
        const QStringList lines = notices();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.front().contains("GAME.sbi"), qPrintable(lines.front()));
        QVERIFY2(lines.front().contains("0, 1, 6, 7, 8, 10, 13, 15"), qPrintable(lines.front()));
        QVERIFY2(lines.back().contains("LibCrypt 扇区"), qPrintable(lines.back()));
        // In sight: the disc page comes up, and the status line points to it.
        QCOMPARE(child<QTabWidget>("PicPage")->currentWidget()->objectName(), QString("DiscSheet"));
        QVERIFY(child<QLabel>("TxtStatus")->text().contains("2 条警告"));

        // Compression off: the raw blocks are warned of before, and counted after.
        QTest::mouseClick(child<QCheckBox>("CheckComp"), Qt::LeftButton);
        QCOMPARE(notices().size(), 3);
        QVERIFY(notices().last().contains("不压缩的块"));
        start();
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        QVERIFY2(!m_dialogs->last().text.contains("GAME.sbi:"), qPrintable(m_dialogs->last().text));
        QVERIFY2(m_dialogs->last().text.contains("个块未压缩保存"), qPrintable(m_dialogs->last().text));
    }

    void startState()
    {
        QVERIFY(!child<QPushButton>("BtnGO")->isVisible());
        QVERIFY(!child<QPushButton>("BtnExt")->isVisible());
        QVERIFY(child<QLabel>("TxtSel")->text().isEmpty());
        QVERIFY(child<QCheckBox>("CheckComp")->isChecked());
        QVERIFY(child<QCheckBox>("CheckAuto")->isChecked());
        QCOMPARE(child<QSpinBox>("UDComp")->value(), DEFAULT_COMPRESSION_LEVEL);
        QCOMPARE(child<QLineEdit>("TxtComp")->text(), QString::number(DEFAULT_COMPRESSION_LEVEL));
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("Playstation Game"));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SCUS94476"));
        QCOMPARE(child<QLabel>("TxtIcon1")->text(), QString("未设置"));
        QCOMPARE(child<QLabel>("TxtSnd0")->text(), QString("未设置"));
        QVERIFY(m_window->assetSlots() == AssetSlots::defaults());
        QVERIFY(!child<QLabel>("ImgICON")->pixmap().isNull());
        QVERIFY(!m_window->sourceIsEboot());
        QVERIFY(m_window->width() >= m_window->minimumSizeHint().width());
        QVERIFY(m_window->height() >= m_window->minimumSizeHint().height());
        QVERIFY(child<QLabel>("TxtStatus")->text().isEmpty());
        QVERIFY(m_window->windowTitle().startsWith("ebootforge "));
    }

    void unwritableProgramFolderFallsBackToDocuments()
    {
        QStandardPaths::setTestModeEnabled(true);
        MainWindow installed(*m_dialogs, q(m_dir->path() / "not-a-folder"));
        const auto documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(q(installed.outputBase()), QDir::toNativeSeparators(documents));
        QVERIFY(QFileInfo(documents).isDir());
        QCOMPARE(q(m_window->outputBase()), q(out()));
    }

    void modeFollowsExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("eboot");
        QTest::newRow("x.PBP") << "x.PBP" << true;
        QTest::newRow("EBOOT.pbp") << "EBOOT.pbp" << true;
        QTest::newRow("x.PBP.BIN") << "x.PBP.BIN" << false;
        QTest::newRow("no extension") << "GAME" << false;
    }
    void modeFollowsExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, eboot);
        const auto source = package();
        const auto path = m_dir->path() / pathFromUtf8(name.toStdString());
        std::filesystem::copy_file(source, path);
        choose(path);
        QCOMPARE(m_window->sourceIsEboot(), eboot);
        QVERIFY(child<QPushButton>("BtnGO")->isVisible());
        QCOMPARE(child<QPushButton>("BtnGO")->text(), eboot ? QString("应用修改!") : QString("开始转换!"));
        QCOMPARE(child<QPushButton>("BtnExt")->isVisible(), eboot);
        QCOMPARE(child<QCheckBox>("CheckComp")->isEnabled(), !eboot);
        QCOMPARE(child<QSpinBox>("UDComp")->isEnabled(), !eboot);
        QCOMPARE(child<QLabel>("TxtSel")->text(), q(path));
    }

    void probeFillsFieldsUnlessAutoIsOff()
    {
        child<QCheckBox>("CheckAuto")->setChecked(false);
        choose(disc());
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("Playstation Game"));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SCUS94476"));
        child<QCheckBox>("CheckAuto")->setChecked(true);
        choose(disc());
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("MISTY VALLEY"));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLES12345"));
    }

    void discWithoutAValidCodeKeepsTheDefaultAndWarns()
    {
        child<QLineEdit>("TxtCode")->setText("SLUS00001");
        test::DiscLayout layout;
        layout.systemCnf = "BOOT = cdrom:\\PSX.EXE;1\r\n";
        test::writeFile(*m_dir / "NOCODE.BIN", test::makeDiscImage(layout));
        choose(*m_dir / "NOCODE.BIN");
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SCUS94476"));
        QCOMPARE(notices().size(), 1);
        QVERIFY2(notices().front().contains("cdrom:\\PSX.EXE;1"), qPrintable(notices().front()));
        QVERIFY2(notices().front().contains("游戏代码框"), qPrintable(notices().front()));
        // A code typed over the default ends the warning.
        child<QLineEdit>("TxtCode")->setText("SLUS00001");
        QVERIFY(notices().isEmpty());
        QVERIFY(!child<QListWidget>("ListNotices")->isVisibleTo(m_window.get()));
        child<QLineEdit>("TxtCode")->setText("SCUS94476");
        QCOMPARE(notices().size(), 1);
        // The build goes ahead under the default code.
        start();
        QVERIFY(std::filesystem::exists(out() / "SCUS94476" / "EBOOT.PBP"));
    }

    void replacingAPackageSaysKeysStayOnlyWhenTheyDo()
    {
        choose(disc());
        start();
        const auto folder = out() / "SLES12345";
        QVERIFY(std::filesystem::exists(folder / "keys.bin"));
        // The stand-in keys a build without official parts left are replaced, so nothing is promised.
        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        start();
        QCOMPARE(m_dialogs->shown.at(m_dialogs->shown.size() - 2).caption, QString("警告"));
        const QString first = m_dialogs->shown.at(m_dialogs->shown.size() - 2).text;
        QVERIFY2(first.contains("要用新生成的 EBOOT.PBP 替换它吗?") && !first.contains("密钥"), qPrintable(first));
        // An official game's keys stay, and the question says so.
        test::writeFile(folder / "keys.bin", std::vector<std::uint8_t>(16, 0xAB));
        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        start();
        const QString second = m_dialogs->shown.at(m_dialogs->shown.size() - 2).text;
        QVERIFY2(second.contains("文件夹中已有的官方密钥文件会保留。"), qPrintable(second));
        QCOMPARE(test::readFile(folder / "keys.bin"), std::vector<std::uint8_t>(16, 0xAB));
    }

    void trackFileOfASetOffersItsCueSheet()
    {
        const test::CueSet set = test::filePerTrackSet(m_dir->path());
        m_dialogs->questionAnswers.enqueue(QMessageBox::No);
        choose(*m_dir / "Game (Europe) (Track 1).bin");
        // Kept, the track file is refused at once, as a build would refuse it.
        QCOMPARE(m_dialogs->shown.size(), 2);
        QCOMPARE(m_dialogs->shown.first().caption, QString("警告"));
        QVERIFY2(m_dialogs->shown.first().text.contains(q(set.cue)), qPrintable(m_dialogs->shown.first().text));
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        QVERIFY2(m_dialogs->last().text.startsWith("这个文件只是光盘的一个音轨文件"),
                 qPrintable(m_dialogs->last().text));
        QCOMPARE(child<QLabel>("TxtSel")->text(), q(*m_dir / "Game (Europe) (Track 1).bin"));

        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        choose(*m_dir / "Game (Europe) (Track 1).bin");
        QCOMPARE(child<QLabel>("TxtSel")->text(), q(set.cue));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLUS01234"));
        start();
        const auto p = test::parsePackage(test::readFile(out() / "SLUS01234" / "EBOOT.PBP"));
        QCOMPARE(p.sfoTitle, std::string("CUE GAME"));
        QVERIFY(std::equal(set.disc.begin(), set.disc.end(), p.image.begin()));
        QVERIFY(m_dialogs->filters.last().contains("*.cue"));
    }

    void chdIsChosenAndBuiltAsItsDisc()
    {
        std::filesystem::create_directories(*m_dir / "set");
        const test::CueSet set = test::oneFileWithAudioSet(*m_dir / "set");
        QCOMPARE(QString::fromStdString(test::makeChd(set.cue, *m_dir / "Game.chd")), QString());
        choose(*m_dir / "Game.chd");
        QVERIFY(m_dialogs->filters.last().contains("*.chd"));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLUS01234"));
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("CUE GAME"));
        start();
        const auto p = test::parsePackage(test::readFile(out() / "SLUS01234" / "EBOOT.PBP"));
        QVERIFY(std::equal(set.disc.begin(), set.disc.end(), p.image.begin()));
    }

    void verifyAfterABuildAndAfterALoad()
    {
        QVERIFY(!child<QPushButton>("BtnVerify")->isVisible());
        std::vector<std::uint8_t> image = test::dataTrack(64);
        for (std::size_t s = 0; s < 64; ++s)
            completeCdSector(std::span(image).subspan(s * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE));
        test::writeFile(*m_dir / "sound.bin", image);
        choose(*m_dir / "sound.bin");
        start();
        QVERIFY(child<QPushButton>("BtnVerify")->isVisible());
        QTest::mouseClick(child<QPushButton>("BtnVerify"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        QVERIFY2(m_dialogs->last().text.startsWith(
                     "已校验: 14 个数据块全部能解压, 数据扇区全部正确。\n\n音轨 01: 150528 字节"),
                 qPrintable(m_dialogs->last().text));

        // Entry 2 names block 1's bytes: the loaded package is found damaged there.
        const auto pkg = out() / "SLUS01234" / "EBOOT.PBP";
        auto bytes = test::readFile(pkg);
        const std::size_t index = test::u32At(bytes, 0x24) + 0x4000;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(index + 32), 8,
                    bytes.begin() + static_cast<std::ptrdiff_t>(index + 64));
        test::writeFile(pkg, bytes);
        choose(pkg);
        QTest::mouseClick(child<QPushButton>("BtnVerify"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        QCOMPARE(m_dialogs->last().caption, QString("警告"));
        QVERIFY2(m_dialogs->last().text.startsWith("发现 1 个问题:\n数据块 2 已损坏 (与校验和不符)\n"),
                 qPrintable(m_dialogs->last().text));
    }

    void officialPartsAreImportedAndUsedByBuilds()
    {
        // Without them a build says once, in the status line, how to get them.
        choose(disc());
        start();
        const QString hint = child<QLabel>("TxtStatus")->text();
        QVERIFY2(hint.contains("官方文件"), qPrintable(hint));

        const auto official = m_dir->path() / "official";
        std::filesystem::create_directories(official);
        test::writeFile(official / "EBOOT.PBP", test::donorPackage({}));
        test::writeFile(official / "KEYS.BIN", test::donorKeys());
        m_dialogs->openAnswers.enqueue(q(official / "EBOOT.PBP"));
        QTest::mouseClick(child<QPushButton>("BtnBase"), Qt::LeftButton);
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        QVERIFY2(m_dialogs->last().text.contains("Donor Game (SCUS94900)"), qPrintable(m_dialogs->last().text));
        QVERIFY(m_dialogs->last().text.contains("KEYS.BIN: 有"));
        QVERIFY2(!child<QLabel>("TxtStatus")->text().contains("官方文件"),
                 qPrintable(child<QLabel>("TxtStatus")->text()));

        // The package of the first build is there: the window asks, naming it.
        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        start();
        QVERIFY2(
            std::any_of(m_dialogs->shown.begin(), m_dialogs->shown.end(),
                        [](const auto &s) { return s.text.contains("(SLES12345)") && s.text.contains("EBOOT.PBP"); }),
            "no question named the package there");
        const auto donor = test::donorDataPsp({});
        const auto p = test::parsePackage(test::readFile(out() / "SLES12345" / "EBOOT.PBP"), donor.size());
        QVERIFY(p.dataPsp == donor);
        QVERIFY(test::readFile(out() / "SLES12345" / "keys.bin") == test::donorKeys());

        // Parts damaged after the import stop the build instead of being replaced.
        const auto stored = m_dir->path() / "data" / "ebootforge" / "base" / "DATA.PSP";
        auto bytes = test::readFile(stored);
        bytes[64] ^= 1;
        test::writeFile(stored, bytes);
        std::filesystem::remove_all(out() / "SLES12345");
        start();
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        QVERIFY2(m_dialogs->last().text.contains("base clear"), qPrintable(m_dialogs->last().text));
        QVERIFY(!std::filesystem::exists(out() / "SLES12345" / "EBOOT.PBP"));
    }

    void discListBuildsAPackageOfSeveralDiscs()
    {
        // A playlist of two discs; a third added, moved to the front, removed again.
        const auto first = disc("ONE.BIN");
        std::filesystem::create_directories(m_dir->path() / "two");
        const test::CueSet second = test::oneFileWithAudioSet(m_dir->path() / "two");
        test::writeText(m_dir->path() / "game.m3u", "ONE.BIN\ntwo/game.cue\n");
        choose(m_dir->path() / "game.m3u");
        auto *list = child<QListWidget>("ListDiscs");
        QCOMPARE(list->count(), 2);
        QVERIFY(child<QLabel>("TxtDiscCount")->text().contains("2"));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLES12345"));

        const auto third = disc("THREE.BIN");
        m_dialogs->openManyAnswers.enqueue(QStringList{q(third)});
        click("BtnDiscAdd");
        QCOMPARE(list->count(), 3);
        list->setCurrentRow(2);
        click("BtnDiscUp");
        QVERIFY(list->item(1)->text().contains("THREE.BIN"));
        click("BtnDiscRemove");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(1)->text().contains("game.cue"));
        QVERIFY(list->item(1)->text().contains("LibCrypt: 无"));

        // The second disc's LibCrypt key, typed: a wrong one is refused and changes nothing.
        list->setCurrentRow(1);
        m_dialogs->textAnswers.enqueue(QString("A5C"));
        click("BtnDiscKey");
        QVERIFY(m_dialogs->last().text.contains("A5C"));
        QVERIFY(list->item(1)->text().contains("LibCrypt: 无"));
        m_dialogs->textAnswers.enqueue(QString("a5c3"));
        click("BtnDiscKey");
        QVERIFY(list->item(1)->text().contains("A5C3"));
        QVERIFY(list->item(0)->text().contains("LibCrypt: 无"));

        start();
        auto loaded = ebf::loadEboot(out() / "SLES12345" / "EBOOT.PBP");
        QVERIFY(loaded.ok());
        QCOMPARE(loaded.value().discs.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(loaded.value().discs[1].header.gameCode()), QString("SLUS01234"));
        QCOMPARE(loaded.value().discs[1].disc.tracks.size(), std::size_t{3});
        QCOMPARE(loaded.value().discs[0].header.libCryptWord, 0u);
        QCOMPARE(loaded.value().discs[1].header.libCryptWord, ebf::libCryptWord(0xA5C3));
        QVERIFY(std::filesystem::exists(out() / "SLES12345" / "EBOOT_2.sbi"));

        // The package loaded back shows its discs and their keys.
        choose(out() / "SLES12345" / "EBOOT.PBP");
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(1)->text().contains("SLUS01234"));
        QVERIFY(list->item(1)->text().contains("A5C3"));
        QVERIFY(!child<QPushButton>("BtnDiscAdd")->isEnabled());
    }

    void showsAndWordsThePlanOfEveryDisc()
    {
        // The second disc boots PSX.EXE: it shares the game's code, and the
        // window says so before the build, beside the disc list.
        const auto first = disc("ONE.BIN");
        test::DiscLayout layout;
        layout.systemCnf = "BOOT = cdrom:\\PSX.EXE;1\r\n";
        test::writeFile(*m_dir / "TWO.BIN", test::makeDiscImage(layout));
        test::writeText(m_dir->path() / "game.m3u", "ONE.BIN\nTWO.BIN\n");
        choose(m_dir->path() / "game.m3u");
        const QString status = child<QLabel>("TxtStatus")->text();
        QVERIFY2(status.contains("第 2 张光盘: 音轨: 未读取 (没有 .cue 或 .ccd): 一条数据轨"), qPrintable(status));
        const QString warning = "警告: 第 2 张光盘启动的文件 \"cdrom:\\PSX.EXE;1\" "
                                "中没有有效的游戏代码; 它以游戏的代码 SLES12345 保存。";
        QCOMPARE(notices(), QStringList{warning});
        start();
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        QVERIFY2(!m_dialogs->last().text.contains(warning), qPrintable(m_dialogs->last().text));
        auto loaded = ebf::loadEboot(out() / "SLES12345" / "EBOOT.PBP");
        QVERIFY(loaded.ok());
        QCOMPARE(QString::fromStdString(loaded.value().discs[1].header.gameCode()), QString("SLES12345"));
    }

    void cancelledChoiceKeepsEverything()
    {
        choose(disc());
        child<QLineEdit>("TxtTitle")->setText("Mine");
        QTest::mouseClick(child<QPushButton>("BtnSel"), Qt::LeftButton); // no answer queued: cancelled
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("Mine"));
        QCOMPARE(child<QLabel>("TxtSel")->text(), q(*m_dir / "GAME.BIN"));
    }

    void uncheckedCompressionStoresRawBlocks()
    {
        QTest::mouseClick(child<QCheckBox>("CheckComp"), Qt::LeftButton);
        QVERIFY(!child<QCheckBox>("CheckComp")->isChecked());
        QVERIFY(!child<QSpinBox>("UDComp")->isEnabled());
        choose(disc());
        // Choosing an image enables the level again; the box still says no.
        QVERIFY(child<QSpinBox>("UDComp")->isEnabled());
        QVERIFY(child<QLineEdit>("TxtComp")->isEnabled());
        start();
        const auto p = test::parsePackage(test::readFile(out() / "SLES12345" / "EBOOT.PBP"));
        QVERIFY(!p.index.empty());
        for (const auto &entry : p.index)
            QCOMPARE(entry.second, 37632u);
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        QVERIFY(m_dialogs->last().text.contains("不压缩的块无法被基于 PCSX 的模拟器读取"));
    }

    void compressedBuildSaysNothingOfStoredBlocks()
    {
        choose(disc());
        start();
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        QVERIFY(!m_dialogs->last().text.contains("PCSX"));
    }

    void inputThatIsNoDiscIsRefusedWithTheCommandLinesText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("headline");
        QTest::newRow("empty") << QByteArray() << QString("这不是 PS1 光盘镜像!");
        QTest::newRow("random") << QByteArray(1000, 'x') << QString("这不是 PS1 光盘镜像!");
        QByteArray cooked;
        test::DiscLayout layout;
        layout.cookedSectors = true;
        for (std::uint8_t b : test::makeDiscImage(layout))
            cooked.append(static_cast<char>(b));
        QTest::newRow("cooked") << cooked << QString("这是 2048 字节扇区的 ISO 镜像");
    }

    void inputThatIsNoDiscIsRefusedWithTheCommandLinesText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, headline);
        const auto path = *m_dir / "NOT.BIN";
        test::writeFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        choose(path);
        child<QLineEdit>("TxtCode")->setText("SLES12345");
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        QVERIFY2(m_dialogs->last().text.startsWith(headline), qPrintable(m_dialogs->last().text));
        QVERIFY(!std::filesystem::exists(out()) || test::listFolder(out()).empty());

        QProcess cli;
        // The window speaks Chinese here; so does the command line when asked.
        cli.start(EBF_CLI, {"build", q(path), "-o", q(*m_dir / "cli"), "--lang", "zh"});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(cli.readAllStandardError()).trimmed(), m_dialogs->last().text.trimmed());
    }

    void aStopSignalStopsTheBuildAndLeavesNothingBehind()
    {
        if (!test::stopSignalsAreSignals())
            QSKIP("this system tells a window program to end by console and session events, not signals");
        // Many blocks, so the build asks after its first progress whether to stop.
        const auto image = *m_dir / "BIG.BIN";
        test::writeFile(image, test::asDiscImage(test::randomBytes(16u << 20, 4)));
        child<QCheckBox>("CheckAuto")->setChecked(false);
        choose(image);
        StopSignals stop;
        bool closed = false;
        connect(&stop, &StopSignals::stopRequested, m_window.get(), [&] {
            m_window->close();
            closed = true;
        });
        // The signal comes with the build's first progress, raised on the
        // worker, which waits there until the stop has reached it.
        std::atomic<bool> stopSeen = false;
        const auto hold = holdJobUntilStopped(stopSeen, [] { ::raise(SIGTERM); });
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QVERIFY(m_window->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(closed, 30000);
        QVERIFY(stopSeen);
        QVERIFY(!m_window->isBusy());
        // The game folder the build made went with it; nothing hidden stayed.
        QVERIFY(!std::filesystem::exists(out() / "SCUS94476"));
        for (const auto &name : test::listFolder(out()))
            QVERIFY2(!QString::fromStdString(name).startsWith('.'), name.c_str());
    }

    void levelStaysWithinOneToTwelve()
    {
        auto *text = child<QLineEdit>("TxtComp");
        auto *spin = child<QSpinBox>("UDComp");
        QCOMPARE(spin->value(), DEFAULT_COMPRESSION_LEVEL);
        text->setFocus();
        text->selectAll();
        QTest::keyClicks(text, "0");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(spin->value(), DEFAULT_COMPRESSION_LEVEL);
        text->selectAll();
        QTest::keyClicks(text, "4");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(spin->value(), 4);
        spin->stepBy(20);
        QCOMPARE(spin->value(), 12);
        QCOMPARE(text->text(), QString("12"));
        text->selectAll();
        QTest::keyClicks(text, "13");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(spin->value(), 1); // "13" is not a level; its first digit was
        text->selectAll();
        QTest::keyClicks(text, "12");
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(text->text(), QString("12"));
        QCOMPARE(spin->value(), 12);

        const auto image = *m_dir / "MIXED.BIN";
        test::writeFile(image, test::mixedDiscImage(6 * 37632, 17));
        child<QCheckBox>("CheckAuto")->setChecked(false);
        choose(image);
        start();
        const auto built = test::parsePackage(test::readFile(out() / "SCUS94476" / "EBOOT.PBP"));
        auto reference = [&](int level) {
            BuildRequest r;
            r.disc = test::rawDisc(image);
            r.outputBase = *m_dir / pathFromUtf8("level" + std::to_string(level));
            r.title = "Playstation Game";
            r.gameCode = "SCUS94476";
            r.assets = AssetSlots::defaults();
            r.compression = [level] { return CompressionSetting{true, level}; };
            r.replaceExisting = true; // asked for twice
            NullProgress progress;
            const auto outcome = buildEboot(r, progress);
            if (!outcome)
                qFatal("cannot build the reference package");
            return test::parsePackage(test::readFile(outcome.value().package)).index;
        };
        QVERIFY(reference(12) != reference(9)); // the image tells the levels apart
        QVERIFY(built.index == reference(12));
    }

    void invalidCodeIsRefusedAndNothingWritten()
    {
        choose(disc());
        child<QLineEdit>("TxtCode")->setText("SCUS9447!");
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QVERIFY(!m_window->isBusy());
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        QVERIFY2(m_dialogs->last().text.startsWith("游戏代码 \"SCUS9447!\" 有误!\n游戏代码由 SCUS SLUS "),
                 qPrintable(m_dialogs->last().text));
        QVERIFY(test::listFolder(out()).empty());

        const auto pkg = package();
        const auto before = test::readFile(pkg);
        choose(pkg);
        child<QLineEdit>("TxtCode")->setText("SCUS9447!");
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QVERIFY(m_dialogs->last().text.startsWith("游戏代码 \"SCUS9447!\" 有误!"));
        QVERIFY(test::readFile(pkg) == before);
    }

    void defaultPicturesFollowTheWindowsLanguage()
    {
        QVERIFY(m_window->assetSlots() == AssetSlots::defaults(PictureLanguage::Chinese));
        applyLanguage(LanguageChoice::English);
        QCoreApplication::processEvents();
        QVERIFY(m_window->assetSlots() == AssetSlots::defaults(PictureLanguage::English));
        // A loaded package keeps the pictures it has, in any language.
        choose(package(AssetSlots::defaults(PictureLanguage::Chinese)));
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
        applyLanguage(LanguageChoice::English);
        QCoreApplication::processEvents();
        QVERIFY(m_window->assetSlots().pic0 == AssetSlots::defaults(PictureLanguage::Chinese).pic0);
        applyLanguage(LanguageChoice::Chinese);
    }

    void buildEqualsTheCommandLine()
    {
        const auto image = disc();
        choose(image);
        child<QLineEdit>("TxtTitle")->setText("雾之谷 Misty Valley");
        start();
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        const QString folder = q(std::filesystem::canonical(out()) / "SLES12345") + QDir::separator();
        QCOMPARE(m_dialogs->last().text, QString("EBOOT.PBP 和 keys.bin 创建于 %1, 复制到记忆棒进行游戏!").arg(folder));
        QCOMPARE(child<QProgressBar>("ConvPer")->value(), child<QProgressBar>("ConvPer")->maximum());

        QProcess cli;
        // The window speaks Chinese: its default pictures are the Chinese ones.
        cli.start(EBF_CLI,
                  {"build", q(image), "-o", q(*m_dir / "cli"), "-t", "雾之谷 Misty Valley", "-q", "--lang", "zh"});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(test::readFile(out() / "SLES12345" / "EBOOT.PBP") ==
                test::readFile(*m_dir / "cli" / "SLES12345" / "EBOOT.PBP"));
        QVERIFY(test::readFile(out() / "SLES12345" / "keys.bin").size() == 16);
    }

    void aPackageWhoseUpdateWasCutOffIsRepairedOnlyWhenTheUserSaysSo()
    {
        const auto path = package();
        const auto before = test::readFile(path);
        test::writeFile(*m_dir / "icon.png", test::makePng(16, 16, 3));
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("EBOOTFORGE_CRASH_AT", "update-half-written");
        cli.setProcessEnvironment(env);
        cli.start(EBF_CLI, {"update", q(path), "--icon0", q(*m_dir / "icon.png"), "-t", "New"});
        QVERIFY(cli.waitForFinished(30000));
        // Killed: a signal on Linux, an exit code on Windows.
        QVERIFY(cli.exitStatus() == QProcess::CrashExit || cli.exitCode() != 0);
        const auto journal = path.parent_path() / ".EBOOT.PBP.ebf-journal";
        QVERIFY(std::filesystem::exists(journal));

        // Asked, and told no: the file stays as the kill left it, unread.
        m_dialogs->questionAnswers.enqueue(QMessageBox::No);
        choose(path);
        QVERIFY(std::filesystem::exists(journal));
        QVERIFY(child<QLabel>("TxtSel")->text() != q(path));
        QVERIFY(m_dialogs->last().text.contains("中断"));

        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        choose(path);
        QVERIFY(!std::filesystem::exists(journal));
        QVERIFY(test::readFile(path) == before);
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("雾之谷"));
    }

    void loadFillsFieldsAndSlots()
    {
        AssetSlots assets = AssetSlots::defaults();
        assets.icon1 = {1, 2, 3};
        assets.snd0 = {4, 5, 6, 7};
        assets.pic1 = test::makePng(48, 27, 9);
        choose(package(assets));
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("雾之谷"));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLUS00707"));
        QVERIFY(m_window->assetSlots() == assets);
        QCOMPARE(child<QLabel>("ImgPIC")->pixmap().size(), QSize(48, 27));
        // The labels speak of the buttons, not of what a package held.
        QCOMPARE(child<QLabel>("TxtIcon1")->text(), QString("未设置"));
    }

    void failedLoadKeepsThePreviousState()
    {
        choose(disc());
        const AssetSlots before = m_window->assetSlots();
        test::writeFile(*m_dir / "broken.PBP", test::randomBytes(5000));
        choose(*m_dir / "broken.PBP");
        QVERIFY(!m_window->sourceIsEboot());
        QCOMPARE(child<QPushButton>("BtnGO")->text(), QString("开始转换!"));
        QCOMPARE(child<QLabel>("TxtSel")->text(), q(*m_dir / "GAME.BIN"));
        QVERIFY(m_window->assetSlots() == before);
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
    }

    void updateInPlaceThenRepackAfterYes()
    {
        const auto pkg = package();
        choose(pkg);
        child<QLineEdit>("TxtTitle")->setText("New Title");
        QTest::mouseClick(child<QPushButton>("BtnIconRemove"), Qt::LeftButton); // remove the icon: smaller
        start();
        QCOMPARE(m_dialogs->last().text, QString("修改已经写入文件, 复制到PSP记忆棒进行游戏!"));
        auto p = test::parsePackage(test::readFile(pkg));
        QCOMPARE(QString::fromStdString(p.sfoTitle), QString("New Title"));
        QVERIFY(p.sections[0] == copy(TemplateSet::emptyIconMarker()));

        // A far larger picture does not fit: No changes nothing, Yes repacks.
        const auto before = test::readFile(pkg);
        test::writeFile(*m_dir / "big.png", test::makePng(480, 272, 3));
        m_dialogs->openAnswers.enqueue(q(*m_dir / "big.png"));
        QTest::mouseClick(child<QPushButton>("BtnIcon"), Qt::LeftButton);
        m_dialogs->questionAnswers.enqueue(QMessageBox::No);
        start();
        QCOMPARE(m_dialogs->last().caption, QString("警告"));
        // The question names what grew, and the package by its own name.
        QCOMPARE(m_dialogs->last().text,
                 QString("EBOOT.PBP 的新 ICON0 放不进原有图片和声音的空间: 必须重新打包。\n是否继续?"));
        QVERIFY(test::readFile(pkg) == before);
        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        start();
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        // keys.bin goes to the program's folder, the package stays where it is.
        QCOMPARE(m_dialogs->last().text,
                 QString("EBOOT.PBP 已重新打包: %1\nkeys.bin 创建于 %2%3, 复制到记忆棒进行游戏!")
                     .arg(q(pkg), q(out() / "SLUS00707"), QDir::separator()));
        p = test::parsePackage(test::readFile(pkg));
        QVERIFY(p.sections[0] == test::makePng(480, 272, 3));
        QCOMPARE(p.image, test::parsePackage(before).image);
        QVERIFY(!std::filesystem::exists(pkg.string() + ".OLD"));
        // The window works on the rewritten package from now on.
        QCOMPARE(m_window->loadedEboot()->offsets.dataPsar, p.offsets[7]);
        child<QLineEdit>("TxtTitle")->setText("Third");
        start();
        QCOMPARE(QString::fromStdString(test::parsePackage(test::readFile(pkg)).sfoTitle), QString("Third"));

        // The update's plan says what became of a title, as a build's does.
        child<QLineEdit>("TxtTitle")->setText("Fourth\tLine");
        start();
        QCOMPARE(QString::fromStdString(test::parsePackage(test::readFile(pkg)).sfoTitle), QString("Fourth Line"));
        QVERIFY2(m_dialogs->last().text.contains("控制字符已替换为空格"), qPrintable(m_dialogs->last().text));
    }

    void extractionWritesTheDiscAsBinAndCue()
    {
        const auto pkg = package();
        choose(pkg);
        m_dialogs->saveAnswers.enqueue({q(*m_dir / "back.cue"), 0});
        QTest::mouseClick(child<QPushButton>("BtnExt"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        QCOMPARE(m_dialogs->last().text, QString("镜像文件解压完毕!"));
        // Exactly the disc's sectors, no block padding.
        QVERIFY(test::readFile(*m_dir / "back.bin") == test::readFile(*m_dir / "SOURCE.BIN"));
        const auto sheet = test::readFile(*m_dir / "back.cue");
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sheet.data()), qsizetype(sheet.size())),
                 QString("FILE \"back.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"));
        // The pictures go beside the set, the package's folder stays as it was.
        QVERIFY(std::filesystem::exists(*m_dir / "warning.png"));
        QVERIFY(!std::filesystem::exists(pkg.parent_path() / "warning.png"));
        QVERIFY(m_dialogs->filters.last().startsWith("CUE 文件和一个 BIN 文件 (*.cue"));
    }

    void extractionPerTrackAsksBeforeReplacing()
    {
        std::filesystem::create_directories(*m_dir / "set");
        const test::CueSet set = test::filePerTrackSet(*m_dir / "set");
        choose(set.cue);
        start();
        const auto pkg = out() / "SLUS01234" / "EBOOT.PBP";
        QVERIFY(std::filesystem::exists(pkg));
        choose(pkg);
        std::filesystem::create_directories(*m_dir / "back");
        test::writeFile(*m_dir / "back" / "Game (Track 02).bin", {1, 2});
        const auto chooseSplit = [&] {
            m_dialogs->saveAnswers.enqueue({q(*m_dir / "back" / "Game.cue"), 1});
            QTest::mouseClick(child<QPushButton>("BtnExt"), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!m_window->isBusy(), 30000);
        };
        // No: nothing written, the old file kept.
        m_dialogs->questionAnswers.enqueue(QMessageBox::No);
        chooseSplit();
        QVERIFY(m_dialogs->last().text.startsWith("以下文件已存在, 要替换它们吗?\n"));
        QVERIFY(m_dialogs->last().text.contains("Game (Track 02).bin"));
        QCOMPARE(test::listFolder(*m_dir / "back"), std::vector<std::string>{"Game (Track 02).bin"});
        // Yes: the set as the preservation set had it.
        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        chooseSplit();
        // The set is the preservation set's because its pregaps are the 2 seconds the window says it assumed.
        QVERIFY(m_dialogs->last().text.startsWith("镜像文件解压完毕!\n"));
        QVERIFY2(m_dialogs->last().text.contains("2 秒前间隙"), qPrintable(m_dialogs->last().text));
        for (int t = 1; t <= 3; ++t)
            QVERIFY(
                test::readFile(*m_dir / "back" / pathFromUtf8("Game (Track 0" + std::to_string(t) + ").bin")) ==
                test::readFile(*m_dir / "set" / pathFromUtf8("Game (Europe) (Track " + std::to_string(t) + ").bin")));
        QVERIFY(std::filesystem::exists(*m_dir / "back" / "Game.cue"));
    }

    void picturesGoToTheActiveTab()
    {
        test::writeFile(*m_dir / "p.png", test::makePng(20, 10, 5));
        child<QTabWidget>("PicPage")->setCurrentIndex(2);
        m_dialogs->openAnswers.enqueue(q(*m_dir / "p.png"));
        QTest::mouseClick(child<QPushButton>("BtnPic"), Qt::LeftButton);
        QVERIFY(m_window->assetSlots().warning == test::makePng(20, 10, 5));
        QVERIFY(m_window->assetSlots().pic0 == copy(TemplateSet::defaultPic0()));
        child<QTabWidget>("PicPage")->setCurrentIndex(1);
        QTest::mouseClick(child<QPushButton>("BtnPicRemove"), Qt::LeftButton);
        QVERIFY(m_window->assetSlots().pic0.empty());
        QVERIFY(child<QLabel>("ImgPic0")->pixmap().isNull());
        QVERIFY(!m_window->assetSlots().warning.empty());

        // A picture that does not decode changes nothing and is reported.
        test::writeFile(*m_dir / "bad.png", {1, 2, 3});
        child<QTabWidget>("PicPage")->setCurrentIndex(0);
        m_dialogs->openAnswers.enqueue(q(*m_dir / "bad.png"));
        QTest::mouseClick(child<QPushButton>("BtnPic"), Qt::LeftButton);
        QVERIFY(m_dialogs->last().errorReport);
        QVERIFY(m_window->assetSlots().pic1 == copy(TemplateSet::defaultPic1()));
    }

    void icon1AndSnd0SetAndRemove()
    {
        const auto pmf = test::pmfFile(20);
        const auto at3 = test::atracWave(30);
        test::writeFile(*m_dir / "i.pmf", pmf);
        test::writeFile(*m_dir / "s.at3", at3);
        m_dialogs->openAnswers.enqueue(q(*m_dir / "i.pmf"));
        QTest::mouseClick(child<QPushButton>("BtnPmf"), Qt::LeftButton);
        m_dialogs->openAnswers.enqueue(q(*m_dir / "s.at3"));
        QTest::mouseClick(child<QPushButton>("BtnSnd"), Qt::LeftButton);
        QCOMPARE(child<QLabel>("TxtIcon1")->text(), QString("已加载"));
        QCOMPARE(child<QLabel>("TxtSnd0")->text(), QString("已加载"));
        QVERIFY(m_window->assetSlots().snd0 == at3);
        QTest::mouseClick(child<QPushButton>("BtnSndRemove"), Qt::LeftButton);
        QCOMPARE(child<QLabel>("TxtSnd0")->text(), QString("未设置"));
        QVERIFY(m_window->assetSlots().snd0.empty());
        QVERIFY(m_window->assetSlots().icon1 == pmf);
        QTest::mouseClick(child<QPushButton>("BtnPmfRemove"), Qt::LeftButton);
        QVERIFY(m_window->assetSlots().icon1.empty());
        QCOMPARE(child<QLabel>("TxtIcon1")->text(), QString("未设置"));
    }

    void closingDuringABuildLeavesNoPackage()
    {
        test::writeFile(*m_dir / "BIG.BIN", test::asDiscImage(test::randomBytes(16u << 20, 3)));
        child<QCheckBox>("CheckAuto")->setChecked(false);
        choose(*m_dir / "BIG.BIN");
        // The stop may come before the build's first progress or while it is held there.
        std::atomic<bool> heldThere = false;
        const auto hold = holdJobUntilStopped(heldThere);
        QTest::mouseClick(child<QPushButton>("BtnGO"), Qt::LeftButton);
        QVERIFY(m_window->isBusy());
        QVERIFY(!child<QPushButton>("BtnSel")->isEnabled());
        QVERIFY(!child<QPushButton>("BtnMake")->isEnabled());
        m_window->close();
        QVERIFY(!m_window->isBusy());
        const auto folder = out() / "SCUS94476";
        QVERIFY(!std::filesystem::exists(folder) || test::listFolder(folder).empty());
        QVERIFY(m_dialogs->shown.isEmpty());
    }

    void layoutLeavesNothingOverlappingOrCut_data() { addLanguageRows(); }
    void layoutLeavesNothingOverlappingOrCut()
    {
        QFETCH(int, language);
        applyLanguage(static_cast<LanguageChoice>(language));
        // A package shows every button; long paths must not widen the window.
        choose(package());
        m_window->findChild<QWidget *>("TxtSel")->setProperty("text", QString(300, QChar(u'长')));
        // On a 1600x1200 screen at twice the pixel density, 800x600 is all
        // there is, a title bar included: the window must fit (the pictures shrink).
        if (qgetenv("QT_SCALE_FACTOR") == "2") {
            QVERIFY(m_window->minimumSizeHint().width() <= 800);
            QVERIFY2(m_window->minimumSizeHint().height() <= 560,
                     qPrintable(QString::number(m_window->minimumSizeHint().height())));
        }
        for (const QSize size : {QSize(0, 0), QSize(800, 560), QSize(1400, 1000)}) {
            m_window->resize(size);
            QCoreApplication::processEvents();
            QVERIFY(m_window->width() >= m_window->minimumSizeHint().width());
            auto *tabs = child<QTabWidget>("PicPage");
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
                const QStringList faults = test::layoutFaults(m_window.get());
                QVERIFY2(
                    faults.isEmpty(),
                    qPrintable(
                        QStringLiteral("%1x%2, page %3: ").arg(m_window->width()).arg(m_window->height()).arg(page) +
                        faults.join('\n')));
            }
        }
        auto &manual = m_window->manualWindow();
        manual.show();
        QCoreApplication::processEvents();
        const QStringList faults = test::layoutFaults(&manual);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        applyLanguage(LanguageChoice::Chinese);
    }

    void windowFitsTheScreen_data() { addLanguageRows(); }
    void windowFitsTheScreen()
    {
        QFETCH(int, language);
        applyLanguage(static_cast<LanguageChoice>(language));
        // A window on a machine where it never ran: sized to the screen.
        m_window.reset();
        m_window = std::make_unique<MainWindow>(*m_dialogs, q(out()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QRect room = m_window->screen()->availableGeometry();
        const QRect frame = m_window->frameGeometry();
        QVERIFY2(room.contains(frame), qPrintable(QStringLiteral("%1x%2+%3+%4 in %5x%6 at scale %7")
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(room.width())
                                                      .arg(room.height())
                                                      .arg(m_window->devicePixelRatio())));
        // Smaller still is allowed: the user may make it so.
        const QSize frameExtra = frame.size() - m_window->size();
        QVERIFY(m_window->minimumSizeHint().height() + frameExtra.height() <= room.height());
        QVERIFY(m_window->minimumSizeHint().width() + frameExtra.width() <= room.width());

        // With every button in sight, and with the warnings beside the discs.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0) {
                choose(package());
            } else {
                test::DiscLayout layout;
                layout.systemCnf = "BOOT = cdrom:\\PSX.EXE;1\r\n";
                test::writeFile(*m_dir / "NOCODE.BIN", test::makeDiscImage(layout));
                test::writeFile(*m_dir / "NOCODE.sbi", test::sbiOf(firstSectorsOfExampleKey()));
                choose(*m_dir / "NOCODE.BIN");
                // No code; the key's two doubts.
                QCOMPARE(notices().size(), 3);
            }
            auto *tabs = child<QTabWidget>("PicPage");
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                QCoreApplication::processEvents();
                const QStringList faults = test::layoutFaults(m_window.get(), test::Room::Preferred);
                QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(page) + faults.join('\n')));
            }
        }
        applyLanguage(LanguageChoice::Chinese);
    }

    void filesOnTheCommandLineAreOpened()
    {
        // Names relative to the folder the program started in, as a file manager gives them.
        const auto one = disc("ONE.BIN");
        const auto two = disc("TWO.BIN");
        const QString before = QDir::currentPath();
        QDir::setCurrent(q(m_dir->path()));
        m_window->openArguments({QStringLiteral("ONE.BIN"), QStringLiteral("TWO.BIN")});
        settle();
        QDir::setCurrent(before);
        QCOMPARE(qt(m_window->discs()), (QStringList{qt(one), qt(two)}));
        QVERIFY(child<QPushButton>("BtnGO")->isEnabled());
        QCOMPARE(child<QLineEdit>("TxtTitle")->text(), QString("MISTY VALLEY"));

        m_window->openArguments({q(package())});
        settle();
        QVERIFY(m_window->sourceIsEboot());
    }

    /// Every text of the main window's controls now, shown or on a page not
    /// in sight, by the control's name (a tab by its widget's name and index).
    QMap<QString, QString> shownTexts()
    {
        QMap<QString, QString> texts;
        for (QWidget *widget : m_window->findChildren<QWidget *>()) {
            if (widget->objectName().isEmpty() || widget->window() != m_window.get())
                continue;
            if (const QString text = widget->property("text").toString(); !text.isEmpty())
                texts[widget->objectName()] = text;
            if (auto *tabs = qobject_cast<QTabWidget *>(widget))
                for (int i = 0; i < tabs->count(); ++i)
                    texts[tabs->objectName() + QString::number(i)] = tabs->tabText(i);
        }
        return texts;
    }

    void everyShownTextFollowsTheLanguageAndComesBack()
    {
        const auto chineseIn = [](const QString &text) {
            return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        };
        choose(disc());
        const QMap<QString, QString> chinese = shownTexts();
        QStringList inChinese;
        for (auto it = chinese.begin(); it != chinese.end(); ++it)
            if (chineseIn(it.value()))
                inChinese << it.key();
        // The window speaks Chinese first: buttons, labels, tabs, the disc count.
        QVERIFY2(inChinese.size() > 20, qPrintable(inChinese.join(' ')));
        QVERIFY(inChinese.contains("BtnGO") && inChinese.contains("TxtDiscCount") && inChinese.contains("PicPage0"));
        applyLanguage(LanguageChoice::English);
        QCoreApplication::processEvents();
        const QMap<QString, QString> english = shownTexts();
        for (const QString &control : inChinese)
            QVERIFY2(english.contains(control) && !chineseIn(english[control]),
                     qPrintable(control + ": " + english.value(control)));
        // The state the texts show survives the change: still a disc to build.
        QVERIFY(child<QPushButton>("BtnGO")->isVisible());
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
        const QMap<QString, QString> back = shownTexts();
        for (auto it = chinese.begin(); it != chinese.end(); ++it)
            QVERIFY2(back.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + it.value() + " became " + back.value(it.key())));
        for (auto it = back.begin(); it != back.end(); ++it)
            QVERIFY2(chinese.contains(it.key()), qPrintable(it.key() + " appeared: " + it.value()));
    }

    void messagesDialogsAndTabsFollowTheLanguage()
    {
        applyLanguage(LanguageChoice::English);
        QCoreApplication::processEvents();
        QCOMPARE(child<QTabWidget>("PicPage")->tabText(0), QString("Background (PIC1)"));
        choose(*m_dir / "missing.m3u");
        QCOMPARE(m_dialogs->last().caption, QString("Error"));
        QVERIFY2(m_dialogs->last().text.startsWith("Cannot open the file!\n"), qPrintable(m_dialogs->last().text));
        QVERIFY(m_dialogs->filters.last().startsWith("All Supported (*.ISO"));
        // Qt's own dialogs speak the language too.
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
        // Where Qt's translations are installed (the zip brings its own).
        if (QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("取消"));
        QCOMPARE(child<QTabWidget>("PicPage")->tabText(0), QString("背景图(PIC1)"));
        QVERIFY(m_dialogs->filters.isEmpty() == false);
        // The choice in the window is remembered for the next start.
        auto *box = child<QComboBox>("LangBox");
        QCOMPARE(box->count(), 3);
        box->setCurrentIndex(box->findData(static_cast<int>(LanguageChoice::English)));
        emit box->activated(box->currentIndex());
        QCOMPARE(storedLanguage(), LanguageChoice::English);
        QCOMPARE(currentLanguage(), LanguageChoice::English);
        applyLanguage(LanguageChoice::Chinese);
        QCOMPARE(effectiveLanguage(LanguageChoice::Automatic, QLocale(QLocale::Chinese, QLocale::Taiwan)),
                 LanguageChoice::Chinese);
        QCOMPARE(effectiveLanguage(LanguageChoice::Automatic, QLocale(QLocale::German, QLocale::Germany)),
                 LanguageChoice::English);
    }

    void bigPicturesAreFittedWhenTheUserSaysSo_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ICON0") << 0 << "BtnIcon" << static_cast<int>(AssetSlot::Icon0) << QSize(80, 80);
        QTest::newRow("PIC1") << 0 << "BtnPic" << static_cast<int>(AssetSlot::Pic1) << QSize(480, 272);
        QTest::newRow("PIC0") << 1 << "BtnPic" << static_cast<int>(AssetSlot::Pic0) << QSize(310, 180);
        QTest::newRow("warning") << 2 << "BtnPic" << static_cast<int>(AssetSlot::Warning) << QSize(480, 272);
    }
    void bigPicturesAreFittedWhenTheUserSaysSo()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(int, slot);
        QFETCH(QSize, size);
        const auto big = bigPicture();
        child<QTabWidget>("PicPage")->setCurrentIndex(page);
        const QByteArray name = button.toLatin1();
        // No: the picture goes in as it is, and the question comes again.
        m_dialogs->openAnswers.enqueue(q(big));
        QTest::mouseClick(child<QPushButton>(name.constData()), Qt::LeftButton);
        QCOMPARE(m_dialogs->fitQuestions.size(), 1);
        QVERIFY2(m_dialogs->fitQuestions.last().contains("2000×2000"), qPrintable(m_dialogs->fitQuestions.last()));
        QCOMPARE(m_window->assetSlots()[static_cast<AssetSlot>(slot)], test::readFile(big));
        // Yes, remembered: fitted, and not asked again.
        m_dialogs->fitAnswers.enqueue(FitAnswer{true, true});
        m_dialogs->openAnswers.enqueue(q(big));
        QTest::mouseClick(child<QPushButton>(name.constData()), Qt::LeftButton);
        QCOMPARE(pngPictureSize(m_window->assetSlots()[static_cast<AssetSlot>(slot)]), size);
        m_window->removeIcon();
        m_dialogs->openAnswers.enqueue(q(big));
        QTest::mouseClick(child<QPushButton>(name.constData()), Qt::LeftButton);
        QCOMPARE(m_dialogs->fitQuestions.size(), 2);
        QCOMPARE(pngPictureSize(m_window->assetSlots()[static_cast<AssetSlot>(slot)]), size);
        // A picture of the slot's size is never asked about and kept byte for byte.
        const auto exact = *m_dir / "exact.png";
        test::writeFile(exact, test::makePng(static_cast<std::uint32_t>(size.width()),
                                             static_cast<std::uint32_t>(size.height()), 9));
        m_dialogs->openAnswers.enqueue(q(exact));
        QTest::mouseClick(child<QPushButton>(name.constData()), Qt::LeftButton);
        QCOMPARE(m_window->assetSlots()[static_cast<AssetSlot>(slot)], test::readFile(exact));
        QCOMPARE(m_dialogs->fitQuestions.size(), 2);
    }

    void droppedFilesAreTakenAsTheButtonsTakeThem()
    {
        // A disc image.
        QVERIFY(drop({disc()}));
        QCOMPARE(child<QLabel>("TxtSel")->text(), q(*m_dir / "GAME.BIN"));
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLES12345"));
        // A cue sheet.
        std::filesystem::create_directories(*m_dir / "set");
        const test::CueSet set = test::oneFileWithAudioSet(*m_dir / "set");
        QVERIFY(drop({set.cue}));
        QCOMPARE(qt(m_window->discs()), QStringList{qt(set.cue)});
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLUS01234"));
        // A CHD.
        QCOMPARE(QString::fromStdString(test::makeChd(set.cue, *m_dir / "Game.chd")), QString());
        QVERIFY(drop({*m_dir / "Game.chd"}));
        QCOMPARE(qt(m_window->discs()), QStringList{qt(*m_dir / "Game.chd")});
        // A playlist of two discs.
        disc("DISC2.BIN");
        test::writeText(*m_dir / "game.m3u", "GAME.BIN\nDISC2.BIN\n");
        QVERIFY(drop({*m_dir / "game.m3u"}));
        QCOMPARE(qt(m_window->discs()), QStringList({qt(*m_dir / "GAME.BIN"), qt(*m_dir / "DISC2.BIN")}));
        // Several discs make the game's disc list, in the order dropped.
        QVERIFY(drop({*m_dir / "DISC2.BIN", *m_dir / "GAME.BIN", *m_dir / "Game.chd"}));
        QCOMPARE(qt(m_window->discs()),
                 QStringList({qt(*m_dir / "DISC2.BIN"), qt(*m_dir / "GAME.BIN"), qt(*m_dir / "Game.chd")}));
        QCOMPARE(child<QListWidget>("ListDiscs")->count(), 3);
        start();
        const auto built = loadEboot(out() / "SLES12345" / "EBOOT.PBP");
        QVERIFY(built.ok());
        QCOMPARE(built.value().discs.size(), std::size_t{3});
        // A package.
        QVERIFY(drop({package()}));
        QVERIFY(m_window->sourceIsEboot());
        QCOMPARE(child<QLineEdit>("TxtCode")->text(), QString("SLUS00707"));
        QVERIFY(m_dialogs->filters.isEmpty());
    }

    void droppedFilesThatMakeNoGameAreRefusedAsTheCommandLineRefusesThem()
    {
        disc("DISC2.BIN");
        test::writeText(*m_dir / "game.m3u", "GAME.BIN\nDISC2.BIN\n");
        // A playlist among discs, and more discs than a package holds: the
        // plan's refusal, in the shared words.
        QVERIFY(drop({disc(), *m_dir / "game.m3u"}));
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        QVERIFY2(m_dialogs->last().text.startsWith("播放列表必须是唯一的输入: " + q(*m_dir / "game.m3u")),
                 qPrintable(m_dialogs->last().text));
        std::vector<std::filesystem::path> six;
        for (int n = 0; n < 6; ++n)
            six.push_back(*m_dir / (n % 2 == 0 ? "GAME.BIN" : "DISC2.BIN"));
        QVERIFY(drop(six));
        QVERIFY2(m_dialogs->last().text.startsWith("6 张光盘; 一个 EBOOT.PBP 最多包含 5 张!"),
                 qPrintable(m_dialogs->last().text));
        // Nothing to build from a refused choice.
        QVERIFY(!child<QPushButton>("BtnGO")->isEnabled());
    }

    void droppedPicturesGoToTheSlotUnderThem()
    {
        const auto icon = *m_dir / "icon.png";
        test::writeFile(icon, test::makePng(144, 80, 2));
        QVERIFY(drop({icon}, centreOf("ImgICON")));
        QCOMPARE(m_window->assetSlots().icon0, test::readFile(icon));
        QVERIFY(!child<QLabel>("ImgICON")->pixmap().isNull());

        const auto pic0 = *m_dir / "pic0.png";
        test::writeFile(pic0, test::makePng(310, 180, 3));
        child<QTabWidget>("PicPage")->setCurrentIndex(1);
        QCoreApplication::processEvents();
        QVERIFY(drop({pic0}, centreOf("ImgPic0")));
        QCOMPARE(m_window->assetSlots().pic0, test::readFile(pic0));
        QCOMPARE(m_window->assetSlots().icon0, test::readFile(icon));
        // Too big for its slot: the same question as from the button.
        m_dialogs->fitAnswers.enqueue(FitAnswer{true, false});
        QVERIFY(drop({bigPicture()}, centreOf("ImgPic0")));
        QCOMPARE(pngPictureSize(m_window->assetSlots().pic0), QSize(310, 180));
        QCOMPARE(m_dialogs->fitQuestions.size(), 1);
        // On the disc tab a picture is no disc: nothing changes.
        child<QTabWidget>("PicPage")->setCurrentIndex(3);
        const AssetSlots before = m_window->assetSlots();
        QVERIFY(drop({icon}, centreOf("ListDiscs")));
        QVERIFY(m_window->assetSlots() == before);
        QVERIFY(m_window->discs().isEmpty());
    }

    void aSettingsFileBesideTheProgramMakesItPortable()
    {
        const auto program = m_dir->path() / "program folder 程序";
        std::filesystem::create_directories(program);
        const QString user = ProgramSettings::location(q(program));
        QVERIFY2(QDir::fromNativeSeparators(user).startsWith(qt(m_dir->path() / "config")), qPrintable(user));
        test::writeFile(program / "ebootforge.ini", {});
        QCOMPARE(QDir::fromNativeSeparators(ProgramSettings::location(q(program))), qt(program / "ebootforge.ini"));
        QCOMPARE(ProgramSettings::location(QString()), user);
    }

    void settingsAreRememberedAcrossARestart()
    {
        child<QCheckBox>("CheckComp")->click();
        child<QSpinBox>("UDComp")->setValue(4);
        m_window->resize(900, 700);
        m_window->move(30, 40);
        m_dialogs->openAnswers.enqueue(q(disc()));
        QTest::mouseClick(child<QPushButton>("BtnSel"), Qt::LeftButton);
        m_dialogs->fitAnswers.enqueue(FitAnswer{false, true});
        m_dialogs->openAnswers.enqueue(q(bigPicture()));
        QTest::mouseClick(child<QPushButton>("BtnIcon"), Qt::LeftButton);
        m_window->close();
        m_window.reset();

        m_window = std::make_unique<MainWindow>(*m_dialogs, q(out()));
        m_window->show();
        QVERIFY(!child<QCheckBox>("CheckComp")->isChecked());
        QVERIFY(!child<QSpinBox>("UDComp")->isEnabled());
        QCOMPARE(child<QSpinBox>("UDComp")->value(), 4);
        QCOMPARE(child<QLineEdit>("TxtComp")->text(), QString("4"));
        QCOMPARE(m_window->size(), QSize(900, 700));
        // The file dialog starts where it was left; the picture dialog has its own folder.
        m_dialogs->folders.clear();
        QTest::mouseClick(child<QPushButton>("BtnSel"), Qt::LeftButton);
        QCOMPARE(QDir::fromNativeSeparators(m_dialogs->folders.last()), qt(m_dir->path()));
        // "Never fit", remembered: the big picture goes in unasked.
        const qsizetype asked = m_dialogs->fitQuestions.size();
        m_dialogs->openAnswers.enqueue(q(bigPicture("other.png")));
        QTest::mouseClick(child<QPushButton>("BtnIcon"), Qt::LeftButton);
        QCOMPARE(m_dialogs->fitQuestions.size(), asked);
        QCOMPARE(pngPictureSize(m_window->assetSlots().icon0), QSize(2000, 2000));
    }
};

QTEST_MAIN(TestMainWindow)
#include "main_window_test.moc"
