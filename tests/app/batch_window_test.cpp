/*
 * Runs the batch window as a user would, reached through the main window, with scripted dialogs
 * and disc images made in temporary folders. A test lists games by button, drop or addPaths, waits
 * until the window is no longer busy, starts the build, waits again, and then reads the table and
 * the packages written. Columns are addressed by number: 0 is the file, 1 the title, 2 the code, 3
 * the LibCrypt keys and 5 the result. Tests that switch to English go back to Chinese before they
 * end, because the others compare Chinese texts.
 */
#include "batch_window.h"
#include "common/file_names.h"
#include "drop_events.h"
#include "fake_dialogs.h"
#include "language.h"
#include "layout_check.h"
#include "main_window.h"

#include "eboot/load_eboot.h"

#include "cue_sets.h"
#include "disc_images.h"
#include "iso_maker.h"
#include "package_reader.h"
#include "temp_dir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace ebf;

namespace {

// fromStdString reads the bytes as UTF-8; the names of the games made below are plain ASCII.
QString q(const std::filesystem::path &p)
{
    return QString::fromStdString(p.string());
}

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one, so no test
// sees the files or rows of another.
class TestBatchWindow : public QObject {
    Q_OBJECT

private:
    // Holds both the games to list and the folder the packages go to.
    std::unique_ptr<test::TempDir> m_dir;
    // Settings and application data go here, away from the user's own and from the folders whose
    // contents the tests compare.
    std::unique_ptr<test::TempDir> m_config;
    std::unique_ptr<test::FakeDialogs> m_dialogs;
    // Declared last so that it is destroyed first: the window works through the dialogs object it
    // was given by reference.
    std::unique_ptr<MainWindow> m_main;

    // Fetched anew on each use, because one test replaces the main window and a kept reference
    // would then dangle.
    BatchWindow &batch() { return m_main->batchWindow(); }
    // Finds a control by its object name. qFatal ends the whole run, so callers never get a null
    // pointer, and a renamed control is reported by name.
    template <class T> T *child(const char *name)
    {
        T *w = batch().findChild<T *>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QTableWidget *table() { return child<QTableWidget>("TableGames"); }
    // The row must exist: item() gives null outside the table. Tests therefore check rowCount
    // before they read cells.
    QString cell(int row, int column) { return table()->item(row, column)->text(); }
    std::filesystem::path games() const { return m_dir->path() / "games"; }
    // Given to the main window as its program folder, where packages land when no other
    // destination is chosen, such as program/SLUS00001/EBOOT.PBP.
    std::filesystem::path out() const { return m_dir->path() / "program"; }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_config = std::make_unique<test::TempDir>();
        // The settings path and the data variable are set before the window is made, so that it
        // starts from empty settings instead of those of the user running the tests.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, q(m_config->path()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((m_config->path() / "data").string()));
        std::filesystem::create_directories(out());
        std::filesystem::create_directories(games() / "more");
        // SINGLE.BIN and TWIN.BIN carry the same code on purpose: tests either give the twin
        // another code or expect it to be skipped.
        test::writeFile(games() / "SINGLE.BIN", test::makeGameDisc("SLUS00001", "SINGLE GAME"));
        test::filePerTrackSet(games());
        test::writeFile(games() / "DISC1.BIN", test::makeGameDisc("SLES00011", "TWO DISCS"));
        test::writeFile(games() / "DISC2.BIN", test::makeGameDisc("SLES00012", "TWO DISCS"));
        // The playlist joins two images with different codes into one game, which is listed and
        // built under the first disc's code.
        test::writeText(games() / "two.m3u", "DISC1.BIN\nDISC2.BIN\n");
        test::writeFile(games() / "BROKEN.BIN", test::randomBytes(50000, 3));
        test::writeFile(games() / "TWIN.BIN", test::makeGameDisc("SLUS00001", "TWIN GAME"));
        // Its code is not accepted as valid, and it lies one folder deeper, so it appears only
        // when subfolders are searched.
        test::writeFile(games() / "more" / "NOCODE.BIN", test::makeGameDisc("XXXX00001", "NO CODE"));
        m_dialogs = std::make_unique<test::FakeDialogs>();
        m_main = std::make_unique<MainWindow>(*m_dialogs, q(out()));
        batch().show();
    }
    // Takes things down in the reverse order of their making: the window goes before the dialogs
    // it uses, and both go before the folders are removed.
    void cleanup()
    {
        m_main.reset();
        m_dialogs.reset();
        m_dir.reset();
        m_config.reset();
    }

