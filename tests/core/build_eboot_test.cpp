#include "common/file_names.h"
#include "eboot/build_eboot.h"
#include "eboot/extract_cue.h"
#include "eboot/extract_eboot.h"
#include "eboot/load_eboot.h"
#include "formats/byte_order.h"
#include "formats/param_sfo.h"
#include "formats/toc.h"
#include "templates/template_set.h"

#include "disc_images.h"
#include "package_reader.h"
#include "temp_dir.h"
#include "test_discs.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <algorithm>
#include <numeric>

namespace ebf {
namespace {

using test::storedBlocks;

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> s)
{
    return {s.begin(), s.end()};
}

/// Records what a build reports and can ask it to stop.
class RecordingProgress final : public ProgressSink {
public:
    std::uint64_t range = 0;
    std::vector<std::uint64_t> positions;
    std::size_t cancelAfter = SIZE_MAX;
    void setRange(std::uint64_t maximum) override { range = maximum; }
    void setPosition(std::uint64_t position) override { positions.push_back(position); }
    bool cancelled() const override { return positions.size() > cancelAfter; }
};

class BuildFixture : public ::testing::Test {
protected:
    BuildRequest request(const std::vector<std::uint8_t> &image)
    {
        test::writeFile(m_dir / "game.bin", image);
        BuildRequest r;
        r.disc = test::rawDisc(m_dir / "game.bin");
        r.outputBase = m_dir / "out";
        std::filesystem::create_directories(r.outputBase);
        r.title = "Test Game";
        r.gameCode = "SLES12345";
        return r;
    }

    test::ParsedPackage buildAndParse(const BuildRequest &r)
    {
        NullProgress progress;
        auto outcome = buildEboot(r, progress);
        EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? Error{ErrorCode::InvalidArgument} : outcome.error());
        if (!outcome.ok())
            return {};
        EXPECT_EQ(outcome.value().package, r.outputBase / pathFromUtf8(r.gameCode) / "EBOOT.PBP");
        return test::parsePackage(test::readFile(outcome.value().package));
    }

    test::TempDir m_dir;
};

struct RoundTripCase {
    const char *name;
    std::size_t imageSize;
    bool compress;
    int level;
    std::size_t expectedBlocks;
};

class BuildRoundTrip : public BuildFixture, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(BuildRoundTrip, PackageReadsBackToThePaddedImage)
{
    const RoundTripCase &c = GetParam();
    const auto image = test::mixedImage(c.imageSize, 11);
    BuildRequest r = request(image);
    const CompressionSetting setting{c.compress, c.level};
    r.compression = [setting] { return setting; };
    const test::ParsedPackage p = buildAndParse(r);

