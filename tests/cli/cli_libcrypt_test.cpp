#include "cli_runner.h"

#include "iso_maker.h"
#include "libcrypt_files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ebf {
namespace {

class CliLibCrypt : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeFile(m_dir / "Game.bin", test::makeGameDisc("SLES12345", "LOCKED GAME"));
        m_sbi = test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY));
        test::writeFile(m_dir / "Game.sbi", m_sbi);
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }

    test::TempDir m_dir;
    std::vector<std::uint8_t> m_sbi;
};

TEST_F(CliLibCrypt, TheKeyIsFoundSaidStoredGivenToEmulatorsAndComesBack)
{
    const auto probe = test::runCli({"probe", path("Game.bin"), "--json"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const auto probed = nlohmann::json::parse(probe.out);
    EXPECT_EQ(probed["libCrypt"]["key"], "A5C3");
    EXPECT_EQ(probed["libCrypt"]["from"], "sbi");
    EXPECT_EQ(probed["libCrypt"]["file"], path("Game.sbi"));

    const auto build = test::runCli({"build", path("Game.bin"), "-o", path("out"), "--lang", "en"});
    ASSERT_EQ(build.status, 0) << build.err;
    const auto folder = m_dir / "out" / "SLES12345";
    EXPECT_NE(build.out.find("LibCrypt key A5C3, from the SBI file " + path("Game.sbi")), std::string::npos)
        << build.out;
    EXPECT_NE(build.out.find("For PC emulators: " + (folder / "EBOOT.sbi").string()), std::string::npos) << build.out;
    EXPECT_EQ(test::readFile(folder / "EBOOT.sbi"), m_sbi);

    const auto info = test::runCli({"info", (folder / "EBOOT.PBP").string(), "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    const auto read = nlohmann::json::parse(info.out);
    EXPECT_EQ(read["disc"]["libCrypt"]["key"], "A5C3");
    EXPECT_EQ(read["disc"]["libCrypt"]["sbi"], (folder / "EBOOT.sbi").string());

    // The generated disc's sectors carry no EDC, which verify reports; the .sbi fits.
    const auto verify = test::runCli({"verify", (folder / "EBOOT.PBP").string(), "-q", "--lang", "en"});
    EXPECT_EQ(verify.out.find("beside the package"), std::string::npos) << verify.out;

    const auto extract =
        test::runCli({"extract", (folder / "EBOOT.PBP").string(), "--cue", "-o", path("back/Game.cue"), "-q"});
    ASSERT_EQ(extract.status, 0) << extract.err;
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game.sbi"), m_sbi);

    // An .sbi beside the package that tells another key than the package holds.
    test::writeFile(folder / "EBOOT.sbi", test::sbiOf(test::framesOfKey(0x5A3C)));
    const auto disagrees = test::runCli({"verify", (folder / "EBOOT.PBP").string(), "-q", "--lang", "en"});
    EXPECT_EQ(disagrees.status, 1);
    EXPECT_NE(disagrees.out.find("gives the LibCrypt key 5A3C, the package A5C3"), std::string::npos) << disagrees.out;
}

TEST_F(CliLibCrypt, AKeyOfAnotherFormIsAUsageErrorAndNoneBuildsWithoutOne)
{
    for (const char *key : {"A5C", "A5C3F", "XYZW", ""}) {
        const auto run = test::runCli({"build", path("Game.bin"), "-o", path("out"), "--libcrypt-key", key});
        EXPECT_EQ(run.status, 2) << key << run.err;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "out")) << key;
    }
    const auto none =
        test::runCli({"build", path("Game.bin"), "-o", path("out"), "--libcrypt-key", "none", "--lang", "en"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out.find("LibCrypt key"), std::string::npos) << none.out;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "SLES12345" / "EBOOT.sbi"));
}

TEST_F(CliLibCrypt, ADamagedSbiIsRefusedNamingIt)
{
    test::writeFile(m_dir / "Game.sbi", std::vector<std::uint8_t>{'S', 'B', 'I', 0, 0x03, 0x08, 0x05, 9, 1, 2, 3});
    const auto run = test::runCli({"build", path("Game.bin"), "-o", path("out"), "--lang", "en"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(path("Game.sbi")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("unknown type 9"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "SLES12345"));
}

} // namespace
} // namespace ebf
