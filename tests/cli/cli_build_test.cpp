#include "cli_runner.h"
#include "common/file_names.h"

#include "eboot/build_eboot.h"
#include "templates/template_set.h"

#include "cue_sets.h"
#include "disc_images.h"
#include "iso_maker.h"
#include "media_files.h"
#include "package_reader.h"
#include "png_maker.h"
#include "temp_dir.h"
#include "test_discs.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

class CliBuild : public ::testing::Test {
protected:
    /// What every build of the fixture's image warns of first: its cut last sector.
    static inline const std::string PARTIAL_SECTOR = "警告: 镜像以 999 字节的不完整扇区结尾; 可能不完整。\n";

    void SetUp() override
    {
        // Three blocks of 37632 bytes are 48 whole sectors of 2352, so exactly 999 bytes are left
        // over. PARTIAL_SECTOR quotes that number and must change with it.
        m_image = test::mixedDiscImage(3 * 37632 + 999, 21);
        test::writeFile(m_dir / "game.bin", m_image);
        // Has to exist before the run: the refusal tests list it afterwards, and canonical()
        // throws on a missing path.
        std::filesystem::create_directories(m_dir / "out");
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }

    test::TempDir m_dir;
    std::vector<std::uint8_t> m_image;
};

TEST_F(CliBuild, WritesPackageAndKeysIntoTheCodeFolder)
{
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLES12345", "-t", "星之旅途"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The program prints the resolved path, which differs from m_dir when the temporary folder
    // lies behind a symbolic link. Appending the empty name adds the closing separator.
    const std::string folder = utf8Name(std::filesystem::canonical(m_dir / "out") / "SLES12345" / "");
    EXPECT_EQ(run.out, "音轨: 未读取 (没有 .cue 或 .ccd): 一条数据轨\n默认图片: 中文\nEBOOT.PBP 和 keys.bin 创建于 " +
                           folder + ", 复制到记忆棒进行游戏!\n");
    EXPECT_EQ(run.err, PARTIAL_SECTOR + test::NO_BASE_HINT); // not a terminal: no progress bar
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SLES12345" / "EBOOT.PBP"));
    EXPECT_EQ(p.sfoTitle, "星之旅途");
    EXPECT_EQ(p.sfoDiscId, "SLES12345");
    // The package holds whole blocks, so it is compared with the block form of the image and not
    // with m_image, whose last block is incomplete.
    EXPECT_EQ(p.image, test::storedBlocks(m_image));
    EXPECT_EQ(test::readFile(m_dir / "out" / "SLES12345" / "keys.bin").size(), 16u);
}

TEST_F(CliBuild, BlankTitleIsRefusedAndControlCharactersBecomeSpaces)
{
    // A blank title is treated as a wrong command line, hence 2, and is refused before anything is
    // written.
    const auto empty = test::runCli({"build", path("game.bin"), "-o", path("out"), "-t", ""});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, "游戏标题不能为空!\n");
    // Each of these characters would become a space, which leaves a title of blanks only.
    const auto onlyControls = test::runCli({"build", path("game.bin"), "-o", path("out"), "-t", "\t\r\n"});
    EXPECT_EQ(onlyControls.status, 2);
    const auto onlyBlanks = test::runCli({"build", path("game.bin"), "-o", path("out"), "-t", "   "});
    EXPECT_EQ(onlyBlanks.status, 2);
    EXPECT_EQ(onlyBlanks.err, "游戏标题不能为空!\n");
    EXPECT_TRUE(test::listFolder(m_dir / "out").empty());

    // The tab turns into the space between the words. The 0x7F at the end turns into a space too,
    // but that one does not reach the stored title: the result is "Iron Tide" with nothing after
    // it.
    const auto run =
        test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLES12345", "-t", "Iron\tTide\x7F"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The whole text is compared, so the order counts as well: first the image, then the title,
    // and the hint last.
    EXPECT_EQ(run.err, PARTIAL_SECTOR + "警告: 游戏标题中的控制字符已替换为空格。\n" + test::NO_BASE_HINT);
    const auto package = m_dir / "out" / "SLES12345" / "EBOOT.PBP";
    EXPECT_EQ(test::parsePackage(test::readFile(package)).sfoTitle, "Iron Tide");

    // The update command follows the same rule for titles, and a refused update must leave every
    // byte of the package as it was.
    const auto before = test::readFile(package);
    const auto update = test::runCli({"update", package.string(), "-t", ""});
    EXPECT_EQ(update.status, 2);
    EXPECT_EQ(update.err, "游戏标题不能为空!\n");
    EXPECT_EQ(test::readFile(package), before);
}