    EXPECT_EQ(p.image, storedBlocks(image));
    EXPECT_EQ(p.index.size(), c.expectedBlocks);
    EXPECT_TRUE(p.indexTailAllZero);
    if (!c.compress) {
        for (const auto &[offset, length] : p.index)
            EXPECT_EQ(length, ISO_BLOCK_SIZE);
    }
    // No optional assets: DATA.PSP at 992, DATA.PSAR at 30,240, absent sections there too.
    EXPECT_EQ(p.offsets, (std::array<std::uint32_t, 8>{40, 984, 30240, 30240, 30240, 30240, 992, 30240}));
    EXPECT_EQ(p.sections[0], bytesOf(TemplateSet::emptyIconMarker()));
    for (std::size_t s = 1; s < 5; ++s)
        EXPECT_FALSE(p.sections[s].has_value()) << "section " << s;
    EXPECT_EQ(p.dataPsp, bytesOf(TemplateSet::dataPspBlob()));
    EXPECT_EQ(p.gapBeforePsar.size(), 0u);
    EXPECT_EQ(p.sfoTitle, "Test Game");
    EXPECT_EQ(p.sfoTitleLength, 10u);
    EXPECT_EQ(p.sfoDiscId, "SLES12345");
    EXPECT_EQ(p.discTag, "_SLES_12345");
    EXPECT_EQ(p.psisoTitle, "Test Game");
    EXPECT_TRUE(p.warning.empty());
    EXPECT_EQ(p.pgd, bytesOf(TemplateSet::pgdBlob()));
    EXPECT_EQ(test::readFile(r.outputBase / "SLES12345" / "keys.bin"), bytesOf(TemplateSet::keysBlob()));
    EXPECT_EQ(test::listFolder(r.outputBase / "SLES12345"), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Images, BuildRoundTrip,
                         // Blocks for the disc's sectors and the 150 of the silent tail.
                         ::testing::Values(RoundTripCase{"empty", 0, true, 9, 10},
                                           RoundTripCase{"oneBlock", 37632, true, 9, 11},
                                           RoundTripCase{"oneBlockAndOneByte", 37633, true, 9, 11},
                                           RoundTripCase{"mixedLevel1", 7 * 37632 + 1000, true, 1, 17},
                                           RoundTripCase{"mixedLevel9", 7 * 37632 + 1000, true, 9, 17},
                                           RoundTripCase{"uncompressed", 3 * 37632 + 5, false, 9, 13}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(BuildFixture, EmptyImageHasOnlyTheTailAndStartDatRightAfterIt)
{
    BuildRequest r = request({});
    r.assets.warning = {1, 2, 3, 4, 5};
    const auto p = buildAndParse(r);
    ASSERT_EQ(p.index.size(), 10u);
    const std::uint32_t blocks = p.indexEndOffset;
    EXPECT_EQ(p.startDatRelative, 1048576u + blocks);
    EXPECT_EQ(p.pgdRelative, 1048656u + blocks + 5);
    EXPECT_EQ(p.warning, r.assets.warning);
}

TEST_F(BuildFixture, UncompressedBlockAreaIsTheImageItself)
{
    const auto image = test::mixedImage(2 * 37632 + 17, 4);
    BuildRequest r = request(image);
    r.compression = [] { return CompressionSetting{false, 9}; };
    NullProgress progress;
    auto outcome = buildEboot(r, progress);
    ASSERT_TRUE(outcome.ok());
    const auto file = test::readFile(outcome.value().package);
    const auto expected = storedBlocks(image);
    ASSERT_GE(file.size(), 30240u + 1048576u + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin() + 30240 + 1048576));
    EXPECT_EQ(outcome.value().rawBlocks, outcome.value().blockCount);
}

TEST_F(BuildFixture, IncompressibleBlockStoredRawAndZeroBlockDeflated)
{
    auto image = test::randomBytes(ISO_BLOCK_SIZE);
    image.resize(2 * ISO_BLOCK_SIZE, 0);
    NullProgress progress;
    auto outcome = buildEboot(request(image), progress);
    ASSERT_TRUE(outcome.ok());
    // Only the random block: the zeros and the silent tail deflate.
    EXPECT_EQ(outcome.value().rawBlocks, 1u);
    BuildRequest again = request(image);
    again.replaceExisting = true;
    const auto p = buildAndParse(again);
    ASSERT_EQ(p.index.size(), 12u);
    EXPECT_EQ(p.index[0].second, ISO_BLOCK_SIZE);
    EXPECT_LT(p.index[1].second, 100u);
    EXPECT_EQ(p.image, storedBlocks(image));
}

TEST_F(BuildFixture, CompressionIsAskedBeforeEveryBlock)
{
    BuildRequest r = request(std::vector<std::uint8_t>(4 * ISO_BLOCK_SIZE, 'a'));
    int calls = 0;
    r.compression = [&calls] { return CompressionSetting{calls++ % 2 == 1, 9}; };
    const auto p = buildAndParse(r);
    ASSERT_EQ(p.index.size(), 14u); // with the silent tail's
    EXPECT_EQ(calls, 14);
    EXPECT_EQ(p.index[0].second, ISO_BLOCK_SIZE);
    EXPECT_LT(p.index[1].second, ISO_BLOCK_SIZE);
    EXPECT_EQ(p.index[2].second, ISO_BLOCK_SIZE);
    EXPECT_LT(p.index[3].second, ISO_BLOCK_SIZE);
}

/// A data track and two audio tracks, each audio track with a 2-second pregap.
std::vector<DiscTrack> dataAndAudio()
{
    return {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 40, 150},
            DiscTrack{3, TrackType::Audio, 300, 150}};
}

TEST_F(BuildFixture, TracksBecomeTheTocAndTheIndexEndsWithASentinel)
{
    BuildRequest r = request({});
    const auto image = test::mixedImage(500 * RAW_SECTOR_SIZE, 4);
    r.disc = std::make_shared<test::MemoryDisc>(image, dataAndAudio());
    const auto p = buildAndParse(r);
    std::vector<std::uint8_t> expectedHeader = TemplateSet::psarHeadTemplate();
    storeToc(expectedHeader, encodeToc(dataAndAudio(), 500).value());
    storePsisoTitle(expectedHeader, "Test Game");
    storeDiscTag(expectedHeader, "SLES12345");
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < p.index.size(); ++i) {
        const auto block = std::span<const std::uint8_t>(p.image).subspan(i * ISO_BLOCK_SIZE, ISO_BLOCK_SIZE);
        storeIndexEntry(expectedHeader, i, {end, p.index[i].second, blockChecksum(block)});
        end += p.index[i].second;
    }
    storeIndexEntry(expectedHeader, p.index.size(), {end, 0});
    writeU32Le(expectedHeader, PSISO_STARTDAT_OFFSET_FIELD, p.startDatRelative);
    writeU32Le(expectedHeader, PSISO_PGD_OFFSET_FIELD, p.pgdRelative);
    EXPECT_EQ(p.psisoHeader, expectedHeader);
    EXPECT_EQ(p.image, storedBlocks(image));
    EXPECT_EQ(p.indexEndOffset, end);
    EXPECT_TRUE(p.indexTailAllZero);
    // The audio tracks at their absolute times: INDEX 01 at sector + 150.
    const std::vector<std::uint8_t> track3(p.psisoHeader.begin() + 0x800 + 5 * 10,
                                           p.psisoHeader.begin() + 0x800 + 6 * 10);
    EXPECT_EQ(track3, (std::vector<std::uint8_t>{0x01, 0, 0x03, 0x00, 0x04, 0x00, 0, 0x00, 0x06, 0x00}));
}

