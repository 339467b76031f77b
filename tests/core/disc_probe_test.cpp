/*
 * Tests what can be learned from a disc image: the volume title, the game code out of SYSTEM.CNF,
 * and whether the sectors are cooked. The fixture writes a synthetic image to a temporary folder
 * and probes it by path, so each test only varies the layout or damages the bytes. Two further
 * groups feed text straight to the SYSTEM.CNF parsers, without an image. Absent or cut data is
 * expected to give empty optionals, not an error.
 */
#include "disc/disc_probe.h"

#include "iso_maker.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

class DiscProbe : public ::testing::Test {
protected:
    // Each call writes to the same name, so a test may probe several images in turn and each
    // result belongs to the image just given.
    ProbeResult probe(const std::vector<std::uint8_t> &image)
    {
        test::writeFile(m_dir / "game.bin", image);
        return probeDiscImage(m_dir / "game.bin");
    }
    test::TempDir m_dir;
};

TEST_F(DiscProbe, StandardImageGivesTitleAndCode)
{
    test::DiscLayout layout;
    layout.volumeId = "STAR JOURNEY VII";
    const ProbeResult r = probe(test::makeDiscImage(layout));
    EXPECT_EQ(r.title, "STAR JOURNEY VII");
    EXPECT_EQ(r.gameCode, "SLES12345");
    EXPECT_FALSE(r.cookedSectors);
}

TEST_F(DiscProbe, SystemCnfInTheSecondDirectorySectorIsFound)
{
    test::DiscLayout layout;
    layout.cnfInSecondDirectorySector = true;
    EXPECT_EQ(probe(test::makeDiscImage(layout)).gameCode, "SLES12345");
}

TEST_F(DiscProbe, BlankVolumeIdGivesNoTitleButStillACode)
{
    test::DiscLayout layout;
    layout.volumeId = "";
    const ProbeResult r = probe(test::makeDiscImage(layout));
    // A blank identifier has to come back as no title, not as an empty string, and must not stop
    // the search for the code.
    EXPECT_FALSE(r.title.has_value());
    EXPECT_EQ(r.gameCode, "SLES12345");
}

TEST_F(DiscProbe, NoSystemCnfGivesNoCode)
{
    test::DiscLayout layout;
    layout.systemCnf.reset();
    const ProbeResult r = probe(test::makeDiscImage(layout));
    EXPECT_EQ(r.title, "MY GAME");
    EXPECT_FALSE(r.gameCode.has_value());
}

TEST_F(DiscProbe, IdentifierMatchesOnItsFirstTenCharactersOnly)
{
    test::DiscLayout layout;
    // Characters after the tenth are ignored and case does not matter: "system.cnf" matches
    // although "X;1" follows.
    layout.cnfName = "system.cnfX;1";
    EXPECT_EQ(probe(test::makeDiscImage(layout)).gameCode, "SLES12345");
    layout.cnfName = "SYSTEM.CN"; // nine characters never match
    EXPECT_FALSE(probe(test::makeDiscImage(layout)).gameCode.has_value());
}

TEST_F(DiscProbe, CookedSectorImageIsReadAndFlagged)
{
    test::DiscLayout layout;
    layout.cookedSectors = true;
    const ProbeResult r = probe(test::makeDiscImage(layout));
    EXPECT_TRUE(r.cookedSectors);
    EXPECT_EQ(r.title, "MY GAME");
    EXPECT_EQ(r.gameCode, "SLES12345");
}

