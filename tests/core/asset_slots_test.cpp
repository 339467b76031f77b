/*
 * Checks that AssetSlots holds the pictures, movie and sound of a package and takes in only bytes
 * that fit each slot. The tests start from AssetSlots::defaults(), change slots by language, by
 * clearing or from a file, and compare the bytes with those TemplateSet hands out. One test sends
 * the defaults through buildEboot and reads the finished package back. The last test covers
 * isDecodablePng, which the default pictures must pass as well.
 */
#include "assets/asset_slots.h"
#include "assets/png_check.h"
#include "eboot/build_eboot.h"
#include "templates/template_set.h"

#include "media_files.h"
#include "package_reader.h"
#include "png_maker.h"
#include "temp_dir.h"
#include "test_discs.h"
#include "words.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

// Slots hold vectors while TemplateSet hands out spans, and std::span has no operator==, so the
// bytes are copied before a comparison.
std::vector<std::uint8_t> copy(std::span<const std::uint8_t> s)
{
    return {s.begin(), s.end()};
}

struct PngShape {
    std::uint32_t width, height;
    std::uint8_t bitDepth, colourType;
};

// Reads the IHDR fields at their fixed places: 8 bytes of signature, 4 of length and 4 of chunk
// type come first, so the width lies at 16. Numbers are big-endian: 00 00 00 90 gives 144. The
// length is not checked, so the caller must pass at least 26 bytes.
PngShape shapeOf(std::span<const std::uint8_t> png)
{
    auto be = [&](std::size_t at) {
        return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 |
               png[at + 3];
    };
    return {be(16), be(20), png[24], png[25]};
}

TEST(AssetSlots, StartStateHoldsTheDefaultPictures)
{
    const AssetSlots slots = AssetSlots::defaults();
    EXPECT_EQ(slots.icon0, copy(TemplateSet::defaultIcon0()));
    EXPECT_EQ(slots.pic0, copy(TemplateSet::defaultPic0()));
    EXPECT_EQ(slots.pic1, copy(TemplateSet::defaultPic1()));
    EXPECT_EQ(slots.warning, copy(TemplateSet::defaultWarning()));
    EXPECT_TRUE(slots.icon1.empty());
    EXPECT_TRUE(slots.snd0.empty());
}

TEST(AssetSlots, DefaultPicturesAreRgbaPngsOfTheirSizes)
{
    const struct {
        std::span<const std::uint8_t> png;
        std::uint32_t w, h;
    } cases[] = {{TemplateSet::defaultIcon0(), 144, 80},
                 {TemplateSet::defaultPic0(), 310, 180},
                 {TemplateSet::defaultPic1(), 480, 272},
                 {TemplateSet::defaultWarning(), 480, 272},
                 {TemplateSet::defaultPic0(PictureLanguage::English), 310, 180},
                 {TemplateSet::defaultWarning(PictureLanguage::English), 480, 272}};
    for (const auto &c : cases) {
        // An ASSERT, because shapeOf indexes the header without a check of its own.
        ASSERT_TRUE(isDecodablePng(c.png));
        const PngShape s = shapeOf(c.png);
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        EXPECT_EQ(s.bitDepth, 8);
        EXPECT_EQ(s.colourType, 6); // RGBA
    }
}

TEST(AssetSlots, DefaultPicturesSpeakThePackagesLanguageAndTheUsersStay)
{
    const AssetSlots chinese = AssetSlots::defaults(PictureLanguage::Chinese);
    const AssetSlots english = AssetSlots::defaults(PictureLanguage::English);
    EXPECT_NE(english.pic0, chinese.pic0);
    EXPECT_NE(english.warning, chinese.warning);
    EXPECT_EQ(english.icon0, chinese.icon0);
    EXPECT_EQ(english.pic1, chinese.pic1);

    EXPECT_EQ(english.defaultPicturesLanguage(), PictureLanguage::English);
    AssetSlots slots = chinese;
    slots.speak(PictureLanguage::English);
    EXPECT_TRUE(slots == english);
    slots.pic0 = {9, 9, 9}; // the user's own
    slots.speak(PictureLanguage::Chinese);
    EXPECT_EQ(slots.pic0, (std::vector<std::uint8_t>{9, 9, 9}));
    EXPECT_EQ(slots.warning, chinese.warning);
    // ICON0 and PIC1 are the same in both languages, so once PIC0 and the warning are both the
    // user's, no slot is left that could tell a language.
    slots.warning = {8};
    EXPECT_EQ(slots.defaultPicturesLanguage(), std::nullopt);
}