TEST_F(BuildFixture, BareImageGetsOneDataTrackOverItsSectors)
{
    const auto p = buildAndParse(request(test::mixedImage(2 * ISO_BLOCK_SIZE + 5 * RAW_SECTOR_SIZE, 8)));
    const std::vector<std::uint8_t> toc(p.psisoHeader.begin() + 0x800, p.psisoHeader.begin() + 0x800 + 40);
    EXPECT_EQ(toc, (std::vector<std::uint8_t>{0x41, 0, 0xA0, 0, 0, 0,    0, 0x01, 0x20, 0,    //
                                              0x41, 0, 0xA1, 0, 0, 0,    0, 0x01, 0x00, 0,    //
                                              0x41, 0, 0xA2, 0, 0, 0x37, 0, 0x00, 0x02, 0x37, // 37, 37 + 150
                                              0x41, 0, 0x01, 0, 0, 0,    0, 0x00, 0x02, 0x00}));
    EXPECT_TRUE(std::all_of(p.psisoHeader.begin() + 0x800 + 40, p.psisoHeader.begin() + 0xBFC,
                            [](std::uint8_t b) { return b == 0; }));
    ASSERT_EQ(p.index.size(), 12u);
    EXPECT_EQ(p.indexEndOffset, p.index[11].first + p.index[11].second);
    EXPECT_TRUE(p.indexTailAllZero);
}

TEST_F(BuildFixture, LongTitleIsCutTo127BytesInBothRooms)
{
    BuildRequest r = request({});
    r.title = std::string(200, 'T');
    const auto p = buildAndParse(r);
    EXPECT_EQ(p.sfoTitle, std::string(127, 'T'));
    EXPECT_EQ(p.psisoTitle, std::string(127, 'T'));
    EXPECT_EQ(p.sfoTitleLength, 128u);
    EXPECT_EQ(p.psisoHeader[0x12AC], 0x03);
}

TEST_F(BuildFixture, AllAssetsReadBackByteForByte)
{
    BuildRequest r = request(std::vector<std::uint8_t>(5000, 1));
    r.assets.icon0 = test::randomBytes(1000, 1);
    r.assets.icon1 = test::randomBytes(2001, 2);
    r.assets.pic0 = test::randomBytes(3002, 3);
    r.assets.pic1 = test::randomBytes(100000, 4);
    r.assets.snd0 = test::randomBytes(5005, 5);
    r.assets.warning = test::randomBytes(6006, 6);
    const auto p = buildAndParse(r);
    EXPECT_EQ(p.sections[0], r.assets.icon0);
    EXPECT_EQ(p.sections[1], r.assets.icon1);
    EXPECT_EQ(p.sections[2], r.assets.pic0);
    EXPECT_EQ(p.sections[3], r.assets.pic1);
    EXPECT_EQ(p.sections[4], r.assets.snd0);
    EXPECT_EQ(p.warning, r.assets.warning);
    EXPECT_EQ(p.offsets[7] % 16, 0u);
    EXPECT_TRUE(std::all_of(p.gapBeforePsar.begin(), p.gapBeforePsar.end(), [](auto b) { return b == 0; }));
    EXPECT_EQ(test::u32At(p.startDatHead, 20), 6006u);
}