TEST_F(DiscProbe, TruncatedAndEmptyFilesFindNothing)
{
    const auto image = test::makeDiscImage({});
    // The cuts leave nothing, part of the first sector, 6 bytes of user data in the volume
    // descriptor at sector 16 (30 - 24), and 26 bytes of the root directory at sector 20 (50 -
    // 24).
    for (std::size_t size :
         {std::size_t{0}, std::size_t{100}, std::size_t{16 * 2352 + 30}, std::size_t{20 * 2352 + 50}}) {
        const ProbeResult r =
            probe(std::vector<std::uint8_t>(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(r.gameCode.has_value()) << size;
    }
    // Cut inside the root directory: the title is there, the code is not.
    const ProbeResult cut = probe(std::vector<std::uint8_t>(image.begin(), image.begin() + 20 * 2352 + 50));
    EXPECT_EQ(cut.title, "MY GAME");
    EXPECT_FALSE(cut.systemCnfPastEnd) << "the record itself is lost";
    // Cut before SYSTEM.CNF's sector: the record is there, its bytes are not.
    const ProbeResult beforeCnf = probe(std::vector<std::uint8_t>(image.begin(), image.begin() + 24 * 2352));
    EXPECT_FALSE(beforeCnf.gameCode.has_value());
    EXPECT_TRUE(beforeCnf.systemCnfPastEnd);
    EXPECT_FALSE(probe(image).systemCnfPastEnd);
}

TEST_F(DiscProbe, MissingFileFindsNothing)
{
    const ProbeResult r = probeDiscImage(m_dir / "none.bin");
    EXPECT_FALSE(r.title.has_value());
    EXPECT_FALSE(r.gameCode.has_value());
}

TEST_F(DiscProbe, HugeRecordedLengthsStayBounded)
{
    auto image = test::makeDiscImage({});
    // SYSTEM.CNF claiming 4 GiB: only its first 2,048 bytes are read.
    const std::size_t cnfLength = 20 * 2352 + 24 + 68 + 10;
    // The offset is sector 20, 24 bytes of sync, header and sub-header, 68 bytes for the two
    // 34-byte records of the directory itself and its parent, then 10 to the length field of the
    // third record.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(cnfLength), 4, 0xFF);
    EXPECT_EQ(probe(image).gameCode, "SLES12345");
    // Root directory data length 0xFFFFFFFF: the walk still ends at the file's end.
    const std::size_t rootLength = 16 * 2352 + 24 + 156 + 10;
    // The root record lies 156 bytes into the volume descriptor. The damaged SYSTEM.CNF length is
    // still in place, so both limits are needed here.
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(rootLength), 4, 0xFF);
    EXPECT_EQ(probe(image).gameCode, "SLES12345");
}

struct CnfCase {
    const char *name;
    std::string text;
    std::optional<std::string> code;
};

class SystemCnf : public ::testing::TestWithParam<CnfCase> {};

TEST_P(SystemCnf, CutsTheCodeAroundTheDot)
{
    EXPECT_EQ(gameCodeFromSystemCnf(GetParam().text), GetParam().code);
}

// The code is joined from three pieces: four characters starting eight before the dot, the three
// just before the dot, and up to two after it. "SLES_123.45" gives "SLES", "123" and "45". In
// "AB.CDEFG" both starts are held at 0, giving "AB.C", "AB." and "CD".
INSTANTIATE_TEST_SUITE_P(
    BootLines, SystemCnf,
    ::testing::Values(CnfCase{"standard", "BOOT = cdrom:\\SLES_123.45;1\r\nTCB = 4", "SLES12345"},
                      CnfCase{"lowerCase", "cdrom:\\slus_000.05;1", "SLUS00005"},
                      CnfCase{"cdrom0", "BOOT=cdrom0:\\SCUS_944.76;1", "SCUS94476"},
                      CnfCase{"capitalDrive", "BOOT = CDROM:\\SLPS_012.34;1", "SLPS01234"},
                      // A dot before "cdrom:" is skipped; one in the first eight characters starts at the text.
                      CnfCase{"dotBeforeDrive", "V1.0 BOOT = cdrom:\\SCES_001.23;1", "SCES00123"},
                      CnfCase{"dotNearStart", "AB.CDEFG", "AB.CAB.CD"},
                      CnfCase{"dotNearEnd", "cdrom:\\SLES_123.4", "SLES1234"},
                      CnfCase{"noDot", "BOOT = cdrom:\\SLES_12345", std::nullopt}, CnfCase{"empty", "", std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SystemCnf, BootFileIsTheValueOfTheBootLine)
{
    // The key matches in any case, and blanks or tabs around the key and the value are dropped.
    // BOOT2 is a different key, and a bare path without a key gives nothing, although the code
    // parser above accepts one.
    EXPECT_EQ(bootFileFromSystemCnf("TCB = 4\r\n  boot\t=  cdrom:\\PSX.EXE;1 \r\nEVENT = 10"), "cdrom:\\PSX.EXE;1");
    EXPECT_EQ(bootFileFromSystemCnf("BOOT2 = cdrom0:\\X.ELF\nBOOT=cdrom:\\SLUS_000.01;1"), "cdrom:\\SLUS_000.01;1");
    EXPECT_EQ(bootFileFromSystemCnf("cdrom:\\SLES_123.45;1"), std::nullopt);
    EXPECT_EQ(bootFileFromSystemCnf(""), std::nullopt);
}

} // namespace
} // namespace ebf
