/*
 * Builds packages of one or more discs from playlists and from several images on the command line,
 * then checks them with info and extract. The CliMultiDisc fixture writes two discs of different
 * kinds and keeps their bytes in memory, so a test can compare what comes out of a package with
 * what went in. CliPlaylistRefusal reuses those discs and adds playlists that must be rejected
 * before an output folder appears.
 */
#include "cli_runner.h"

#include "cue_sets.h"
#include "disc_images.h"
#include "iso_maker.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace ebf {
namespace {

using test::wholeSectors;

/// A game of two discs kept as a playlist: a raw image and a cue sheet.
class CliMultiDisc : public ::testing::Test {
protected:
    // Disc one's boot line gives the code SLUS01111: the underscore and the dot of SLUS_011.11
    // drop out. That code later names the output folder.
    void SetUp() override
    {
        test::DiscLayout one;
        one.volumeId = "LONG QUEST";
        one.systemCnf = "BOOT = cdrom:\\SLUS_011.11;1\r\n";
        one.sectors = 60;
        m_one = test::makeDiscImage(one);
        // Creating "two" also creates "discs", which the writes below need to exist.
        std::filesystem::create_directories(m_dir / "discs" / "two");
        test::writeFile(m_dir / "discs" / "Disc 1.bin", m_one);
        m_two = test::oneFileWithAudioSet(m_dir / "discs" / "two"); // boots SLUS_012.34
        // The playlist mixes what the reader has to cope with: a comment, a blank line, CRLF
        // endings, and an entry with spaces on both sides. Its entries are relative to the
        // playlist's own folder.
        test::writeText(m_dir / "discs" / "Long Quest.m3u", "# two discs\r\nDisc 1.bin\r\n\r\n  two/game.cue  \r\n");
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }

    test::TempDir m_dir;
    std::vector<std::uint8_t> m_one;
    test::CueSet m_two;
};

TEST_F(CliMultiDisc, PlaylistBuildsOnePackageThatInfoListsAndExtractSplits)
{
    const auto build = test::runCli({"build", path("discs/Long Quest.m3u"), "-o", path("out")});
    ASSERT_EQ(build.status, 0) << build.err;
    const auto package = path("out/SLUS01111/EBOOT.PBP");

    const auto info = test::runCli({"info", "--json", package});
    ASSERT_EQ(info.status, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    // Neither -t nor -c was given, so the title is the first disc's volume ID and the package
    // takes that disc's code.
    EXPECT_EQ(j["title"], "LONG QUEST");
    ASSERT_EQ(j["discs"].size(), 2u);
    EXPECT_EQ(j["discs"][0]["gameCode"], "SLUS01111");
    EXPECT_EQ(j["discs"][1]["gameCode"], "SLUS01234");
    EXPECT_EQ(j["discs"][1]["tracks"], 3);

    // Without --disc every disc is written, and " (Disc N)" goes in before the extension: game.bin
    // becomes "game (Disc 1).bin" and "game (Disc 2).bin".
    const auto all = test::runCli({"extract", package, "-o", path("back/game.bin"), "--assets-dir", path("back")});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(test::readFile(m_dir / "back" / "game (Disc 1).bin"), wholeSectors(m_one));
    EXPECT_EQ(test::readFile(m_dir / "back" / "game (Disc 2).bin"), wholeSectors(m_two.disc));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "back" / "pic1.png"));

    const auto second =
        test::runCli({"extract", package, "-o", path("second.bin"), "--disc", "2", "--assets-dir", path("a2")});
    ASSERT_EQ(second.status, 0) << second.err;
    // With one disc chosen, the file keeps exactly the name given to -o.
    EXPECT_EQ(test::readFile(m_dir / "second.bin"), wholeSectors(m_two.disc));
    // Disc numbers start at 1, so 3 is out of range for two discs and counts as a usage error.
    EXPECT_EQ(test::runCli({"extract", package, "-o", path("x.bin"), "--disc", "3"}).status, 2);
}

TEST_F(CliMultiDisc, SeveralImagesOnTheCommandLineAndOneDiscAsToday)
{
    const auto build = test::runCli(
        {"build", path("discs/Disc 1.bin"), (m_two.cue).string(), "-o", path("out"), "-c", "SLUS09999", "-t", "Mine"});
    ASSERT_EQ(build.status, 0) << build.err;
    const auto info = test::runCli({"info", "--json", path("out/SLUS09999/EBOOT.PBP")});
    const auto j = nlohmann::json::parse(info.out);
    ASSERT_EQ(j["discs"].size(), 2u);
    // The -c code replaces the first disc's code and names the folder; the second disc keeps the
    // code it boots with.
    EXPECT_EQ(j["discs"][0]["gameCode"], "SLUS09999");
    EXPECT_EQ(j["discs"][1]["gameCode"], "SLUS01234");

    // A playlist of one disc gives the single-disc package, byte for byte.
    test::writeText(m_dir / "discs" / "one.m3u", "Disc 1.bin\n");
    // Both builds produce SLUS01111, so they need separate output folders. The comparison fails if
    // a build stores anything that differs between the two runs, such as the path of its input.
    ASSERT_EQ(test::runCli({"build", path("discs/one.m3u"), "-o", path("m3u")}).status, 0);
    ASSERT_EQ(test::runCli({"build", path("discs/Disc 1.bin"), "-o", path("plain")}).status, 0);
    EXPECT_EQ(test::readFile(m_dir / "m3u" / "SLUS01111" / "EBOOT.PBP"),
              test::readFile(m_dir / "plain" / "SLUS01111" / "EBOOT.PBP"));
}