    void aFolderListsItsGamesWithWhatTheirDiscsSay()
    {
        // The answer is queued before the click because the folder dialog is asked for while the
        // click is handled.
        m_dialogs->folderAnswers.enqueue(q(games()));
        QTest::mouseClick(child<QPushButton>("BtnAddFolder"), Qt::LeftButton);
        // Runs the event loop until the window is idle, for at most a minute. It relies on the
        // window being busy, or already done, when the click returns; otherwise the check would
        // pass at once on an unfinished table.
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        // A line per game: the cue sheet's tracks and the playlist's discs are no games of their own.
        QCOMPARE(table()->rowCount(), 5);
        QStringList files;
        for (int row = 0; row < table()->rowCount(); ++row)
            files << cell(row, 0);
        // The fixed order is what lets the checks use row numbers: row 0 is the broken image, row
        // 1 the cue sheet and row 4 the playlist.
        QCOMPARE(files, QStringList({"BROKEN.BIN", "Game (Europe).cue", "SINGLE.BIN", "TWIN.BIN", "two.m3u"}));
        QCOMPARE(cell(1, 1), QString("CUE GAME"));
        QCOMPARE(cell(1, 2), QString("SLUS01234"));
        QCOMPARE(cell(4, 2), QString("SLES00011"));
        // The LibCrypt keys, a disc at a time: none here.
        QCOMPARE(cell(4, 3), QString("-, -"));
        QCOMPARE(cell(2, 3), QString("-"));
        QVERIFY2(cell(0, 5).startsWith("这不是 PS1 光盘镜像!"), qPrintable(cell(0, 5)));
        // Adding the folder again lists nothing twice; with subfolders, the deeper game comes in.
        m_dialogs->folderAnswers.enqueue(q(games()));
        child<QCheckBox>("CheckRecursive")->setChecked(true);
        QTest::mouseClick(child<QPushButton>("BtnAddFolder"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        // The five games listed before are recognised and only NOCODE.BIN is new, so 5 + 1 = 6,
        // with the new one at the end as row 5.
        QCOMPARE(table()->rowCount(), 6);
        QCOMPARE(cell(5, 0), QString("NOCODE.BIN"));
        // A disc without a code is listed under the default one, as a build would use it.
        QCOMPARE(cell(5, 2), QString("SCUS94476"));
        QCOMPARE(cell(5, 5), QString("光盘没有有效的游戏代码: 将使用默认代码"));
    }

    // Builds the whole folder and checks three things: edited cells reach the package, one bad
    // image does not stop the rest, and each row's result agrees with the package on disk.
    void theBatchBuildsEachGameWithTheEditedTitleAndCode()
    {
        batch().addPaths({q(games())});
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QCOMPARE(table()->rowCount(), 5);
        // The twin gets a code of its own and a title, so it is built too.
        table()->item(3, 2)->setText("slus00002");
        table()->item(3, 1)->setText("Twin, Renamed");
        // Starting takes the table as it stands. The code typed in lower case must still give the
        // folder SLUS00002, which is read below.
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);

        QCOMPARE(test::parsePackage(test::readFile(out() / "SLUS00001" / "EBOOT.PBP")).sfoTitle,
                 std::string("SINGLE GAME"));
        QCOMPARE(test::parsePackage(test::readFile(out() / "SLUS00002" / "EBOOT.PBP")).sfoTitle,
                 std::string("Twin, Renamed"));
        QVERIFY(std::filesystem::exists(out() / "SLUS01234" / "EBOOT.PBP"));
        // Reading the package back shows that the playlist became one package with two discs and
        // not two packages.
        const auto pair = loadEboot(out() / "SLES00011" / "EBOOT.PBP");
        QVERIFY(pair.ok());
        QCOMPARE(pair.value().discs.size(), std::size_t{2});
        QVERIFY2(cell(0, 5).startsWith("失败: 这不是 PS1 光盘镜像!"), qPrintable(cell(0, 5)));
        // Starts at 1 because row 0 is the broken image and has no package to load.
        for (int row = 1; row < 5; ++row) {
            // Noise in a game's audio deflates at no level: the row counts
            // the blocks stored as they were.
            const auto built = loadEboot(out() / pathFromUtf8(cell(row, 2).toUpper().toStdString()) / "EBOOT.PBP");
            QVERIFY(built.ok());
            long long raw = 0;
            // An index entry whose length is a full ISO_BLOCK_SIZE marks a block that was not
            // compressed. The count runs over all discs of the package, since the row gives one
            // number per game.
            for (const LoadedDisc &disc : built.value().discs)
                raw += std::count_if(disc.header.index.begin(), disc.header.index.end(),
                                     [](const IsoIndexEntry &entry) { return entry.length == ISO_BLOCK_SIZE; });
            QCOMPARE(cell(row, 5), raw == 0
                                       ? QString("已生成")
                                       : QString("已生成: %1 个块未压缩保存, 基于 PCSX 的模拟器无法读取").arg(raw));
            QVERIFY(cell(row, 4).toULongLong() > 0);
        }
        // Five rows, of which only BROKEN.BIN fails: 4 built and 1 not built.
        QCOMPARE(m_dialogs->last().text, QString("4 个游戏已生成, 1 个未生成。"));
    }

    // The first row with a code wins. The drop lists SINGLE.BIN before TWIN.BIN, so the second is
    // skipped and names the first as the reason.
    void aRepeatedCodeIsSkippedAndDroppedFilesAreListed()
    {
        QVERIFY(test::dropFiles(&batch(), {q(games() / "SINGLE.BIN"), q(games() / "TWIN.BIN")}, QPoint(5, 5)));
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QCOMPARE(table()->rowCount(), 2);
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QCOMPARE(cell(0, 5), QString("已生成"));
        QCOMPARE(cell(1, 5), QString("已跳过: 与 SINGLE.BIN 的游戏代码相同"));
        QCOMPARE(test::parsePackage(test::readFile(out() / "SLUS00001" / "EBOOT.PBP")).sfoTitle,
                 std::string("SINGLE GAME"));
        // A single folder proves that the skipped game wrote nothing, and the title above that it
        // did not replace the first one's package.
        QCOMPARE(test::listFolder(out()), std::vector<std::string>{"SLUS00001"});
    }

    void aGameChangedAfterItWasListedFailsNamingTheFile()
    {
        batch().addPaths({q(games() / "SINGLE.BIN"), q(games() / "TWIN.BIN")});
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        // Without a code of its own the twin would share the first row's code, and its result
        // would no longer show that a failure leaves later games alone.
        table()->item(1, 2)->setText("SLUS00002");
        // Another dump under the listed name: the row still shows the first.
        test::writeFile(games() / "SINGLE.BIN", test::makeGameDisc("SLUS00009", "OTHER GAME"));
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QVERIFY2(cell(0, 5).startsWith("失败: 文件在读取之后被改动了"), qPrintable(cell(0, 5)));
        QVERIFY2(cell(0, 5).contains("SINGLE.BIN"), qPrintable(cell(0, 5)));
        // The cell has the short reason, the tooltip the full message with the file on a line of
        // its own.
        QVERIFY(table()->item(0, 5)->toolTip().startsWith("文件在读取之后被改动了, 没有用它制作任何文件:\n"));
        QCOMPARE(cell(1, 5), QString("已生成"));
        // No folder for SLUS00001 or SLUS00009: neither the code listed nor the code now in the
        // file led to any output.
        QCOMPARE(test::listFolder(out()), std::vector<std::string>{"SLUS00002"});
    }

    void theChosenFolderAndLayoutTakeTheGames()
    {
        // The folder is only named here, not created, so the build has to make it.
        const auto collection = m_dir->path() / "collection";
        m_dialogs->folderAnswers.enqueue(q(collection));
        QTest::mouseClick(child<QPushButton>("BtnBatchOutput"), Qt::LeftButton);
        // Index 1 is the layout that names a file by title and code in one folder; index 0 gives
        // each code a folder with an EBOOT.PBP.
        child<QComboBox>("BatchLayoutBox")->setCurrentIndex(1);
        QVERIFY(test::dropFiles(&batch(), {q(games() / "SINGLE.BIN")}, QPoint(5, 5)));
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QCOMPARE(test::listFolder(collection), std::vector<std::string>{"SINGLE GAME [SLUS00001].pbp"});
        QVERIFY(test::listFolder(out()).empty());
        // The main window keeps its own destination, now and after a restart.
        QVERIFY(m_main->findChild<QLineEdit *>("TxtOutput")->text().isEmpty());
        // The old window is destroyed before the new one is made, so that the restart reads what
        // the first one stored. From here on child() looks in the new window.
        m_main.reset();
        m_main = std::make_unique<MainWindow>(*m_dialogs, q(out()));
        QVERIFY(m_main->findChild<QLineEdit *>("TxtOutput")->text().isEmpty());
        QCOMPARE(m_main->findChild<QComboBox *>("LayoutBox")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>("TxtBatchOutput")->text(), q(collection));
    }

    void aPackageThereIsReplacedOnlyWhenTheUserSaysSo()
    {
        batch().addPaths({q(games() / "SINGLE.BIN")});
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        // Kept to compare byte by byte. The new title makes a rebuilt package differ, so equality
        // later proves that the file was not rewritten.
        const auto first = test::readFile(out() / "SLUS00001" / "EBOOT.PBP");
        table()->item(0, 1)->setText("Renamed");

        // Cancel: nothing starts. No: the game is not built over the package there.
        m_dialogs->questionAnswers.enqueue(QMessageBox::Cancel);
        // Checked without waiting, because a cancelled start must leave the window idle. Each
        // start below asks again and uses up one queued answer.
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QVERIFY2(m_dialogs->last().text.contains("SINGLE GAME") && m_dialogs->last().text.contains("(SLUS00001)"),
                 qPrintable(m_dialogs->last().text));
        QVERIFY(!batch().isBusy());
        m_dialogs->questionAnswers.enqueue(QMessageBox::No);
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QVERIFY2(cell(0, 5).startsWith("失败: 文件已存在"), qPrintable(cell(0, 5)));
        QVERIFY(test::readFile(out() / "SLUS00001" / "EBOOT.PBP") == first);

        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QCOMPARE(cell(0, 5), QString("已生成"));
        QCOMPARE(test::parsePackage(test::readFile(out() / "SLUS00001" / "EBOOT.PBP")).sfoTitle,
                 std::string("Renamed"));
    }

    // Rows and summary must be worded again from stored results when the language changes, both
    // before and after a build, and not keep the text they were first given.
    void listedGamesAndTheSummaryFollowALanguageChange()
    {
        batch().addPaths({q(games() / "BROKEN.BIN"), q(games() / "SINGLE.BIN"), q(games() / "TWIN.BIN")});
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        auto *status = child<QLabel>("TxtBatchStatus");
        QCOMPARE(status->text(), QString("列表中有 3 个游戏; 每个游戏生成于以其游戏ID命名的文件夹中。"));
        applyLanguage(LanguageChoice::English);
        // Lets events posted by the language change arrive before the texts are read.
        QCoreApplication::processEvents();
        QCOMPARE(status->text(),
                 QString("3 game(s) in the list; each is built into a folder named after its game ID."));
        QVERIFY2(cell(0, 5).startsWith("This is not a PS1 disc image!"), qPrintable(cell(0, 5)));

        QTest::mouseClick(child<QPushButton>("BtnBatchStart"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
        // Of three games one is built, one fails and one is skipped; the skipped one counts as not
        // built, hence 1 and 2.
        QCOMPARE(status->text(), QString("1 个游戏已生成, 2 个未生成。"));
        QVERIFY2(cell(0, 5).startsWith("失败: 这不是 PS1 光盘镜像!"), qPrintable(cell(0, 5)));
        QCOMPARE(cell(1, 5), QString("已生成"));
        QCOMPARE(cell(2, 5), QString("已跳过: 与 SINGLE.BIN 的游戏代码相同"));
        applyLanguage(LanguageChoice::English);
        QCoreApplication::processEvents();
        QCOMPARE(status->text(), QString("1 game built, 2 not built."));
        QCOMPARE(cell(1, 5), QString("built"));
        QCOMPARE(cell(2, 5), QString("skipped: the same code as SINGLE.BIN"));
        // The number in column 4 must survive the rewording of the row.
        QVERIFY(cell(1, 4).toULongLong() > 0);
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
    }

    void speaksEnglishAndLaysOut()
    {
        applyLanguage(LanguageChoice::English);
        QCoreApplication::processEvents();
        QCOMPARE(child<QPushButton>("BtnAddFolder")->text(), QString("Add Folder…"));
        QCOMPARE(table()->horizontalHeaderItem(5)->text(), QString("Result"));
        // Puts a row with a long error into the table, so the layout is checked with real text in
        // it.
        batch().addPaths({q(games() / "BROKEN.BIN")});
        QTRY_VERIFY_WITH_TIMEOUT(!batch().isBusy(), 60000);
        QVERIFY2(cell(0, 5).startsWith("This is not a PS1 disc image!"), qPrintable(cell(0, 5)));
        QCoreApplication::processEvents();
        QStringList faults = test::layoutFaults(&batch());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        for (const LanguageChoice language : {LanguageChoice::English, LanguageChoice::Chinese}) {
            applyLanguage(language);
            QCoreApplication::processEvents();
            // Every column's heading whole, with the header's margins, the empty ones too.
            QHeaderView *header = table()->horizontalHeader();
            // The margin lies on both sides of the text, hence twice: with a margin of 4 pixels, a
            // heading 60 pixels wide needs a section of at least 68.
            const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int column = 0; column < table()->columnCount(); ++column) {
                const QString heading = table()->horizontalHeaderItem(column)->text();
                QVERIFY2(header->sectionSize(column) >= header->fontMetrics().horizontalAdvance(heading) + margins,
                         qPrintable(heading));
            }
        }
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
    }
};

// Makes the main function with a QApplication, which widgets need. The .moc file is included after
// it because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestBatchWindow)
#include "batch_window_test.moc"
