/*
 * Builds packages on disk, reads them back with loadEboot and compares the result with what went
 * in. Many tests load twice: the first load supplies the offsets, the test changes bytes at those
 * positions, and the second load shows how the reader takes the change. Deviations that leave the
 * discs readable, such as an icon that does not decode or a shifted picture, still load with a
 * substitute or a note. Cut files and files with broken offsets are refused with BadPackage. The
 * two parameterised suites share the fixture, so a further kind of damage needs one more table
 * row.
 */
#include "eboot/load_eboot.h"
#include "formats/byte_order.h"
#include "formats/param_sfo.h"
#include "formats/pbp.h"
#include "templates/template_set.h"

#include "package_fixture.h"

#include "error_wording.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <functional>

namespace ebf {
namespace {

std::vector<std::uint8_t> marker()
{
    const auto m = TemplateSet::emptyIconMarker();
    return {m.begin(), m.end()};
}

class LoadEboot : public test::PackageFixture {
protected:
    /// Changes bytes of a package on disk.
    void patch(const std::filesystem::path &path, std::size_t at, const std::vector<std::uint8_t> &bytes)
    {
        // The file is changed in memory and written back at its old length. The caller must keep
        // the position plus the number of bytes within the file, because std::copy does not grow
        // the vector.
        auto file = test::readFile(path);
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
        test::writeFile(path, file);
    }
    // Gives a value in the byte order of the PBP header fields, ready for patch(): 984 becomes D8
    // 03 00 00.
    static std::vector<std::uint8_t> u32(std::uint32_t v)
    {
        std::vector<std::uint8_t> b(4);
        writeU32Le(b, 0, v);
        return b;
    }
};

TEST_F(LoadEboot, GivesBackWhatWasBuilt)
{
    const AssetSlots assets = fullAssets();
    const std::vector<DiscTrack> tracks{DiscTrack{}, DiscTrack{2, TrackType::Audio, 30, 30}};
    // The seven extra bytes force a partial 49th sector, so the sector count has to be rounded up
    // on the way in and come back rounded.
    const auto path = build(test::mixedImage(3 * ISO_BLOCK_SIZE + 7), assets, "星之旅途 VII", tracks);
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const LoadedPackage &p = loaded.value();
    EXPECT_EQ(p.assets, assets);
    EXPECT_EQ(p.title, "星之旅途 VII");
    EXPECT_EQ(p.gameCode, "SLES12345");
    EXPECT_TRUE(p.systemLayout);
    // The disc alone would need 4 blocks of 16 sectors and the tail alone takes 10. The sum is 13
    // and not 14 because the tail goes on inside the block that the 49th sector only begins.
    EXPECT_EQ(p.discs[0].header.blockCount(), 13u); // 49 sectors and the silent tail
    // 48 whole sectors and a partial one; the TOC gives both tracks back.
    EXPECT_EQ(p.discs[0].header.toc, encodeToc(tracks, 49).value());
    EXPECT_EQ(p.discs[0].disc.form, TocForm::SilentTail);
    EXPECT_EQ(p.discs[0].disc.tracks, tracks);
    EXPECT_EQ(p.discs[0].disc.sectorCount, 49u);
    EXPECT_EQ(p.offsets.icon0, 984u);
    // SND0 is the last asset before DATA.PSP, so the distance between the two offsets is the exact
    // length of the sound, with no padding counted in.
    EXPECT_EQ(p.offsets.dataPsp - p.offsets.snd0, assets.snd0.size());
    // The warning picture follows an 80-byte STARTDAT head, which is why its end is counted from
    // there.
    EXPECT_EQ(p.warningEndOffset, p.startDatOffset + 80 + assets.warning.size());
    EXPECT_EQ(p.fileSize, std::filesystem::file_size(path));
}

TEST_F(LoadEboot, PackageWithoutAssetsLoadsMarkerAndEmptySlots)
{
    const auto path = build({}, AssetSlots::withoutAssets());
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().assets, AssetSlots::withoutAssets());
    EXPECT_EQ(loaded.value().discs[0].header.blockCount(), 10u); // the silent tail alone
}

// An icon that cannot be decoded is replaced on loading, while PIC0 with equally random bytes is
// handed back as stored. The two slots follow different rules, and a change to one must not spread
// to the other.
TEST_F(LoadEboot, IconThatIsNoPictureBecomesTheMarker)
{
    AssetSlots assets = fullAssets();
    assets.icon0 = test::randomBytes(500, 9);
    assets.pic0 = test::randomBytes(400, 8); // kept even though it does not decode
    const auto path = build({}, assets);
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().assets.icon0, marker());
    // The section length still tells what the file holds, 500 bytes, and not the size of the
    // marker that replaced them.
    EXPECT_EQ(loaded.value().sectionLengths[0], 500u);
    EXPECT_EQ(loaded.value().assets.pic0, assets.pic0);
}

