#include "cli_runner.h"
#include "common/file_names.h"

#include "eboot/load_eboot.h"

#include "cue_sets.h"
#include "disc_images.h"
#include "iso_maker.h"
#include "libcrypt_files.h"
#include "package_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

namespace ebf {
namespace {

/// Every file below `folder` whose name starts with a dot: what a build
/// writes before it renames its package into place.
std::vector<std::string> hiddenFiles(const std::filesystem::path &folder)
{
    // The iterator throws when the folder does not exist, so call this only after a run that has
    // created it.
    std::vector<std::string> hidden;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename().string().starts_with("."))
            hidden.push_back(entry.path().string());
    return hidden;
}

// The files count as five games: SINGLE.BIN, the cue sheet, two.m3u, BROKEN.BIN and TWIN.BIN. The
// track files and the two listed discs belong to the sheet and the playlist. A game added here
// changes the counts and lists in the tests below.
class CliBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(games());
        // A single disc, a cue sheet with a file per track, a playlist of two
        // discs, a file that is no disc, and a second game with the first's code.
        test::writeFile(games() / "SINGLE.BIN", test::makeGameDisc("SLUS00001", "SINGLE GAME"));
        m_set = test::filePerTrackSet(games());
        test::writeFile(games() / "DISC1.BIN", test::makeGameDisc("SLES00011", "TWO DISCS"));
        test::writeFile(games() / "DISC2.BIN", test::makeGameDisc("SLES00012", "TWO DISCS"));
        // The names are relative to the playlist's own folder.
        test::writeText(games() / "two.m3u", "DISC1.BIN\nDISC2.BIN\n");
        test::writeFile(games() / "BROKEN.BIN", test::randomBytes(50000, 3));
        // The tests expect SINGLE.BIN to be built and this one to be skipped; the differing titles
        // tell which of the two went into the package.
        test::writeFile(games() / "TWIN.BIN", test::makeGameDisc("SLUS00001", "TWIN GAME"));
    }
    std::filesystem::path games() const { return m_dir / "games"; }
    std::filesystem::path out() const { return m_dir / "out"; }

    test::TempDir m_dir;
    test::CueSet m_set;
};

TEST_F(CliBatch, TheFlatLayoutPutsEveryGameInOneFolderAsOneFile)
{
    const auto run = test::runCli({"batch", games().string(), "-o", out().string(), "-q", "--layout", "flat"});
    EXPECT_EQ(run.status, 1) << run.err; // the broken file
    // The game of two discs is one file too; no keys.bin beside any of them.
    // The twin shares a code, not a file name: in one folder of files both fit.
    EXPECT_EQ(test::listFolder(out()),
              (std::vector<std::string>{"CUE GAME [SLUS01234].pbp", "SINGLE GAME [SLUS00001].pbp",
                                        "TWIN GAME [SLUS00001].pbp", "TWO DISCS [SLES00011].pbp"}));
    const auto pair = loadEboot(out() / "TWO DISCS [SLES00011].pbp");
    ASSERT_TRUE(pair.ok());
    EXPECT_EQ(pair.value().discs.size(), 2u);
    EXPECT_EQ(test::runCli({"batch", games().string(), "-o", out().string(), "--layout", "tree"}).status, 2);
}

