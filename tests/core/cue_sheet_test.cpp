/*
 * Checks parseCueSheet on text held in memory, so no disc image is opened. One long sheet that
 * mixes many spellings must parse into files, tracks and unknown commands. The refusals are a
 * table: a BadSheet row carries a text and the message it must give, and one parameterised test
 * parses the text, then compares error code and English wording. Most rows start from a shared
 * valid three-line head, so the line number in a message depends on how many lines that head has.
 */
#include "disc/cue_sheet.h"

#include "error_wording.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

TEST(CueSheet, ReadsThePartsADiscNeeds)
{
    // Lower-case keywords, a byte-order mark, CR LF and lone CR line ends,
    // tabs, every kind of name quoting, and the commands a reader skips.
    const std::string text = "\xEF\xBB\xBF"
                             "rem GENRE Game\r\nCATALOG 0000000000000\r\nfile 'game one.bin' binary\r"
                             "  track 01 mode2/2352\r\n\tFLAGS DCP\r\n    index 01 00:00:00\r\n"
                             "FILE \"Tony's Game (Track 2).bin\" MOTOROLA\n"
                             "  TRACK 02 AUDIO\n  TITLE \"x\"\n  PERFORMER \"y\"\n  ISRC ABCDE1234567\n"
                             "    PREGAP 00:01:00\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"
                             "    INDEX 02 00:03:00\n    POSTGAP 00:00:10\n"
                             "FILE bare name with blanks.wav WAVE\n  TRACK 03 MODE1/2352\n    INDEX 01 01:00:74\n"
                             "SONGWRITER z\nCDTEXTFILE \"a.cdt\"\nSPECIAL thing";
    auto parsed = parseCueSheet(text);
    // ASSERT rather than EXPECT, because value() below needs a successful parse; the size checks
    // further down guard the indexing in the same way.
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const CueSheet &s = parsed.value();
    ASSERT_EQ(s.files.size(), 3u);
    EXPECT_EQ(s.files[0].name, "game one.bin");
    // The apostrophe must survive inside double quotes, although a single quote opens a name in
    // the first FILE line. The third name has no quotes, so its blanks belong to it and just the
    // last word is the type.
    EXPECT_EQ(s.files[1].name, "Tony's Game (Track 2).bin");
    EXPECT_EQ(s.files[1].type, CueFileType::Motorola);
    EXPECT_EQ(s.files[2].name, "bare name with blanks.wav");
    EXPECT_EQ(s.files[2].type, CueFileType::Wave);
    ASSERT_EQ(s.tracks.size(), 3u);
    EXPECT_EQ(s.tracks[0].mode, CueTrackMode::Mode2Raw);
    EXPECT_EQ(s.tracks[1].mode, CueTrackMode::Audio);
    // A position in files, counted from 0: a track belongs to the FILE line most recently read
    // before it.
    EXPECT_EQ(s.tracks[1].file, 1u);
    // Times become frames at 75 a second, so 00:01:00 is 75. The pregap stays in its own field and
    // is not added to the indexes: INDEX 01 at 00:02:00 remains 2 * 75 = 150.
    EXPECT_EQ(s.tracks[1].pregap, 75u);
    EXPECT_EQ(s.tracks[1].index0, 0u);
    EXPECT_EQ(s.tracks[1].index1, 150u);
    EXPECT_EQ(s.tracks[1].postgap, 10u);
    // Lines count from 1, and CR LF or a lone CR ends one line just as LF does. Counting CR LF
    // twice, or missing the lone CR after the first FILE, would shift this number.
    EXPECT_EQ(s.tracks[1].line, 8u);
    EXPECT_EQ(s.tracks[2].mode, CueTrackMode::Mode1Raw);
    EXPECT_EQ(s.tracks[2].index1, 60u * 75 + 74);
    // An absent INDEX 00 must differ from one at 00:00:00, which track 2 has and which reads as 0.
    EXPECT_EQ(s.tracks[2].index0, std::nullopt);
    // REM, CATALOG, FLAGS, TITLE, SONGWRITER and the like are skipped without a report; a command
    // the parser does not know is listed with its line, yet does not fail the sheet.
    ASSERT_EQ(s.unknownCommands.size(), 1u);
    EXPECT_EQ(s.unknownCommands[0].second, "SPECIAL");
    // SPECIAL stands on the last line, which has no line end, so this also shows that an
    // unterminated line is read.
    EXPECT_EQ(s.unknownCommands[0].first, 22u);
}

struct BadSheet {
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits or underscores.
    const char *name;
    // A std::string, not a char pointer, since one row holds a NUL byte and others are joined or
    // generated at run time.
    std::string text;
    const char *error; ///< the message, line included
};

class CueSheetRefusal : public ::testing::TestWithParam<BadSheet> {};

