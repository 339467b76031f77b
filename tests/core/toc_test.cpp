/*
 * Checks the conversion between a disc's tracks and its table of contents, a list of ten-byte
 * entries with times as BCD minutes, seconds and frames. encodeToc writes a single layout,
 * compared here byte for byte, and refuses tracks that do not fit it. decodeToc takes the entries
 * and the number of sectors in the stored blocks, and reports the form it recognised, the tracks
 * and, where it can tell, the disc's length. Round trips tie the two together, and hand-written
 * entries cover the other forms the decoder accepts.
 */
#include "formats/bcd.h"
#include "formats/toc.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

using Bytes = std::vector<std::array<std::uint8_t, 10>>;

Bytes bytesOf(const std::vector<TocEntry> &toc)
{
    Bytes out;
    for (const TocEntry &e : toc)
        out.push_back(e.toBytes());
    return out;
}

// The reverse of bytesOf. It relies on TocEntry's fields being declared in the order of the stored
// bytes.
std::vector<TocEntry> entriesOf(const Bytes &bytes)
{
    std::vector<TocEntry> out;
    for (const auto &b : bytes)
        out.push_back(TocEntry{b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9]});
    return out;
}

TEST(Bcd, PacksAndUnpacksTimes)
{
    EXPECT_EQ(toBcd(32), 0x32);
    EXPECT_EQ(fromBcd(0x99), 99u);
    // Both digits of a BCD byte must be 0 to 9; a bad low digit and a bad high digit are each
    // refused.
    EXPECT_FALSE(fromBcd(0x1A).has_value());
    EXPECT_FALSE(fromBcd(0xA0).has_value());
    // A second has 75 frames: 48 minutes are 216000, 30 seconds are 2250, and 50 more make 218300.
    // The digits are BCD, so 48 is written 0x48.
    EXPECT_EQ(framesToMsf(218300), (Msf{0x48, 0x30, 0x50}));
    EXPECT_EQ(msfToFrames(Msf{0x48, 0x30, 0x50}), 218300u);
    // The highest time, 99:59:74, is frame 449999.
    EXPECT_EQ(msfToFrames(Msf{0x99, 0x59, 0x74}), MAX_MSF_FRAMES);
    EXPECT_FALSE(msfToFrames(Msf{0x00, 0x60, 0x00}).has_value()); // 60 seconds
    EXPECT_FALSE(msfToFrames(Msf{0x00, 0x00, 0x75}).has_value()); // 75 frames
}

// `sectors` is the disc's own length, without the silent tail.
struct EncodeCase {
    const char *name;
    std::vector<DiscTrack> tracks;
    std::uint32_t sectors;
    Bytes expected;
};

class TocEncoder : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(TocEncoder, WritesTheReadersLayout)
{
    auto toc = encodeToc(GetParam().tracks, GetParam().sectors);
    ASSERT_TRUE(toc.ok()) << toc.error();
    EXPECT_EQ(bytesOf(toc.value()), GetParam().expected);
}