TEST_F(CliBatch, AFolderOfGamesGivesAPackageEachAndATable)
{
    test::CliLimits english;
    english.lang = "en_US.UTF-8";
    const auto run = test::runCli({"batch", games().string(), "-o", out().string(), "-q"}, english);
    // One game failed and one was skipped: the batch says so in its status.
    EXPECT_EQ(run.status, 1) << run.err;

    const auto single = test::parsePackage(test::readFile(out() / "SLUS00001" / "EBOOT.PBP"));
    EXPECT_EQ(single.sfoTitle, "SINGLE GAME");
    const auto cue = test::parsePackage(test::readFile(out() / "SLUS01234" / "EBOOT.PBP"));
    EXPECT_TRUE(std::equal(m_set.disc.begin(), m_set.disc.end(), cue.image.begin()));
    const auto pair = loadEboot(out() / "SLES00011" / "EBOOT.PBP");
    ASSERT_TRUE(pair.ok());
    ASSERT_EQ(pair.value().discs.size(), 2u);
    EXPECT_EQ(pair.value().discs[1].header.gameCode(), "SLES00012");
    // Nothing else: no folder of the twin's, none per track or per disc of the playlist.
    EXPECT_EQ(test::listFolder(out()), (std::vector<std::string>{"SLES00011", "SLUS00001", "SLUS01234"}));
    EXPECT_TRUE(hiddenFiles(out()).empty());

    // The table: a line per game, the track files and listed discs not among them.
    EXPECT_EQ(run.out.find("DISC1.BIN"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Track"), std::string::npos) << run.out;
    for (const char *line : {"BROKEN.BIN", "SINGLE.BIN", "TWIN.BIN", "two.m3u", "Game (Europe).cue"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    EXPECT_NE(run.out.find("failed: This is not a PS1 disc image!"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("skipped: the same code as " + (games() / "SINGLE.BIN").string()), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("[5/5] "), std::string::npos) << run.err;

    const auto json = nlohmann::json::parse(
        test::runCli({"batch", games().string(), "-o", (m_dir / "again").string(), "--json"}).out);
    ASSERT_EQ(json.size(), 5u);
    std::map<std::string, std::string> results;
    for (const auto &game : json) {
        results[std::filesystem::path(game["input"].get<std::string>()).filename().string()] = game["result"];
        // Programs read the JSON: it is the same whatever the user's language (Chinese here).
        if (game["result"] == "skipped") {
            EXPECT_EQ(game["detail"], "the same code as " + (games() / "SINGLE.BIN").string());
        }
    }
    EXPECT_EQ(results, (std::map<std::string, std::string>{{"BROKEN.BIN", "failed"},
                                                           {"Game (Europe).cue", "built"},
                                                           {"SINGLE.BIN", "built"},
                                                           {"TWIN.BIN", "skipped"},
                                                           {"two.m3u", "built"}}));
    for (const auto &game : json) {
        if (game["result"] == "built") {
            EXPECT_EQ(game["size"].get<std::uint64_t>(),
                      std::filesystem::file_size(m_dir / "again" / pathFromUtf8(game["code"].get<std::string>()) /
                                                 "EBOOT.PBP"));
        }
    }
}

TEST_F(CliBatch, ASecondCodelessGameNeedsACodeAndPackagesThereAreReplacedOnlyWithForce)
{
    test::TempDir codeless;
    test::DiscLayout layout;
    layout.systemCnf.reset();
    layout.volumeId = "FIRST";
    test::writeFile(codeless / "A.BIN", test::makeDiscImage(layout));
    layout.volumeId = "SECOND";
    test::writeFile(codeless / "B.BIN", test::makeDiscImage(layout));
    test::CliLimits english;
    english.lang = "en_US.UTF-8";
    auto run = test::runCli({"batch", codeless.path().string(), "-o", out().string(), "-q"}, english);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(test::parsePackage(test::readFile(out() / "SCUS94476" / "EBOOT.PBP")).sfoTitle, "FIRST");
    EXPECT_NE(run.out.find("built: the disc gives no valid code; the default code was used"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("skipped: needs a code"), std::string::npos) << run.out;

    // Official keys in the folder of the package to be replaced.
    const std::vector<std::uint8_t> theirKeys(16, 0x5A);
    // Removed first: where names ignore case, keys.bin is KEYS.BIN.
    std::filesystem::remove(out() / "SCUS94476" / "keys.bin");
    test::writeFile(out() / "SCUS94476" / "KEYS.BIN", theirKeys);
    const auto before = test::readFile(out() / "SCUS94476" / "EBOOT.PBP");
    run = test::runCli({"batch", (codeless / "B.BIN").string(), "-o", out().string(), "-q"}, english);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("failed: The file exists"), std::string::npos) << run.out;
    EXPECT_EQ(test::readFile(out() / "SCUS94476" / "EBOOT.PBP"), before);

    run = test::runCli({"batch", (codeless / "B.BIN").string(), "-o", out().string(), "-q", "--force"}, english);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::parsePackage(test::readFile(out() / "SCUS94476" / "EBOOT.PBP")).sfoTitle, "SECOND");
    EXPECT_NE(run.out.find("its keys.bin was kept"), std::string::npos) << run.out;
    EXPECT_EQ(test::readFile(out() / "SCUS94476" / "KEYS.BIN"), theirKeys);
    EXPECT_EQ(test::listFolder(out() / "SCUS94476"), (std::vector<std::string>{"EBOOT.PBP", "KEYS.BIN"}));
}

TEST_F(CliBatch, FilesAreTakenAsGivenAndSubfoldersOnlyWhenAsked)
{
    std::filesystem::create_directories(games() / "more");
    test::writeFile(games() / "more" / "DEEP.BIN", test::makeGameDisc("SCES00003", "DEEP GAME"));
    // Neither the broken file nor the twin is named here, so this run can end with 0. The cue
    // sheet still brings in its tracks.
    const auto flat =
        test::runCli({"batch", (games() / "SINGLE.BIN").string(), m_set.cue.string(), "-o", out().string(), "-q"});
    EXPECT_EQ(flat.status, 0) << flat.err;
    EXPECT_EQ(test::listFolder(out()), (std::vector<std::string>{"SLUS00001", "SLUS01234"}));

    // The status is left unchecked: this folder still holds the broken file and the twin, which
    // make it 1 whatever happens to DEEP.BIN.
    const auto deep = test::runCli({"batch", games().string(), "-o", (m_dir / "deep").string(), "-q", "-r"});
    EXPECT_TRUE(std::filesystem::exists(m_dir / "deep" / "SCES00003" / "EBOOT.PBP")) << deep.out;
    const auto shallow = test::runCli({"batch", games().string(), "-o", (m_dir / "shallow").string(), "-q"});
    EXPECT_FALSE(std::filesystem::exists(m_dir / "shallow" / "SCES00003"));

    // Nothing creates this folder. The command line itself is well formed, so the status is 1 and
    // not 2.
    const auto none = test::runCli({"batch", (m_dir / "empty").string(), "-o", out().string()});
    EXPECT_EQ(none.status, 1);
}

TEST_F(CliBatch, AnEcmSetIsOneGameWithItsAudioTracks)
{
    // "game.bin.ecm" beside the "game.cue" that names "game.bin".
    const auto folder = m_dir / "ecm";
    std::filesystem::create_directories(folder);
    const test::CueSet set = test::ecmStandInSet(folder);
    const auto run = test::runCli({"batch", folder.string(), "-o", out().string(), "-q", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // One entry means that the .ecm file was taken as part of the cue sheet and not listed as a
    // game of its own.
    ASSERT_EQ(json.size(), 1u) << run.out;
    EXPECT_EQ(json[0]["input"], set.cue.string());
    const auto package = test::parsePackage(test::readFile(out() / "SLUS01234" / "EBOOT.PBP"));
    EXPECT_TRUE(std::equal(set.disc.begin(), set.disc.end(), package.image.begin()));
}

TEST_F(CliBatch, CtrlCStopsAfterCleaningTheCurrentGameAndKeepsTheFinishedOnes)
{
    // A small first game and a second one slow enough to be caught midway.
    const auto batch = m_dir / "slow";
    std::filesystem::create_directories(batch);
    test::writeFile(batch / "A_FIRST.BIN", test::makeGameDisc("SLUS00021", "FIRST"));
    auto big = test::makeGameDisc("SLUS00022", "SECOND");
    // About 47 MB of noise after a valid disc: the file is still recognised as a game, but takes
    // long enough at level 12 for the interrupt to land while it is being built.
    const auto noise = test::randomBytes(2352 * 20000, 9);
    big.insert(big.end(), noise.begin(), noise.end());
    test::writeFile(batch / "B_SECOND.BIN", big);
    test::writeFile(batch / "C_THIRD.BIN", test::makeGameDisc("SLUS00023", "THIRD"));

    test::CliLimits limits;
    // The package is renamed into place when finished, so its existence means that the first game
    // is complete and the second one is next.
    limits.interruptWhen = [&] { return std::filesystem::exists(out() / "SLUS00021" / "EBOOT.PBP"); };
    const auto run = test::runCli({"batch", batch.string(), "-o", out().string(), "-j", "1", "-l", "12"}, limits);
    // 130 is 128 plus 2, the number of SIGINT, as shells report a program ended by Ctrl+C.
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_TRUE(std::filesystem::exists(out() / "SLUS00021" / "EBOOT.PBP"));
    // For the interrupted game only the package must be missing. The third game was never started,
    // so not even its folder may exist.
    EXPECT_FALSE(std::filesystem::exists(out() / "SLUS00022" / "EBOOT.PBP"));
    EXPECT_FALSE(std::filesystem::exists(out() / "SLUS00023"));
    EXPECT_TRUE(hiddenFiles(out()).empty());
}

TEST(CliBatchListing, FindsWhatUsersKeepAndSaysWhyEachGameEndedAsItDid)
{
    test::TempDir dir;
    const auto games = dir / "games";
    std::filesystem::create_directories(games / "Keyed");
    // A playlist written on Windows, its discs in another letter case.
    test::writeFile(games / "Keyed" / "Keyed.bin", test::makeGameDisc("SLES01234", "KEYED"));
    test::writeFile(games / "Keyed" / "Keyed.sbi", test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)));
    std::filesystem::create_directories(games / "Pair");
    test::writeFile(games / "Pair" / "DISC1.BIN", test::makeGameDisc("SLES00011", "PAIR"));
    test::writeFile(games / "Pair" / "DISC2.BIN", test::makeGameDisc("SLES00012", "PAIR"));
    test::writeText(games / "pair.m3u", "Pair\\disc1.bin\r\nPair\\Disc2.Bin\r\n");
    // Two files that are no discs, for different reasons; a keys.bin, which is none either.
    test::writeFile(games / "empty.bin", {});
    test::writeFile(games / "noise.bin", test::randomBytes(50000, 3));
    test::writeFile(games / "keys.bin", std::vector<std::uint8_t>(16, 1));
    // A cue sheet that names its file in another letter case than the disc holds it.
    test::writeFile(games / "SHEET.BIN", test::makeGameDisc("SLUS00005", "SHEET"));
    test::writeText(games / "sheet.cue", "FILE \"sheet.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");

    const auto out = dir / "out";
    auto run = test::runCli({"batch", games.string(), "-r", "-o", out.string(), "-q", "--json"});
    EXPECT_EQ(run.status, 1) << run.err;
    const auto list = nlohmann::json::parse(run.out);
    std::map<std::string, nlohmann::json> byName;
    for (const auto &game : list)
        byName[std::filesystem::path(game["input"].get<std::string>()).filename().string()] = game;
    // No keys.bin, no disc of the playlist or file of the sheet on its own.
    ASSERT_EQ(byName.size(), 5u) << run.out;
    EXPECT_EQ(byName["sheet.cue"]["result"], "built") << byName["sheet.cue"];
    EXPECT_EQ(byName["Keyed.bin"]["libCrypt"], nlohmann::json::array({"A5C3"}));
    EXPECT_EQ(byName["pair.m3u"]["result"], "built") << byName["pair.m3u"];
    EXPECT_EQ(byName["pair.m3u"]["libCrypt"], nlohmann::json::parse("[null, null]"));
    EXPECT_NE(byName["empty.bin"]["detail"], byName["noise.bin"]["detail"]);
    EXPECT_NE(byName["empty.bin"]["detail"].get<std::string>().find("empty"), std::string::npos);

    // Again, without --force: each failure names the file that is there.
    run = test::runCli({"batch", (games / "Keyed").string(), "-o", out.string(), "-q", "--lang", "en"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("A5C3"), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find("failed: The file exists (--force replaces it): " + utf8Name(out / "SLES01234" / "EBOOT.PBP")),
        std::string::npos)
        << run.out;
}

} // namespace
} // namespace ebf
