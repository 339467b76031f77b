/*
 * Exercises the window that turns picture and text pages into a DOCUMENT.DAT, reached through the
 * main window, whose code field decides the folder it is written to. The list moves are tested
 * first as plain functions on a vector, then through the buttons; other tests cover adding,
 * dropping and removing pages, the chosen font, colour and encoding, and the finished file.
 * Dialogs are scripted: a test sets the answers, clicks, and then reads the last message shown.
 * Each test starts with empty folders and a new window, and those that switch to English return to
 * Chinese at the end.
 */
#include "drop_events.h"
#include "fake_dialogs.h"
#include "language.h"
#include "layout_check.h"
#include "list_moves.h"
#include "main_window.h"
#include "manual_window.h"

#include "png_maker.h"
#include "temp_dir.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace ebf;

Q_DECLARE_METATYPE(std::vector<ebf::ListEntry>)

namespace {

/// "A,B,C" with the letters in `selected` selected.
std::vector<ListEntry> listOf(const QString &names, const QString &selected)
{
    std::vector<ListEntry> out;
    // A name counts as selected when it occurs anywhere in the string, which works because the
    // names are single letters: "CD" selects C and D, and an empty string selects nothing.
    for (const QString &n : names.split(','))
        out.push_back({n, selected.contains(n)});
    return out;
}

// Goes through utf8Name so that the text matches the paths the window shows.
QString q(const std::filesystem::path &p)
{
    return QString::fromStdString(utf8Name(p));
}

} // namespace

// Each private slot is a test, apart from init and cleanup, which frame every test, and
// moves_data, which supplies the rows for moves.
class TestManualWindow : public QObject {
    Q_OBJECT

private:
    // Serves as the program folder of the main window, so manuals appear in it under the game's
    // code; the tests' page files lie here too.
    std::unique_ptr<test::TempDir> m_dir;
    std::unique_ptr<test::TempDir> m_config; ///< the settings, apart from what the window writes
    std::unique_ptr<test::FakeDialogs> m_dialogs;
    // Declared after the dialogs so that it is destroyed before them, since it was given a
    // reference to them.
    std::unique_ptr<MainWindow> m_main;

    // Looked up on each call because one test replaces the main window and with it this one.
    ManualWindow &manual() { return m_main->manualWindow(); }
    // Stops the run through qFatal when no control has that object name, so the result can be used
    // without a null check.
    template <class T> T *child(const char *name)
    {
        T *w = manual().findChild<T *>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The click is handled before the call returns, so results can be checked on the next line,
    // and dialog answers have to be set beforehand.
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    // Adds pages the way a user does, through the file dialog. The files need not exist to be
    // listed, which is why some tests use bare names such as "A".
    void addPages(const QStringList &pages)
    {
        m_dialogs->openManyAnswers.enqueue(pages);
        click("BtnPic");
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<test::TempDir>();
        m_config = std::make_unique<test::TempDir>();
        // Has to come before the window is made, so that it does not start with the size and
        // choices of the user running the tests.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, q(m_config->path()));
        m_dialogs = std::make_unique<test::FakeDialogs>();
        m_main = std::make_unique<MainWindow>(*m_dialogs, q(m_dir->path()));
        manual().show();
    }
    // The window goes first, while the dialogs and folders it was given are still there.
    void cleanup()
    {
        m_main.reset();
        m_dialogs.reset();
        m_dir.reset();
        m_config.reset();
    }

    // Qt Test pairs this with moves() by its name and runs that once per row. The rule the rows
    // spell out: a selected entry passes one unselected neighbour, selected entries keep their
    // order, and a run that touches the end it moves towards stays put.
    void moves_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expected");
        QTest::newRow("run up") << true << "A,B,C,D,E"
                                << "CD"
                                << "A,C,D,B,E";
        QTest::newRow("run up again") << true << "A,C,D,B,E"
                                      << "CD"
                                      << "C,D,A,B,E";
        QTest::newRow("run at the top stays") << true << "C,D,A,B,E"
                                              << "CD"
                                              << "C,D,A,B,E";
        // A has nowhere to go, but C still passes B, so A,B,C becomes A,C,B: a blocked entry does
        // not block the others.
        QTest::newRow("top entry stays, other run moves") << true << "A,B,C"
                                                          << "AC"
                                                          << "A,C,B";
        QTest::newRow("run down") << false << "A,B,C,D,E"
                                  << "BC"
                                  << "A,D,B,C,E";
        QTest::newRow("run at the bottom stays") << false << "A,B,C"
                                                 << "BC"
                                                 << "A,B,C";
        // Each run moves by itself: A passes B and D passes E, which gives B,A,C,E,D.
        QTest::newRow("two runs down") << false << "A,B,C,D,E"
                                       << "AD"
                                       << "B,A,C,E,D";
        QTest::newRow("nothing selected") << true << "A,B"
                                          << ""
                                          << "A,B";
    }
    void moves()
    {
        // The names must match the columns added above, since QFETCH finds the values by name.
        QFETCH(bool, up);
        QFETCH(QString, names);
        QFETCH(QString, selected);
        QFETCH(QString, expected);
        auto list = listOf(names, selected);
        up ? moveSelectedUp(list) : moveSelectedDown(list);
        QStringList got;
        for (const ListEntry &e : list) {
            got << e.text;
            QCOMPARE(e.selected, selected.contains(e.text)); // the selection moves with the entries
        }
        QCOMPARE(got.join(','), expected);
    }