TEST_F(CliBuild, DefaultsToCurrentTitleCodeAndFullCompression)
{
    // With neither -t nor -c given, --no-auto leaves the fixed title and code that are checked
    // below.
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "-q", "--no-auto"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    EXPECT_EQ(p.sfoTitle, "Playstation Game");
    // The second value is the stored length of a block. A raw block takes 37632 bytes, so anything
    // less shows that it was compressed.
    EXPECT_LT(p.index.at(0).second, 37632u);
}

TEST_F(CliBuild, StrongLevelKeepsTheImageInASmallerPackage)
{
    // Plain mixed bytes (built with --force): there level 12 is known to win.
    const auto image = test::mixedImage(3 * 37632 + 999, 21);
    test::writeFile(m_dir / "plain.bin", image);
    // Each level gets a folder of its own, created by the build, so that both packages are there
    // to be compared.
    for (const char *level : {"9", "12"}) {
        const auto run = test::runCli({"build", path("plain.bin"), "-o", path(std::string("out") + level), "-q", "-c",
                                       "SLES12345", "-l", level, "--force"});
        ASSERT_EQ(run.status, 0) << level << run.err;
    }
    const auto zlib9 = test::readFile(m_dir / "out9" / "SLES12345" / "EBOOT.PBP");
    const auto strong = test::readFile(m_dir / "out12" / "SLES12345" / "EBOOT.PBP");
    // Different bytes show that level 12 is not merely treated as 9. The size may be equal but
    // never larger, and the image must still come back unchanged.
    EXPECT_NE(strong, zlib9);
    EXPECT_LE(strong.size(), zlib9.size());
    EXPECT_EQ(test::parsePackage(strong).image, test::storedBlocks(image));
}

class CliStoredBuild : public CliBuild, public ::testing::WithParamInterface<const char *> {};

TEST_P(CliStoredBuild, StoresEveryBlockRawAndWarnsOnce)
{
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), GetParam()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string warning = "不压缩的块无法被基于 PCSX 的模拟器读取";
    const auto first = run.err.find(warning);
    EXPECT_NE(first, std::string::npos) << run.err;
    // Searching from one past the first hit finds a second warning. If there was no first hit,
    // npos + 1 wraps to 0 and the search simply starts from the beginning.
    EXPECT_EQ(run.err.find(warning, first + 1), std::string::npos) << run.err;
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    // The image needs 4 blocks, three full ones and one for the last 999 bytes; the rest belong to
    // the tail.
    ASSERT_EQ(p.index.size(), 13u); // with the silent tail's
    for (const auto &entry : p.index)
        EXPECT_EQ(entry.second, 37632u);
}

// The second value also covers a level written without a space after the option. The tests are
// numbered, since gtest does not accept dashes in test names.
INSTANTIATE_TEST_SUITE_P(Options, CliStoredBuild, ::testing::Values("--no-compress", "-l0"));

TEST_F(CliBuild, CompressedBuildSaysNothingOfStoredBlocks)
{
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLES12345"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, PARTIAL_SECTOR + test::NO_BASE_HINT);
}

