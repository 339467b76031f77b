#include "disc/chd_disc.h"
#include "disc/libcrypt.h"
#include "disc/open_disc.h"
#include "formats/bcd.h"
#include "formats/package_layout.h"
#include "formats/psiso.h"
#include "formats/subchannel.h"

#include "compressed_images.h"
#include "libcrypt_files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <algorithm>
#include <functional>
#include <random>

namespace ebf {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::EXAMPLE_KEY;
using test::framesOfKey;
using test::modifiedQ;
using test::Pattern;
using test::sbiOf;
using test::subchannelFile;

TEST(SubchannelQ, CrcMatchesTheKnownVectors)
{
    const SubchannelQData lead{0x41, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00};
    EXPECT_EQ(subchannelQCrc(lead), 0x2832);
    // The first LibCrypt sector as pressed, and the sector the LSD example lists.
    EXPECT_EQ(dataTrackQ(14105 - 150), (SubchannelQData{0x41, 0x01, 0x01, 0x03, 0x06, 0x05, 0x00, 0x03, 0x08, 0x05}));
    EXPECT_EQ(subchannelQCrc(dataTrackQ(14105 - 150)), 0xB838);
    const SubchannelQ listed{0x41, 0x01, 0x01, 0x07, 0x06, 0x05, 0x00, 0x23, 0x08, 0x05, 0x38, 0x39};
    EXPECT_FALSE(subchannelQValid(listed));
    SubchannelQ pressed{};
    std::copy_n(dataTrackQ(14105 - 150).begin(), 10, pressed.begin());
    pressed[10] = 0xB8;
    pressed[11] = 0x38;
    EXPECT_TRUE(subchannelQValid(pressed));
}

TEST(LibCryptKey, TheWorkedExampleGivesItsKeyAndHeaderBytes)
{
    // Written from the notes' list of times, not from the program's table.
    Bytes sbi{'S', 'B', 'I', 0};
    for (const auto &time : test::EXAMPLE_TIMES) {
        sbi.insert(sbi.end(), time.begin(), time.end());
        sbi.insert(sbi.end(), {1, 0x41, 0x01, 0x01, 0x07, 0x06, 0x05, 0x00, 0x23, 0x08, 0x05});
    }
    test::TempDir dir;
    test::writeFile(dir / "game.sbi", sbi);
    auto found = libCryptFromList(dir / "game.sbi");
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value().key, EXAMPLE_KEY);
    EXPECT_EQ(found.value().source, LibCryptSource::Sbi);
    EXPECT_TRUE(found.value().warnings.empty());
    EXPECT_EQ(found.value().sectors.size(), 16u);
    std::vector<std::uint8_t> header(PSISO_HEADER_SIZE, 0);
    PsisoHeader h;
    h.discTag = "_SLES_12345";
    h.libCryptWord = libCryptWord(found.value().key);
    h.serialize(header);
    EXPECT_EQ(Bytes(header.begin() + 0x12B0, header.begin() + 0x12B4), (Bytes{0x9A, 0x4B, 0xD0, 0x72}));
    EXPECT_EQ(libCryptKeyOfWord(PsisoHeader::parse(header).value().libCryptWord), EXAMPLE_KEY);
}

struct ListCase {
    const char *name;
    std::function<Bytes()> sbi;
    std::uint16_t key;
    std::vector<LibCryptWarning::Kind> warnings;
};

std::vector<std::uint32_t> firstSectorsOnly()
{
    std::vector<std::uint32_t> frames;
    for (std::uint32_t f : framesOfKey(EXAMPLE_KEY))
        if (std::find(LIBCRYPT_PAIRS.begin(), LIBCRYPT_PAIRS.end(), f) != LIBCRYPT_PAIRS.end())
            frames.push_back(f);
    return frames;
}

/// A .sbi listing `listed`, the sectors of `spoilt` with their spoilt Q and
/// the others with the Q they were pressed with.
Bytes sbiWithPressed(const std::vector<std::uint32_t> &listed, const std::vector<std::uint32_t> &spoilt)
{
    Bytes sbi{'S', 'B', 'I', 0};
    for (std::uint32_t frame : listed) {
        const Msf t = framesToMsf(frame);
        sbi.insert(sbi.end(), {t.minute, t.second, t.frame, SBI_TYPE_WHOLE_Q});
        const bool modified = std::find(spoilt.begin(), spoilt.end(), frame) != spoilt.end();
        const SubchannelQData q = modified ? modifiedQ(frame) : dataTrackQ(frame - 150);
        sbi.insert(sbi.end(), q.begin(), q.end());
    }
    return sbi;
}

class LibCryptLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(LibCryptLists, GiveTheirKeyWithTheWarningsDue)
{
    test::TempDir dir;
    test::writeFile(dir / "game.sbi", GetParam().sbi());
    auto found = libCryptFromList(dir / "game.sbi");
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value().key, GetParam().key);
    std::vector<LibCryptWarning::Kind> kinds;
    for (const auto &w : found.value().warnings)
        kinds.push_back(w.kind);
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    EXPECT_EQ(kinds, GetParam().warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Sbi, LibCryptLists,
    ::testing::Values(
        ListCase{"withSpareCopies", [] { return sbiOf(framesOfKey(EXAMPLE_KEY, true)); }, EXAMPLE_KEY, {}},
        ListCase{"trackTimeRecords", [] { return sbiOf(framesOfKey(EXAMPLE_KEY), 2); }, EXAMPLE_KEY, {}},
        ListCase{"absoluteTimeRecords", [] { return sbiOf(framesOfKey(EXAMPLE_KEY), 3); }, EXAMPLE_KEY, {}},
        ListCase{"shuffled",
                 [] {
                     auto frames = framesOfKey(EXAMPLE_KEY);
                     std::shuffle(frames.begin(), frames.end(), std::mt19937(7));
                     return sbiOf(frames);
                 },
                 EXAMPLE_KEY,
                 {}},
        ListCase{"firstSectorsOnly",
                 [] { return sbiOf(firstSectorsOnly()); },
                 EXAMPLE_KEY,
                 {LibCryptWarning::Kind::OneSectorOfPair}},
        ListCase{"aRecordOutsideTheSectors",
                 [] {
                     auto frames = framesOfKey(EXAMPLE_KEY);
                     frames.push_back(3 * 4500); // 03:00:00
                     return sbiOf(frames);
                 },
                 EXAMPLE_KEY,
                 {LibCryptWarning::Kind::SectorsOutside}},
        ListCase{"aPairWithOnlyItsSecondSector",
                 [] {
                     auto frames = framesOfKey(EXAMPLE_KEY);
                     frames.erase(frames.begin()); // 03:08:05 goes, 03:08:10 stays
                     return sbiOf(frames);
                 },
                 EXAMPLE_KEY,
                 {LibCryptWarning::Kind::OneSectorOfPair}},
        // Every sector of the pairs, as some tools list them: the
        // unmodified ones, listed as pressed, are no key bits.
        ListCase{"everyPairSectorTheUnmodifiedAsPressed",
                 [] { return sbiWithPressed(framesOfKey(0xFFFF), framesOfKey(EXAMPLE_KEY)); },
                 EXAMPLE_KEY,
                 {}},
        // A sector whose CRC alone was spoilt lists as pressed too, and a
        // .sbi keeps no CRC: such records count while setting them aside
        // would leave no key of eight bits.
        ListCase{
            "theKeysSectorsAsPressed", [] { return sbiWithPressed(framesOfKey(EXAMPLE_KEY), {}); }, EXAMPLE_KEY, {}},
        ListCase{"everyPairSectorAsPressed",
                 [] { return sbiWithPressed(framesOfKey(0xFFFF), {}); },
                 0xFFFF,
                 {LibCryptWarning::Kind::NotEightBits}},
        ListCase{"sevenPairs",
                 [] { return sbiOf(framesOfKey(EXAMPLE_KEY & ~0x0001)); },
                 EXAMPLE_KEY & ~0x0001,
                 {LibCryptWarning::Kind::NotEightBits}},
        ListCase{"aSpareCopyThatDisagrees",
                 [] {
                     auto frames = framesOfKey(EXAMPLE_KEY);
                     for (std::uint32_t f : framesOfKey(0x5A3C, true))
                         if (f > 40000)
                             frames.push_back(f);
                     return sbiOf(frames);
                 },
                 EXAMPLE_KEY,
                 {LibCryptWarning::Kind::SpareDisagrees}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LibCryptKey, HalfPairsAreOneDoubtListingEveryBit)
{
    std::vector<LibCryptWarning> warnings;
    const std::vector<std::uint32_t> frames = firstSectorsOnly();
    EXPECT_EQ(libCryptKeyOf(frames, warnings), EXAMPLE_KEY);
    std::vector<unsigned> setBits;
    for (unsigned bit = 0; bit < 16; ++bit)
        if (EXAMPLE_KEY & (1u << bit))
            setBits.push_back(bit);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().kind, LibCryptWarning::Kind::OneSectorOfPair);
    std::vector<unsigned> listed = warnings.front().bits;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, setBits);
}

