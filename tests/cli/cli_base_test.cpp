/*
 * Drives the base subcommands and the builds that use donor parts through the command line,
 * checking exit status, messages and the files left on disk. SetUp lays out an official folder
 * with a package and its keys, plus a disc image. The runs of one test share the data folder under
 * m_dir, so what one call imports, the next call shows, builds with or clears. The refusals come
 * from a table of calls; two of its rows need a special state, which the test body sets up by row
 * name before the run.
 */
#include "cli_runner.h"

#include "disc_images.h"
#include "donor_package.h"
#include "iso_maker.h"
#include "package_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace ebf {
namespace {

/// Official parts through the command line, with a data folder of the test's own.
class CliBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // store() spells out the path below this folder, so the two must change together.
        m_limits.dataHome = (m_dir / "data").string();
        m_official = m_dir / "PSP" / "GAME" / "SCUS94900";
        std::filesystem::create_directories(m_official);
        test::writeFile(m_official / "EBOOT.PBP", test::donorPackage({}));
        test::writeFile(m_official / "KEYS.BIN", test::donorKeys());
        // The length is a whole number of 2352-byte sectors (112896 = 48 * 2352). A cut last
        // sector would put a warning on stderr, which the tests below compare with an empty
        // string.
        test::writeFile(m_dir / "game.bin", test::mixedDiscImage(3 * 37632, 8));
    }
    // Reads m_limits at the moment of the call, so a test can still change the data folder before
    // it runs a command.
    test::CliRun cli(const std::vector<std::string> &args) { return test::runCli(args, m_limits); }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    std::filesystem::path store() const { return m_dir / "data" / "ebootforge" / "base"; }

    test::TempDir m_dir;
    test::CliLimits m_limits;
    std::filesystem::path m_official;
};

TEST_F(CliBase, ImportShowBuildWithTheDonorsPartsThenClear)
{
    const auto import = cli({"base", "import", (m_official / "EBOOT.PBP").string()});
    ASSERT_EQ(import.status, 0) << import.err;
    // The command names only EBOOT.PBP; the KEYS.BIN beside it is picked up as well, so there is
    // nothing to warn of.
    EXPECT_EQ(import.err, "");
    EXPECT_NE(import.out.find("来源游戏:   Donor Game (SCUS94900)"), std::string::npos) << import.out;
    EXPECT_NE(import.out.find("Content ID: UP9000-SCUS94900_00-0000000000000001"), std::string::npos);
    EXPECT_NE(import.out.find("KEYS.BIN:   有"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(store() / "base.json"));

    const auto show = cli({"base", "show"});
    ASSERT_EQ(show.status, 0);
    // Both commands must print the same report, so a change to the text of one has to be made in
    // the other.
    EXPECT_EQ(show.out, import.out);

    const auto build = cli({"build", path("game.bin"), "-o", path("out"), "-c", "SLES12345", "--force"});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(build.err, ""); // no hint: this package boots on a PSP
    const auto donor = test::donorDataPsp({});
    // The parser is told the length of the donor's DATA.PSP, because this package carries that one
    // in place of the default.
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / "SLES12345" / "EBOOT.PBP"), donor.size());
    EXPECT_EQ(p.dataPsp, donor);
    EXPECT_EQ(test::readFile(m_dir / "out" / "SLES12345" / "keys.bin"), test::donorKeys());

    const auto clear = cli({"base", "clear"});
    ASSERT_EQ(clear.status, 0);
    EXPECT_FALSE(std::filesystem::exists(store() / "base.json"));
    EXPECT_NE(cli({"base", "show"}).out.find("(无)"), std::string::npos);
    // The same build as before the clear, into a fresh folder. The hint coming back shows that
    // builds, and not just the show command, no longer find the stored parts.
    const auto plain = cli({"build", path("game.bin"), "-o", path("out2"), "-c", "SLES12345", "--force"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, test::NO_BASE_HINT);
}

TEST_F(CliBase, BaseOptionTakesAnOfficialFolderForOneBuild)
{
    const auto build = cli(
        {"build", path("game.bin"), "-o", path("out"), "-c", "SLES12345", "--force", "--base", m_official.string()});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(build.err, "");
    EXPECT_EQ(test::readFile(m_dir / "out" / "SLES12345" / "keys.bin"), test::donorKeys());
    // SetUp never creates this folder, so its absence shows that the option read the parts
    // straight from the official folder.
    EXPECT_FALSE(std::filesystem::exists(store())); // nothing stored
}