    // The same moves through the buttons, where the window must also put the selection back on the
    // moved entries.
    void buttonsMoveTheListEntries()
    {
        addPages({"A", "B", "C", "D", "E"});
        auto *list = child<QListWidget>("FileList");
        list->item(2)->setSelected(true);
        list->item(3)->setSelected(true);
        click("BtnUp");
        QCOMPARE(manual().pageList().join(','), QString("A,C,D,B,E"));
        QVERIFY(list->item(1)->isSelected() && list->item(2)->isSelected() && !list->item(3)->isSelected());
        // Two clicks without selecting again: A,C,D,B,E becomes A,B,C,D,E and then A,B,E,C,D. The
        // second step works only if the first kept C and D selected.
        click("BtnDown");
        click("BtnDown");
        QCOMPARE(manual().pageList().join(','), QString("A,B,E,C,D"));
    }

    void addAndRemoveEntries()
    {
        addPages({"/a.png", "/b.txt", "/c.png"});
        // A page may be listed twice, so adding it again appends a second entry.
        addPages({"/a.png"});
        QCOMPARE(manual().pageList(), QStringList({"/a.png", "/b.txt", "/c.png", "/a.png"}));
        click("BtnPic"); // cancelled
        QCOMPARE(manual().pageList().size(), 4);
        auto *list = child<QListWidget>("FileList");
        // Selects positions 0 and 2. The second /a.png must remain, which shows that removal goes
        // by position and not by name.
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        click("BtnRem");
        QCOMPARE(manual().pageList(), QStringList({"/b.txt", "/a.png"}));
        click("BtnRem"); // nothing selected
        QCOMPARE(manual().pageList().size(), 2);
    }

    void fontAndColourSurviveReopening()
    {
        QFont chosen("DejaVu Serif");
        chosen.setPixelSize(20);
        // Unlike the queued file answers, this one stays until it is reset, and an empty answer
        // acts as a cancelled dialog.
        m_dialogs->fontAnswer = chosen;
        click("BtnFont");
        QCOMPARE(child<QLabel>("TxtFont")->text(), QString("DejaVu Serif"));
        m_dialogs->colourAnswer = QColor(10, 20, 30);
        click("BtnBg");
        m_dialogs->fontAnswer.reset();
        m_dialogs->colourAnswer.reset();
        click("BtnFont"); // cancelled: the choice stays
        click("BtnBg");
        // Closes the window but does not undo the font and colour, which are compared after it is
        // shown again.
        click("BtnCancel");
        QVERIFY(!manual().isVisible());
        manual().show();
        QCOMPARE(child<QLabel>("TxtFont")->text(), QString("DejaVu Serif"));
        QCOMPARE(manual().style().font.pixelSize(), 20);
        QCOMPARE(manual().style().background, QColor(10, 20, 30));
        // The swatch must show the stored colour, not just keep it; the pixel is taken a little
        // inside the corner.
        QCOMPARE(child<QLabel>("ImgBg")->pixmap().toImage().pixelColor(3, 3), QColor(10, 20, 30));
    }