TEST_F(CliMultiDisc, CueExtractionWritesASetPerDisc)
{
    ASSERT_EQ(test::runCli({"build", path("discs/Long Quest.m3u"), "-o", path("out")}).status, 0);
    const auto package = path("out/SLUS01111/EBOOT.PBP");
    // The name given to -o is only a stem here: the disc number is added to it, and for the .bin
    // files the track number after that.
    const auto run = test::runCli(
        {"extract", package, "--cue", "--split", "-o", path("sets/Long Quest.cue"), "--assets-dir", path("sets")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "镜像文件解压完毕!\n");
    // The first disc is a single data track, so its only track file equals the whole image.
    EXPECT_EQ(test::readFile(m_dir / "sets" / "Long Quest (Disc 1) (Track 01).bin"), m_one);
    const auto sheet = test::readFile(m_dir / "sets" / "Long Quest (Disc 2).cue");
    // The sheet must refer to its tracks by the names they were written under, disc number
    // included, or it could not be opened from that folder.
    EXPECT_NE(std::string(sheet.begin(), sheet.end()).find("FILE \"Long Quest (Disc 2) (Track 03).bin\" BINARY"),
              std::string::npos);
    // The same again is refused without --force; nothing of the set changes.
    const auto again = test::runCli(
        {"extract", package, "--cue", "-o", path("sets/Long Quest.cue"), "--disc", "1", "--assets-dir", path("sets")});
    EXPECT_EQ(again.status, 1);

    // One file per disc, without the padding of the last block.
    const auto whole = test::runCli(
        {"extract", package, "--cue", "--disc", "2", "-o", path("one/two.cue"), "--assets-dir", path("one")});
    ASSERT_EQ(whole.status, 0) << whole.err;
    // Without --split all three tracks share one file, named after the sheet. It is compared with
    // the disc itself, not with the wholeSectors form used for plain extraction.
    EXPECT_EQ(test::readFile(m_dir / "one" / "two.bin"), m_two.disc);
}

// The text is written as it stands to bad.m3u beside the discs, so its entries resolve just as in
// a playlist that works.
struct BadPlaylist {
    const char *name;
    std::string text;
    const char *errContains;
};

class CliPlaylistRefusal : public CliMultiDisc, public ::testing::WithParamInterface<BadPlaylist> {};

TEST_P(CliPlaylistRefusal, ClearErrorAndNothingWritten)
{
    test::writeText(m_dir / "discs" / "bad.m3u", GetParam().text);
    // Written for every row, so that the row listing other.m3u is refused for being a playlist and
    // not for being absent.
    test::writeText(m_dir / "discs" / "other.m3u", "Disc 1.bin\n");
    const auto run = test::runCli({"build", path("discs/bad.m3u"), "-o", path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
    // Even the output folder must be missing, so the whole list has to be checked before the build
    // creates anything.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out"));
}

// The order of the checks shows in the rows. Six entries of the same disc must give the count
// message, so the limit of 5 is tested before duplicates are. "./Disc 1.bin" counts as a repeat of
// "Disc 1.bin", so files are compared, not spellings. A missing disc is reported with its line,
// here 2.
INSTANTIATE_TEST_SUITE_P(
    Playlists, CliPlaylistRefusal,
    ::testing::Values(
        BadPlaylist{"missingDisc", "Disc 1.bin\nDisc 2.bin\n", "bad.m3u, 第 2 行: "},
        BadPlaylist{"itself", "Disc 1.bin\nbad.m3u\n", "播放列表不能列出播放列表"},
        BadPlaylist{"anotherPlaylist", "other.m3u\n", "播放列表不能列出播放列表"},
        BadPlaylist{"onlyComments", "# nothing\n\n", "它没有列出任何光盘"},
        BadPlaylist{"sixDiscs", "Disc 1.bin\nDisc 1.bin\nDisc 1.bin\nDisc 1.bin\nDisc 1.bin\nDisc 1.bin\n",
                    "6 张光盘; 一个 EBOOT.PBP 最多包含 5 张!"},
        BadPlaylist{"sameDiscTwice", "Disc 1.bin\n./Disc 1.bin\n", "第 2 张光盘与前面的某张光盘是同一个文件"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