TEST_F(BuildFixture, SecondBuildCarriesNothingOfTheFirst)
{
    BuildRequest big = request(test::mixedImage(6 * ISO_BLOCK_SIZE, 1));
    big.disc =
        std::make_shared<test::MemoryDisc>(test::mixedImage(6 * ISO_BLOCK_SIZE, 1),
                                           std::vector<DiscTrack>{DiscTrack{}, DiscTrack{2, TrackType::Audio, 40, 40},
                                                                  DiscTrack{3, TrackType::Audio, 80, 40}});
    big.title = std::string(127, 'B');
    buildAndParse(big);
    BuildRequest small = request(test::mixedImage(ISO_BLOCK_SIZE + 3, 2));
    small.gameCode = "SCUS94476";
    const auto p = buildAndParse(small);
    EXPECT_EQ(p.index.size(), 11u); // 17 sectors and the silent tail
    EXPECT_TRUE(p.indexTailAllZero);
    // Four entries of its own one track; nothing of the first build's six.
    EXPECT_EQ(p.psisoHeader[0x800 + 3 * 10 + 2], 0x01);
    EXPECT_TRUE(std::all_of(p.psisoHeader.begin() + 0x800 + 4 * 10, p.psisoHeader.begin() + 0xBFC,
                            [](std::uint8_t b) { return b == 0; }));
    // The title room keeps the template's bytes after the new title's NUL.
    const auto templ = TemplateSet::psarHeadTemplate();
    EXPECT_TRUE(std::equal(templ.begin() + 0x122C + 10, templ.begin() + 0x12AC, p.psisoHeader.begin() + 0x122C + 10));
}

TEST_F(BuildFixture, ProgressRunsFromZeroToBlockCount)
{
    BuildRequest r = request(test::mixedImage(3 * ISO_BLOCK_SIZE + 1, 3));
    RecordingProgress progress;
    ASSERT_TRUE(buildEboot(r, progress).ok());
    // 49 sectors and the silent tail's 150 make 13 blocks.
    EXPECT_EQ(progress.range, 13u);
    std::vector<std::uint64_t> expected(14);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(progress.positions, expected);
}

struct RefusalCase {
    const char *name;
    ErrorCode expected;
    std::function<void(BuildRequest &)> change;
};