TEST_F(CliBuild, BlocksThatDoNotDeflateAreCountedAtAnyLevel)
{
    // Noise deflates at no level: those blocks are stored as they are.
    test::writeFile(m_dir / "noise.bin", test::asDiscImage(test::randomBytes(4 * 37632, 5)));
    const auto run = test::runCli({"build", path("noise.bin"), "-o", path("out"), "-l", "9", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    std::size_t raw = 0;
    for (const auto &entry : p.index)
        raw += entry.second == 37632u ? 1 : 0;
    ASSERT_GT(raw, 0u);
    EXPECT_NE(run.err.find("Warning: " + std::to_string(raw) +
                           " blocks did not deflate and were stored uncompressed: emulators built on PCSX cannot "
                           "read them."),
              std::string::npos)
        << run.err;
}

TEST_F(CliBuild, ARepackedCollectionPackageLeavesNoKeysInTheCollection)
{
    auto run = test::runCli({"build", path("game.bin"), "-o", path("shelf"), "--layout", "flat", "-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto files = test::listFolder(m_dir / "shelf");
    ASSERT_EQ(files.size(), 1u);
    test::writeFile(m_dir / "big.png", test::makePng(480, 272, 9));
    run = test::runCli({"update", path("shelf/" + files.front()), "--pic1", path("big.png"), "-y", "-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("已重新打包"), std::string::npos) << run.out;
    // The emulators' layout has no keys.bin, after a rewrite too.
    EXPECT_EQ(test::listFolder(m_dir / "shelf"), files);
    EXPECT_EQ(run.out.find("keys.bin"), std::string::npos) << run.out;
}

TEST_F(CliBuild, CollectionPackagesOfOneFolderExtractTheirPicturesApart)
{
    for (const char *code : {"SLES12345", "SLES54321"}) {
        const auto run = test::runCli(
            {"build", path("game.bin"), "-o", path("shelf"), "--layout", "flat", "-c", code, "-t", code, "-q"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const char *code : {"SLES12345", "SLES54321"}) {
        const std::string name = std::string(code) + " [" + code + "]";
        const auto run =
            test::runCli({"extract", path("shelf/" + name + ".pbp"), "-o", path("shelf/" + name + ".bin"), "-q"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::exists(m_dir / "shelf" / pathFromUtf8(name) / "pic0.png")) << name;
        EXPECT_TRUE(std::filesystem::exists(m_dir / "shelf" / pathFromUtf8(name + ".bin"))) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "shelf" / "pic0.png"));
}

TEST_F(CliBuild, ATitleThatIsNotUtf8IsRefusedAndNothingWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows hands a program its arguments as UTF-16, which holds no such bytes";
#endif
    // "说明" typed in a GBK terminal.
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "-t", "\xCB\xB5\xC3\xF7", "-q"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("不是 UTF-8"), std::string::npos) << run.err;
    // Its bytes that are no characters are shown as such.
    EXPECT_NE(run.err.find("\\xC3\\xF7"), std::string::npos) << run.err;
    EXPECT_TRUE(!std::filesystem::exists(m_dir / "out") || test::listFolder(m_dir / "out").empty());
}

TEST_F(CliBuild, AMemoryStickRootGetsThePackagesWhereThePspLooks)
{
    const auto stick = m_dir / "stick";
    std::filesystem::create_directories(stick / "PSP" / "GAME");
    auto run = test::runCli({"build", path("game.bin"), "-o", stick.string(), "-c", "SLES12345", "-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(stick / "PSP" / "GAME" / "SLES12345" / "EBOOT.PBP"));
    EXPECT_FALSE(std::filesystem::exists(stick / "SLES12345"));
    // Already where the PSP looks: nothing is left to copy.
    EXPECT_NE(run.out.find("EBOOT.PBP 和 keys.bin 已创建在记忆棒上的 "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("复制到记忆棒"), std::string::npos) << run.out;
    // An official game's keys there are kept, and the message says only the package was made.
    std::filesystem::remove(stick / "PSP" / "GAME" / "SLES12345" / "keys.bin");
    test::writeFile(stick / "PSP" / "GAME" / "SLES12345" / "KEYS.BIN", std::vector<std::uint8_t>(16, 0xAB));
    run = test::runCli({"build", path("game.bin"), "-o", stick.string(), "-c", "SLES12345", "--force", "-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("EBOOT.PBP 已创建在记忆棒上的 "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("keys.bin 已创建"), std::string::npos) << run.out;
    EXPECT_EQ(test::readFile(stick / "PSP" / "GAME" / "SLES12345" / "KEYS.BIN"), std::vector<std::uint8_t>(16, 0xAB));
    run = test::runCli({"batch", path("game.bin"), "-o", stick.string(), "--force", "-q"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(stick / "PSP" / "GAME" / "SCUS94476" / "EBOOT.PBP"));
    // Loose files in the PSP's GAME folder are no games to it: the flat
    // layout writes where it was asked.
    run = test::runCli({"build", path("game.bin"), "-o", stick.string(), "-c", "SLES12345", "--layout", "flat", "-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(stick / "Playstation Game [SLES12345].pbp")) << run.out;
}

TEST_F(CliBuild, ATrackListMadeForAnotherImageIsNamedWithTheWayOn)
{
    // A whole 400-sector volume; its track lists start the audio at sector 150.
    test::DiscLayout layout;
    layout.sectors = 400;
    test::writeFile(m_dir / "whole.bin", test::makeDiscImage(layout));
    struct Case {
        const char *list;
        std::string text;
        const char *input;
        const char *headline;
        const char *wayOn;
    };
    const Case cases[] = {
        {"whole.ccd", test::cloneCdText({DiscTrack{}, DiscTrack{2, TrackType::Audio, 150, 0}}, 400), "whole.bin",
         "The CCD file is wrong!", "--no-ccd builds from the image alone"},
        {"whole.cue",
         "FILE \"whole.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 "
         "00:02:00\n",
         "whole.cue", "The cue sheet is wrong!", "Mend the sheet's INDEX lines"},
    };
    for (const Case &c : cases) {
        test::writeText(m_dir / c.list, c.text);
        auto run = test::runCli({"build", path(c.input), "-o", path("out"), "--lang", "en", "-q"});
        EXPECT_EQ(run.status, 1) << c.list;
        EXPECT_NE(run.err.find(c.headline), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(std::string(c.list) + ": it starts track 2 at sector 150, inside the 400 sectors"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.wayOn), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("cut short"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "SCUS94476")) << c.list;
        run = test::runCli({"build", path(c.input), "-o", path("out"), "--force", "-q"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("让第 2 轨从第 150 扇区开始"), std::string::npos) << run.err;
        std::filesystem::remove_all(m_dir / "out" / "SCUS94476");
        std::filesystem::remove(m_dir / c.list);
    }
}

TEST_F(CliBuild, AssetFilesGoIntoTheirSections)
{
    const auto icon = test::makePng(144, 80, 1);
    const auto snd = test::atracWave(4000, 2);
    const auto warning = test::makePng(480, 272, 3);
    test::writeFile(m_dir / "icon.png", icon);
    test::writeFile(m_dir / "snd0.at3", snd);
    test::writeFile(m_dir / "warn.png", warning);
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "--icon0", path("icon.png"), "--snd0",
                                   path("snd0.at3"), "--warning", path("warn.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    EXPECT_EQ(p.sections[0], icon);
    EXPECT_FALSE(p.sections[1].has_value());
    EXPECT_EQ(p.sections[4], snd);
    EXPECT_EQ(p.warning, warning);
    // Slots without an option keep the default pictures.
    const auto pic0 = TemplateSet::defaultPic0();
    EXPECT_EQ(p.sections[2], std::vector<std::uint8_t>(pic0.begin(), pic0.end()));

    // In English the default pictures speak English, and the report says which.
    const auto english = test::runCli({"build", path("game.bin"), "-o", path("en"), "--lang", "en"});
    ASSERT_EQ(english.status, 0) << english.err;
    EXPECT_NE(english.out.find("Default pictures: English\n"), std::string::npos) << english.out;
    const auto e = test::parsePackage(test::readFile(m_dir / "en" / "SCUS94476" / "EBOOT.PBP"));
    const auto pic0En = TemplateSet::defaultPic0(PictureLanguage::English);
    const auto warningEn = TemplateSet::defaultWarning(PictureLanguage::English);
    EXPECT_EQ(e.sections[2], std::vector<std::uint8_t>(pic0En.begin(), pic0En.end()));
    EXPECT_EQ(e.warning, std::vector<std::uint8_t>(warningEn.begin(), warningEn.end()));

    const auto none = test::runCli({"build", path("game.bin"), "-o", path("out"), "--force", "--icon0", "none",
                                    "--pic0", "none", "--pic1", "none", "--warning", "none"});
    ASSERT_EQ(none.status, 0) << none.err;
    const auto q = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    const auto marker = TemplateSet::emptyIconMarker();
    EXPECT_EQ(q.sections[0], std::vector<std::uint8_t>(marker.begin(), marker.end()));
    EXPECT_FALSE(q.sections[2].has_value());
    EXPECT_FALSE(q.sections[3].has_value());
    EXPECT_TRUE(q.warning.empty());
}

TEST_F(CliBuild, SecondBuildInOneProcessEqualsAFreshProcess)
{
    // The larger request runs first: more blocks, more tracks, a long title and no assets.
    // Anything it left behind in the process would then show up in the smaller package built after
    // it.
    BuildRequest big;
    test::writeFile(m_dir / "big.bin", test::mixedImage(9 * 37632, 5));
    big.disc = test::rawDisc(m_dir / "big.bin", {DiscTrack{}, DiscTrack{2, TrackType::Audio, 40, 40},
                                                 DiscTrack{3, TrackType::Audio, 80, 40}});
    big.outputBase = m_dir / "inproc";
    std::filesystem::create_directories(big.outputBase);
    big.title = std::string(127, 'x');
    big.gameCode = "SLUS00001";
    big.assets = AssetSlots::withoutAssets();
    NullProgress progress;
    ASSERT_TRUE(buildEboot(big, progress).ok());

    BuildRequest small;
    // Image, title, code and assets must equal what the command line below uses, or the packages
    // would differ for a reason that has nothing to do with leftover state.
    small.disc = test::rawDisc(m_dir / "game.bin");
    small.outputBase = big.outputBase;
    small.title = "Small";
    small.gameCode = "SLES12345";
    small.assets = AssetSlots::defaults();
    ASSERT_TRUE(buildEboot(small, progress).ok());

    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLES12345", "-t", "Small"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The two were written to different folders at different times, so byte equality also means
    // that neither the output path nor the clock gets into the package.
    EXPECT_EQ(test::readFile(m_dir / "inproc" / "SLES12345" / "EBOOT.PBP"),
              test::readFile(m_dir / "out" / "SLES12345" / "EBOOT.PBP"));
}

struct BadCall {
    const char *name;
    std::vector<std::string> args; ///< "@" stands for the test's folder
    // 2 is for a command line that cannot be accepted, 1 for one that is well formed but fails on
    // a file or on the game code.
    int status;
    const char *errContains;
};

class CliBuildBadInput : public CliBuild, public ::testing::WithParamInterface<BadCall> {};

TEST_P(CliBuildBadInput, ClearMessageAndNothingLeftBehind)
{
    std::vector<std::string> args;
    // Works on a copy, since the parameters are const. The folder is filled in here because the
    // table is built before any fixture has one: "@/out" becomes the folder's path followed by
    // "/out".
    for (std::string a : GetParam().args) {
        // Looking backwards from position 0 can match only at the very start, so an "@" further
        // inside an argument is left alone.
        if (a.rfind("@", 0) == 0)
            a = m_dir.path().string() + a.substr(1);
        args.push_back(a);
    }
    const auto run = test::runCli(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
    // Refusals speak on stderr only, so a script reading stdout gets nothing.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(test::listFolder(m_dir / "out").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CliBuildBadInput,
    ::testing::Values(
        BadCall{"noImage", {"build", "-o", "@/out"}, 2, "缺少 IMAGE"},
        BadCall{
            "levelNegative", {"build", "@/game.bin", "-o", "@/out", "-l", "-1"}, 2, "--level: -1 不在 0 到 12 之间"},
        BadCall{
            "levelThirteen", {"build", "@/game.bin", "-o", "@/out", "-l", "13"}, 2, "--level: 13 不在 0 到 12 之间"},
        BadCall{"jobsNoNumber", {"build", "@/game.bin", "-o", "@/out", "-j", "many"}, 2, "--jobs: \"many\" 不是数字"},
        BadCall{"keysPastTheDiscs",
                {"build", "@/game.bin", "-o", "@/out", "--libcrypt-key", "A5C3", "--libcrypt-key", "none"},
                2,
                "为 1 张光盘给出了 2 个 LibCrypt 密钥"},
        BadCall{"zlibLevelTen", {"build", "@/game.bin", "-o", "@/out", "--zlib", "-l", "10"}, 2, "不在 1-9 范围内"},
        BadCall{"unknownOption", {"build", "@/game.bin", "-o", "@/out", "--bogus"}, 2, "以下参数无法识别: --bogus"},
        BadCall{"noCommand", {}, 2, "需要一个子命令"},
        BadCall{"missingImage", {"build", "@/nothing.bin", "-o", "@/out"}, 1, "无法打开文件!"},
        BadCall{"invalidCode",
                {"build", "@/game.bin", "-o", "@/out", "-c", "SCUS9447!"},
                1,
                "游戏代码 \"SCUS9447!\" 有误!"},
        BadCall{
            "playlistAmongDiscs", {"build", "@/game.bin", "@/list.m3u", "-o", "@/out"}, 2, "播放列表必须是唯一的输入"},
        BadCall{"missingAsset", {"build", "@/game.bin", "-o", "@/out", "--pic1", "@/nope.png"}, 1, "无法打开文件!"},
        BadCall{"outputIsAFile", {"build", "@/game.bin", "-o", "@/game.bin"}, 1, "无法创建 EBOOT.PBP!"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf

namespace ebf {
namespace {

TEST_F(CliBuild, BitmapAndJpegPicturesBecomePngInThePackage)
{
    const auto run =
        test::runCli({"build", path("game.bin"), "-o", path("out"), "--pic0", (test::DATA / "small24.bmp").string(),
                      "--pic1", (test::DATA / "small.jpg").string(), "--icon0", (test::DATA / "small.png").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    // A picture that is already PNG goes in byte for byte; the bitmap and the JPEG are converted.
    EXPECT_EQ(p.sections[0], test::readFile(test::DATA / "small.png"));
    for (std::size_t s : {std::size_t{2}, std::size_t{3}}) {
        ASSERT_TRUE(p.sections[s].has_value());
        const auto &png = *p.sections[s];
        // The height ends at byte 23: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
        // then 4 each for width and height. Both numbers are big-endian, so for sizes below 256
        // the last byte holds the value.
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << s;
        EXPECT_EQ(png[19], 24); // width from IHDR
        EXPECT_EQ(png[23], 16); // height
    }
}

TEST_F(CliBuild, FitScalesPicturesToTheirSlotsAndWithoutItTheyStayAsTheyAre)
{
    // 2000x2000 (the test PNG maker writes RGBA, so the icon's added space
    // can be seen to be transparent in the package).
    const auto big = test::makePng(2000, 2000, 5);
    test::writeFile(m_dir / "big.png", big);
    // Takes width and height from fixed places in the PNG header, so the data must be at least 24
    // bytes long.
    auto ihdrSize = [](const std::vector<std::uint8_t> &png) {
        auto be32 = [&](std::size_t at) {
            // The bytes are widened before the shift; as plain int, a first byte of 128 or more
            // would not fit after moving up by 24 bits.
            return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) |
                   (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
        };
        return std::pair{be32(16), be32(20)};
    };
    const auto fitted =
        test::runCli({"build", path("game.bin"), "-o", path("out"), "--fit", "--icon0", path("big.png"), "--pic0",
                      path("big.png"), "--pic1", path("big.png"), "--warning", path("big.png")});
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    // The advice to use --fit makes no sense when the option was given.
    EXPECT_EQ(fitted.err.find("--fit"), std::string::npos) << fitted.err;
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    ASSERT_TRUE(p.sections[0] && p.sections[2] && p.sections[3]);
    // The icon keeps its shape: the smaller of 144/2000 and 80/2000 is 0.04, and 2000 * 0.04 gives
    // 80 on both sides. The other pictures come out at the full size of their slots although the
    // source is square.
    EXPECT_EQ(ihdrSize(*p.sections[0]), (std::pair<std::uint32_t, std::uint32_t>{80, 80}));
    EXPECT_EQ(ihdrSize(*p.sections[2]), (std::pair<std::uint32_t, std::uint32_t>{310, 180}));
    EXPECT_EQ(ihdrSize(*p.sections[3]), (std::pair<std::uint32_t, std::uint32_t>{480, 272}));
    EXPECT_EQ(ihdrSize(p.warning), (std::pair<std::uint32_t, std::uint32_t>{480, 272}));

    test::CliLimits english;
    english.lang = "en_GB.UTF-8";
    // Without --fit a wrong size earns only a note: the build succeeds and the picture is stored
    // unchanged. --force is needed because the fitted package is still in the folder.
    const auto asIs =
        test::runCli({"build", path("game.bin"), "-o", path("out"), "--force", "--icon0", path("big.png")}, english);
    ASSERT_EQ(asIs.status, 0) << asIs.err;
    EXPECT_NE(asIs.err.find("Note: ICON0 is 2000x2000, not 144x80"), std::string::npos) << asIs.err;
    const auto q = test::parsePackage(test::readFile(m_dir / "out" / "SCUS94476" / "EBOOT.PBP"));
    EXPECT_EQ(q.sections[0], big);
}

class CliBadPicture : public CliBuild, public ::testing::WithParamInterface<const char *> {};

TEST_P(CliBadPicture, RefusedWithTheFileNamed)
{
    const std::string file = (test::DATA / GetParam()).string();
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "--warning", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("无法读取图片!"), std::string::npos) << run.err;
    // A build can take several pictures, so the message has to say which file could not be read.
    EXPECT_NE(run.err.find(GetParam()), std::string::npos) << run.err;
    EXPECT_TRUE(test::listFolder(m_dir / "out").empty());
}

INSTANTIATE_TEST_SUITE_P(Files, CliBadPicture, ::testing::Values("png_inside.bmp", "truncated.png", "empty.png"));

} // namespace
} // namespace ebf

namespace ebf {
namespace {

TEST_F(CliBuild, AFileNamedLikeAnOptionGetsAHint)
{
    test::writeFile(m_dir / "-game.bin", m_image);
    // The name is given as a user types it, relative to the folder it lies in.
    const auto before = std::filesystem::current_path();
    // The current folder belongs to the whole process and is inherited by the program that is run.
    // It is put back before the checks, so that later tests do not start in a folder that is
    // removed with m_dir.
    std::filesystem::current_path(m_dir.path());
    const auto run = test::runCli({"build", "-game.bin", "-o", "out"});
    // The leading "./" keeps the name from being read as an option, so the same file now builds.
    const auto given = test::runCli({"build", "./-game.bin", "-o", "out", "-c", "SLES12345", "-q"});
    std::filesystem::current_path(before);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("注意: \"-game.bin\" 是一个名字像选项的文件; 请写成 \"./-game.bin\""), std::string::npos)
        << run.err;
    EXPECT_EQ(given.status, 0) << given.err;
}

} // namespace
} // namespace ebf
