#include "disc/ccd_import.h"
#include "eboot/build_eboot.h"

#include "package_reader.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

struct IntCase {
    const char *text;
    std::optional<std::int32_t> value;
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, ParsesDecimalAndHexOrNothing)
{
    EXPECT_EQ(parseIniInteger(GetParam().text), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, IniInteger,
    ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{" 7 ", 7}, IntCase{"-1", -1}, IntCase{"+5", 5},
                      IntCase{"0xa0", 160}, IntCase{"0XA0", 160}, IntCase{"-0x10", -16},
                      IntCase{"2147483647", 2147483647}, IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                      IntCase{"2147483648", std::nullopt}, IntCase{"99999999999999999999", std::nullopt},
                      IntCase{"", std::nullopt}, IntCase{"0x", std::nullopt}, IntCase{"12a", std::nullopt},
                      IntCase{"a0", std::nullopt}, IntCase{"--1", std::nullopt}, IntCase{"1 2", std::nullopt}));

TEST(IniFile, SectionsKeysCommentsAndCase)
{
    const IniFile ini = IniFile::parse("; comment\r\n[Disc]\r\nTocEntries = 3\r\n\r\n[Entry 0]\nPoint=0xa0\n"
                                       "Point=5\n# other comment\nbroken line\n[entry 1]\nPMIN=4\n");
    EXPECT_EQ(ini.intValue("Disc", "TocEntries", 0), 3);
    EXPECT_EQ(ini.intValue("DISC", "tocentries", 0), 3);
    EXPECT_EQ(ini.intValue("Entry 0", "Point", 0), 0xA0); // the first of repeated keys
    EXPECT_EQ(ini.intValue("Entry 1", "PMin", 0), 4);
    EXPECT_EQ(ini.intValue("Entry 2", "PMin", -7), -7);
    EXPECT_FALSE(ini.hasSection("Entry 2"));
    EXPECT_FALSE(ini.value("Disc", "broken line").has_value());
}

struct TocCase {
    const char *name;
    std::string ccd;
    std::vector<std::array<std::uint8_t, 10>> expected;
};

class CcdToc : public ::testing::TestWithParam<TocCase> {};

