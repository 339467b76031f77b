#include "cli_runner.h"

#include "package_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

class CliManual : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    const std::string folder = (std::filesystem::canonical(m_dir / "out") / "SLES12345").string() + "/";
    EXPECT_EQ(run.out, folder + "DOCUMENT.DAT 生成完毕!\n");
    EXPECT_EQ(run.err, "");
    const auto d = test::readFile(m_dir / "out" / "SLES12345" / "DOCUMENT.DAT");
    ASSERT_EQ(test::u32At(d, 132), 3u);
    const auto small = test::readFile(test::DATA / "small.png");
    EXPECT_EQ(test::u32At(d, 136), 528u);
    EXPECT_EQ(test::u32At(d, 136 + 12), small.size());
    EXPECT_TRUE(std::equal(small.begin(), small.end(), d.begin() + 528));
    for (std::size_t i = 1; i < 3; ++i) {
        const std::uint32_t at = test::u32At(d, 136 + 128 * i);
        EXPECT_EQ(at, test::u32At(d, 136 + 128 * (i - 1)) + test::u32At(d, 136 + 128 * (i - 1) + 12));
        EXPECT_EQ(std::string(d.begin() + at + 1, d.begin() + at + 4), "PNG");
    }
    const std::uint32_t text = test::u32At(d, 136 + 128);
    EXPECT_EQ(d[text + 16 + 8], 4);    // text page: bit depth 4
    EXPECT_EQ(d[text + 16 + 9], 3);    // palette
    EXPECT_EQ(d[text + 16 + 2], 0x01); // width 480 = 0x1E0
    EXPECT_EQ(d[text + 16 + 3], 0xE0);
}

struct BadManual {
    const char *name;
    std::vector<std::string> args;
    int status;
    const char *errContains;
};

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

INSTANTIATE_TEST_SUITE_P(
    Calls, CliManualBad,
    ::testing::Values(BadManual{"noPages", {"-c", "SLES12345"}, 2, "列表中没有文件!"},
                      BadManual{"missingPage", {"-c", "SLES12345", "@page.txt", "@missing.txt"}, 1, "missing.txt"},
                      BadManual{"folderAsPage", {"-c", "SLES12345", "@page.txt", "@."}, 1, "这是文件夹, 不是文件"},
                      BadManual{"badCode", {"-c", "SCUS9447!", "@page.txt"}, 1, "游戏代码 \"SCUS9447!\" 有误!"},
                      BadManual{"noCode", {"@page.txt"}, 2, "--code"},
                      BadManual{"badColour", {"-c", "SLES12345", "--text-color", "red", "@page.txt"}, 2, "#RRGGBB"},
                      BadManual{"badPicture",
                                {"-c", "SLES12345", "@page.txt", EBF_TEST_DATA "/png_inside.bmp"},
                                1,
                                "png_inside.bmp"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