TEST_P(CueSheetRefusal, NamesTheLineAndTheReason)
{
    auto parsed = parseCueSheet(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().code, ErrorCode::BadCueSheet);
    // The whole message is compared, so a change of wording or of line number fails the row. The
    // language is fixed to keep the result independent of any setting.
    EXPECT_EQ(errorReason(parsed.error(), Language::English), GetParam().error);
}

const std::string SHEET_HEAD = "FILE \"g.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";

std::string sheetOfManyTracks()
{
    std::string text = SHEET_HEAD;
    for (int t = 2; t <= 100; ++t)
        text += "  TRACK " + std::to_string(t) + " AUDIO\n    INDEX 01 " + std::to_string(t) + ":00:00\n";
    return text;
}

// Faults of the sheet as a whole, such as no TRACK or binary data, carry no line number. A missing
// INDEX 01 shows up at the next FILE or at the end of the text, but is reported at the TRACK line
// that lacks it.
INSTANTIATE_TEST_SUITE_P(
    Sheets, CueSheetRefusal,
    ::testing::Values(
        BadSheet{"empty", "", "no TRACK line: not a cue sheet"},
        BadSheet{"binary", std::string("FILE\0\x01\x02", 7), "binary data, not a cue sheet"},
        BadSheet{"textWithoutTracks", "hello\nworld\n", "no TRACK line: not a cue sheet"},
        BadSheet{"mode1Cooked", "FILE g.iso BINARY\nTRACK 01 MODE1/2048\n",
                 "line 2: MODE1/2048: 2,048-byte sectors keep only the user data; the PSP needs the raw 2,352-byte "
                 "sectors"},
        BadSheet{"mode2Form", "FILE g.bin BINARY\nTRACK 01 MODE2/2336\n",
                 "line 2: MODE2/2336: 2,336-byte sectors lack the sync and header of each sector; use a raw 2,352-byte "
                 "dump"},
        BadSheet{"cdg", SHEET_HEAD + "TRACK 02 CDG\n",
                 "line 4: CDG: a karaoke track with subcode, which no PS1 disc holds"},
        BadSheet{"audioCd", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
                 "line 2: track 1 is audio: this is a music CD, not a PS1 game disc"},
        BadSheet{"indexBeforePrevious", SHEET_HEAD + "  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n",
                 "line 5: the index lies before the start of track 1"},
        BadSheet{"index1BeforeIndex0", SHEET_HEAD + "  TRACK 02 AUDIO\n    INDEX 00 00:05:00\n    INDEX 01 00:04:00\n",
                 "line 6: INDEX 01 lies before INDEX 00"},
        BadSheet{"index0AfterIndex1", SHEET_HEAD + "  TRACK 02 AUDIO\n    INDEX 01 00:05:00\n    INDEX 00 00:06:00\n",
                 "line 6: INDEX 00 after INDEX 01"},
        BadSheet{"index1Twice", SHEET_HEAD + "    INDEX 01 00:00:10\n", "line 4: INDEX 01 given twice"},
        BadSheet{"tooManyTracks", sheetOfManyTracks(), "line 200: track 100: a disc holds at most 99 tracks"},
        BadSheet{"skippedNumber", SHEET_HEAD + "  TRACK 03 AUDIO\n", "line 4: track 3 where track 2 should follow"},
        BadSheet{"secondSession", SHEET_HEAD + "REM SESSION 02\n", "line 4: a second session: a PS1 game disc has one"},
        BadSheet{"trackBeforeFile", "TRACK 01 MODE2/2352\n", "line 1: TRACK before any FILE"},
        BadSheet{"indexOutsideTrack", "FILE g.bin BINARY\nINDEX 01 00:00:00\n", "line 2: INDEX outside a track"},
        BadSheet{"noIndex1", "FILE g.bin BINARY\nTRACK 01 MODE2/2352\nFILE h.bin BINARY\n",
                 "line 2: track 1 has no INDEX 01"},
        BadSheet{"noIndex1AtTheEnd", "FILE g.bin BINARY\nTRACK 01 MODE2/2352\n", "line 2: track 1 has no INDEX 01"},
        BadSheet{"secondsOf60", "FILE g.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:60:00\n",
                 "line 3: the time \"00:60:00\" is no mm:ss:ff (ss below 60, ff below 75)"},
        BadSheet{"framesOf75", "FILE g.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:75\n",
                 "line 3: the time \"00:00:75\" is no mm:ss:ff (ss below 60, ff below 75)"},
        BadSheet{"mp3", "FILE a.mp3 MP3\n", "line 1: file type MP3: compressed audio tracks are not supported"},
        BadSheet{"unclosedQuote", "FILE \"a.bin BINARY\n", "line 1: the file name's quotes do not close"},
        BadSheet{"pregapAfterIndex", SHEET_HEAD + "    PREGAP 00:02:00\n",
                 "line 4: PREGAP after the track's INDEX lines"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