class ClearSlot : public ::testing::TestWithParam<AssetSlot> {};

TEST_P(ClearSlot, EmptiesOnlyThatSlot)
{
    AssetSlots slots = AssetSlots::defaults();
    // The defaults leave these two slots empty; filled, they make clearing them a change that the
    // comparison can see.
    slots.icon1 = {1, 2, 3};
    slots.snd0 = {4, 5};
    const AssetSlots before = slots;
    slots.clear(GetParam());
    EXPECT_TRUE(slots.isEmpty(GetParam()));
    for (AssetSlot other : ALL_ASSET_SLOTS) {
        if (other != GetParam()) {
            EXPECT_EQ(slots[other], before[other]);
        }
    }
    // A cleared ICON0 holds a marker instead of no bytes, so isEmpty must be asked, not the
    // vector's empty().
    if (GetParam() == AssetSlot::Icon0)
        EXPECT_EQ(slots.icon0, copy(TemplateSet::emptyIconMarker()));
    else
        EXPECT_TRUE(slots[GetParam()].empty());
}

INSTANTIATE_TEST_SUITE_P(EverySlot, ClearSlot, ::testing::ValuesIn(ALL_ASSET_SLOTS));

TEST(AssetSlots, SetFromFileTakesTheWholeFileOrNothing)
{
    test::TempDir dir;
    const auto pmf = test::pmfFile(40, 9);
    test::writeFile(dir / "a.pmf", pmf);
    test::writeFile(dir / "empty.at3", {});
    AssetSlots slots = AssetSlots::defaults();
    ASSERT_TRUE(slots.setFromFile(AssetSlot::Icon1, dir / "a.pmf").ok());
    EXPECT_EQ(slots.icon1, pmf);
    // An empty file is taken: the slot is then empty and no section is written.
    ASSERT_TRUE(slots.setFromFile(AssetSlot::Snd0, dir / "empty.at3").ok());
    EXPECT_TRUE(slots.snd0.empty());
    Status missing = slots.setFromFile(AssetSlot::Icon1, dir / "none.pmf");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::SourceNotFound);
    // A failed read must not touch the slot: it still holds the movie of the first call.
    EXPECT_EQ(slots.icon1, pmf);
    // For ICON0 an empty file ends in the same marker that clear() leaves.
    ASSERT_TRUE(slots.setFromFile(AssetSlot::Icon0, dir / "empty.at3").ok());
    EXPECT_EQ(slots.icon0, copy(TemplateSet::emptyIconMarker()));
}

