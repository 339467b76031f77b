/*
 * Drives the build, info, update, extract and verify commands through test::runCli and compares
 * exit status, messages and the bytes left on disk. CliPackage builds a fresh package before each
 * of its tests, which then read, change or unpack it; the verify tests patch the bytes of a
 * package and expect the damage to be named. CliDat adds a two-track cue set and DAT files made
 * from the tracks' real checksums. Blocks hold 16 raw sectors, 37632 bytes, and a package's index
 * has one 32-byte entry per block, 0x4000 past the offset stored at 0x24 of the file.
 */
#include "cli_runner.h"
#include "test_platform.h"

#include "assets/asset_slots.h"

#include "cue_sets.h"
#include "disc_images.h"
#include "formats/cd_sector.h"
#include "formats/psiso.h"
#include "iso_maker.h"
#include "package_reader.h"
#include "png_maker.h"
#include "temp_dir.h"

#include "common/digest.h"
#include "common/file_names.h"
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

namespace ebf {
namespace {

/// Packages built through the command line, then read, changed and unpacked.
class CliPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 37632 is 16 sectors of 2352 bytes, so the image is 64 sectors and 10 bytes of a 65th: it
        // ends neither on a block nor on a sector, which makes the tests cover the rounding up.
        m_image = test::mixedDiscImage(4 * 37632 + 10, 31);
        test::writeFile(m_dir / "game.bin", m_image);
        test::writeFile(m_dir / "icon.png", test::makePng(144, 80, 2));
        test::writeFile(m_dir / "small.png", test::makePng(8, 8, 3));
        test::writeFile(m_dir / "big.png", test::makePng(480, 272, 4));
        const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLUS00594", "-t",
                                       "Iron Tide", "--icon0", path("icon.png"), "--pic1", path("big.png")});
        // A fatal failure in SetUp keeps the test body from running, so the tests can take
        // m_package as built.
        ASSERT_EQ(run.status, 0) << run.err;
        m_package = (m_dir / "out" / "SLUS00594" / "EBOOT.PBP").string();
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }

    test::TempDir m_dir;
    std::vector<std::uint8_t> m_image;
    std::string m_package;
};

TEST_F(CliPackage, InfoJsonReportsWhatWasBuilt)
{
    const auto run = test::runCli({"info", "--json", m_package});
    ASSERT_EQ(run.status, 0) << run.err;
    // parse() throws on text around the document, so standard output must carry the JSON alone.
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["title"], "Iron Tide");
    EXPECT_EQ(j["gameCode"], "SLUS00594");
    // 65 + 150 sectors make 215, and 215 / 16 rounds up to 14 blocks.
    EXPECT_EQ(j["blocks"]["count"], 14); // 65 sectors and the silent tail's 150
    EXPECT_EQ(j["blocks"]["imageBytes"], 14 * 37632);
    EXPECT_LT(j["blocks"]["ratio"].get<double>(), 1.0);
    EXPECT_EQ(j["sections"]["ICON0"]["offset"], 984);
    EXPECT_EQ(j["sections"]["ICON0"]["length"], test::makePng(144, 80, 2).size());
    EXPECT_EQ(j["sections"]["PIC1"]["present"], true);
    EXPECT_EQ(j["sections"]["PIC0"]["present"], true); // the default picture
    EXPECT_EQ(j["sections"]["ICON1"]["present"], false);
    EXPECT_EQ(j["sections"]["DATA.PSAR"]["offset"].get<std::uint32_t>() % 16, 0u);
    // One data track over the image's 4 * 16 sectors and 10 bytes of a 65th.
    EXPECT_EQ(j["toc"].size(), 4u);
    EXPECT_EQ(j["disc"]["tocForm"], "silent-tail");
    // The disc and its track end at sector 65; the 150 of the tail count only in the blocks.
    EXPECT_EQ(j["disc"]["sectors"], 65);
    ASSERT_EQ(j["tracks"].size(), 1u);
    EXPECT_EQ(j["tracks"][0]["type"], "data");
    EXPECT_EQ(j["tracks"][0]["length"], 65);
}