class BuildRefusal : public BuildFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BuildRefusal, RefusesBeforeWritingAnything)
{
    BuildRequest r = request(std::vector<std::uint8_t>(1000, 1));
    GetParam().change(r);
    NullProgress progress;
    auto outcome = buildEboot(r, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, GetParam().expected);
    EXPECT_TRUE(test::listFolder(r.outputBase).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BuildRefusal,
    ::testing::Values(RefusalCase{"invalidCode", ErrorCode::InvalidGameCode,
                                  [](BuildRequest &r) { r.gameCode = "SCUS9447a"; }},
                      RefusalCase{"noDisc", ErrorCode::InvalidArgument, [](BuildRequest &r) { r.disc = nullptr; }},
                      RefusalCase{"trackBeyondTheDisc", ErrorCode::BadTrackLayout,
                                  [](BuildRequest &r) {
                                      r.disc = std::make_shared<test::MemoryDisc>(
                                          std::vector<std::uint8_t>(1000, 1),
                                          std::vector<DiscTrack>{DiscTrack{}, DiscTrack{2, TrackType::Audio, 1, 0}});
                                  }},
                      RefusalCase{"discPastTheLastTocTime", ErrorCode::ImageTooLarge,
                                  [](BuildRequest &r) {
                                      // 99:59:74 is the last time BCD can spell; the index would hold more.
                                      r.disc = std::make_shared<test::MemoryDisc>(
                                          std::vector<std::uint8_t>{}, std::vector<DiscTrack>{},
                                          std::uint64_t{450000} * RAW_SECTOR_SIZE);
                                  }}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(BuildFixture, NinetyNineTracksFillTheTocAreaExactly)
{
    std::vector<DiscTrack> tracks{DiscTrack{}};
    for (unsigned n = 2; n <= 99; ++n)
        tracks.push_back(DiscTrack{n, TrackType::Audio, 10 * n, 0});
    BuildRequest r = request({});
    r.disc = std::make_shared<test::MemoryDisc>(std::vector<std::uint8_t>(1000 * RAW_SECTOR_SIZE, 3), tracks);
    const auto p = buildAndParse(r);
    EXPECT_EQ(p.psisoHeader[0x800 + 101 * 10 + 2], 0x99); // the last entry is track 99
    // INDEX 01 at 990 + 150 frames = 00:15:15 in the entry's last three bytes.
    EXPECT_EQ(p.psisoHeader[0xBF9], 0x00);
    EXPECT_EQ(p.psisoHeader[0xBFA], 0x15);
    EXPECT_EQ(p.psisoHeader[0xBFB], 0x15);
    EXPECT_EQ(test::u32At(p.psisoHeader, 0xBFC), 0x00100000u);
}

TEST_F(BuildFixture, ImageAboveTheIndexLimitIsRefused)
{
    BuildRequest r = request({});
    NullProgress progress;
    // 32,255 blocks are the most; one byte more needs block 32,256.
    r.disc = std::make_shared<test::MemoryDisc>(std::vector<std::uint8_t>{}, std::vector<DiscTrack>{},
                                                std::uint64_t{MAX_BLOCKS} * ISO_BLOCK_SIZE + 1);
    auto outcome = buildEboot(r, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::ImageTooLarge);
    EXPECT_TRUE(test::listFolder(r.outputBase).empty());
}

TEST_F(BuildFixture, ADiscPastWhatThePspReadsBuildsOnlyWhenAskedTo)
{
    BuildRequest r = request({});
    NullProgress progress;
    // 359,851 sectors and the silent tail need block 22,501.
    r.disc = std::make_shared<test::MemoryDisc>(std::vector<std::uint8_t>{}, std::vector<DiscTrack>{},
                                                std::uint64_t{359851} * RAW_SECTOR_SIZE);
    auto refused = buildEboot(r, progress);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().reason, Reason::PastPspIndex);
    EXPECT_TRUE(test::listFolder(r.outputBase).empty());
    r.pastPspLimit = true;
    auto built = buildEboot(r, progress);
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_EQ(built.value().blockCount, 22501u);
}

TEST_F(BuildFixture, TheHeaderFieldsThePspReadsHoldWhatItExpects)
{
    const auto p = buildAndParse(request(test::mixedImage(40 * RAW_SECTOR_SIZE, 6)));
    const auto zero = [&p](std::size_t from, std::size_t to) {
        return std::all_of(p.psisoHeader.begin() + static_cast<std::ptrdiff_t>(from),
                           p.psisoHeader.begin() + static_cast<std::ptrdiff_t>(to),
                           [](std::uint8_t b) { return b == 0; });
    };
    EXPECT_EQ(std::string(p.psisoHeader.begin() + 0x400, p.psisoHeader.begin() + 0x40B), "_SLES_12345");
    EXPECT_TRUE(zero(0x420, 0x4AC)) << "per-game settings";
    EXPECT_EQ(test::u32At(p.psisoHeader, 0xBFC), 0x00100000u) << "where the blocks begin";
    EXPECT_TRUE(zero(0xC00, 0xC10)) << "the audio table switch";
    EXPECT_EQ(p.psisoTitle, "Test Game");
    EXPECT_TRUE(zero(0x12B0, 0x12BC)) << "LibCrypt word, auxiliary payload";
    EXPECT_TRUE(zero(0x12D4, 0x131A)) << "auxiliary table, metadata";
    for (std::size_t i = 0; i <= p.index.size(); ++i)
        EXPECT_EQ(test::u32At(p.psisoHeader, 0x4000 + 32 * i + 4) >> 16, 0u) << "block " << i << "'s transform";
}

TEST_F(BuildFixture, TheDiscIsStoredWithASilentTailThatNoExtractionGivesBack)
{
    // The example of how the PSP reads a TOC: 20,000 data sectors and two
    // audio tracks, 25,300 sectors; a mark in its first and last sectors.
    std::vector<std::uint8_t> first(RAW_SECTOR_SIZE, 0x11);
    const std::vector<DiscTrack> tracks{DiscTrack{}, DiscTrack{2, TrackType::Audio, 20150, 150},
                                        DiscTrack{3, TrackType::Audio, 23300, 150}};
    BuildRequest r = request({});
    r.disc = std::make_shared<test::MemoryDisc>(first, tracks, std::uint64_t{25300} * RAW_SECTOR_SIZE);
    NullProgress progress;
    auto built = buildEboot(r, progress);
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_EQ(built.value().blockCount, 1591u); // ceil((25,300 + 150) / 16)
    auto loaded = loadEboot(built.value().package);
    ASSERT_TRUE(loaded.ok());
    const LoadedDisc &disc = loaded.value().discs.front();
    EXPECT_EQ(disc.disc.form, TocForm::SilentTail);
    EXPECT_EQ(disc.disc.sectorCount, 25300u);
    EXPECT_EQ(disc.disc.tracks, tracks);
    EXPECT_EQ(disc.header.toc[2].toBytes(),
              (std::array<std::uint8_t, 10>{0x01, 0x00, 0xA2, 0x05, 0x37, 0x25, 0x00, 0x05, 0x39, 0x25}));

    auto image = extractDiscImages(loaded.value(), AssetSlots::withoutAssets(), {{0, m_dir / "back.bin"}},
                                   m_dir / "pictures", progress);
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(std::filesystem::file_size(m_dir / "back.bin"), std::uint64_t{25300} * RAW_SECTOR_SIZE);
    auto sets = cueSets(loaded.value(), m_dir / "set" / "Game.cue", true);
    ASSERT_TRUE(sets.ok());
    ASSERT_TRUE(extractCueSets(loaded.value(), sets.value(), false, progress).ok());
    std::uint64_t setBytes = 0;
    for (const auto &file : sets.value().front().images)
        setBytes += std::filesystem::file_size(file);
    EXPECT_EQ(setBytes, std::uint64_t{25300} * RAW_SECTOR_SIZE);
    EXPECT_EQ(test::readFile(m_dir / "back.bin").front(), 0x11);
}

struct FlatNameCase {
    const char *name;
    std::string title;
    std::string expected;
};

class FlatNames : public ::testing::TestWithParam<FlatNameCase> {};

TEST_P(FlatNames, HoldOnlyWhatFat32AndWindowsNamesHold)
{
    EXPECT_EQ(flatPackageName(GetParam().title, "SLES12345"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, FlatNames,
    ::testing::Values(FlatNameCase{"plain", "Iron Tide", "Iron Tide [SLES12345].pbp"},
                      FlatNameCase{"colonAndQuestion", "Quest: Who?", "Quest_ Who_ [SLES12345].pbp"},
                      FlatNameCase{"slashes", "AC/DC \\ Live", "AC_DC _ Live [SLES12345].pbp"},
                      FlatNameCase{"others", "<\"a|b*\">", "__a_b___ [SLES12345].pbp"},
                      FlatNameCase{"trailingDots", "To be continued...", "To be continued [SLES12345].pbp"},
                      FlatNameCase{"control", std::string("Tab\there"), "Tab_here [SLES12345].pbp"},
                      FlatNameCase{"nothingLeft", "...", "Game [SLES12345].pbp"},
                      FlatNameCase{"chinese", "星之旅途", "星之旅途 [SLES12345].pbp"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(FlatNamesLength, ALongTitleIsCutAtAWholeCharacter)
{
    // 182 letters and two three-byte characters: the cut at 184 bytes
    // falls inside the first of them, which goes whole.
    const std::string name = flatPackageName(std::string(182, 'a') + "星星", "SLES12345");
    EXPECT_EQ(name, std::string(182, 'a') + " [SLES12345].pbp");
    EXPECT_EQ(flatPackageName(std::string(180, 'a') + "星星", "SLES12345"),
              std::string(180, 'a') + "星 [SLES12345].pbp");
}

TEST_F(BuildFixture, TheFlatLayoutWritesOneNamedFileAndNoKeys)
{
    BuildRequest r = request(test::mixedImage(3 * ISO_BLOCK_SIZE, 3));
    r.layout = OutputLayout::Flat;
    r.title = "Iron Tide: Reload?";
    r.moreDiscs.push_back(BuildDisc{test::rawDisc(m_dir / "game.bin"), "SLES12346"});
    NullProgress progress;
    auto built = buildEboot(r, progress);
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_EQ(built.value().package, r.outputBase / "Iron Tide_ Reload_ [SLES12345].pbp");
    EXPECT_EQ(built.value().keysFile, KeysFile::NotInLayout);
    EXPECT_EQ(test::listFolder(r.outputBase), std::vector<std::string>{"Iron Tide_ Reload_ [SLES12345].pbp"});
    EXPECT_EQ(loadEboot(built.value().package).value().discs.size(), 2u);
    // Found again as the package a second build would replace.
    const auto existing = existingPackage(r.outputBase, r.gameCode, r.title, OutputLayout::Flat);
    ASSERT_TRUE(existing.has_value());
    EXPECT_EQ(existing->path, built.value().package);
    auto again = buildEboot(r, progress);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, ErrorCode::OutputExists);
}

TEST_F(BuildFixture, DiscsThatTogetherPassTheOffsetsAreRefusedBeforeAnythingIsWritten)
{
    // Five discs of 28,000 blocks each (a sparse file, never read): every
    // one fits its index and 99:59:74, but stored as they are they pass
    // 4 GiB, where a package's 32-bit offsets end.
    const auto big = m_dir / "big.bin";
    test::writeFile(big, {});
    std::filesystem::resize_file(big, std::uint64_t{28000} * ISO_BLOCK_SIZE);
    BuildRequest r = request(test::mixedImage(ISO_BLOCK_SIZE, 3));
    r.disc = test::rawDisc(big);
    r.pastPspLimit = true;
    for (const char *code : {"SLES12346", "SLES12347", "SLES12348", "SLES12349"})
        r.moreDiscs.push_back(BuildDisc{test::rawDisc(big), code});
    NullProgress progress;
    auto built = buildEboot(r, progress);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error().code, ErrorCode::ImageTooLarge);
    EXPECT_EQ(built.error().reason, Reason::PackagePastOffsets) << built.error();
    EXPECT_EQ(built.error().found, "5");
    EXPECT_FALSE(std::filesystem::exists(r.outputBase / "SLES12345"));
}

TEST(PackageBase, AMemoryStickRootLeadsToItsGameFolder)
{
    test::TempDir dir;
    std::filesystem::create_directories(dir / "stick" / "psp" / "Game");
    std::filesystem::create_directories(dir / "new" / "PSP");
    std::filesystem::create_directories(dir / "plain" / "PSPX");
    EXPECT_EQ(packageBaseFor(dir / "stick", OutputLayout::PspFolders), dir / "stick" / "psp" / "Game");
    EXPECT_EQ(packageBaseFor(dir / "new", OutputLayout::PspFolders), dir / "new" / "PSP" / "GAME");
    EXPECT_EQ(packageBaseFor(dir / "plain", OutputLayout::PspFolders), dir / "plain");
    // The PSP looks in PSP/GAME for folders only: loose files stay where chosen.
    EXPECT_EQ(packageBaseFor(dir / "stick", OutputLayout::Flat), dir / "stick");
}

class BuildFailure : public BuildFixture {
protected:
    void SetUp() override
    {
        m_request = request(test::mixedImage(5 * ISO_BLOCK_SIZE, 5));
        NullProgress progress;
        ASSERT_TRUE(buildEboot(m_request, progress).ok());
        m_folder = m_request.outputBase / "SLES12345";
        m_before = test::readFile(m_folder / "EBOOT.PBP");
        m_request.title = "Another title";
        m_request.replaceExisting = true;
    }
    void expectEarlierPackageUntouched()
    {
        EXPECT_EQ(test::listFolder(m_folder), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
        EXPECT_EQ(test::readFile(m_folder / "EBOOT.PBP"), m_before);
    }
    BuildRequest m_request;
    std::filesystem::path m_folder;
    std::vector<std::uint8_t> m_before;
};

TEST_F(BuildFailure, ReadErrorMidwayKeepsTheEarlierPackage)
{
    m_request.disc = std::make_shared<test::MemoryDisc>(test::mixedImage(5 * ISO_BLOCK_SIZE, 6),
                                                        std::vector<DiscTrack>{}, UINT64_MAX, 2 * SECTORS_PER_BLOCK);
    NullProgress progress;
    auto outcome = buildEboot(m_request, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::ReadFailed);
    expectEarlierPackageUntouched();
}

TEST_F(BuildFailure, CancellationKeepsTheEarlierPackage)
{
    RecordingProgress progress;
    progress.cancelAfter = 2;
    auto outcome = buildEboot(m_request, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::Cancelled);
    expectEarlierPackageUntouched();
}

TEST_F(BuildFailure, ImageThatShrinksWhileReadIsAReadError)
{
    // An image cut short after its size was taken (a disc image still being
    // copied, a stick pulled out) must not become a package of zero blocks.
    m_request.disc = test::rawDisc(m_dir / "game.bin");
    std::filesystem::resize_file(m_dir / "game.bin", ISO_BLOCK_SIZE);
    NullProgress progress;
    auto outcome = buildEboot(m_request, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::ReadFailed);
    expectEarlierPackageUntouched();
}

TEST_F(BuildFixture, AnExistingPackageIsReplacedOnlyWhenToldAndItsKeysAreKept)
{
    // An official game's folder: its package and its own keys.
    BuildRequest r = request(test::mixedImage(3 * ISO_BLOCK_SIZE, 9));
    const auto folder = r.outputBase / "SLES12345";
    std::filesystem::create_directories(folder);
    const std::vector<std::uint8_t> official(1000, 7);
    const std::vector<std::uint8_t> theirKeys(16, 0xA5);
    test::writeFile(folder / "EBOOT.PBP", official);
    test::writeFile(folder / "KEYS.BIN", theirKeys);
    NullProgress progress;

    auto refused = buildEboot(r, progress);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::OutputExists);
    EXPECT_EQ(refused.error().path, folder / "EBOOT.PBP");
    EXPECT_EQ(test::readFile(folder / "EBOOT.PBP"), official);
    EXPECT_EQ(test::listFolder(folder), (std::vector<std::string>{"EBOOT.PBP", "KEYS.BIN"}));
    const auto existing = existingPackage(r.outputBase, "SLES12345");
    ASSERT_TRUE(existing.has_value());
    EXPECT_EQ(existing->path, folder / "EBOOT.PBP");
    EXPECT_EQ(existing->title, ""); // not a package: nothing to name

    r.replaceExisting = true;
    auto replaced = buildEboot(r, progress);
    ASSERT_TRUE(replaced.ok()) << replaced.error();
    EXPECT_EQ(replaced.value().keysFile, KeysFile::KeptExisting);
    EXPECT_EQ(replaced.value().keys, folder / "KEYS.BIN");
    EXPECT_EQ(test::readFile(folder / "KEYS.BIN"), theirKeys);
    EXPECT_EQ(test::listFolder(folder), (std::vector<std::string>{"EBOOT.PBP", "KEYS.BIN"}));
    EXPECT_TRUE(loadEboot(folder / "EBOOT.PBP").ok());
    const auto rebuilt = existingPackage(r.outputBase, "SLES12345");
    ASSERT_TRUE(rebuilt.has_value());
    EXPECT_EQ(rebuilt->gameCode, "SLES12345");
    EXPECT_EQ(rebuilt->title, r.title);
}

TEST_F(BuildFixture, AFailedBuildRemovesTheGameFolderItMade)
{
    BuildRequest r = request(test::mixedImage(3 * ISO_BLOCK_SIZE, 9));
    RecordingProgress progress;
    progress.cancelAfter = 1;
    auto outcome = buildEboot(r, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_FALSE(std::filesystem::exists(r.outputBase / "SLES12345"));
}

TEST_F(BuildFixture, FallsBackToBaseFolderWhenCodeFolderCannotBeMade)
{
    BuildRequest r = request(std::vector<std::uint8_t>(10, 1));
    // A file of the code's name stands where the folder would go.
    test::writeFile(r.outputBase / "SLES12345", {0});
    NullProgress progress;
    auto outcome = buildEboot(r, progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value().outputFolder, r.outputBase);
    EXPECT_TRUE(std::filesystem::exists(r.outputBase / "EBOOT.PBP"));
    EXPECT_TRUE(std::filesystem::exists(r.outputBase / "keys.bin"));
}

TEST_F(BuildFixture, OutputBaseThatIsAFileCannotBeCreated)
{
    BuildRequest r = request(std::vector<std::uint8_t>(10, 1));
    r.outputBase = m_dir / "game.bin";
    NullProgress progress;
    auto outcome = buildEboot(r, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::CannotCreate);
}

TEST(PlaceKeys, KeysThereAreKeptUnlessTheyAreTheStandIns)
{
    test::TempDir dir;
    const std::array<std::uint8_t, 16> ours{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const auto standIn = TemplateSet::keysBlob();
    struct Case {
        const char *name;
        std::optional<std::vector<std::uint8_t>> there; ///< a KEYS.BIN in the folder, as a stick has it
        bool partsHaveKeys;
        KeysFile file;
        bool write;
    };
    const Case cases[] = {
        {"an empty folder", std::nullopt, true, KeysFile::Written, true},
        {"parts without keys", std::nullopt, false, KeysFile::NoKeys, false},
        {"the stand-ins there", std::vector<std::uint8_t>(standIn.begin(), standIn.end()), true, KeysFile::Written,
         true},
        {"these keys there", std::vector<std::uint8_t>(ours.begin(), ours.end()), true, KeysFile::Written, false},
        {"an official game's keys", std::vector<std::uint8_t>(16, 0xAB), true, KeysFile::KeptExisting, false},
        {"an official game's keys, no parts' keys", std::vector<std::uint8_t>(16, 0xAB), false, KeysFile::KeptExisting,
         false},
    };
    for (const Case &c : cases) {
        const std::filesystem::path folder = dir / c.name;
        std::filesystem::create_directories(folder);
        if (c.there)
            test::writeFile(folder / "KEYS.BIN", *c.there);
        const KeysPlacement placed = placeKeys(folder, c.partsHaveKeys ? std::optional(ours) : std::nullopt);
        EXPECT_EQ(placed.file, c.file) << c.name;
        EXPECT_EQ(placed.write, c.write) << c.name;
        // A file there keeps its own name; a new one is keys.bin.
        EXPECT_EQ(utf8Name(placed.path.filename()), c.there ? "KEYS.BIN" : "keys.bin") << c.name;
    }
}

} // namespace
} // namespace ebf