TEST_F(LoadEboot, TruncatedPngIconBecomesTheMarker)
{
    AssetSlots assets = fullAssets();
    // A PNG ends with a 12-byte IEND chunk, so 20 bytes take that chunk and 8 bytes before it. The
    // signature at the front stays intact, which means a check of the signature alone would let
    // this icon through.
    assets.icon0.resize(assets.icon0.size() - 20);
    auto loaded = loadEboot(build({}, assets));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().assets.icon0, marker());
}

TEST_F(LoadEboot, SectionSharingTheNextOffsetIsAbsent)
{
    AssetSlots assets = fullAssets();
    assets.icon1.clear();
    const auto path = build({}, assets);
    auto before = loadEboot(path);
    ASSERT_TRUE(before.ok());
    // Another tool's way of marking ICON1 absent: the PIC0 offset in its slot.
    patch(path, 16, u32(before.value().offsets.pic0));
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE(loaded.value().assets.icon1.empty());
    EXPECT_EQ(loaded.value().assets.pic0, assets.pic0);
}

TEST_F(LoadEboot, PngAndAt3SectionsEndWhereTheirFilesEnd)
{
    AssetSlots assets = fullAssets();
    assets.snd0 = test::randomBytes(5000, 5);
    std::copy_n("RIFF", 4, assets.snd0.begin());
    // A RIFF size field leaves out the 8 bytes of the tag and the field itself, so 2,992 stands
    // for a sound of 3,000 bytes within a section of 5,000.
    writeU32Le(assets.snd0, 4, 3000 - 8); // the sound is 3,000 bytes; older bytes follow
    const auto path = build({}, assets);
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value().sectionLengths[4], 5000u); // the header's view stays visible
    EXPECT_EQ(loaded.value().assets.snd0, std::vector<std::uint8_t>(assets.snd0.begin(), assets.snd0.begin() + 3000));
    EXPECT_EQ(loaded.value().assets.pic1, assets.pic1);
    EXPECT_TRUE(loaded.value().notPng.empty());

    // Older bytes behind a PNG, as a shrinking in-place update leaves them.
    auto file = test::readFile(path);
    const std::size_t pic1 = loaded.value().offsets.pic1;
    const std::size_t after = pic1 + assets.pic1.size();
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(after),
              file.begin() + static_cast<std::ptrdiff_t>(loaded.value().offsets.snd0), 0xEE);
    test::writeFile(path, file);
    // With SND0 moved up to DATA.PSP, the 5,000 bytes of the former sound fall into the PIC1
    // section. PIC1 still equals its asset below only because the loader stops at the end of the
    // PNG and not at the next offset.
    patch(path, PBP_SND0_FIELD, u32(loaded.value().offsets.dataPsp)); // SND0 absent: PIC1 runs to DATA.PSP
    auto again = loadEboot(path);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(again.value().assets.snd0.empty());
    EXPECT_EQ(again.value().assets.pic1, assets.pic1);
}