TEST(LibCryptKey, AnLsdGivesTheSameKey)
{
    test::TempDir dir;
    Bytes lsd;
    for (std::uint32_t frame : framesOfKey(EXAMPLE_KEY)) {
        const Msf t = framesToMsf(frame);
        const SubchannelQData q = modifiedQ(frame);
        lsd.insert(lsd.end(), {t.minute, t.second, t.frame});
        lsd.insert(lsd.end(), q.begin(), q.end());
        const std::uint16_t crc = subchannelQCrc(dataTrackQ(frame - 150)) ^ 0x8001;
        lsd.insert(lsd.end(), {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
    }
    test::writeFile(dir / "Game.LSD", lsd);
    auto found = libCryptFromList(dir / "Game.LSD");
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value().key, EXAMPLE_KEY);
    EXPECT_EQ(found.value().source, LibCryptSource::Lsd);
    // What the .sbi beside a package lists: the sectors with the LSD's own Q.
    EXPECT_EQ(libCryptRecords(found.value()).front().q, modifiedQ(14105));
}

TEST(LibCryptKey, AnLsdListingUnmodifiedSectorsCountsOnlyThoseWhoseCrcFails)
{
    test::TempDir dir;
    const std::vector<std::uint32_t> spoilt = framesOfKey(EXAMPLE_KEY);
    Bytes lsd;
    for (std::uint32_t frame : framesOfKey(0xFFFF)) {
        const Msf t = framesToMsf(frame);
        const bool modified = std::find(spoilt.begin(), spoilt.end(), frame) != spoilt.end();
        // Schema 3: a sector may keep its times and lose only its CRC.
        const SubchannelQData q = dataTrackQ(frame - 150);
        const std::uint16_t crc = subchannelQCrc(q) ^ (modified ? 0x0080 : 0);
        lsd.insert(lsd.end(), {t.minute, t.second, t.frame});
        lsd.insert(lsd.end(), q.begin(), q.end());
        lsd.insert(lsd.end(), {static_cast<std::uint8_t>(crc >> 8), static_cast<std::uint8_t>(crc)});
    }
    test::writeFile(dir / "Game.lsd", lsd);
    auto found = libCryptFromList(dir / "Game.lsd");
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value().key, EXAMPLE_KEY);
    EXPECT_TRUE(found.value().warnings.empty());
    // The .sbi beside a package lists only the modified sectors: emulators
    // take every listed sector as modified.
    EXPECT_EQ(libCryptRecords(found.value()).size(), spoilt.size());
}

struct BadListCase {
    const char *name;
    const char *file;
    Bytes bytes;
    Reason reason;
};

class BadLibCryptLists : public ::testing::TestWithParam<BadListCase> {};

TEST_P(BadLibCryptLists, AreRefusedNamingTheFileAndTheFault)
{
    test::TempDir dir;
    test::writeFile(dir / GetParam().file, GetParam().bytes);
    auto found = libCryptFromList(dir / GetParam().file);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().code, ErrorCode::BadSubchannelFile);
    EXPECT_EQ(found.error().reason, GetParam().reason);
    EXPECT_EQ(found.error().path, dir / GetParam().file);
}

