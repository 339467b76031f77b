#include "cli_runner.h"

#include "iso_maker.h"
#include "package_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ebf {
namespace {

class CliDetect : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::DiscSpec layout;
        layout.volumeId = "IRON TIDE";
        test::writeFile(m_dir / "game.bin", test::makeDiscImage(layout));
        std::filesystem::create_directories(m_dir / "out");
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    void writeText(const std::string &name, const std::string &text)
    {
        test::writeFile(m_dir / name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    test::ParsedPackage package(const std::string &code)
    {
        return test::parsePackage(test::readFile(m_dir / "out" / code / "EBOOT.PBP"));
    }
    test::TempDir m_dir;
};

TEST_F(CliDetect, BuildTakesTitleAndCodeFromTheDisc)
{
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = package("SLES12345");
    EXPECT_EQ(p.sfoTitle, "IRON TIDE");
    EXPECT_EQ(p.discTag, "_SLES_12345");
}

TEST_F(CliDetect, OptionsAndNoAutoWinOverDetection)
{
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "-t", "Mine"}).status, 0);
    EXPECT_EQ(package("SLES12345").sfoTitle, "Mine");
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLUS00001"}).status, 0);
    EXPECT_EQ(package("SLUS00001").sfoTitle, "IRON TIDE");
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "--no-auto"}).status, 0);
    EXPECT_EQ(package("SCUS94476").sfoTitle, "Playstation Game");
}

TEST_F(CliDetect, CcdBesideTheImageFillsTheToc)
{
    writeText("game.ccd", "[Disc]\nTocEntries=2\n[Entry 0]\nPoint=0xa2\nPMin=12\nPSec=34\nPFrame=56\n"
                          "[Entry 1]\nControl=4\nPoint=1\nPSec=2\n");
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out")}).status, 0);
    const auto p = package("SLES12345");
    const std::vector<std::uint8_t> expected{1, 0, 0xA2, 0, 0, 0, 0, 0x12, 0x34, 0x56, 0x41, 0, 0x01, 0, 0, 0, 0, 0, 0x02, 0};
    EXPECT_EQ(std::vector<std::uint8_t>(p.psisoHeader.begin() + 0x800, p.psisoHeader.begin() + 0x814), expected);

    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "--no-ccd"}).status, 0);
    const auto q = package("SLES12345");
    EXPECT_TRUE(std::all_of(q.psisoHeader.begin() + 0x800, q.psisoHeader.begin() + 0xBFE, [](auto b) { return b == 0; }));

    writeText("other.ccd", "[Disc]\nTocEntries=1\n[Entry 0]\nPoint=7\n");
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "--ccd", path("other.ccd")}).status, 0);
    EXPECT_EQ(package("SLES12345").psisoHeader[0x802], 0x07);
}

struct BadCcd {
    const char *name;
    const char *ccd;
    const char *errContains;
};

class CliBadCcd : public CliDetect, public ::testing::WithParamInterface<BadCcd> {};

TEST_P(CliBadCcd, StopsBeforeAnythingIsWritten)
{
    writeText("game.ccd", GetParam().ccd);
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
    EXPECT_TRUE(test::listFolder(m_dir / "out").empty());
}

INSTANTIATE_TEST_SUITE_P(Files, CliBadCcd,
                         ::testing::Values(BadCcd{"negative", "[Disc]\nTocEntries=-1\n", "CCD 文件有误"},
                                           BadCcd{"tooMany", "[Disc]\nTocEntries=103\n", "目录条目过多"},
                                           BadCcd{"absurd", "[Disc]\nTocEntries=2147483647\n", "目录条目过多"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliDetect, CookedSectorImageWarnsAndStillBuilds)
{
    test::DiscSpec layout;
    layout.cookedSectors = true;
    test::writeFile(m_dir / "cooked.iso", test::makeDiscImage(layout));
    const auto run = test::runCli({"build", path("cooked.iso"), "-o", path("out")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("2048 字节扇区"), std::string::npos) << run.err;
    EXPECT_EQ(package("SLES12345").sfoTitle, "MY GAME");
}

TEST_F(CliDetect, ProbeReportsTitleCodeAndCcd)
{
    writeText("game.ccd", "[Disc]\nTocEntries=3\n");
    const auto run = test::runCli({"probe", path("game.bin"), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["title"], "IRON TIDE");
    EXPECT_EQ(j["gameCode"], "SLES12345");
    EXPECT_EQ(j["sectorSize"], 2352);
    EXPECT_EQ(j["tocEntries"], 3);

    const auto text = test::runCli({"probe", path("game.bin")});
    EXPECT_NE(text.out.find("SLES12345"), std::string::npos);
    EXPECT_EQ(test::runCli({"probe", path("none.bin")}).status, 1);
}

} // namespace
} // namespace ebf