TEST_F(LoadEboot, PictureSectionWithoutPngSignatureIsNotedNotRefused)
{
    const AssetSlots assets = fullAssets();
    const auto path = build({}, assets);
    auto before = loadEboot(path);
    ASSERT_TRUE(before.ok());
    EXPECT_TRUE(before.value().notPng.empty());
    // The shift also makes the PIC0 section 16 bytes longer. PIC0 must nevertheless come back
    // unchanged, since its length is taken from the PNG itself.
    patch(path, PBP_PIC1_FIELD, u32(before.value().offsets.pic1 + 16)); // PIC1 offset shifted by 16
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value().notPng, std::vector<AssetSlot>{AssetSlot::Pic1});
    EXPECT_EQ(loaded.value().assets.pic0, assets.pic0);
}

struct CutCase {
    const char *name;
    /// Where the file is cut, from the loaded package of the whole file.
    std::function<std::uint64_t(const LoadedPackage &)> at;
};

class LoadTruncated : public LoadEboot, public ::testing::WithParamInterface<CutCase> {};

TEST_P(LoadTruncated, IsRefusedAsDamaged)
{
    const auto path = build(test::mixedImage(3 * ISO_BLOCK_SIZE, 2), fullAssets());
    // The whole package has to be loaded before the cut, because the place of the cut is computed
    // from its offsets.
    auto full = loadEboot(path);
    ASSERT_TRUE(full.ok());
    std::filesystem::resize_file(path, GetParam().at(full.value()));
    auto loaded = loadEboot(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, ErrorCode::BadPackage);
    const Reason why = loaded.error().reason;
    // The cuts fall into different parts of the package, so the check that notices them first
    // differs. Any of these three reasons is right, but a different one would mean that the damage
    // was mistaken for something else.
    EXPECT_TRUE(why == Reason::PackagePartBeyondEnd || why == Reason::PackageBlocksBeyondEnd ||
                why == Reason::PackageWarningBeyondEnd)
        << loaded.error();
    EXPECT_EQ(loaded.error().path, path);
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, LoadTruncated,
    ::testing::Values(
        CutCase{"insideTheTail", [](const LoadedPackage &p) { return p.fileSize - 1; }},
        CutCase{"insideTheWarning", [](const LoadedPackage &p) { return std::uint64_t{p.startDatOffset} + 80 + 100; }},
        CutCase{"insideTheStartDatHead", [](const LoadedPackage &p) { return std::uint64_t{p.startDatOffset} + 30; }},
        CutCase{"insideTheLastBlock", [](const LoadedPackage &p) { return std::uint64_t{p.startDatOffset} - 5; }}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(LoadEboot, FileWithoutThePbpSignatureIsRefused)
{
    const auto path = build({}, AssetSlots::withoutAssets());
    auto file = test::readFile(path);
    // The signature is a zero byte followed by PBP, so this replaces its first letter.
    file[1] = 'X';
    test::writeFile(path, file);
    auto loaded = loadEboot(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, ErrorCode::BadPackage);
    EXPECT_NE(errorWords(loaded.error(), Language::English).find("PBP signature"), std::string::npos);
}

TEST_F(LoadEboot, DiscTagWithNulGivesShortFirstPiece)
{
    const auto path = build({}, AssetSlots::withoutAssets());
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    // In a tag such as _SLES_12345 the byte at index 3 is the E. A zero there ends the letters
    // after SL, while the digits are read from their own place behind the second underscore, which
    // gives SL12345.
    patch(path, loaded.value().offsets.dataPsar + 0x400 + 3, {0});
    auto again = loadEboot(path);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().gameCode, "SL12345");
}

TEST_F(LoadEboot, TitleRoomWithoutNulGives127Bytes)
{
    const auto path = build({}, AssetSlots::withoutAssets());
    // Filling all 128 bytes leaves no terminator. The reader must stop by itself, and it gives 127
    // characters because the last byte is kept for the NUL.
    patch(path, SFO_TITLE_POSITION, std::vector<std::uint8_t>(128, 'Z'));
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().title, std::string(127, 'Z'));
}