// Byte 2 tells the rows apart: A0 names the first track in byte 7, A1 the last track, A2 the
// lead-out, and the others are tracks. Byte 0 is 0x41 for data and 0x01 for audio; A0 takes it
// from the first track, A1 and A2 from the last. Bytes 7-9 are 150 frames later than bytes 3-5.
// For 200000 sectors the lead-out is 44:26:50 in bytes 3-5 and 44:28:50, frame 200150, in bytes
// 7-9.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, TocEncoder,
    ::testing::Values(EncodeCase{"singleDataTrack",
                                 {DiscTrack{1, TrackType::Data, 0, 0}},
                                 200000,
                                 {{0x41, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0x00},
                                  {0x41, 0, 0xA1, 0, 0, 0, 0, 0x01, 0x00, 0x00},
                                  {0x41, 0, 0xA2, 0x44, 0x26, 0x50, 0, 0x44, 0x28, 0x50},
                                  {0x41, 0, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0x00}}},
                      EncodeCase{"dataAndTwoAudioTracks",
                                 {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 200150, 150},
                                  DiscTrack{3, TrackType::Audio, 210300, 150}},
                                 218300,
                                 {{0x41, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0x00},
                                  {0x01, 0, 0xA1, 0, 0, 0, 0, 0x03, 0x00, 0x00},
                                  {0x01, 0, 0xA2, 0x48, 0x30, 0x50, 0, 0x48, 0x32, 0x50},
                                  {0x41, 0, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0x00},
                                  {0x01, 0, 0x02, 0x44, 0x28, 0x50, 0, 0x44, 0x30, 0x50},
                                  {0x01, 0, 0x03, 0x46, 0x44, 0x00, 0, 0x46, 0x46, 0x00}}},
                      // Pregaps other than two seconds do not change the entries.
                      EncodeCase{"shortPregap",
                                 {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 1000, 10}},
                                 2000,
                                 {{0x41, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0x00},
                                  {0x01, 0, 0xA1, 0, 0, 0, 0, 0x02, 0x00, 0x00},
                                  {0x01, 0, 0xA2, 0x00, 0x26, 0x50, 0, 0x00, 0x28, 0x50},
                                  {0x41, 0, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0x00},
                                  {0x01, 0, 0x02, 0x00, 0x13, 0x25, 0, 0x00, 0x15, 0x25}}},
                      // The example of how the PSP reads a TOC: A2 bytes 7-9
                      // are absolute time, bytes 3-5 the disc's own sectors.
                      EncodeCase{"pspReadersExample",
                                 {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 20150, 150},
                                  DiscTrack{3, TrackType::Audio, 23300, 150}},
                                 25300,
                                 {{0x41, 0x00, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x01, 0x20, 0x00},
                                  {0x01, 0x00, 0xA1, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00},
                                  {0x01, 0x00, 0xA2, 0x05, 0x37, 0x25, 0x00, 0x05, 0x39, 0x25},
                                  {0x41, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00},
                                  {0x01, 0x00, 0x02, 0x04, 0x28, 0x50, 0x00, 0x04, 0x30, 0x50},
                                  {0x01, 0x00, 0x03, 0x05, 0x10, 0x50, 0x00, 0x05, 0x12, 0x50}}}),
    [](const auto &row) { return std::string(row.param.name); });

struct TocRefusalCase {
    const char *name;
    std::vector<DiscTrack> tracks;
    std::uint32_t sectors;
    ErrorCode code;
};

class TocEncoderRefusal : public ::testing::TestWithParam<TocRefusalCase> {};

TEST_P(TocEncoderRefusal, RefusesTracksNoTocHolds)
{
    auto toc = encodeToc(GetParam().tracks, GetParam().sectors);
    ASSERT_FALSE(toc.ok());
    EXPECT_EQ(toc.error().code, GetParam().code);
}

// Valid in everything but their number: the starts rise by 200 and the last, 19800, lies well
// inside the 30000 sectors. The refusal can therefore only come from the count, which two BCD
// digits cannot hold.
std::vector<DiscTrack> hundredTracks()
{
    std::vector<DiscTrack> t;
    for (unsigned n = 1; n <= 100; ++n)
        t.push_back(DiscTrack{n, TrackType::Audio, (n - 1) * 200, 0});
    return t;
}

// Each row breaks one rule. Numbers must run without gaps from a track at sector 0, starts must
// strictly rise, and a start equal to the sector count is already outside the disc. In the last
// row 449850 sectors and 150 more make 450000, one frame past the highest time.
INSTANTIATE_TEST_SUITE_P(
    Tracks, TocEncoderRefusal,
    ::testing::Values(
        TocRefusalCase{"none", {}, 100, ErrorCode::BadTrackLayout},
        TocRefusalCase{"hundred", hundredTracks(), 30000, ErrorCode::BadTrackLayout},
        TocRefusalCase{
            "numberGap", {DiscTrack{1}, DiscTrack{3, TrackType::Audio, 50, 0}}, 100, ErrorCode::BadTrackLayout},
        TocRefusalCase{"firstNotAtZero", {DiscTrack{1, TrackType::Data, 5, 0}}, 100, ErrorCode::BadTrackLayout},
        TocRefusalCase{"notRising",
                       {DiscTrack{1}, DiscTrack{2, TrackType::Audio, 50, 0}, DiscTrack{3, TrackType::Audio, 50, 0}},
                       100,
                       ErrorCode::BadTrackLayout},
        TocRefusalCase{
            "beyondTheDisc", {DiscTrack{1}, DiscTrack{2, TrackType::Audio, 100, 0}}, 100, ErrorCode::BadTrackLayout},
        TocRefusalCase{"pastTheLastTime", {DiscTrack{1}}, MAX_MSF_FRAMES + 1, ErrorCode::ImageTooLarge},
        // The lead-out counts the silent tail, so it must fit too.
        TocRefusalCase{"tailPastTheLastTime", {DiscTrack{1}}, MAX_MSF_FRAMES - 149, ErrorCode::ImageTooLarge}),
    [](const auto &row) { return std::string(row.param.name); });