Bytes cutShort()
{
    Bytes sbi = sbiOf(framesOfKey(EXAMPLE_KEY));
    sbi.resize(sbi.size() - 3);
    return sbi;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadLibCryptLists,
    ::testing::Values(
        BadListCase{"noSignature", "a.sbi", Bytes{'S', 'U', 'B', 0, 3, 8, 5, 1}, Reason::SubchannelNoSignature},
        BadListCase{"cut", "b.sbi", cutShort(), Reason::SubchannelCut},
        BadListCase{"unknownType", "c.sbi", Bytes{'S', 'B', 'I', 0, 0x03, 0x08, 0x05, 7, 1, 2, 3},
                    Reason::SubchannelRecordType},
        BadListCase{"notBcd", "d.sbi", Bytes{'S', 'B', 'I', 0, 0x03, 0x0A, 0x05, 3, 0, 0, 0}, Reason::SubchannelBcd},
        BadListCase{"noLibCryptSector", "e.sbi", Bytes{'S', 'B', 'I', 0, 0x03, 0x00, 0x00, 3, 0, 0, 0},
                    Reason::SubchannelNoLibCryptSector},
        BadListCase{"lsdCut", "f.lsd", Bytes(20, 0), Reason::SubchannelCut}),
    [](const auto &row) { return std::string(row.param.name); });

/// Sectors enough to hold minute 9's spare copies.
constexpr std::uint32_t SUB_SECTORS = 44400;

struct SubCase {
    const char *name;
    Pattern pattern;
    SubcodeLayout layout;
};

class LibCryptSub : public ::testing::TestWithParam<SubCase> {};

TEST_P(LibCryptSub, EveryPatternGivesTheKey)
{
    test::TempDir dir;
    test::writeFile(dir / "game.sub", subchannelFile(SUB_SECTORS, EXAMPLE_KEY, GetParam().pattern, GetParam().layout));
    auto found = libCryptFromSub(dir / "game.sub", SUB_SECTORS);
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->key, EXAMPLE_KEY);
    EXPECT_TRUE(found.value()->warnings.empty());
    // Both copies of both sectors of each of the eight pairs.
    EXPECT_EQ(found.value()->sectors.size(), 32u);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, LibCryptSub,
    ::testing::Values(SubCase{"flippedRecomputed", Pattern::FlippedRecomputed, SubcodeLayout::Sequential},
                      SubCase{"flippedOriginalCrc", Pattern::FlippedOriginalCrc, SubcodeLayout::Sequential},
                      SubCase{"unchangedRecomputed", Pattern::UnchangedRecomputed, SubcodeLayout::Sequential},
                      SubCase{"interleaved", Pattern::FlippedOriginalCrc, SubcodeLayout::Interleaved}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LibCryptSubFile, OneShiftedByARecordIsCalledMisaligned)
{
    test::TempDir dir;
    Bytes sub = subchannelFile(SUB_SECTORS, EXAMPLE_KEY, Pattern::FlippedRecomputed);
    sub.insert(sub.begin(), SUBCODE_SIZE, 0);
    sub.resize(sub.size() - SUBCODE_SIZE);
    test::writeFile(dir / "game.sub", sub);
    auto found = libCryptFromSub(dir / "game.sub", SUB_SECTORS);
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found.value().has_value());
    ASSERT_FALSE(found.value()->warnings.empty());
    EXPECT_EQ(found.value()->warnings.front().kind, LibCryptWarning::Kind::SubMisaligned);
}

TEST(LibCryptSubFile, OfAnotherSizeThanTheImageIsRefusedWithBothSizes)
{
    test::TempDir dir;
    test::writeFile(dir / "game.sub", Bytes(100 * SUBCODE_SIZE, 0));
    auto found = libCryptFromSub(dir / "game.sub", 101);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().reason, Reason::SubchannelSize);
    EXPECT_EQ(found.error().found, "9600");
    EXPECT_EQ(found.error().expected, "9696");
}

TEST(LibCryptChd, SubcodeStoredInTheFramesGivesTheKey)
{
    test::TempDir dir;
    // Minute 3 only: a disc that short has no spare copy.
    constexpr std::uint32_t sectors = 16100;
    test::HandMadeChd chd;
    chd.sectors.assign(std::size_t{sectors} * RAW_SECTOR_SIZE, 0);
    chd.subcode = subchannelFile(sectors, EXAMPLE_KEY, Pattern::FlippedOriginalCrc);
    chd.metadata = {{"CHT2", test::cht2(1, "MODE2_RAW", sectors)}};
    test::writeFile(dir / "game.chd", test::handMadeChd(chd));
    DiscOpenOptions anyBytes;
    anyBytes.acceptEverything();
    auto opened = openDisc(dir / "game.chd", anyBytes);
    ASSERT_TRUE(opened.ok()) << opened.error();
    auto found = findLibCrypt(dir / "game.chd", opened.value());
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value().key, EXAMPLE_KEY);
    EXPECT_EQ(found.value().source, LibCryptSource::Chd);

    // The same CHD with the subcode left zero, as chdman stores a cue set's.
    chd.subcode.clear();
    test::writeFile(dir / "plain.chd", test::handMadeChd(chd));
    auto plain = openDisc(dir / "plain.chd", anyBytes);
    ASSERT_TRUE(plain.ok());
    auto none = findLibCrypt(dir / "plain.chd", plain.value());
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().present());
    EXPECT_EQ(none.value().source, LibCryptSource::None);
}

