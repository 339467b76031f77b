#include "cli_runner.h"
#include "common/file_names.h"

#include "compressed_images.h"
#include "cue_sets.h"
#include "iso_maker.h"
#include "package_reader.h"
#include "temp_dir.h"
#include "test_discs.h"
#include "test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace ebf {
namespace {

class CliDetect : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::DiscLayout layout;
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
        return test::parsePackage(test::readFile(m_dir / "out" / pathFromUtf8(code) / "EBOOT.PBP"));
    }
    test::TempDir m_dir;
};

TEST_F(CliDetect, BuildTakesTitleAndCodeFromTheDisc)
{
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = package("SLES12345");
    EXPECT_EQ(p.sfoTitle, "IRON TIDE");
    // The tag carries the same code with an underscore before and after its four letters:
    // SLES12345 becomes _SLES_12345.
    EXPECT_EQ(p.discTag, "_SLES_12345");
}

// Each option replaces its own value alone: with -t the code still comes from the disc, with -c
// the title does. --no-auto drops both and leaves the defaults. The three codes differ, so no
// build meets the package of an earlier one.
TEST_F(CliDetect, OptionsAndNoAutoWinOverDetection)
{
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "-t", "Mine"}).status, 0);
    EXPECT_EQ(package("SLES12345").sfoTitle, "Mine");
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLUS00001"}).status, 0);
    EXPECT_EQ(package("SLUS00001").sfoTitle, "IRON TIDE");
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "--no-auto"}).status, 0);
    EXPECT_EQ(package("SCUS94476").sfoTitle, "Playstation Game");
}

// The boot line is the part after "BOOT = ". The package code is checked twice, as the output
// folder's name and as the disc ID in the SFO.
struct DiscCodeCase {
    const char *bootLine;
    const char *packageCode;
    const char *warning; ///< "" when the disc's code is taken
};

class CliDiscCode : public ::testing::TestWithParam<DiscCodeCase> {
protected:
    test::TempDir m_dir;
};