// The one exception to the rule that a track starts before the disc's end: track 1 starts at
// sector 0 of a disc with none. The four entries are A0, A1, A2 and that track.
TEST(TocEncoder, EmptyDiscStillGetsItsTrack)
{
    auto toc = encodeToc(std::vector<DiscTrack>{DiscTrack{}}, 0);
    ASSERT_TRUE(toc.ok());
    EXPECT_EQ(toc.value().size(), 4u);
}

struct TocRoundTripCase {
    const char *name;
    std::vector<DiscTrack> tracks;
    std::uint32_t sectors;
};

class TocRoundTrip : public ::testing::TestWithParam<TocRoundTripCase> {};

// The decoder is given what whole blocks of 16 sectors would hold. For the disc of 2229 sectors, a
// tail of 150 makes 2379, rounded up to 2384, and the exact 2229 must still come back.
TEST_P(TocRoundTrip, TracksComeBack)
{
    const auto &c = GetParam();
    auto toc = encodeToc(c.tracks, c.sectors);
    ASSERT_TRUE(toc.ok());
    // Stored blocks hold the silent tail and up to 15 sectors of padding.
    const DecodedToc decoded = decodeToc(toc.value(), (c.sectors + TOC_SILENT_TAIL_SECTORS + 15) / 16 * 16);
    EXPECT_EQ(decoded.form, TocForm::SilentTail);
    // No byte of an entry holds the pregap, so the decoder has to derive it. These discs use the
    // values it gives: 150 sectors, or the distance to the previous track's start when that is
    // shorter. A pregap of 10 far behind the previous track would not come back.
    EXPECT_EQ(decoded.tracks, c.tracks);
    EXPECT_EQ(decoded.sectorCount, c.sectors);
}

// The most tracks a TOC can number. Types alternate so that a mix-up between neighbours shows, and
// the last start, 297000, stays below the 300000 sectors used with it.
std::vector<DiscTrack> manyTracks()
{
    std::vector<DiscTrack> t{DiscTrack{}};
    for (unsigned n = 2; n <= 99; ++n)
        t.push_back(DiscTrack{n, n % 2 ? TrackType::Data : TrackType::Audio, n * 3000, 150});
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Discs, TocRoundTrip,
    ::testing::Values(TocRoundTripCase{"oneTrack", {DiscTrack{}}, 2229},
                      TocRoundTripCase{"dataAndAudio",
                                       {DiscTrack{}, DiscTrack{2, TrackType::Audio, 200150, 150},
                                        DiscTrack{3, TrackType::Audio, 210300, 150}},
                                       218300},
                      // A pregap shorter than two seconds is what separates the tracks.
                      TocRoundTripCase{"closeTracks", {DiscTrack{}, DiscTrack{2, TrackType::Audio, 40, 40}}, 41},
                      TocRoundTripCase{"ninetyNine", manyTracks(), 300000}),
    [](const auto &row) { return std::string(row.param.name); });

// With no entries, nothing says where the disc ends. The sector count stays empty instead of
// repeating the 48 sectors passed in, so a caller must handle its absence.
TEST(TocDecoder, AllZeroTocIsOneDataTrackOverEveryBlock)
{
    const DecodedToc toc = decodeToc({}, 48);
    EXPECT_EQ(toc.form, TocForm::Empty);
    EXPECT_EQ(toc.tracks, (std::vector<DiscTrack>{DiscTrack{}}));
    EXPECT_FALSE(toc.sectorCount.has_value());
}