TEST(AssetSlots, Icon1AndSnd0TakeOnlyWhatTheyCanPlay)
{
    test::TempDir dir;
    struct Case {
        const char *name;
        AssetSlot slot;
        std::vector<std::uint8_t> bytes;
        Reason refusal; ///< None: taken
        const char *found;
    };
    auto cutWave = test::atracWave(100, 3);
    // The RIFF head takes 12 bytes and the chunk's name and size 8 more, so 21 bytes leave one
    // byte of the two-byte format tag.
    cutWave.resize(21); // the fmt chunk's head is there, its tag is not
    const Case cases[] = {
        {"a PMF movie", AssetSlot::Icon1, test::pmfFile(3000, 1), Reason::None, ""},
        {"a PNG as ICON1", AssetSlot::Icon1, test::makePng(8, 8, 1), Reason::Icon1NotPmf, "\"\\x89PNG\""},
        {"three bytes as ICON1", AssetSlot::Icon1, {'P', 'S', 'M'}, Reason::Icon1NotPmf, "\"PSM\""},
        {"an ATRAC3 sound", AssetSlot::Snd0, test::atracWave(5000, 2), Reason::None, ""},
        {"ATRAC3plus, extensible", AssetSlot::Snd0, test::atracWave(500, 2, WAVE_FORMAT_EXTENSIBLE), Reason::None, ""},
        {"a chunk before fmt", AssetSlot::Snd0, test::atracWave(500, 2, WAVE_FORMAT_ATRAC3, true), Reason::None, ""},
        {"a PCM WAVE", AssetSlot::Snd0, test::atracWave(500, 2, 1), Reason::Snd0NotAtrac, "0x0001"},
        {"a PNG as SND0", AssetSlot::Snd0, test::makePng(8, 8, 1), Reason::Snd0NotWave, "\"\\x89PNG\""},
        {"noise as SND0",
         AssetSlot::Snd0,
         {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'A', 'V', 'I', ' '},
         Reason::Snd0NotWave,
         "\"RIFF\""},
        {"a WAVE cut in its fmt chunk", AssetSlot::Snd0, cutWave, Reason::Snd0NotWave, "\"RIFF\""},
    };
    for (const Case &c : cases) {
        const auto file = dir / "asset";
        test::writeFile(file, c.bytes);
        AssetSlots slots = AssetSlots::defaults();
        const Status st = slots.setFromFile(c.slot, file);
        if (c.refusal == Reason::None) {
            // The streamed part runs only when the check fails, so error() is not asked of a
            // Status that is ok.
            ASSERT_TRUE(st.ok()) << c.name << ": " << st.error();
            EXPECT_EQ(slots[c.slot], c.bytes) << c.name;
            continue;
        }
        ASSERT_FALSE(st.ok()) << c.name;
        EXPECT_EQ(st.error().code, ErrorCode::WrongFileKind) << c.name;
        EXPECT_EQ(st.error().reason, c.refusal) << c.name << ": " << st.error();
        EXPECT_EQ(st.error().path, file) << c.name;
        // The error keeps the raw value; printableValue makes it comparable, with the byte 0x89
        // written as an escape.
        EXPECT_EQ(printableValue(st.error().found), c.found) << c.name;
        // ICON1 and SND0 start empty in the defaults, so an empty slot shows that no refused bytes
        // got in.
        EXPECT_TRUE(slots[c.slot].empty()) << c.name << ": the slot keeps what it held";
    }
}

TEST(AssetSlots, PackageBuiltWithDefaultsCarriesThemAtTheirPlaces)
{
    test::TempDir dir;
    // Title and code are given in the request, so these 1000 equal bytes are image enough.
    test::writeFile(dir / "game.bin", std::vector<std::uint8_t>(1000, 1));
    BuildRequest r;
    r.disc = test::rawDisc(dir / "game.bin");
    r.outputBase = dir.path();
    r.title = "T";
    r.gameCode = "SLES12345";
    r.assets = AssetSlots::defaults();
    NullProgress progress;
    ASSERT_TRUE(buildEboot(r, progress).ok());
    const auto p = test::parsePackage(test::readFile(dir / "SLES12345" / "EBOOT.PBP"));
    EXPECT_EQ(p.sections[0], copy(TemplateSet::defaultIcon0()));
    // Sections count from ICON0, so 1 is ICON1 and 4 is SND0; an empty slot yields no section at
    // all.
    EXPECT_FALSE(p.sections[1].has_value());
    EXPECT_EQ(p.sections[2], copy(TemplateSet::defaultPic0()));
    EXPECT_EQ(p.sections[3], copy(TemplateSet::defaultPic1()));
    EXPECT_FALSE(p.sections[4].has_value());
    EXPECT_EQ(p.warning, copy(TemplateSet::defaultWarning()));
    // Offsets count from PARAM.SFO, one place ahead of the sections. The sum also shows that the
    // empty ICON1 takes no bytes between the two pictures.
    EXPECT_EQ(p.offsets[3], 984 + TemplateSet::defaultIcon0().size()); // PIC0 right after ICON0
}

TEST(PngCheck, AcceptsWholePngsOnly)
{
    const auto png = test::makePng(30, 20);
    EXPECT_TRUE(isDecodablePng(png));
    // The closing IEND chunk is 12 bytes long, so losing 30 bytes also cuts into the chunk before
    // it.
    EXPECT_FALSE(isDecodablePng(std::vector<std::uint8_t>(png.begin(), png.end() - 30)));
    auto damaged = png;
    damaged[40] ^= 0xFF; // inside IDAT: the checksum no longer fits
    EXPECT_FALSE(isDecodablePng(damaged));
    EXPECT_FALSE(isDecodablePng(copy(TemplateSet::emptyIconMarker())));
    EXPECT_FALSE(isDecodablePng({}));
}

} // namespace
} // namespace ebf