TEST_F(CliPackage, InfoRefusesAFileThatIsNoPackage)
{
    test::writeFile(m_dir / "junk.PBP", test::randomBytes(4096));
    const auto run = test::runCli({"info", path("junk.PBP")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("无法读取此 EBOOT.PBP"), std::string::npos) << run.err;
}

TEST_F(CliPackage, UpdateInPlaceChangesTitleAndKeepsTheImage)
{
    // The 8x8 picture is smaller than the 480x272 one it replaces, so it fits the old space and no
    // repack is asked for; the image must come out block for block as built.
    const auto run = test::runCli({"update", m_package, "-t", "钢铁浪潮", "--pic1", path("small.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "修改已经写入文件, 复制到PSP记忆棒进行游戏!\n");
    const auto p = test::parsePackage(test::readFile(m_package));
    EXPECT_EQ(p.sfoTitle, "钢铁浪潮");
    EXPECT_EQ(p.sfoDiscId, "SLUS00594");
    EXPECT_EQ(p.sections[0], test::makePng(144, 80, 2)); // kept from the package
    EXPECT_EQ(p.image, test::storedBlocks(m_image));

    // -o matters only to a rewrite: in place it is said to be unused, and nothing goes there.
    const auto aimed = test::runCli({"update", m_package, "-t", "Again", "-o", path("elsewhere")});
    ASSERT_EQ(aimed.status, 0) << aimed.err;
    EXPECT_NE(aimed.err.find("不需要 -o"), std::string::npos) << aimed.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "elsewhere"));
}

TEST_F(CliPackage, UpdateFitsAPictureToItsSlot)
{
    // A large square picture: fitted, the icon becomes 80x80, small enough to go in place.
    test::writeFile(m_dir / "square.png", test::makePng(1000, 1000, 6));
    // 144/1000 is 0.144 and 80/1000 is 0.08; the smaller factor gives 80x80. There is no --yes, so
    // a picture too large for the old space would end in status 1.
    const auto run = test::runCli({"update", m_package, "--icon0", path("square.png"), "--fit"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = test::parsePackage(test::readFile(m_package));
    ASSERT_TRUE(p.sections[0].has_value());
    const auto &icon = *p.sections[0];
    ASSERT_GT(icon.size(), 24u);
    // A PNG keeps width and height as big-endian words at bytes 16 and 20. The parentheses around
    // the braced list keep its commas from splitting the macro's arguments.
    EXPECT_EQ(std::vector<std::uint8_t>(icon.begin() + 16, icon.begin() + 24),
              (std::vector<std::uint8_t>{0, 0, 0, 80, 0, 0, 0, 80}));
}

TEST_F(CliPackage, UpdateThatNeedsRepackAsksUnlessYes)
{
    const auto before = test::readFile(m_package);
    // The new PIC0 needs more room than the pictures and sounds have in the package, so the
    // sections would have to move. Without --yes the command stops there and the file stays byte
    // for byte the same.
    const auto refused = test::runCli({"update", m_package, "--pic0", path("big.png")});
    EXPECT_EQ(refused.status, 1);
    // Only what grew is named, and the package by its own name.
    EXPECT_NE(refused.err.find("EBOOT.PBP 的新 PIC0 放不进原有图片和声音的空间: 必须重新打包。"), std::string::npos)
        << refused.err;
    EXPECT_EQ(test::readFile(m_package), before);
    std::filesystem::copy_file(m_package, m_dir / "rep.pbp");
    const auto renamed =
        test::runCli({"update", path("rep.pbp"), "--pic0", path("big.png"), "--icon0", path("big.png")});
    EXPECT_EQ(renamed.status, 1);
    // The names come in section order, not in the order of the options: --pic0 was given first.
    EXPECT_NE(renamed.err.find("rep.pbp 的新 ICON0, PIC0 放不进"), std::string::npos) << renamed.err;

    const auto run = test::runCli({"update", m_package, "--pic0", path("big.png"), "--yes"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The keys.bin the build left is kept, and not said to be made again.
    EXPECT_NE(run.out.find("EBOOT.PBP 已重新打包: "), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("keys.bin"), std::string::npos) << run.out;
    const auto p = test::parsePackage(test::readFile(m_package));
    EXPECT_EQ(p.sections[2], test::makePng(480, 272, 4));
    // A repack moves the sections but must leave the stored image alone; the listing after it
    // shows that no working file stays behind.
    EXPECT_EQ(test::parsePackage(before).image, p.image);
    EXPECT_EQ(test::listFolder(m_dir / "out" / "SLUS00594"), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

TEST_F(CliPackage, RepackIntoAnotherFolderSaysWhereEachFileWent)
{
    const auto run = test::runCli({"update", m_package, "--pic0", path("big.png"), "-y", "-o", path("newdir")});
    ASSERT_EQ(run.status, 0) << run.err;
    // canonical() needs the folder to exist, hence after the status check. Here -o redirects only
    // keys.bin: the package is rewritten where it was.
    const auto keys = std::filesystem::canonical(m_dir / "newdir" / "SLUS00594");
    // The folder as the system writes a folder: with its own separator last.
    EXPECT_EQ(run.out, "EBOOT.PBP 已重新打包: " + utf8Name(std::filesystem::absolute(pathFromUtf8(m_package))) +
                           "\nkeys.bin 创建于 " + utf8Name(keys / "") + ", 复制到记忆棒进行游戏!\n");
    EXPECT_EQ(test::listFolder(keys), (std::vector<std::string>{"keys.bin"}));
    EXPECT_EQ(test::parsePackage(test::readFile(m_package)).sections[2], test::makePng(480, 272, 4));
}

TEST_F(CliPackage, PictureSectionThatIsNoPngIsReportedAndThePackageStillUsable)
{
    auto file = test::readFile(m_package);
    // The header's word at 24 is where PIC1 starts. Moving it 16 bytes on skips the PNG signature
    // and the first chunk's length and type, so PIC1 no longer reads as a PNG while PIC0 gains 16
    // foreign bytes.
    const std::uint32_t pic1 = test::u32At(file, 24);
    // The header is little-endian, so the low byte goes first.
    for (unsigned i = 0; i < 4; ++i)
        file[24 + i] = static_cast<std::uint8_t>((pic1 + 16) >> (8 * i));
    test::writeFile(m_package, file);
    const std::string warning = "警告: PIC1 不是 PNG 图片, PSP 不会显示它。\n";

    const auto info = test::runCli({"info", m_package});
    // A section that cannot be shown is a warning: both commands still end in 0.
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.err, warning);
    const auto extract = test::runCli({"extract", m_package, "-o", path("back.bin"), "--assets-dir", path("a")});
    EXPECT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(extract.err, warning);
    // PIC0 now runs 16 bytes into PIC1; the file written ends with its IEND.
    EXPECT_EQ(test::readFile(m_dir / "a" / "pic0.png"), AssetSlots::defaults().pic0);
}

TEST_F(CliPackage, UpdateRefusesAnInvalidCode)
{
    const auto before = test::readFile(m_package);
    // Nine characters like a real code, but the last is no digit.
    const auto run = test::runCli({"update", m_package, "-c", "SCUS9447!"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("游戏代码 \"SCUS9447!\" 有误!"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(m_package), before);
}

TEST_F(CliPackage, ExtractWritesImageAndAssetsAndRefusesToOverwrite)
{
    std::filesystem::create_directories(m_dir / "assets");
    const auto run = test::runCli({"extract", m_package, "-o", path("back.bin"), "--assets-dir", path("assets")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "镜像文件解压完毕!\n");
    // The image comes back as whole sectors, not as the 64 sectors and 10 bytes that went in.
    EXPECT_EQ(test::readFile(m_dir / "back.bin"), test::wholeSectors(m_image));
    // The package has no ICON1, so no file is written for it.
    EXPECT_EQ(test::listFolder(m_dir / "assets"),
              (std::vector<std::string>{"icon0.png", "pic0.png", "pic1.png", "warning.png"}));
    EXPECT_EQ(test::readFile(m_dir / "assets" / "pic1.png"), test::makePng(480, 272, 4));

    // No --assets-dir this time: the pictures would go to the test's folder, where none of them
    // exists yet, so back.bin is the only conflict to name.
    const auto again = test::runCli({"extract", m_package, "-o", path("back.bin")});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("文件已存在 (--force 覆盖):\n" + path("back.bin")), std::string::npos) << again.err;
    const auto forced = test::runCli({"extract", m_package, "-o", path("back.bin"), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // Without --assets-dir the assets go beside the image; the package's
    // folder, which goes to the memory stick, stays as it was.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "icon0.png"));
    EXPECT_EQ(test::listFolder(m_dir / "out" / "SLUS00594"), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

TEST_F(CliPackage, ExtractRefusesAnyExistingOutputBeforeWritingAnything)
{
    // A picture of the user's own where the image goes.
    const auto folder = m_dir.path();
    test::writeFile(folder / "pic1.png", {1, 2, 3});
    const auto run = test::runCli({"extract", m_package, "-o", path("back.bin")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find((folder / "pic1.png").string()), std::string::npos) << run.err;
    // The conflict is with an asset, yet the image must not appear either: the targets are checked
    // before the first write.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "back.bin"));
    EXPECT_FALSE(std::filesystem::exists(folder / "icon0.png"));
    EXPECT_EQ(test::readFile(folder / "pic1.png"), (std::vector<std::uint8_t>{1, 2, 3}));

    const auto forced = test::runCli({"extract", m_package, "-o", path("back.bin"), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(test::readFile(folder / "pic1.png"), test::makePng(480, 272, 4));
}

// GetParam() names a way to make an output path lead to the package itself; "same" needs no
// branch, as the target starts out as m_package.
class CliExtractOntoThePackage : public CliPackage, public ::testing::WithParamInterface<const char *> {};

TEST_P(CliExtractOntoThePackage, IsRefusedEvenWithForce)
{
    if (!test::symlinksCanBeMade())
        GTEST_SKIP() << "this system lets no test make symbolic links";
    const std::string how = GetParam();
    std::string target = m_package;
    std::vector<std::string> more;
    if (how == "link") {
        // A comparison of path strings would miss this link and the detour through ".." below; the
        // check has to find that both lead to one file.
        std::filesystem::create_symlink(m_package, m_dir / "link.PBP");
        target = path("link.PBP");
    } else if (how == "otherPath") {
        target = (m_dir / "out" / ".." / "out" / "SLUS00594" / "EBOOT.PBP").string();
    } else if (how == "assetsDir") {
        // icon0.png would land on a package that a user named so.
        std::filesystem::create_directories(m_dir / "pkg");
        std::filesystem::copy_file(m_package, m_dir / "pkg" / "icon0.png");
        // m_package is changed for this test only, as the fixture is built anew for each. The
        // image's own path does not clash here; the conflict comes from the asset name icon0.png.
        m_package = path("pkg/icon0.png");
        target = path("pkg/back.bin");
        more = {"--assets-dir", path("pkg")};
    }
    const auto before = test::readFile(m_package);
    std::vector<std::string> args{"extract", m_package, "-o", target, "--force"};
    args.insert(args.end(), more.begin(), more.end());
    const auto run = test::runCli(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("输出文件不能是 EBOOT.PBP 本身!"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(m_package), before);
}

INSTANTIATE_TEST_SUITE_P(Paths, CliExtractOntoThePackage, ::testing::Values("same", "link", "otherPath", "assetsDir"));

/// An extraction's options and the files they must give (relative to the
/// test's folder), or the refusal.
struct ExtractCall {
    const char *name;
    std::vector<std::string> args; ///< after "extract EBOOT"; "@" stands for the test's folder
    int status;
    std::vector<std::string> written; ///< files that must exist afterwards
    const char *errContains;          ///< for a refusal
};

class CliExtractOptions : public CliPackage, public ::testing::WithParamInterface<ExtractCall> {};

TEST_P(CliExtractOptions, AgreeWithEachOther)
{
    std::vector<std::string> args{"extract", m_package};
    // The @ is replaced as text, so an argument goes on with a slash: "@/back.bin" becomes the
    // folder's path followed by /back.bin.
    for (std::string a : GetParam().args)
        args.push_back(a.rfind("@", 0) == 0 ? m_dir.path().string() + a.substr(1) : a);
    // Taken before the run so that a refused call can be shown to leave the folder's listing
    // unchanged.
    const auto before = test::listFolder(m_dir.path());
    const auto run = test::runCli(args);
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    for (const std::string &file : GetParam().written)
        EXPECT_TRUE(std::filesystem::is_regular_file(m_dir / file)) << file << "\n" << run.err;
    if (run.status != 0) {
        EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
        EXPECT_EQ(test::listFolder(m_dir.path()), before);
    }
    // The package's folder goes to the memory stick: nothing is added there.
    EXPECT_EQ(test::listFolder(m_dir / "out" / "SLUS00594"), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CliExtractOptions,
    ::testing::Values(
        ExtractCall{"splitWithoutCue", {"-o", "@/back.bin", "--split"}, 2, {}, "--split"},
        ExtractCall{"cueUnderAnImageName", {"--cue", "-o", "@/set/NAME.img"}, 0, {"set/NAME.bin", "set/NAME.cue"}, ""},
        ExtractCall{"splitSet",
                    {"--cue", "--split", "-o", "@/set/NAME.cue"},
                    0,
                    {"set/NAME (Track 01).bin", "set/NAME.cue", "set/icon0.png"},
                    ""},
        ExtractCall{"plainIntoAMissingFolder",
                    {"-o", "@/new/deeper/back.bin"},
                    0,
                    {"new/deeper/back.bin", "new/deeper/pic1.png"},
                    ""},
        ExtractCall{"negativeDisc", {"-o", "@/back.bin", "--disc", "-1"}, 2, {}, "--disc"},
        ExtractCall{"discBeyondThePackage", {"-o", "@/back.bin", "--disc", "2"}, 2, {}, "--disc 2"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(CliPackage, ExtractMakesAMissingAssetsFolder)
{
    const auto run = test::runCli({"extract", m_package, "-o", path("back.bin"), "--assets-dir", path("new/assets")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::listFolder(m_dir / "new" / "assets"),
              (std::vector<std::string>{"icon0.png", "pic0.png", "pic1.png", "warning.png"}));
}

TEST_F(CliPackage, ExtractChecksTheAssetsFolderBeforeTheImage)
{
    // A regular file in place of the parent folder makes the assets folder impossible to create;
    // the failure has to come before the image is written, which the last check shows.
    test::writeFile(m_dir / "file", {0});
    const auto run = test::runCli({"extract", m_package, "-o", path("back.bin"), "--assets-dir", path("file/assets")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("写入文件失败!"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "back.bin"));
}

} // namespace
} // namespace ebf

namespace ebf {
namespace {

// Names as users' collections have them, in a folder deeper than the 260
// characters Windows programs were once held to.
TEST(CliPaths, ALongFolderOfChineseAndJapaneseNamesBuildsExtractsAndReads)
{
    test::TempDir dir;
    std::filesystem::path folder = dir.path() / pathFromUtf8("游戏 ゲーム [v1.1]");
    // Each level adds 64 characters and a separator, so five add 325 and pass the 300 asserted
    // below wherever the temporary folder lies. In UTF-8 a name is 72 bytes, well under the usual
    // limit of 255 for one name.
    for (int depth = 0; depth < 5; ++depth)
        folder /= pathFromUtf8(std::string(50, 'x') + " 中文名字 [disc " + std::to_string(depth) + "]");
    ASSERT_GT(folder.u16string().size(), 300u);
    std::filesystem::create_directories(folder);
    const auto image = folder / pathFromUtf8("游戏 光盘.bin");
    const std::vector<std::uint8_t> disc = test::makeGameDisc("SLPS01234", "UNICODE");
    test::writeFile(image, disc);

    // Paths go through utf8Name rather than string(), which on Windows converts to the narrow code
    // page and may fail on these names. No -c is given: the output folder's name comes from the
    // code on the disc.
    const auto built = test::runCli({"build", utf8Name(image), "-o", utf8Name(folder / "out"), "-t", "中文标题", "-q"});
    ASSERT_EQ(built.status, 0) << built.err;
    const auto package = folder / "out" / "SLPS01234" / "EBOOT.PBP";
    const auto info = test::runCli({"info", utf8Name(package), "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(nlohmann::json::parse(info.out)["title"], "中文标题");
    const auto extracted = test::runCli(
        {"extract", utf8Name(package), "--cue", "--split", "-o", utf8Name(folder / pathFromUtf8("出 [x].cue")), "-q"});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    // The sheet's name loses its extension and becomes the stem of the track files; with one data
    // track, the first file is the whole disc.
    EXPECT_EQ(test::readFile(folder / pathFromUtf8("出 [x] (Track 01).bin")), disc);
    const auto updated = test::runCli({"update", utf8Name(package), "-t", "新标题", "-y", "-q"});
    EXPECT_EQ(updated.status, 0) << updated.err;
}

/// A data track of 64 whole sectors (sync, headers, EDC and ECC right),
/// written to `dir`/game.bin.
std::vector<std::uint8_t> wholeDisc(const test::TempDir &dir)
{
    std::vector<std::uint8_t> disc = test::dataTrack(64);
    // EDC and ECC are computed over a sector's contents, so this must follow the filling by
    // dataTrack. subspan() gives a view, so each sector is completed in place inside disc.
    for (std::size_t s = 0; s < 64; ++s)
        completeCdSector(std::span(disc).subspan(s * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE));
    test::writeFile(dir / "game.bin", disc);
    return disc;
}

TEST(CliVerify, ALostSilentTailAndAMissingKeysFileAreNamedAndTheDiscStillExtracts)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> disc = wholeDisc(dir);
    ASSERT_EQ(test::runCli({"build", (dir / "game.bin").string(), "-o", (dir / "out").string(), "-q"}).status, 0);
    const auto folder = dir / "out" / "SLUS01234";
    const auto package = folder / "EBOOT.PBP";
    // 64 sectors and the 150 of the tail fill 14 blocks; the disc's own, 4.
    auto bytes = test::readFile(package);
    // The word at 0x24 of the file is the offset of DATA.PSAR; the block index lies 0x4000 into
    // it.
    const std::size_t index = test::u32At(bytes, 0x24) + 0x4000;
    // Entries 0 to 3 hold the disc's 64 sectors, 64 / 16 = 4. Zeroing the ten after them, 4 to 13,
    // loses the tail from the index while the block data stays in the file.
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(index + 4 * 32), 10 * 32, 0);
    test::writeFile(package, bytes);
    std::filesystem::remove(folder / "keys.bin");

    const auto verified = test::runCli({"verify", package.string(), "--json"});
    EXPECT_EQ(verified.status, 1);
    const auto json = nlohmann::json::parse(verified.out);
    EXPECT_EQ(json["sound"], false);
    ASSERT_EQ(json["findings"].size(), 2u) << json.dump();
    EXPECT_EQ(json["findings"][0]["kind"], "keysMissing");
    // Whole objects are compared, so an added or renamed field fails here too. The 4 blocks left
    // still cover 4 * 16 = 64 sectors, hence no disc sector counts as missing.
    EXPECT_EQ(json["findings"][1], nlohmann::json::parse(R"({"kind": "indexLacksBlocks", "disc": 1,
        "storedBlocks": 4, "neededBlocks": 14, "discSectors": 64, "discSectorsMissing": 0})"));
    const auto text = test::runCli({"verify", package.string(), "-q", "--lang", "en"});
    EXPECT_NE(text.out.find("the index holds 4 of the 14 blocks the TOC counts: the silent tail after the disc's 64 "
                            "sectors is missing"),
              std::string::npos)
        << text.out;

    const auto extracted =
        test::runCli({"extract", package.string(), "--cue", "-o", (dir / "x.cue").string(), "-q", "--lang", "en"});
    // The lost tail holds nothing of the disc itself, so extraction succeeds with a warning, where
    // verify ends in 1.
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_NE(extracted.err.find("lacks the silent tail"), std::string::npos) << extracted.err;
    EXPECT_EQ(test::readFile(dir / "x.bin"), disc);
}

TEST(CliVerify, SoundPackagePassesAndDamageIsNamedOneLineEach)
{
    test::TempDir dir;
    std::vector<std::uint8_t> disc = wholeDisc(dir);
    ASSERT_EQ(test::runCli({"build", (dir / "game.bin").string(), "-o", (dir / "out").string(), "-q"}).status, 0);
    const auto package = (dir / "out" / "SLUS01234" / "EBOOT.PBP").string();

    const auto sound = test::runCli({"verify", package, "-q", "--lang", "en"});
    EXPECT_EQ(sound.status, 0) << sound.err;
    // 150528 is 64 sectors of 2352 bytes: the track is measured without the tail, while the blocks
    // are counted with it.
    EXPECT_NE(sound.out.find("Track 01  data   150528 bytes  crc32 "), std::string::npos) << sound.out;
    EXPECT_NE(sound.out.find("Verified: 14 blocks"), std::string::npos) << sound.out;
    // A job count far past the machine's is capped, not obeyed to exhaustion.
    EXPECT_EQ(test::runCli({"verify", package, "-q", "-j", "100000"}).status, 0);
    EXPECT_EQ(test::runCli({"extract", package, "-o", (dir / "x.bin").string(), "-q", "-j", "100000"}).status, 0);

    // Block 1 stored where block 2 belongs, and sectors 50-51 spoilt in the image itself.
    disc[50 * RAW_SECTOR_SIZE + 500] ^= 1;
    disc[51 * RAW_SECTOR_SIZE + 500] ^= 1;
    test::writeFile(dir / "game.bin", disc);
    ASSERT_EQ(test::runCli({"build", (dir / "game.bin").string(), "-o", (dir / "bad").string(), "-q"}).status, 0);
    const auto bad = dir / "bad" / "SLUS01234" / "EBOOT.PBP";
    auto bytes = test::readFile(bad);
    const std::size_t index = test::u32At(bytes, 0x24) + 0x4000;
    // The first 8 bytes of an entry tell where its block is stored; the checksum starts at byte 8.
    // Entry 2 now leads to block 1's data but keeps its own checksum, and so fails.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(index + 32), 8,
                bytes.begin() + static_cast<std::ptrdiff_t>(index + 64));
    test::writeFile(bad, bytes);
    const auto damaged = test::runCli({"verify", bad.string(), "-q", "--lang", "en"});
    EXPECT_EQ(damaged.status, 1);
    // rfind(text, 0) == 0 asks whether the output starts with the text. The block finding comes
    // before the sector finding, and neighbouring sectors with the same fault share one line.
    EXPECT_EQ(damaged.out.rfind("block 2 is damaged (its checksum does not match)\nsectors 50-51: EDC wrong\n", 0), 0u)
        << damaged.out;
    EXPECT_NE(damaged.out.find("2 problems found in 14 blocks."), std::string::npos) << damaged.out;
    const auto json = nlohmann::json::parse(test::runCli({"verify", bad.string(), "--json"}).out);
    EXPECT_EQ(json["sound"], false);
    // Programs get the fields, not the sentences.
    ASSERT_EQ(json["findings"].size(), 2u) << json.dump();
    // Block and sector numbers start at 0 while the disc number starts at 1: entry 2 is the third
    // of the index.
    EXPECT_EQ(json["findings"][0], nlohmann::json::parse(R"({"kind": "blockChecksum", "disc": 1, "block": 2})"));
    EXPECT_EQ(json["findings"][1],
              nlohmann::json::parse(R"({"kind": "sectorFault", "disc": 1, "sectors": [50, 51], "fault": "edc"})"));
    EXPECT_EQ(json["discs"][0]["tracks"][0]["size"], 150528);

    // A flipped byte in a stored block, found by its checksum alone.
    ASSERT_EQ(test::runCli({"build", (dir / "game.bin").string(), "-o", (dir / "raw").string(), "-q", "-l0"}).status,
              0);
    const auto raw = dir / "raw" / "SLUS01234" / "EBOOT.PBP";
    auto stored = test::readFile(raw);
    const std::size_t psar = test::u32At(stored, 0x24);
    // Block data begins 0x100000 into DATA.PSAR, and an entry's first word is the offset from
    // there; + 32 picks entry 1. With -l0 the block is stored uncompressed, so byte 9000 lies
    // inside its 37632 bytes and changing it upsets no decompressor.
    stored[psar + 0x100000 + test::u32At(stored, psar + 0x4000 + 32) + 9000] ^= 0x40;
    test::writeFile(raw, stored);
    const auto flipped = test::runCli({"verify", raw.string(), "-q", "--lang", "en"});
    EXPECT_EQ(flipped.status, 1);
    // Only the start of the output is compared, because game.bin still has the spoilt sectors 50
    // and 51, which this build contains as well.
    EXPECT_EQ(flipped.out.rfind("block 1 is damaged (its checksum does not match)\n", 0), 0u) << flipped.out;

    // Packages that record no checksums are checked all the same, and say so.
    auto older = test::readFile(package);
    // Clears the 16 bytes from byte 8 of each of the 14 entries, where the checksums are kept.
    // With none to compare, the lack is reported but is not a fault: the status stays 0.
    for (std::size_t i = 0; i < 14; ++i)
        std::fill_n(older.begin() + static_cast<std::ptrdiff_t>(test::u32At(older, 0x24) + 0x4000 + 32 * i + 8), 16, 0);
    test::writeFile(dir / "older.pbp", older);
    const auto unrecorded = test::runCli({"verify", (dir / "older.pbp").string(), "-q", "--lang", "en"});
    EXPECT_EQ(unrecorded.status, 0) << unrecorded.out;
    EXPECT_NE(unrecorded.out.find("Block checksums are not recorded in this package"), std::string::npos)
        << unrecorded.out;
}

} // namespace
} // namespace ebf

namespace ebf {
namespace {

// Two digits a byte, leading zero kept: 0x0a gives "0a". d has room for both digits and the
// terminating null.
std::string hexOf(const unsigned char *bytes, std::size_t n)
{
    std::string out;
    char d[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(d, sizeof d, "%02x", bytes[i]);
        out += d;
    }
    return out;
}

/// A <rom> line for `bytes` named `name`.
std::string romLine(const std::string &name, const std::vector<std::uint8_t> &bytes)
{
    const auto sha1 = ebf::sha1(bytes);
    const auto crc = static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    // Eight digits and the terminating null; %08x keeps leading zeros.
    char crcText[9];
    std::snprintf(crcText, sizeof crcText, "%08x", crc);
    // The name goes into the XML as it is, so it must hold no quote, ampersand or angle bracket.
    return "<rom name=\"" + name + "\" size=\"" + std::to_string(bytes.size()) + "\" crc=\"" + crcText + "\" sha1=\"" +
           hexOf(sha1.data(), sha1.size()) + "\"/>";
}

// A disc of one data and one audio track, held as a file per track and a sheet, together with a
// maker of DAT files that describe it.
class CliDat : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_track1 = test::dataTrack(64);
        for (std::size_t s = 0; s < 64; ++s)
            completeCdSector(std::span(m_track1).subspan(s * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE));
        // 250 sectors, of which the sheet below makes the first 150 the pregap: INDEX 01 stands at
        // 00:02:00, and a second is 75 sectors.
        m_track2 = test::audioSectors(250, 9);
        test::writeFile(m_dir / "Quest (Track 1).bin", m_track1);
        test::writeFile(m_dir / "Quest (Track 2).bin", m_track2);
        test::writeText(m_dir / "Quest.cue", "FILE \"Quest (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                             "    INDEX 01 00:00:00\nFILE \"Quest (Track 2).bin\" BINARY\n"
                                             "  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
    }
    // The second track's contents are a parameter, so a DAT can be made to differ from the dump in
    // that track alone. A foreign game comes first, so a match cannot come from simply taking the
    // first entry, and the .cue entries have no counterpart among a package's tracks.
    std::string dat(const std::vector<std::uint8_t> &second) const
    {
        return "<?xml version=\"1.0\"?>\n<datafile><header><name>Test - PS1</name></header>\n"
               "<game name=\"Other Game (Europe)\"><rom name=\"Other.cue\" size=\"10\" crc=\"00000000\"/>" +
               romLine("Other (Track 1).bin", test::audioSectors(3, 1)) +
               "</game>\n<game name=\"Quest of Tests (USA)\"><rom name=\"Quest of Tests (USA).cue\" size=\"200\"/>" +
               romLine("Quest of Tests (USA) (Track 1).bin", m_track1) +
               romLine("Quest of Tests (USA) (Track 2).bin", second) + "</game></datafile>\n";
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    test::TempDir m_dir;
    std::vector<std::uint8_t> m_track1;
    std::vector<std::uint8_t> m_track2;
};

TEST_F(CliDat, AMatchingDumpIsNamedAndTitledAModifiedOneIsNot)
{
    test::writeText(m_dir / "good.dat", dat(m_track2));
    auto changed = m_track2;
    // The dump stays as it is; the DAT is made from the changed bytes. One bit is enough to tell
    // them apart, though the size still agrees.
    changed[1000] ^= 1;
    test::writeText(m_dir / "other.dat", dat(changed));

    const auto built =
        test::runCli({"build", path("Quest.cue"), "-o", path("out"), "--dat", path("good.dat"), "-q", "--lang=en"});
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(built.out.rfind("DAT: the dump matches \"Quest of Tests (USA)\"\n", 0), 0u) << built.out;
    const auto package = path("out/SLUS01234/EBOOT.PBP");
    EXPECT_EQ(test::parsePackage(test::readFile(package)).sfoTitle, "Quest of Tests (USA)");

    const auto good = test::runCli({"verify", package, "--dat", path("good.dat"), "-q", "--lang", "en"});
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("DAT: \"Quest of Tests (USA)\", all 2 tracks match\n"), std::string::npos) << good.out;

    const auto other = test::runCli({"verify", package, "--dat", path("other.dat"), "-q", "--lang", "en"});
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.out.find("DAT: no game matches every track; nearest \"Quest of Tests (USA)\":\n"
                             "  track 1: matches \"Quest of Tests (USA) (Track 1).bin\"\n"
                             "  track 2: matches no file of it\n"),
              std::string::npos)
        << other.out;
    // The last line says which verdict failed: the package is whole, the DAT disagrees.
    EXPECT_TRUE(other.out.ends_with("The package is whole, but no game of the DAT matches all of its tracks.\n"))
        << other.out;
    EXPECT_EQ(good.out.find("no game of the DAT"), std::string::npos) << good.out;

    // With a title given, the DAT only says it matched; one that does not keeps the disc's title.
    const auto titled =
        test::runCli({"build", path("Quest.cue"), "-o", path("t"), "--dat", path("good.dat"), "-t", "Mine", "-q"});
    ASSERT_EQ(titled.status, 0);
    EXPECT_EQ(test::parsePackage(test::readFile(m_dir / "t" / "SLUS01234" / "EBOOT.PBP")).sfoTitle, "Mine");
    const auto unmatched =
        test::runCli({"build", path("Quest.cue"), "-o", path("u"), "--dat", path("other.dat"), "-q", "--lang", "en"});
    // A missing match ends verify in 1 but leaves build at 0, with a message on the error stream.
    ASSERT_EQ(unmatched.status, 0);
    EXPECT_NE(unmatched.err.find("DAT: no game in " + path("other.dat") + " matches this dump\n"), std::string::npos);
    EXPECT_EQ(test::parsePackage(test::readFile(m_dir / "u" / "SLUS01234" / "EBOOT.PBP")).sfoTitle, "CUE GAME");
}

TEST_F(CliDat, AMatchingDatGivesTheSplitSetBackAsItWasPregapsAndAll)
{
    // Track 2 begins at its file's start, without the 2 seconds of pregap a
    // package implies; track 1 is long enough to lend them.
    auto first = test::dataTrack(400);
    for (std::size_t s = 0; s < 400; ++s)
        completeCdSector(std::span(first).subspan(s * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE));
    test::writeFile(m_dir / "Gapless (Track 1).bin", first);
    test::writeText(m_dir / "Gapless.cue", "FILE \"Gapless (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                           "    INDEX 01 00:00:00\nFILE \"Quest (Track 2).bin\" BINARY\n"
                                           "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n");
    test::writeText(m_dir / "gapless.dat", "<?xml version=\"1.0\"?>\n<datafile><game name=\"Gapless (USA)\">" +
                                               romLine("Gapless (USA) (Track 1).bin", first) +
                                               romLine("Gapless (USA) (Track 2).bin", m_track2) +
                                               "</game></datafile>\n");
    ASSERT_EQ(test::runCli({"build", path("Gapless.cue"), "-o", path("out"), "-q"}).status, 0);
    const auto package = path("out/SLUS01234/EBOOT.PBP");
    const auto track = [&](const char *set, int n) {
        return test::readFile(m_dir / pathFromUtf8(std::string(set) + " (Track 0" + std::to_string(n) + ").bin"));
    };

    // Without the DAT the files follow the 2-second rule, and the output says so.
    auto run =
        test::runCli({"extract", package, "--cue", "--split", "-o", path("a/assumed.cue"), "-q", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("every track after the first was given a 2-second pregap"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--dat FILE"), std::string::npos) << run.err;
    // The 150 sectors of the assumed pregap are taken off the end of track 1 and go to track 2's
    // file, which leaves 250 of 400.
    EXPECT_EQ(track("a/assumed", 1).size(), (400u - 150u) * RAW_SECTOR_SIZE);

    run = test::runCli({"extract", package, "--cue", "--split", "-o", path("e/exact.cue"), "--dat", path("gapless.dat"),
                        "-q", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("The tracks' pregaps are those of the DAT's \"Gapless (USA)\""), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("2-second"), std::string::npos) << run.err;
    EXPECT_EQ(track("e/exact", 1), first);
    EXPECT_EQ(track("e/exact", 2), m_track2);
    const auto sheet = test::readFile(m_dir / "e" / "exact.cue");
    // The sheet has to agree with the files: INDEX 00 would claim a pregap that the second file
    // does not contain.
    EXPECT_EQ(std::string(sheet.begin(), sheet.end()).find("INDEX 00"), std::string::npos);

    // A DAT the disc does not match changes nothing; without --cue it is a usage error.
    run = test::runCli({"extract", package, "--cue", "--split", "-o", path("o/other.cue"), "--dat",
                        path("gapless.dat") + ".none", "-q"});
    // A DAT that cannot be found ends the run. The next call uses the same output name without
    // --force and succeeds, so this one must leave none of its files in the way.
    EXPECT_EQ(run.status, 1);
    test::writeText(m_dir / "quest.dat", dat(m_track2));
    run = test::runCli({"extract", package, "--cue", "--split", "-o", path("o/other.cue"), "--dat", path("quest.dat"),
                        "-q", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("2-second pregap"), std::string::npos) << run.err;
    EXPECT_EQ(test::runCli({"extract", package, "-o", path("x.bin"), "--dat", path("gapless.dat")}).status, 2);

    // verify with the DAT checks the files as the DAT cuts them.
    run = test::runCli({"verify", package, "--dat", path("gapless.dat"), "-q", "--lang", "en"});
    // Cut by the 2-second rule the files would have 250 and 400 sectors, and neither would match.
    EXPECT_NE(run.out.find("DAT: \"Gapless (USA)\", all 2 tracks match\n"), std::string::npos) << run.out;
}

struct BadDat {
    const char *name;
    std::string text;
    const char *says;
    std::uintmax_t size = 0; ///< the file made this long (a sparse tail), when given
};

// Takes over the cue set, which builds without trouble in the tests above, so that the DAT is the
// only reason for a refusal.
class CliBadDat : public CliDat, public ::testing::WithParamInterface<BadDat> {};

TEST_P(CliBadDat, IsRefusedBeforeAnythingIsWritten)
{
    test::writeText(m_dir / "bad.dat", GetParam().text);
    if (GetParam().size > 0)
        std::filesystem::resize_file(m_dir / "bad.dat", GetParam().size);
    const auto run = test::runCli({"build", path("Quest.cue"), "-o", path("out"), "--dat", path("bad.dat"), "-q"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("DAT 文件无法读取!\n" + path("bad.dat") + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    // The DAT must be read before the output folder is made, or a refused build would leave it
    // behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out"));
}

// 129u << 20 is 135266304 bytes, just over the limit of 128 * 2^20 = 134217728. The text
// "<datafile>" is broken XML as well, so the message about size shows that the length is checked
// before parsing. noGames is well-formed and fails only for lack of a game.
INSTANTIATE_TEST_SUITE_P(Rows, CliBadDat,
                         ::testing::Values(BadDat{"notXml", "FILE \"x.bin\" BINARY\n", "不是 XML 格式的 DAT 文件"},
                                           BadDat{"cutShort", "<datafile><game name=\"x\"><rom name=\"a.bin\"",
                                                  "不是 XML 格式的 DAT 文件"},
                                           BadDat{"noGames", "<?xml version=\"1.0\"?><datafile><header/></datafile>",
                                                  "其中没有含文件的游戏"},
                                           BadDat{"huge", "<datafile>", "大于 128 MB", 129u << 20}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
