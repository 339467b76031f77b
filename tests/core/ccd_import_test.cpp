#include "disc/ccd_import.h"

#include "temp_dir.h"
#include "test_discs.h"

#include "error_wording.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

// An empty value means the text must be refused as a whole, not read as zero or cut at the first
// bad character.
struct IntCase {
    const char *text;
    std::optional<std::int32_t> value;
};

class IniInteger : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInteger, ParsesDecimalAndHexOrNothing)
{
    EXPECT_EQ(parseIniInteger(GetParam().text), GetParam().value) << GetParam().text;
}

// "0xa0" is 10 * 16 = 160, and the same digits without the prefix are refused. Blanks around a
// number are dropped, blanks inside it are not. Both ends of the 32-bit range must parse, while
// 2147483648, one above the top, gives nothing rather than wrapping to a negative number.
INSTANTIATE_TEST_SUITE_P(Values, IniInteger,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"42", 42}, IntCase{" 7 ", 7}, IntCase{"-1", -1},
                                           IntCase{"+5", 5}, IntCase{"0xa0", 160}, IntCase{"0XA0", 160},
                                           IntCase{"-0x10", -16}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                                           IntCase{"2147483648", std::nullopt},
                                           IntCase{"99999999999999999999", std::nullopt}, IntCase{"", std::nullopt},
                                           IntCase{"0x", std::nullopt}, IntCase{"12a", std::nullopt},
                                           IntCase{"a0", std::nullopt}, IntCase{"--1", std::nullopt},
                                           IntCase{"1 2", std::nullopt}));

TEST(IniFile, SectionsKeysCommentsAndCase)
{
    // The text mixes CRLF and LF line ends on purpose: a carriage return left on a line would
    // spoil the section name "Disc" or the number 3.
    const IniFile ini = IniFile::parse("; comment\r\n[Disc]\r\nTocEntries = 3\r\n\r\n[Entry 0]\nPoint=0xa0\n"
                                       "Point=5\n# other comment\nbroken line\n[entry 1]\nPMIN=4\n");
    EXPECT_EQ(ini.intValue("Disc", "TocEntries", 0), 3);
    EXPECT_EQ(ini.intValue("DISC", "tocentries", 0), 3);
    EXPECT_EQ(ini.intValue("Entry 0", "Point", 0), 0xA0); // the first of repeated keys
    EXPECT_EQ(ini.intValue("Entry 1", "PMin", 0), 4);
    // The default is -7 here because no entry in the text holds it, so the result can only come
    // from the fallback for a missing section.
    EXPECT_EQ(ini.intValue("Entry 2", "PMin", -7), -7);
    EXPECT_FALSE(ini.hasSection("Entry 2"));
    // A line without an equals sign makes no key, not even one with an empty value, and parsing
    // goes on to the sections after it.
    EXPECT_FALSE(ini.value("Disc", "broken line").has_value());
}

// Serves as both the input and the expected result of the layout test. The 150 sectors on each
// audio track are two seconds at 75 sectors a second.
std::vector<DiscTrack> dataAndTwoAudio()
{
    return {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 20150, 150},
            DiscTrack{3, TrackType::Audio, 30300, 150}};
}

TEST(CcdLayout, ReadsTracksPregapsAndLeadOutAsCloneCdWritesThem)
{
    // The control file is generated from the same track list the result is compared with, so this
    // is a round trip through text.
    auto layout = ccdLayout(IniFile::parse(test::cloneCdText(dataAndTwoAudio(), 40000)));
    ASSERT_TRUE(layout.ok()) << layout.error();
    EXPECT_EQ(layout.value().tracks, dataAndTwoAudio());
    EXPECT_EQ(layout.value().leadOut, 40000u);
}

// One control file that must be accepted, with the tracks expected in ascending order whatever the
// order of its entries.
struct LayoutCase {
    const char *name;
    std::string ccd;
    std::vector<DiscTrack> tracks;
};

class CcdTracks : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CcdTracks, AreReadFromTheEntries)
{
    auto layout = ccdLayout(IniFile::parse(GetParam().ccd));
    ASSERT_TRUE(layout.ok()) << layout.error();
    EXPECT_EQ(layout.value().tracks, GetParam().tracks);
}

// Ends inside the [Disc] section, so the keys a row appends first, such as TocEntries, belong to
// [Disc] until the row opens a section of its own.
constexpr const char *HEAD = "[CloneCD]\nVersion=3\n[Disc]\n";

// In the first row track 2 starts at 1:02:03, which is (60 + 2) * 75 + 3 = 4653 frames, less 150
// gives sector 4503. In the second, Control 0x06 has the bit of value 4 set and makes a data
// track, while 0x02 lacks it and makes audio. An entry without Control counts as audio.
INSTANTIATE_TEST_SUITE_P(
    Files, CcdTracks,
    ::testing::Values(
        // Without PLBA the time counts, less the two seconds before sector 0.
        LayoutCase{"timesWithoutLba",
                   std::string(HEAD) + "TocEntries=2\n[Entry 0]\nPoint=1\nControl=4\nPMin=0\nPSec=2\nPFrame=0\n"
                                       "[Entry 1]\nPoint=2\nPMin=1\nPSec=2\nPFrame=3\n",
                   {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 4503, 0}}},
        // Only the data bit of Control decides; A0/A1 and session points are no tracks.
        LayoutCase{"controlBitsAndOtherPoints",
                   std::string(HEAD) +
                       "TocEntries=4\n[Entry 0]\nPoint=0xa0\nPMin=1\n[Entry 1]\nPoint=0xb0\nPLBA=9\n"
                       "[Entry 2]\nPoint=0x01\nControl=0x06\nPLBA=0\n[Entry 3]\nPoint=2\nControl=0x02\nPLBA=77\n",
                   {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 77, 0}}},
        // Entries in any order; names in any case.
        LayoutCase{
            "unorderedEntries",
            "[clonecd]\n[DISC]\ntocentries=2\n[entry 0]\npoint=2\nplba=500\n[ENTRY 1]\nPOINT=1\nCONTROL=4\nPLBA=0\n",
            {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 500, 0}}}),
    [](const auto &row) { return std::string(row.param.name); });