TEST_F(CliBase, ImportWithoutKeysSaysThePspNeedsThem)
{
    std::filesystem::remove(m_official / "KEYS.BIN");
    const auto import = cli({"base", "import", (m_official / "EBOOT.PBP").string()});
    // Missing keys give a warning on stderr, not a failure: the package is imported all the same.
    ASSERT_EQ(import.status, 0) << import.err;
    EXPECT_NE(import.out.find("KEYS.BIN:   无"), std::string::npos);
    EXPECT_NE(import.err.find("PSP 需要它"), std::string::npos) << import.err;
    // --keys supplies them.
    test::writeFile(m_dir / "mykeys", test::donorKeys());
    // Imports over the first one without a clear in between. The key file may have any name when
    // it is given by option.
    const auto withKeys = cli({"base", "import", (m_official / "EBOOT.PBP").string(), "--keys", path("mykeys")});
    ASSERT_EQ(withKeys.status, 0) << withKeys.err;
    EXPECT_NE(withKeys.out.find("KEYS.BIN:   有"), std::string::npos);
}

struct BadBaseCall {
    // Serves as the test's name and is compared in the test body to choose the preparation, so
    // renaming a row means changing the body too.
    const char *name;
    // A function and not a plain list, because the temporary folder exists only once the fixture
    // does. It may also create the files its call needs.
    std::function<std::vector<std::string>(const std::filesystem::path &dir, const std::filesystem::path &official)>
        args;
    const char *errContains;
};

class CliBaseRefusal : public CliBase, public ::testing::WithParamInterface<BadBaseCall> {};

TEST_P(CliBaseRefusal, ClearErrorAndNothingBuilt)
{
    // The import has to succeed first, so that there is a store to damage. XOR with 0xFF changes
    // the byte whatever its value, while base.json stays as the import wrote it.
    if (std::string(GetParam().name) == "damagedStore") {
        ASSERT_EQ(cli({"base", "import", (m_official / "EBOOT.PBP").string()}).status, 0);
        auto psp = test::readFile(store() / "DATA.PSP");
        psp[100] ^= 0xFF;
        test::writeFile(store() / "DATA.PSP", psp);
    }
    // No folder can be created below a regular file, not even by root, whom permission bits would
    // not stop.
    if (std::string(GetParam().name) == "unwritableDataFolder")
        m_limits.dataHome = (m_official / "EBOOT.PBP").string(); // a file, not a folder
    const auto run = cli(GetParam().args(m_dir.path(), m_official));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
    // Tells something only for the rows that build; the import rows never name this folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CliBaseRefusal,
    ::testing::Values(BadBaseCall{"notAPbp",
                                  [](const auto &d, const auto &) {
                                      return std::vector<std::string>{"base", "import", (d / "game.bin").string()};
                                  },
                                  "官方文件无法使用!"},
                      BadBaseCall{"keysOfAnotherSize",
                                  [](const auto &d, const auto &o) {
                                      test::writeFile(d / "short", std::vector<std::uint8_t>(20, 1));
                                      return std::vector<std::string>{"base", "import", (o / "EBOOT.PBP").string(),
                                                                      "--keys", (d / "short").string()};
                                  },
                                  "20 字节; 密钥文件应为 16 字节"},
                      BadBaseCall{"unwritableDataFolder",
                                  [](const auto &, const auto &o) {
                                      return std::vector<std::string>{"base", "import", (o / "EBOOT.PBP").string()};
                                  },
                                  "写入文件失败!"},
                      BadBaseCall{"damagedStore",
                                  [](const auto &d, const auto &) {
                                      // No --base here, so the build turns to the stored parts. A
                                      // damaged store must stop it, not make it fall back to the
                                      // default ones.
                                      return std::vector<std::string>{"build", (d / "game.bin").string(), "-o",
                                                                      (d / "out").string(), "--force"};
                                  },
                                  "请用 base clear 删除, 或用 base import 重新导入"},
                      BadBaseCall{"baseFolderWithoutParts",
                                  [](const auto &d, const auto &) {
                                      // The folder must exist, so that the error is about what it
                                      // lacks and not about a missing path.
                                      std::filesystem::create_directories(d / "empty");
                                      return std::vector<std::string>{
                                          "build",  (d / "game.bin").string(), "-o", (d / "out").string(), "--force",
                                          "--base", (d / "empty").string()};
                                  },
                                  "这里没有官方文件"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