    // Follows one text file through the preview and the build, first with the encoding detected
    // and then with a wrong one forced, which both must refuse.
    void aTextsEncodingIsToldOrChosen()
    {
        // "第一页" in GB18030, as older Chinese text files are kept.
        test::writeFile(m_dir->path() / "gbk.txt",
                        std::vector<std::uint8_t>{0xB5, 0xDA, 0xD2, 0xBB, 0xD2, 0xB3, 0xA3, 0xAC, 0xC7, 0xEB,
                                                  0xB0, 0xB4, 0xBF, 0xAA, 0xCA, 0xBC, 0xBC, 0xFC, 0xA1, 0xA3});
        addPages({q(m_dir->path() / "gbk.txt")});
        auto *box = manual().findChild<QComboBox *>("EncodingBox");
        QVERIFY(box != nullptr);
        QCOMPARE(box->currentIndex(), 0);
        // The page as it will be stored, with the encoding it is read in.
        auto *list = manual().findChild<QListWidget *>("FileList");
        auto *preview = manual().findChild<QLabel *>("ImgPagePreview");
        auto *said = manual().findChild<QLabel *>("TxtPagePreview");
        // Making the row current is what draws the preview, so the checks need no click.
        list->setCurrentRow(0);
        QVERIFY(!preview->pixmap().isNull());
        // Only the start of the encoding's name is compared, so any name beginning with GB passes.
        // The message after the build must tell the same.
        QVERIFY2(said->text().contains("480x") && said->text().contains("gbk.txt: 按 GB"), qPrintable(said->text()));
        click("BtnGO");
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        QVERIFY(m_dialogs->last().text.contains("gbk.txt: 按 GB"));
        // Named UTF-8, which these bytes are not: refused, naming the file.
        box->setCurrentIndex(box->findData(QString("UTF-8")));
        QVERIFY(preview->pixmap().isNull());
        QVERIFY2(said->text().contains("UTF-8"), qPrintable(said->text()));
        // The manual written above is there: replaced only when the user agrees.
        m_dialogs->questionAnswers.enqueue(QMessageBox::Yes);
        click("BtnGO");
        // The question about the existing file comes before the error, so it is the last but one
        // of the messages shown.
        QVERIFY(m_dialogs->shown.at(m_dialogs->shown.size() - 2).text.contains("DOCUMENT.DAT"));
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        QVERIFY(m_dialogs->last().text.contains("gbk.txt"));
    }