TEST(TocDecoder, LeadOutCopiedFromACcdCountsTheLeadIn)
{
    // What builds that copied a .ccd wrote: absolute lead-out, lead-in
    // times (0) in bytes 3-5 of every track.
    const Bytes copied{{0x41, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0x00},
                       {0x01, 0, 0xA1, 0, 0, 0, 0, 0x02, 0x00, 0x00},
                       {0x01, 0, 0xA2, 0, 0, 0, 0, 0x00, 0x31, 0x55},
                       {0x41, 0, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0x00},
                       {0x01, 0, 0x02, 0, 0, 0, 0, 0x00, 0x22, 0x00}};
    // The lead-out 00:31:55 is frame 2380, more than the 2240 sectors stored; less the 150 of the
    // lead-in it is 2230, which fits.
    const DecodedToc toc = decodeToc(entriesOf(copied), 2240);
    EXPECT_EQ(toc.form, TocForm::AbsoluteLeadOut);
    EXPECT_EQ(toc.sectorCount, 2230u); // 00:31:55 less two seconds
    // Bytes 3-5 are zero here, so the start comes from bytes 7-9: 00:22:00 is 1650, less 150 gives
    // 1500.
    EXPECT_EQ(toc.tracks, (std::vector<DiscTrack>{DiscTrack{}, DiscTrack{2, TrackType::Audio, 1500, 0}}));
}

TEST(TocDecoder, APackageOfEarlierVersionsKeepsItsReading)
{
    // A2 = the sectors stored in bytes 7-9, nothing in 3-5, no tail.
    const Bytes earlier{{0x41, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0x00},
                        {0x01, 0, 0xA1, 0, 0, 0, 0, 0x02, 0x00, 0x00},
                        {0x01, 0, 0xA2, 0, 0, 0, 0, 0x00, 0x29, 0x55},
                        {0x41, 0, 0x01, 0, 0, 0, 0, 0x00, 0x02, 0x00},
                        {0x01, 0, 0x02, 0x00, 0x20, 0x00, 0, 0x00, 0x22, 0x00}};
    // 00:29:55 is frame 2230 and fits the 2240 stored sectors as it stands. Taking off two
    // seconds, as for the copied lead-out, would lose the disc's last 150 sectors.
    const DecodedToc toc = decodeToc(entriesOf(earlier), 2240);
    EXPECT_EQ(toc.form, TocForm::Standard);
    EXPECT_EQ(toc.sectorCount, 2230u);
    EXPECT_TRUE(toc.faults.empty());
}

TEST(TocDecoder, AMarkedLeadOutPastTheBlocksStillCountsTheDisc)
{
    // 2000 sectors are exactly 125 blocks. The second call below passes 1984, one block less than
    // the disc itself needs.
    auto toc = encodeToc(std::vector<DiscTrack>{DiscTrack{}}, 2000);
    ASSERT_TRUE(toc.ok());
    // The disc's own sectors are there, the tail is not: still whole.
    EXPECT_EQ(decodeToc(toc.value(), 2000).sectorCount, 2000u);
    // Both of its times say where the disc ends: what the blocks lack is
    // the index's to report, and the TOC is sound.
    const DecodedToc cut = decodeToc(toc.value(), 1984);
    EXPECT_EQ(cut.form, TocForm::SilentTail);
    EXPECT_EQ(cut.sectorCount, 2000u);
    EXPECT_TRUE(cut.faults.empty());
}

TEST(TocDecoder, UnreadableEntriesGiveOneDataTrack)
{
    // The A0 row is sound, but the track row has digits above 9 in its times. One such row is
    // enough to drop the whole list, so no half-read tracks come out.
    const Bytes garbage{{0x41, 0, 0xA0, 0, 0, 0, 0, 0x01, 0x20, 0x00},
                        {0xFF, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0, 0xAA, 0xBB, 0xCC}};
    const DecodedToc toc = decodeToc(entriesOf(garbage), 32);
    EXPECT_EQ(toc.form, TocForm::Unrecognised);
    EXPECT_EQ(toc.tracks, (std::vector<DiscTrack>{DiscTrack{}}));
    // As with an empty TOC, the length is left open and not guessed from the 32 stored sectors.
    EXPECT_FALSE(toc.sectorCount.has_value());
}

} // namespace
} // namespace ebf