struct BadCase {
    const char *name;
    std::string ccd;
    const char *why; ///< part of the message
};

class CcdRefusal : public ::testing::TestWithParam<BadCase> {};

TEST_P(CcdRefusal, SaysWhatIsWrong)
{
    auto layout = ccdLayout(IniFile::parse(GetParam().ccd));
    ASSERT_FALSE(layout.ok());
    EXPECT_EQ(layout.error().code, ErrorCode::BadControlFile);
    const std::string said = errorWords(layout.error(), Language::English);
    EXPECT_NE(said.find(GetParam().why), std::string::npos) << said;
}

// Rows run from the whole file to single entries. Two tracks starting at the same sector already
// count as out of order, since each start must lie above the one before. With points 1 and 3 the
// message names the gap, track 2, and not the entry that revealed it.
INSTANTIATE_TEST_SUITE_P(
    Files, CcdRefusal,
    ::testing::Values(
        BadCase{"noCloneCdSection", "[Disc]\nTocEntries=1\n[Entry 0]\nPoint=1\nPLBA=0\n", "[CloneCD]"},
        BadCase{"randomText", "\x13\x88garbage\xff\n=\n[", "[CloneCD]"},
        BadCase{"noCount", std::string(HEAD) + "Sessions=1\n", "no TocEntries"},
        BadCase{"countNotANumber", std::string(HEAD) + "TocEntries=three\n", "no TocEntries"},
        BadCase{"negativeCount", std::string(HEAD) + "TocEntries=-1\n", "TocEntries=-1"},
        BadCase{"zeroCount", std::string(HEAD) + "TocEntries=0\n", "TocEntries=0"},
        BadCase{"countAboveTheArea", std::string(HEAD) + "TocEntries=103\n", "TocEntries=103"},
        BadCase{"absurdCount", std::string(HEAD) + "TocEntries=2147483647\n", "TocEntries=2147483647"},
        BadCase{"missingEntry", std::string(HEAD) + "TocEntries=2\n[Entry 0]\nPoint=1\nPLBA=0\n", "no [Entry 1]"},
        BadCase{"noTrack", std::string(HEAD) + "TocEntries=1\n[Entry 0]\nPoint=0xa0\n", "no track"},
        BadCase{"trackWithoutTime", std::string(HEAD) + "TocEntries=1\n[Entry 0]\nPoint=1\n", "no valid time"},
        BadCase{"negativeStart", std::string(HEAD) + "TocEntries=1\n[Entry 0]\nPoint=1\nPLBA=-5\n", "no valid time"},
        BadCase{"trackTwice",
                std::string(HEAD) + "TocEntries=2\n[Entry 0]\nPoint=1\nPLBA=0\n[Entry 1]\nPoint=1\nPLBA=9\n",
                "listed twice"},
        BadCase{"trackMissing",
                std::string(HEAD) + "TocEntries=2\n[Entry 0]\nPoint=1\nPLBA=0\n[Entry 1]\nPoint=3\nPLBA=9\n",
                "track 2 is missing"},
        BadCase{"tracksOutOfOrder",
                std::string(HEAD) + "TocEntries=2\n[Entry 0]\nPoint=1\nPLBA=0\n[Entry 1]\nPoint=2\nPLBA=0\n",
                "not after track 1"},
        BadCase{"firstTrackLate", std::string(HEAD) + "TocEntries=1\n[Entry 0]\nPoint=1\nPLBA=16\n", "track 1 starts"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CcdFile, LargerThanAControlFileIsRefusedUnread)
{
    test::TempDir dir;
    std::string text = test::cloneCdText({DiscTrack{}}, 100);
    text.resize(MAX_CCD_SIZE + 1, '\n');
    test::writeFile(dir / "big.ccd", std::vector<std::uint8_t>(text.begin(), text.end()));
    auto layout = readCcdFile(dir / "big.ccd");
    ASSERT_FALSE(layout.ok());
    EXPECT_EQ(layout.error().code, ErrorCode::BadControlFile);
    EXPECT_NE(errorWords(layout.error(), Language::English).find("1 MiB"), std::string::npos);
}

TEST(CcdPath, LastThreeCharactersBecomeCcd)
{
    test::TempDir dir;
    // Empty files are enough, as the search goes by name and does not read them.
    test::writeFile(dir / "GAME.ccd", {});
    test::writeFile(dir / "x.iccd", {});
    test::writeFile(dir / "UPPER.CCD", {});
    EXPECT_EQ(findCcdFor(dir / "GAME.BIN"), dir / "GAME.ccd");
    // The last three characters are replaced, not the extension: "x.img2" loses "mg2" and "x.i"
    // plus "ccd" gives "x.iccd".
    EXPECT_EQ(findCcdFor(dir / "x.img2"), dir / "x.iccd");
    EXPECT_EQ(findCcdFor(dir / "UPPER.IMG"), dir / "UPPER.CCD");
    EXPECT_FALSE(findCcdFor(dir / "OTHER.BIN").has_value());
}

} // namespace
} // namespace ebf