    void writesTheManualForTheMainWindowsCode()
    {
        test::writeFile(m_dir->path() / "a.png", test::makePng(30, 30));
        // Mixes Chinese and English with a CR LF line end. The literal's bytes are written as they
        // are, and the window is expected to report them as valid UTF-8.
        const std::string text = "第一页\r\nPage one";
        test::writeFile(m_dir->path() / "b.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
        addPages({q(m_dir->path() / "a.png"), q(m_dir->path() / "b.txt")});
        m_main->findChild<QLineEdit *>("TxtCode")->setText("SLPS01234");
        click("BtnGO");
        QCOMPARE(m_dialogs->last().caption, QString("成功"));
        const auto file = m_dir->path() / "SLPS01234" / "DOCUMENT.DAT";
        // canonical() needs an existing folder, so it is called only after the build made it. It
        // resolves links in the temporary path, so that the text equals the one shown.
        QCOMPARE(m_dialogs->last().text, q(std::filesystem::canonical(file.parent_path()) / "DOCUMENT.DAT") +
                                             " 生成完毕!\n" + q(m_dir->path() / "b.txt") +
                                             ": 按 UTF-8 读取 (有效的 UTF-8)");
        const auto d = test::readFile(file);
        // The code lies in the file at bytes 12 to 20: 21 - 12 = 9 characters, the length of
        // SLPS01234.
        QCOMPARE(std::string(d.begin() + 12, d.begin() + 21), std::string("SLPS01234"));
        QVERIFY(manual().isVisible());
        QCOMPARE(manual().pageList().size(), 2);
        // Asked again, the user keeps the manual there: nothing is written.
        const auto before = test::readFile(file);
        m_main->findChild<QLineEdit *>("TxtCode")->setText("SLPS01234");
        // takeItem hands the item over to the caller, which has to delete it. With one page fewer,
        // a rewritten manual would differ from the bytes kept above.
        delete manual().findChild<QListWidget *>("FileList")->takeItem(0);
        // No answer is queued for the question, and the test counts on the fake dialogs then not
        // agreeing to the replacement.
        click("BtnGO");
        QCOMPARE(m_dialogs->last().caption, QString("警告"));
        QVERIFY(m_dialogs->last().text.contains("DOCUMENT.DAT"));
        QCOMPARE(test::readFile(file), before);
    }

    void droppedPagesAreAppended()
    {
        addPages({"/first.png"});
        // The paths do not exist, so the choice rests on the extension, in either case of letters:
        // cover.PNG is taken and game.bin is not. The order of the drop is kept after the page
        // already listed.
        QVERIFY(test::dropFiles(&manual(),
                                {"/pages/cover.PNG", "/pages/story.txt", "/pages/game.bin", "/pages/map.jpg"},
                                child<QListWidget>("FileList")->geometry().center()));
        // What the page dialog would not offer stays out.
        QCOMPARE(manual().pageList(),
                 QStringList({"/first.png", "/pages/cover.PNG", "/pages/story.txt", "/pages/map.jpg"}));
    }

    void opensAtASizeThatCutsNothingAndNamesItsGame()
    {
        // A window on a machine where it never ran, in each language: its
        // first size shows every text whole, the encoding box's longest too.
        manual().hide();
        m_main->findChild<QLineEdit *>("TxtCode")->setText("slps01234");
        for (const LanguageChoice language : {LanguageChoice::Chinese, LanguageChoice::English}) {
            applyLanguage(language);
            m_main.reset();
            // The stored size is removed while no window exists: the old one can no longer write
            // it back, and the new one then has to work out its first size itself.
            QSettings(QSettings::IniFormat, QSettings::UserScope, "ebootforge", "ebootforge").remove("windows/manual");
            m_main = std::make_unique<MainWindow>(*m_dialogs, q(m_dir->path()));
            // Typed in lower case on purpose; the target line must show SLPS01234, the form the
            // folder gets.
            m_main->findChild<QLineEdit *>("TxtCode")->setText("slps01234");
            manual().show();
            QCoreApplication::processEvents();
            const QStringList faults = test::layoutFaults(&manual(), test::Room::Preferred);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            auto *encoding = child<QComboBox>("EncodingBox");
            QVERIFY(encoding->width() >= encoding->fontMetrics().horizontalAdvance(encoding->itemText(0)));
            // The code it writes for, as stored, and where the file goes; nothing is made yet.
            const QString target = child<QLabel>("TxtTarget")->text();
            QVERIFY2(target.contains("SLPS01234"), qPrintable(target));
            QVERIFY2(target.contains(q(m_dir->path() / "SLPS01234" / "DOCUMENT.DAT")), qPrintable(target));
            QVERIFY(!std::filesystem::exists(m_dir->path() / "SLPS01234"));
            manual().hide();
        }
        // Needed because the loop ends in English.
        applyLanguage(LanguageChoice::Chinese);
    }

    void layoutAndLanguage()
    {
        applyLanguage(LanguageChoice::English);
        QCoreApplication::processEvents();
        QCOMPARE(child<QPushButton>("BtnGO")->text(), QString("Make It!"));
        QCOMPARE(manual().windowTitle(), QString("DOCUMENT.DAT Maker"));
        manual().resize(900, 700);
        QCoreApplication::processEvents();
        // With the window 900 pixels wide, the list has to take up the added room instead of
        // keeping its first width.
        QVERIFY(child<QListWidget>("FileList")->width() > 600);
        const QStringList faults = test::layoutFaults(&manual());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        applyLanguage(LanguageChoice::Chinese);
        QCoreApplication::processEvents();
        QCOMPARE(child<QPushButton>("BtnGO")->text(), QString("开始生成!"));
    }

    void refusalsWriteNothing()
    {
        // a.png is never created. That the message is about the code and not about the file shows
        // that the code is checked first.
        addPages({q(m_dir->path() / "a.png")});
        // Nine characters long like a real code, so it is the last character that makes it wrong
        // and not the length.
        m_main->findChild<QLineEdit *>("TxtCode")->setText("SCUS9447!");
        click("BtnGO");
        QVERIFY2(m_dialogs->last().text.startsWith("游戏代码 \"SCUS9447!\" 有误!"), qPrintable(m_dialogs->last().text));
        QCOMPARE(m_dialogs->last().caption, QString("错误"));
        auto *list = child<QListWidget>("FileList");
        list->selectAll();
        click("BtnRem");
        // Now the code is valid, which leaves the empty list as the only reason to refuse.
        m_main->findChild<QLineEdit *>("TxtCode")->setText("SLES12345");
        click("BtnGO");
        QCOMPARE(m_dialogs->last().text, QString("列表中没有文件!"));
        // An empty folder also rules out an empty subfolder left behind for either code.
        QVERIFY(test::listFolder(m_dir->path()).empty());
    }
};

// Supplies main with a QApplication; the .moc include after it brings in the code moc makes for
// the class above.
QTEST_MAIN(TestManualWindow)
#include "manual_window_test.moc"