TEST(LibCryptFiles, AreFoundBesideTheDiscWhateverTheirCase)
{
    test::TempDir dir;
    test::writeFile(dir / "Game.bin", Bytes(10, 0));
    test::writeFile(dir / "game.cue", Bytes(10, 0));
    test::writeFile(dir / "GAME.SBI", Bytes(4, 0));
    test::writeFile(dir / "Game.sub", Bytes(4, 0));
    test::writeFile(dir / "Other.sbi", Bytes(4, 0));
    const std::vector<std::filesystem::path> names{dir / "game.cue", dir / "Game.bin"};
    EXPECT_EQ(libCryptFilesBeside(names), (std::vector<std::filesystem::path>{dir / "GAME.SBI", dir / "Game.sub"}));
}

TEST(LibCryptFiles, AnEcmFileFindsTheFilesOfTheImageItStandsFor)
{
    test::TempDir dir;
    test::writeFile(dir / "Game.bin.ecm", Bytes(10, 0));
    test::writeFile(dir / "Game.sbi", Bytes(4, 0));
    EXPECT_EQ(libCryptFilesBeside(std::vector<std::filesystem::path>{dir / "Game.bin.ecm"}),
              std::vector<std::filesystem::path>{dir / "Game.sbi"});
    // Its own name's file, where one lies, comes first.
    test::writeFile(dir / "Game.bin.sbi", Bytes(4, 0));
    EXPECT_EQ(libCryptFilesBeside(std::vector<std::filesystem::path>{dir / "Game.bin.ecm"}),
              std::vector<std::filesystem::path>{dir / "Game.bin.sbi"});
}

TEST(LibCryptKeyText, TakesFourHexDigitsOrNone)
{
    EXPECT_EQ(parseLibCryptKey("A5C3"), 0xA5C3);
    EXPECT_EQ(parseLibCryptKey("0xa5c3"), 0xA5C3);
    EXPECT_EQ(parseLibCryptKey("NONE"), 0);
    for (const char *bad : {"", "A5C", "A5C30", "G5C3", "0x", "-1"})
        EXPECT_FALSE(parseLibCryptKey(bad).has_value()) << bad;
}

TEST(LibCryptKeyDoubts, AKeyOfOtherThanEightBitsOrOnADiscEndingBeforeTheSectorsIsDoubted)
{
    // The last pair's second sector: frame 16172, file sector 16022.
    constexpr std::uint32_t LAST = 16022;
    using Doubt = LibCryptWarning::Kind;
    struct Case {
        std::uint16_t key;
        std::uint32_t sectors;
        bool bitsChecked;
        std::vector<LibCryptWarning> doubts;
    };
    const Case cases[] = {
        {0x0000, 100, false, {}},
        {0xA5C3, LAST + 1, false, {}},
        {0xFFFF, LAST + 1, false, {{Doubt::NotEightBits, {}, "16"}}},
        {0xFFFF, LAST + 1, true, {}},
        {0xA5C3, LAST, false, {{Doubt::DiscEndsBeforeKey, {}, std::to_string(LAST), std::to_string(LAST)}}},
        {0x0001,
         40,
         false,
         {{Doubt::NotEightBits, {}, "1"}, {Doubt::DiscEndsBeforeKey, {}, "40", std::to_string(LAST)}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(libCryptKeyDoubts(c.key, c.sectors, c.bitsChecked), c.doubts)
            << libCryptKeyText(c.key) << " on " << c.sectors << " sectors";
}

} // namespace
} // namespace ebf
