/*
 * Runs the manual and preview commands through test::runCli and checks the exit status, the
 * messages and the files written. The fixture gives a test its own folder with one short UTF-8
 * page, and the tests add further pages there. Results are read back as raw bytes: DOCUMENT.DAT
 * holds a page count at 132 and 128-byte entries from 136, with a page's offset in the first word
 * of its entry and its size 12 bytes on. A refusal is judged by its status and message, and in
 * several tests by the absence of output.
 */
#include "cli_runner.h"
#include "common/file_names.h"
#include "test_data.h"

#include "package_reader.h"
#include "png_maker.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

class CliManual : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bytes are valid UTF-8 and go beyond ASCII, which is what the message expected in
        // WritesPagesInTheOrderGiven reports.
        const std::string text = "说明书\r\nPress START to begin.\r\n";
        test::writeFile(m_dir / "page.txt", std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    test::TempDir m_dir;
};

TEST_F(CliManual, WritesPagesInTheOrderGiven)
{
    const auto run = test::runCli({"manual", "-c", "SLES12345", "-o", path("out"), (test::DATA / "small.png").string(),
                                   path("page.txt"), (test::DATA / "small.jpg").string(), "--background", "#102030"});
    ASSERT_EQ(run.status, 0) << run.err;
    // canonical() throws for a path that does not exist, so this comes after the ASSERT on the
    // status.
    const std::string file = utf8Name(std::filesystem::canonical(m_dir / "out") / "SLES12345" / "DOCUMENT.DAT");
    EXPECT_EQ(run.out, path("page.txt") + ": 按 UTF-8 读取 (有效的 UTF-8)\n" + file + " 生成完毕!\n");
    EXPECT_EQ(run.err, "");
    const auto d = test::readFile(m_dir / "out" / "SLES12345" / "DOCUMENT.DAT");
    ASSERT_EQ(test::u32At(d, 132), 3u);
    const auto small = test::readFile(test::DATA / "small.png");
    // Three 128-byte entries from 136 end at 520; the first page follows at 528, the next multiple
    // of 16.
    EXPECT_EQ(test::u32At(d, 136), 528u);
    EXPECT_EQ(test::u32At(d, 136 + 12), small.size());
    EXPECT_TRUE(std::equal(small.begin(), small.end(), d.begin() + 528));
    // The later pages lie back to back: an offset is the previous offset plus the previous size.
    // The JPEG page must come out as PNG too, whose signature has these letters in bytes 1 to 3.
    for (std::size_t i = 1; i < 3; ++i) {
        const std::uint32_t at = test::u32At(d, 136 + 128 * i);
        EXPECT_EQ(at, test::u32At(d, 136 + 128 * (i - 1)) + test::u32At(d, 136 + 128 * (i - 1) + 12));
        EXPECT_EQ(std::string(d.begin() + at + 1, d.begin() + at + 4), "PNG");
    }
    // The second entry is the text page, as page.txt was the second file named. IHDR data begins
    // 16 bytes into a PNG: width at 0, height at 4, bit depth at 8, colour type at 9.
    const std::uint32_t text = test::u32At(d, 136 + 128);
    EXPECT_EQ(d[text + 16 + 8], 4);    // text page: bit depth 4
    EXPECT_EQ(d[text + 16 + 9], 3);    // palette
    EXPECT_EQ(d[text + 16 + 2], 0x01); // width 480 = 0x1E0
    EXPECT_EQ(d[text + 16 + 3], 0xE0);
}

struct BadManual {
    const char *name;
    // Appended after "manual -o out"; a leading @ is replaced by the test's folder, so "@." is
    // that folder itself.
    std::vector<std::string> args;
    // 2 for a call that is incomplete or malformed, 1 for a page or code that is refused.
    int status;
    const char *errContains;
};

// Inherits the fixture so that page.txt is there for the rows that mix a good page with a bad one.
class CliManualBad : public CliManual, public ::testing::WithParamInterface<BadManual> {};