TEST_P(CliDiscCode, ValidCodeIsTakenOtherwiseTheDefaultStandsWithAWarning)
{
    test::DiscLayout layout;
    layout.systemCnf = std::string("BOOT = ") + GetParam().bootLine + "\r\nTCB = 4\r\n";
    test::writeFile(m_dir / "game.bin", test::makeDiscImage(layout));
    const auto run = test::runCli({"build", (m_dir / "game.bin").string(), "-o", (m_dir / "out").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = test::parsePackage(test::readFile(m_dir / "out" / GetParam().packageCode / "EBOOT.PBP"));
    EXPECT_EQ(p.sfoDiscId, GetParam().packageCode);
    const std::string warning = GetParam().warning;
    // The whole of stderr is compared, so an accepted code must leave nothing but the closing
    // hint. Otherwise the warning comes first, then the advice to use -c on the same line, then
    // the hint.
    EXPECT_EQ(run.err, (warning.empty() ? "" : warning + " 请用 -c 指定正确的游戏代码。\n") + test::NO_BASE_HINT);
}

// A valid name loses its underscore, dot and version: SCAJ_200.01;1 gives SCAJ20001. PSX.EXE does
// not have the shape of a code at all, while ABCD_123.45 has the shape but not an accepted prefix,
// so shape alone must not be enough.
INSTANTIATE_TEST_SUITE_P(
    BootLines, CliDiscCode,
    ::testing::Values(
        DiscCodeCase{"cdrom:\\SCAJ_200.01;1", "SCAJ20001", ""}, DiscCodeCase{"cdrom:\\SLKA_250.06;1", "SLKA25006", ""},
        DiscCodeCase{"cdrom:\\PBPX_950.01;1", "PBPX95001", ""},
        DiscCodeCase{"cdrom:\\PSX.EXE;1", "SCUS94476",
                     "警告: 光盘启动的文件 \"cdrom:\\PSX.EXE;1\" 不含有效的游戏代码, 使用默认代码 SCUS94476。"},
        DiscCodeCase{"cdrom:\\ABCD_123.45;1", "SCUS94476",
                     "警告: 光盘启动的文件 \"cdrom:\\ABCD_123.45;1\" 不含有效的游戏代码, 使用默认代码 SCUS94476。"}));

TEST_F(CliDetect, CueSheetBuildsWithItsTracksAndATrackFileIsRefused)
{
    const test::CueSet set = test::filePerTrackSet(m_dir.path());
    const auto probe = test::runCli({"probe", "--json", set.cue.string()});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const auto j = nlohmann::json::parse(probe.out);
    EXPECT_EQ(j["cue"], set.cue.string());
    EXPECT_EQ(j["gameCode"], "SLUS01234");
    ASSERT_EQ(j["tracks"].size(), 3u);
    EXPECT_EQ(j["tracks"][2]["start"], set.tracks[2].start);

    const auto run = test::runCli({"build", set.cue.string(), "-o", path("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto p = package("SLUS01234");
    // The fixture's audio tracks are noise, which deflates at no level.
    std::size_t raw = 0;
    for (const auto &entry : p.index)
        raw += entry.second == 37632u ? 1 : 0;
    ASSERT_GT(raw, 0u);
    EXPECT_EQ(run.err, "警告: 有 " + std::to_string(raw) +
                           " 个块无法压缩, 已不压缩保存: 基于 PCSX 的模拟器无法读取这些块。\n" + test::NO_BASE_HINT);
    EXPECT_EQ(p.sfoTitle, "CUE GAME");
    auto expected = test::storedBlocks(set.disc);
    EXPECT_EQ(p.image, expected);

    // One file of the set alone: refused, naming the cue sheet to use.
    const auto track = test::runCli({"build", path("Game (Europe) (Track 2).bin"), "-o", path("out2")});
    EXPECT_EQ(track.status, 1);
    EXPECT_EQ(track.err, "这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:\n" +
                             set.cue.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out2"));
}

TEST_F(CliDetect, ChdAndEcmBuildAsTheirSourceAndADamagedOneWritesNothing)
{
    // The set gets a subfolder so that its cue sheet does not lie beside the CHD, ECM and plain
    // files made from it.
    std::filesystem::create_directories(m_dir / "set");
    const test::CueSet set = test::oneFileWithAudioSet(m_dir / "set");
    // An empty string from makeChd means success; other text stops the test here and is printed.
    ASSERT_EQ(test::makeChd(set.cue, m_dir / "Game.chd", "cdlz,cdzl"), "");
    test::writeFile(m_dir / "Game.bin.ecm", test::ecmEncode(set.disc));

    const auto probe = test::runCli({"probe", "--json", path("Game.chd")});
    ASSERT_EQ(probe.status, 0) << probe.err;
    const auto j = nlohmann::json::parse(probe.out);
    EXPECT_EQ(j["gameCode"], "SLUS01234");
    ASSERT_EQ(j["tracks"].size(), 3u);
    EXPECT_EQ(j["tracks"][1]["start"], set.tracks[1].start);

    // The CHD keeps the tracks; the ECM file is one image, as the .bin it was.
    test::writeFile(m_dir / "Plain.bin", set.disc);
    // Each compressed input is paired with the uncompressed source it must match: the CHD with the
    // cue sheet, since it knows the tracks, and the ECM file with a plain copy of the same bytes.
    const std::vector<std::pair<std::string, std::string>> pairs{{"Game.chd", set.cue.string()},
                                                                 {"Game.bin.ecm", path("Plain.bin")}};
    // Both builds must give the same file byte for byte. Only the compressed side runs with -j 2,
    // so the comparison also shows that this option does not change the package. The folder names
    // are derived from the input, which keeps the four packages apart.
    for (const auto &[input, source] : pairs) {
        const auto built = test::runCli({"build", path(input), "-o", path(input + ".out"), "-j", "2"});
        ASSERT_EQ(built.status, 0) << input << built.err;
        ASSERT_EQ(test::runCli({"build", source, "-o", path(input + ".source")}).status, 0);
        EXPECT_EQ(test::readFile(m_dir / (input + ".out") / "SLUS01234" / "EBOOT.PBP"),
                  test::readFile(m_dir / (input + ".source") / "SLUS01234" / "EBOOT.PBP"))
            << input;
    }

    // Both in a playlist: one package of two discs.
    test::writeText(m_dir / "Two.m3u", "Game.chd\nGame.bin.ecm\n");
    const auto listed = test::runCli({"build", path("Two.m3u"), "-o", path("two"), "-q"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const auto info = test::runCli({"info", "--json", path("two/SLUS01234/EBOOT.PBP")});
    EXPECT_EQ(nlohmann::json::parse(info.out)["discs"].size(), 2u) << info.out;

    // A flipped byte in the last stored hunk: found while building.
    auto chd = test::readFile(m_dir / "Game.chd");
    // Bytes 40 to 47 of the CHD header hold the file offset of the hunk map, highest byte first.
    // Each round shifts the value up by eight bits and adds a byte: six zeros, 0x12 and 0x34 give
    // 0x1234, or 4660. The stored hunks end where the map starts, so the byte 100 before it, here
    // 4560, belongs to the last one.
    std::uint64_t map = 0;
    for (std::size_t i = 40; i < 48; ++i)
        map = map << 8 | chd[i];
    // Only one bit of hunk data changes. Header and map stay intact, so the file still opens and
    // the damage shows only once that hunk is read.
    chd[map - 100] ^= 0x01;
    test::writeFile(m_dir / "Damaged.chd", chd);
    const auto damaged = test::runCli({"build", path("Damaged.chd"), "-o", path("out2"), "-q"});
    EXPECT_EQ(damaged.status, 1);
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // message begins. The sector number that follows is left open.
    EXPECT_EQ(damaged.err.rfind("CHD 文件无法读取!\n" + path("Damaged.chd") + ", 第 ", 0), 0u) << damaged.err;
    EXPECT_NE(damaged.err.find(" 扇区: 数据块 "), std::string::npos) << damaged.err;
    // This failure comes in the middle of a build, so the check is for the package itself and not
    // for the folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out2" / "SLUS01234" / "EBOOT.PBP"));
}

TEST_F(CliDetect, BadCueSheetNamesItsLineAndWritesNothing)
{
    // The sheet names an existing image, so the track mode on its second line is the only thing to
    // complain about, and the message must give that line number.
    test::writeText(m_dir / "bad.cue", "FILE \"game.bin\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n");
    const auto run = test::runCli({"build", path("bad.cue"), "-o", path("out2")});
    EXPECT_EQ(run.status, 1);
    // Headline and reason in one language, whichever it is.
    EXPECT_EQ(run.err, "CUE 文件有误!\n" + path("bad.cue") +
                           ", 第 2 行: MODE1/2048: 2048 字节扇区只保留了用户数据; PSP 需要 2352 字节的原始扇区\n");
    const auto english = test::runCli({"--lang", "en", "build", path("bad.cue"), "-o", path("out2")});
    EXPECT_EQ(english.err, "The cue sheet is wrong!\n" + path("bad.cue") +
                               ", line 2: MODE1/2048: 2,048-byte sectors keep only the user data; the PSP needs the "
                               "raw 2,352-byte sectors\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out2"));
}

TEST_F(CliDetect, PaddedLastSectorIsAWarningNotARefusal)
{
    auto data = test::dataTrack(40);
    // 40 sectors are 94,080 bytes; taking off 2,000 leaves 92,080. That is 39 whole sectors
    // (91,728 bytes) and 352 bytes of the last one, the numbers the warning must show.
    data.resize(data.size() - 2000);
    test::writeFile(m_dir / "old.bin", data);
    // The file name has no quotes and the lines no indentation, and the sheet must still be
    // accepted.
    test::writeText(m_dir / "old.cue", "FILE old.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n");
    const auto run = test::runCli({"build", path("old.cue"), "-o", path("out")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "警告: 文件大小不是 2352 字节的整数倍, 最后一个扇区已用零补齐 (较早的镜像常有此情况)。\n" +
                           path("old.bin") + ": 92080 字节, 最后一个完整扇区之后还有 352 字节\n" + test::NO_BASE_HINT);
}

TEST_F(CliDetect, CcdBesideTheImageGivesTheTracks)
{
    const std::vector<DiscTrack> tracks{DiscTrack{}, DiscTrack{2, TrackType::Audio, 26, 26}};
    writeText("game.ccd", test::cloneCdText(tracks, 32));
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out")}).status, 0);
    const auto p = package("SLES12345");
    // 32 sectors, and 32 + 150 as the absolute time of the lead-out.
    const std::vector<std::uint8_t> expected{0x01, 0, 0xA2, 0,    0,    0x32, 0, 0x00, 0x02, 0x32,
                                             0x41, 0, 0x01, 0,    0,    0,    0, 0x00, 0x02, 0x00,
                                             0x01, 0, 0x02, 0x00, 0x00, 0x26, 0, 0x00, 0x02, 0x26};
    // The table of contents starts at 0x800 with ten bytes per entry, so 0x814 is the third entry,
    // A2, and the range covers it and both tracks. Times are minute, second and frame with decimal
    // digits in each byte. Track 2 starts at sector 26: 00:00:26 in the disc, and 26 + 150 = 176
    // frames, or 00:02:26, as absolute time. 0x41 marks the data track, 0x01 the audio track.
    EXPECT_EQ(std::vector<std::uint8_t>(p.psisoHeader.begin() + 0x814, p.psisoHeader.begin() + 0x832), expected);

    // game.ccd still lies beside the image, so the single track below shows that --no-ccd ignores
    // it.
    ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "--no-ccd", "--force"}).status, 0);
    // Adding 10 skips the first entry, and byte 7 of the second holds the last track's number.
    EXPECT_EQ(package("SLES12345").psisoHeader[0x800 + 10 + 7], 0x01); // A1: one track

    // This file does not share the image's name, so it counts only through --ccd, where it must
    // win over game.ccd: three tracks, not two.
    writeText("other.ccd",
              test::cloneCdText(
                  {DiscTrack{}, DiscTrack{2, TrackType::Audio, 20, 0}, DiscTrack{3, TrackType::Audio, 30, 0}}, 32));
    ASSERT_EQ(
        test::runCli({"build", path("game.bin"), "-o", path("out"), "--ccd", path("other.ccd"), "--force"}).status, 0);
    EXPECT_EQ(package("SLES12345").psisoHeader[0x800 + 10 + 7], 0x03);
}

TEST_F(CliDetect, CcdLeadOutThatDisagreesIsRefusedAndForcedTheImageCounts)
{
    // The control file of another rip: refused, nothing written.
    writeText("game.ccd", test::cloneCdText({DiscTrack{}}, 40));
    const auto refused = test::runCli({"build", path("game.bin"), "-o", path("out")});
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_NE(refused.err.find("它描述的是另一个镜像"), std::string::npos) << refused.err;
    EXPECT_TRUE(test::listFolder(m_dir / "out").empty());
    // The same input with --force: the mismatch turns from an error into a warning, and the build
    // goes on.
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out"), "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("CCD 文件给出的光盘长度与镜像文件不符"), std::string::npos) << run.err;
    // Adding 20 reaches the third entry, whose byte 9 is the frame of the absolute lead-out time.
    // 32 + 150 frames are 00:02:32, hence 0x32; the CCD file's 40 sectors would have given 0x40.
    EXPECT_EQ(package("SLES12345").psisoHeader[0x800 + 20 + 9], 0x32); // A2: the image's 32 sectors
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The CCD text is taken up to its first zero byte, so a binary sample must not contain one.
struct BadCcd {
    const char *name;
    const char *ccd;
    const char *errContains;
};

// CliDetect already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base.
class CliBadCcd : public CliDetect, public ::testing::WithParamInterface<BadCcd> {};

TEST_P(CliBadCcd, StopsBeforeAnythingIsWritten)
{
    writeText("game.ccd", GetParam().ccd);
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
    EXPECT_TRUE(test::listFolder(m_dir / "out").empty());
}

// The counts lie on both sides of the possible range: -1 is below it, and 103 is one more than 99
// tracks and the points A0, A1 and A2 need. The count of 3 in "noEntry" is plausible, but no entry
// follows it.
INSTANTIATE_TEST_SUITE_P(Files, CliBadCcd,
                         ::testing::Values(BadCcd{"negative", "[CloneCD]\n[Disc]\nTocEntries=-1\n", "TocEntries=-1"},
                                           BadCcd{"tooMany", "[CloneCD]\n[Disc]\nTocEntries=103\n", "TocEntries=103"},
                                           BadCcd{"notCloneCd", "[Disc]\nTocEntries=1\n", "[CloneCD]"},
                                           BadCcd{"noEntry", "[CloneCD]\n[Disc]\nTocEntries=3\n", "没有 [Entry 0]"},
                                           BadCcd{"binary", "\x7f\x45\x4c\x46\x02\x01\x01", "CCD 文件有误"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(CliDetect, CookedSectorImageIsRefusedUnlessForced)
{
    test::DiscLayout layout;
    layout.cookedSectors = true;
    test::writeFile(m_dir / "cooked.iso", test::makeDiscImage(layout));
    const auto refused = test::runCli({"build", path("cooked.iso"), "-o", path("out")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("请使用 .bin 文件及其 .cue"), std::string::npos) << refused.err;
    EXPECT_TRUE(test::listFolder(m_dir / "out").empty());

    const auto forced = test::runCli({"build", path("cooked.iso"), "-o", path("out"), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("2048 字节扇区"), std::string::npos) << forced.err;
    // The layout keeps its own volume name here, so finding it shows that title and code are still
    // read from an image with 2048-byte sectors.
    EXPECT_EQ(package("SLES12345").sfoTitle, "MY GAME");
}

TEST_F(CliDetect, ProbeReportsTitleCodeAndCcd)
{
    writeText("game.ccd", test::cloneCdText({DiscTrack{}, DiscTrack{2, TrackType::Audio, 26, 26}}, 32));
    const auto run = test::runCli({"probe", path("game.bin"), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["title"], "IRON TIDE");
    EXPECT_EQ(j["gameCode"], "SLES12345");
    EXPECT_EQ(j["sectorSize"], 2352);
    EXPECT_EQ(j["sectors"], 32);
    ASSERT_EQ(j["tracks"].size(), 2u);
    EXPECT_EQ(j["tracks"][1]["type"], "audio");
    EXPECT_EQ(j["tracks"][1]["start"], 26);

    // A control file the build refuses, probe refuses with the same words.
    writeText("game.ccd", "[Disc]\nTocEntries=3\n");
    const auto bad = test::runCli({"probe", path("game.bin"), "--json"});
    const auto build = test::runCli({"build", path("game.bin"), "-o", path("out")});
    EXPECT_EQ(bad.status, 1);
    // A script tells the refusal from a crash by the object it reads.
    const auto refusal = nlohmann::json::parse(bad.out);
    EXPECT_EQ(refusal["error"]["kind"], "badControlFile");
    EXPECT_EQ(refusal["error"]["reason"], "ccdNotCloneCd");
    EXPECT_NE(bad.err.find("[CloneCD]"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err, build.err);
    std::filesystem::remove(m_dir / "game.ccd");

    // A typed key is what build would take: probe says so.
    const auto keyed = test::runCli({"probe", path("game.bin"), "--libcrypt-key", "a5c3", "--lang", "en"});
    EXPECT_EQ(keyed.status, 0) << keyed.err;
    EXPECT_NE(keyed.out.find("LibCrypt key A5C3, as given"), std::string::npos) << keyed.out;

    const auto text = test::runCli({"probe", path("game.bin")});
    EXPECT_NE(text.out.find("SLES12345"), std::string::npos);
    EXPECT_EQ(test::runCli({"probe", path("none.bin")}).status, 1);
}

} // namespace
} // namespace ebf

namespace ebf {
namespace {

/// An input and what probe must answer for it: what build answers.
struct ProbeCase {
    const char *name;
    // A function and not a ready path, because the temporary folder exists only once the test
    // runs. It creates the input in that folder and returns what to pass to the program.
    std::function<std::string(const std::filesystem::path &)> make; ///< the input's path
    int status;
    const char *contains; ///< in stdout when status is 0, else in stderr
};

class CliProbeAsBuild : public ::testing::TestWithParam<ProbeCase> {
protected:
    test::TempDir m_dir;
};

TEST_P(CliProbeAsBuild, AnswersWhatBuildWouldWithoutBlocking)
{
    if (std::string_view(GetParam().name) == "fifo" && !test::fifosExist())
        GTEST_SKIP() << "no FIFOs on this system";
    const std::string input = GetParam().make(m_dir.path());
    if (input.starts_with("/dev/") && !std::filesystem::exists(input))
        GTEST_SKIP() << "no " << input << " on this system (Windows devices: WindowsFiles.ADeviceNameIsNoDiscImage)";
    const auto probe = test::runCli({"probe", input});
    EXPECT_EQ(probe.status, GetParam().status) << probe.err;
    EXPECT_NE((probe.status == 0 ? probe.out : probe.err).find(GetParam().contains), std::string::npos)
        << probe.out << probe.err;
    if (probe.status != 0) {
        const auto build = test::runCli({"build", input, "-o", (m_dir / "out").string()});
        EXPECT_EQ(build.status, probe.status);
        EXPECT_EQ(build.err, probe.err);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "out"));
    }
}

std::string writeCueWithPregapInFile(const std::filesystem::path &dir)
{
    // Long enough for the two seconds of pregap; sector 16 then lies in the pregap.
    test::DiscLayout layout;
    // INDEX 01 at 00:02:00 is 2 x 75 = 150 sectors into the file. Counted from there, sector 16 of
    // the track is sector 166 of the file, while the image has its volume descriptor at sector 16.
    // The disc is therefore not recognised, although the file alone would be.
    layout.sectors = 400;
    test::writeFile(dir / "game.bin", test::makeDiscImage(layout));
    test::writeText(dir / "game.cue",
                    "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
    return (dir / "game.cue").string();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CliProbeAsBuild,
    ::testing::Values(ProbeCase{"playlist",
                                [](const std::filesystem::path &d) {
                                    // The two discs differ in code but share a title, and the
                                    // answer must have a line for the second one.
                                    test::writeFile(d / "one.bin", test::makeGameDisc("SLUS00001", "LONG QUEST"));
                                    test::writeFile(d / "two.bin", test::makeGameDisc("SLUS00002", "LONG QUEST"));
                                    test::writeText(d / "game.m3u", "one.bin\ntwo.bin\n");
                                    return (d / "game.m3u").string();
                                },
                                0, "第 2 张光盘: "},
                      ProbeCase{"devZero", [](const std::filesystem::path &) { return std::string("/dev/zero"); }, 1,
                                "这是设备, 不是文件: /dev/zero"},
                      ProbeCase{"fifo",
                                [](const std::filesystem::path &d) {
                                    // EXPECT is used because ASSERT returns without a value, which
                                    // a function that returns a string cannot do.
                                    EXPECT_TRUE(test::makeNonFile(d / "pipe.bin"));
                                    return (d / "pipe.bin").string();
                                },
                                1, "这是管道 (FIFO), 不是文件: "},
                      ProbeCase{"pregapInFile", writeCueWithPregapInFile, 1, "这不是 PS1 光盘镜像!"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