TEST_P(CcdToc, BuildsTheEntries)
{
    auto toc = tocFromCcd(IniFile::parse(GetParam().ccd));
    ASSERT_TRUE(toc.ok()) << toc.error().message;
    std::vector<std::array<std::uint8_t, 10>> bytes;
    for (const TocEntry &e : toc.value())
        bytes.push_back(e.toBytes());
    EXPECT_EQ(bytes, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CcdToc,
    ::testing::Values(
        TocCase{"noDiscSection", "[Entry 0]\nPoint=1\n", {}},
        TocCase{"zeroEntries", "[Disc]\nTocEntries=0\n[Entry 0]\nPoint=1\n", {}},
        TocCase{"notANumber", "[Disc]\nTocEntries=three\n", {}},
        // A missing section gives the defaults: ADR 1, everything else 0.
        TocCase{"missingEntry", "[Disc]\nTocEntries=2\n[Entry 0]\nADR=1\nPoint=1\n", {{1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        // Only the low nibbles of ADR and Control count.
        TocCase{"nibbles", "[Disc]\nTocEntries=1\n[Entry 0]\nADR=0x11\nControl=0x14\nPoint=0xa2\n", {{0x41, 0, 0xA2, 0, 0, 0, 0, 0, 0, 0}}},
        TocCase{"decimalPointA0", "[Disc]\nTocEntries=1\n[Entry 0]\nPoint=160\nPMin=1\nPSec=32\n", {{1, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0}}},
        // Minutes, seconds, frames and track points in BCD.
        TocCase{"bcd", "[Disc]\nTocEntries=1\n[Entry 0]\nPoint=12\nAMin=59\nASec=32\nAFrame=74\nPMin=72\nPSec=10\nPFrame=3\n",
                {{1, 0, 0x12, 0x59, 0x32, 0x74, 0, 0x72, 0x10, 0x03}}},
        // Values outside 0-99 keep their low eight bits; TrackNo and Zero are never BCD.
        TocCase{"outOfRange", "[Disc]\nTocEntries=1\n[Entry 0]\nTrackNo=300\nPoint=100\nAMin=-1\nZero=12\nPMin=256\nPFrame=0x1FF\n",
                {{1, 0x2C, 100, 0xFF, 0, 0, 12, 0x00, 0, 0xFF}}},
        TocCase{"hexMinutes", "[Disc]\nTocEntries=1\n[Entry 0]\nPMin=0x20\n", {{1, 0, 0, 0, 0, 0, 0, 0x32, 0, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CcdToc, NegativeCountIsAClearError)
{
    auto toc = tocFromCcd(IniFile::parse("[Disc]\nTocEntries=-1\n"));
    ASSERT_FALSE(toc.ok());
    EXPECT_EQ(toc.error().code, ErrorCode::BadControlFile);
}

TEST(CcdToc, CountAboveTheAreaIsRefusedWithoutAllocating)
{
    for (const char *count : {"103", "2147483647"}) {
        auto toc = tocFromCcd(IniFile::parse(std::string("[Disc]\nTocEntries=") + count + "\n"));
        ASSERT_FALSE(toc.ok());
        EXPECT_EQ(toc.error().code, ErrorCode::TooManyTocEntries);
    }
}

TEST(CcdPath, LastThreeCharactersBecomeCcd)
{
    test::TempDir dir;
    test::writeFile(dir / "GAME.ccd", {});
    test::writeFile(dir / "x.iccd", {});
    test::writeFile(dir / "UPPER.CCD", {});
    EXPECT_EQ(findCcdFor(dir / "GAME.BIN"), dir / "GAME.ccd");
    EXPECT_EQ(findCcdFor(dir / "x.img2"), dir / "x.iccd");
    EXPECT_EQ(findCcdFor(dir / "UPPER.IMG"), dir / "UPPER.CCD");
    EXPECT_FALSE(findCcdFor(dir / "OTHER.BIN").has_value());
}

TEST(CcdImport, BuiltPackageCarriesTheBcdTocAndNothingElseChanges)
{
    test::TempDir dir;
    test::writeFile(dir / "game.bin", std::vector<std::uint8_t>(5000, 3));
    const std::string ccd = "[CloneCD]\nVersion=3\n[Disc]\nTocEntries=5\nSessions=1\n"
                            "[Entry 0]\nSession=1\nPoint=0xa0\nADR=0x01\nControl=0x04\nTrackNo=0\nAMin=0\nASec=0\nAFrame=0\nALBA=-150\nZero=0\nPMin=1\nPSec=32\nPFrame=0\nPLBA=4350\n"
                            "[Entry 1]\nSession=1\nPoint=0xa1\nADR=0x01\nControl=0x00\nTrackNo=0\nPMin=2\nPSec=0\nPFrame=0\n"
                            "[Entry 2]\nSession=1\nPoint=0xa2\nADR=0x01\nControl=0x00\nTrackNo=0\nPMin=72\nPSec=32\nPFrame=45\n"
                            "[Entry 3]\nSession=1\nPoint=0x01\nADR=0x01\nControl=0x04\nTrackNo=0\nPMin=0\nPSec=2\nPFrame=0\n"
                            "[Entry 4]\nSession=1\nPoint=0x02\nADR=0x01\nControl=0x00\nTrackNo=0\nPMin=65\nPSec=13\nPFrame=66\n";
    const std::vector<std::uint8_t> ccdBytes(ccd.begin(), ccd.end());
    test::writeFile(dir / "game.ccd", ccdBytes);
    auto toc = importCcdToc(*findCcdFor(dir / "game.bin"));
    ASSERT_TRUE(toc.ok());

    BuildRequest r;
    r.source = dir / "game.bin";
    r.outputBase = dir.path();
    r.title = "T";
    r.gameCode = "SLES12345";
    r.toc = toc.value();
    NullProgress progress;
    ASSERT_TRUE(buildEboot(r, progress).ok());
    const auto p = test::parsePackage(test::readFile(dir / "SLES12345" / "EBOOT.PBP"));
    const std::vector<std::uint8_t> expected{
        0x41, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0x00, // first track 1, disc type 0x20 kept
        0x01, 0, 0xA1, 0, 0, 0, 0, 0x02, 0x00, 0x00, // last track 2
        0x01, 0, 0xA2, 0, 0, 0, 0, 0x72, 0x32, 0x45, // lead-out at 72:32:45
        0x41, 0, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0x00, // track 1 at 00:02:00
        0x01, 0, 0x02, 0, 0, 0, 0, 0x65, 0x13, 0x66, // track 2 at 65:13:66
    };
    EXPECT_EQ(std::vector<std::uint8_t>(p.psisoHeader.begin() + 0x800, p.psisoHeader.begin() + 0x800 + 50), expected);
    EXPECT_TRUE(std::all_of(p.psisoHeader.begin() + 0x800 + 50, p.psisoHeader.begin() + 0xBFE,
                            [](std::uint8_t b) { return b == 0; }));
}

} // namespace
} // namespace ebf