TEST_F(LoadEboot, MalformedTitleBytesAreReplaced)
{
    const auto path = build({}, AssetSlots::withoutAssets());
    // E4 opens a three-byte UTF-8 sequence, but the zero cuts it off after two. Each of the two
    // stray bytes becomes its own U+FFFD, written EF BF BD, so two replacements follow the A.
    patch(path, SFO_TITLE_POSITION, {'A', 0xE4, 0xB8, 0});
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().title, "A\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(LoadEboot, IndexWithoutZeroEntryCountsNoBlocks)
{
    const auto path = build(std::vector<std::uint8_t>(100, 1), AssetSlots::withoutAssets());
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    auto file = test::readFile(path);
    const std::size_t index = loaded.value().offsets.dataPsar + 0x4000;
    // Blocks are counted up to the first index entry of length zero. Giving each of the 32,256
    // entries of 32 bytes a length of 100 removes that end mark, and the count must then be 0 and
    // not run to the end of the table.
    for (std::size_t i = 0; i < 32256; ++i)
        writeU32Le(file, index + 32 * i + 4, 100);
    test::writeFile(path, file);
    auto again = loadEboot(path);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().discs[0].header.blockCount(), 0u);
}

TEST_F(LoadEboot, SystemLayoutNeedsTheTemplateSfo)
{
    const auto path = build({}, AssetSlots::withoutAssets());
    // One changed letter in a key name leaves the SFO readable, so loading succeeds and only the
    // systemLayout flag drops.
    patch(path, SFO_KEY_TABLE_POSITION, {'X'}); // BOOTABLE -> XOOTABLE
    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    EXPECT_FALSE(loaded.value().systemLayout);
}

struct HostileCase {
    const char *name;
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> damage;
    ErrorCode expected;
};

class LoadHostile : public LoadEboot, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(LoadHostile, RefusedWithAClearError)
{
    const auto path = build(test::mixedImage(2 * ISO_BLOCK_SIZE), fullAssets());
    test::writeFile(path, GetParam().damage(test::readFile(path)));
    auto loaded = loadEboot(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, GetParam().expected);
    // The wording shown to the user has to name the file, so the path is looked for in the text
    // and not only in the error fields.
    EXPECT_NE(errorWords(loaded.error(), Language::English).find(path.string()), std::string::npos);
}

std::vector<std::uint8_t> withU32(std::vector<std::uint8_t> f, std::size_t at, std::uint32_t v)
{
    writeU32Le(f, at, v);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadHostile,
    ::testing::Values(
        HostileCase{"zeroLength", [](auto) { return std::vector<std::uint8_t>{}; }, ErrorCode::BadPackage},
        HostileCase{"randomBytes", [](auto) { return test::randomBytes(50000, 3); }, ErrorCode::BadPackage},
        HostileCase{"onlyTheHead",
                    [](auto f) {
                        // 984 is where ICON0 starts, so what remains is the PBP header and the
                        // SFO, with offsets that point past the end.
                        f.resize(984);
                        return f;
                    },
                    ErrorCode::BadPackage},
        HostileCase{"endsInsideTheIndex",
                    [](auto f) {
                        f.resize(40000);
                        return f;
                    },
                    ErrorCode::BadPackage},
        HostileCase{"psarPastTheEnd", [](auto f) { return withU32(f, 36, 0xFFFFFFF0); }, ErrorCode::BadPackage},
        HostileCase{"psarNotPsiso", [](auto f) { return withU32(f, 36, 0); }, ErrorCode::BadPackage}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LoadEbootMissing, MissingFileIsAnOpenError)
{
    auto loaded = loadEboot("/nonexistent/EBOOT.PBP");
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, ErrorCode::SourceNotFound);
}

} // namespace
} // namespace ebf