TEST_P(CliManualBad, ClearMessageAndNoFile)
{
    std::vector<std::string> args{"manual", "-o", path("out")};
    for (std::string a : GetParam().args)
        args.push_back(a.rfind("@", 0) == 0 ? (m_dir / a.substr(1)).string() : a);
    const auto run = test::runCli(args);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "SLES12345" / "DOCUMENT.DAT"));
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, CliManualBad,
    ::testing::Values(BadManual{"noPages", {"-c", "SLES12345"}, 2, "列表中没有文件!"},
                      BadManual{"missingPage", {"-c", "SLES12345", "@page.txt", "@missing.txt"}, 1, "missing.txt"},
                      BadManual{"folderAsPage", {"-c", "SLES12345", "@page.txt", "@."}, 1, "这是文件夹, 不是文件"},
                      BadManual{"badCode", {"-c", "SCUS9447!", "@page.txt"}, 1, "游戏代码 \"SCUS9447!\" 有误!"},
                      BadManual{"noCode", {"@page.txt"}, 2, "--code"},
                      BadManual{"badColour", {"-c", "SLES12345", "--text-color", "red", "@page.txt"}, 2, "#RRGGBB"},
                      BadManual{"badPicture",
                                {"-c", "SLES12345", "@page.txt", ebf::utf8Name(test::dataFile("png_inside.bmp"))},
                                1,
                                "png_inside.bmp"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(CliManual, ALongTextBecomesPagesAWidePictureIsScaledAndAnEncodingCanBeNamed)
{
    std::string lines;
    for (int i = 1; i <= 400; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    test::writeFile(m_dir / "long.txt", std::vector<std::uint8_t>(lines.begin(), lines.end()));
    // 480/1000 is 0.48 and 272/500 is 0.544; the smaller factor wins, which gives 480x240.
    test::writeFile(m_dir / "wide.png", test::makePng(1000, 500, 4));
    // 0xE9 and 0xEF are letters in ISO-8859-1, but 0xE9 followed by a space is not valid UTF-8;
    // the last run below relies on that.
    const std::string latin1 = "caf\xE9 na\xEFve";
    test::writeFile(m_dir / "latin.txt", std::vector<std::uint8_t>(latin1.begin(), latin1.end()));
    const auto run = test::runCli({"manual", "-c", "SLES12345", "-o", path("out"), path("long.txt"), path("wide.png"),
                                   path("latin.txt"), "--encoding", "ISO-8859-1", "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("wide.png is 1000x500 pixels; it went in as 480x240"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("latin.txt: read as ISO-8859-1 (as given)"), std::string::npos) << run.out;
    const auto d = test::readFile(m_dir / "out" / "SLES12345" / "DOCUMENT.DAT");
    const std::uint32_t pages = test::u32At(d, 132);
    // 400 lines make more than one page of the screen's height; the picture and the short text one each.
    EXPECT_GT(pages, 4u);
    for (std::uint32_t i = 0; i < pages; ++i) {
        const std::uint32_t offset = test::u32At(d, 136 + 128 * i);
        const std::uint32_t size = test::u32At(d, 136 + 128 * i + 12);
        // Checked before the slice below, which would otherwise run past the buffer; widening to
        // size_t keeps the 32-bit sum from wrapping.
        ASSERT_LE(std::size_t{offset} + size, d.size());
        const std::vector<std::uint8_t> png(d.begin() + offset, d.begin() + offset + size);
        EXPECT_EQ(test::u32Be(png, 16), 480u) << "page " << i;
        EXPECT_LE(test::u32Be(png, 20), 272u) << "page " << i;
    }

    // Bytes that are no characters in the encoding named: refused, naming the file.
    const auto wrong = test::runCli(
        {"manual", "-c", "SLES12345", "-o", path("out2"), path("latin.txt"), "--encoding", "UTF-8", "--lang", "en"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("latin.txt"), std::string::npos) << wrong.err;
    EXPECT_NE(wrong.err.find("no characters in UTF-8"), std::string::npos) << wrong.err;
}

TEST_F(CliManual, AShortTextIsReadInTheLanguagesUsualEncodingOrRefusedNeverGuessed)
{
    // "说明书" in GBK, which the detector alone would read as TIS-620.
    test::writeFile(m_dir / "short.txt", std::vector<std::uint8_t>{0xCB, 0xB5, 0xC3, 0xF7, 0xCA, 0xE9});
    const auto english =
        test::runCli({"manual", "-c", "SLES12345", "-o", path("en"), path("short.txt"), "--lang", "en"});
    EXPECT_EQ(english.status, 1);
    EXPECT_NE(english.err.find("too little of it lies outside ASCII"), std::string::npos) << english.err;
    EXPECT_NE(english.err.find("--encoding"), std::string::npos) << english.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "en"));
    // Same bytes, other language: with zh the short text is taken as GB18030, which contains GBK,
    // and the message says that it was too short to judge.
    const auto chinese =
        test::runCli({"manual", "-c", "SLES12345", "-o", path("zh"), path("short.txt"), "--lang", "zh"});
    ASSERT_EQ(chinese.status, 0) << chinese.err;
    EXPECT_NE(chinese.out.find("按 GB18030 读取 (文本太短无法判断"), std::string::npos) << chinese.out;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "zh" / "SLES12345" / "DOCUMENT.DAT"));
}

TEST(CliPreview, WritesThePspsMenuAsA480By272Png)
{
    test::TempDir dir;
    test::writeFile(dir / "pic1.png", test::makePng(480, 272, 5));
    const auto run = test::runCli({"preview", "--pic1", (dir / "pic1.png").string(), "-t", "A Game", "-o",
                                   (dir / "menu.png").string(), "--lang", "en"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto png = test::readFile(dir / "menu.png");
    // Bytes 16 to 23 are read next, so the size is asserted first.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(test::u32Be(png, 16), 480u);
    EXPECT_EQ(test::u32Be(png, 20), 272u);
    // A package's own pictures, and a refusal of what is none.
    test::writeFile(dir / "not.pbp", std::vector<std::uint8_t>(100, 1));
    EXPECT_EQ(test::runCli({"preview", (dir / "not.pbp").string(), "-o", (dir / "x.png").string()}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

} // namespace
} // namespace ebf
