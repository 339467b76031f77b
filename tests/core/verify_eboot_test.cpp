/*
 * Checks the verification of finished packages at three depths. Single sectors are made whole,
 * spoiled in one place and given to checkCdSector, which must name the right fault. Whole packages
 * are then built from a dump set, loaded back and run through verifyEboot, once as built and once
 * with a damaged index entry. The last test packs a cut and a complete image to compare the stored
 * length with the size the file system claims.
 */
#include "common/file_names.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "eboot/verify_eboot.h"
#include "formats/cd_sector.h"
#include "formats/psiso.h"
#include "io/file.h"

#include "cue_sets.h"
#include "iso_maker.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include "common/digest.h"
#include "error_print.h"

#include <functional>

namespace ebf {
namespace {

/// A sector of `mode` (1, or 2 with Form 1 or Form 2) at disc sector 1234,
/// complete with sync, EDC and ECC.
std::vector<std::uint8_t> sectorOf(int mode, bool form2 = false)
{
    // The seed differs for each kind, 10, 20 or 21, so the sectors do not share their contents.
    std::vector<std::uint8_t> s = test::audioSectors(1, static_cast<std::uint32_t>(mode * 10 + form2));
    // The address is binary-coded decimal with 75 sectors to a second: 1384 is 18 times 75 plus
    // 34, written as the bytes 18 and 34 in hex.
    s[12] = 0x00; // 1234 + 150 = 00:18:34
    s[13] = 0x18;
    s[14] = 0x34;
    s[15] = static_cast<std::uint8_t>(mode);
    if (mode == 2) {
        // A Mode 2 sector carries its four-byte subheader twice, so each value is set in both
        // copies. The submode byte tells Form 1 from Form 2.
        s[18] = s[22] = form2 ? CD_SUBMODE_FORM2 : 0x08;
        s[16] = s[20] = 0;
        s[17] = s[21] = 0;
        s[19] = s[23] = 0;
    }
    // This comes last because the checksums are worked out over the bytes set above.
    completeCdSector(s);
    return s;
}

// One sector, the change made to it and the fault expected. A null spoil leaves the sector as it
// was made.
struct SectorCase {
    const char *name;
    int mode;
    bool form2;
    std::function<void(std::vector<std::uint8_t> &)> spoil;
    SectorFault expected;
};

class CdSector : public ::testing::TestWithParam<SectorCase> {};

TEST_P(CdSector, CheckFindsWhatIsWrong)
{
    std::vector<std::uint8_t> s = sectorOf(GetParam().mode, GetParam().form2);
    // An empty std::function throws when called, so the rows without a change must skip the call.
    if (GetParam().spoil)
        GetParam().spoil(s);
    EXPECT_EQ(checkCdSector(s, 1234), GetParam().expected);
}

// Form 2 may leave its EDC out, so four zero bytes at the end of the sector count as no fault.
// Some rows break more than one thing and so fix which fault is named: a changed Mode 1 data byte
// upsets the ECC too but is reported as Edc, and mode 3 is reported as Mode though the EDC no
// longer fits either.
INSTANTIATE_TEST_SUITE_P(
    Cases, CdSector,
    ::testing::Values(
        SectorCase{"mode1Sound", 1, false, nullptr, SectorFault::None},
        SectorCase{"form1Sound", 2, false, nullptr, SectorFault::None},
        SectorCase{"form2Sound", 2, true, nullptr, SectorFault::None},
        SectorCase{"form2WithoutEdc", 2, true, [](auto &s) { std::fill_n(s.begin() + 0x92C, 4, 0); },
                   SectorFault::None},
        SectorCase{"mode1DataByte", 1, false, [](auto &s) { s[100] ^= 1; }, SectorFault::Edc},
        SectorCase{"mode1EccByte", 1, false, [](auto &s) { s[CD_ECC_Q_FIELD + 3] ^= 1; }, SectorFault::Ecc},
        SectorCase{"form1EccByte", 2, false, [](auto &s) { s[CD_ECC_P_FIELD + 3] ^= 1; }, SectorFault::Ecc},
        SectorCase{"form2DataByte", 2, true, [](auto &s) { s[1000] ^= 1; }, SectorFault::Edc},
        // The header is outside a Mode 2 sector's ECC; its address is checked on its own.
        SectorCase{"form1Address", 2, false, [](auto &s) { s[14] = 0x35; }, SectorFault::Address},
        SectorCase{"sync", 1, false, [](auto &s) { s[5] = 0; }, SectorFault::Sync},
        SectorCase{"modeThree", 1, false, [](auto &s) { s[15] = 3; }, SectorFault::Mode}),
    [](const auto &row) { return std::string(row.param.name); });

std::array<std::uint8_t, 20> sha1Of(const std::vector<std::uint8_t> &bytes)
{
    return ebf::sha1(bytes);
}

class VerifyEboot : public ::testing::Test {
protected:
    // Packs the dump set and loads the result back from disk, so the tests verify the file as
    // written. m_set keeps the source files' description.
    LoadedPackage built()
    {
        std::filesystem::create_directories(m_dir / "set");
        m_set = test::carefulDumpSet(m_dir / "set");
        BuildRequest r;
        r.disc = openDisc(m_set.cue).value().disc;
        r.outputBase = m_dir / "out";
        r.title = "Careful";
        r.gameCode = "SLUS01234";
        NullProgress progress;
        auto outcome = buildEboot(r, progress);
        EXPECT_TRUE(outcome.ok());
        return loadEboot(outcome.value().package).value();
    }
    test::TempDir m_dir;
    test::CueSet m_set;
};

TEST_F(VerifyEboot, FindsTheOneBadSectorAndHashesTracksAsTheirFiles)
{
    const LoadedPackage p = built();
    NullProgress progress;
    auto v = verifyEboot(p, progress, 2);
    ASSERT_TRUE(v.ok()) << v.error();
    ASSERT_EQ(v.value().discs.size(), 1u);
    const DiscVerification &d = v.value().discs[0];
    EXPECT_FALSE(d.tocDisagrees());
    EXPECT_TRUE(d.inspection.blocks.empty());
    // Without this, an empty list of bad blocks could also mean that some had no checksum to
    // compare.
    EXPECT_EQ(d.inspection.blocksWithChecksum, d.blocks);
    // Sector 120 of the set is no sector at all; audio is never checked.
    ASSERT_EQ(d.inspection.sectors.size(), 1u);
    EXPECT_EQ(d.inspection.sectors[0].sector, 120u);
    EXPECT_EQ(d.inspection.sectors[0].fault, SectorFault::Sync);
    // One bad sector is enough to deny soundness, even though the blocks themselves are as they
    // were packed.
    EXPECT_FALSE(v.value().sound());
    ASSERT_EQ(d.tracks.size(), 3u);
    // Track numbers in the file names start at 1, the vector at 0. The hashes cover the raw bytes,
    // so the track holding the bad sector must still match its file.
    for (unsigned t = 1; t <= 3; ++t) {
        const auto file = test::readFile(m_dir / "set" / pathFromUtf8("Careful (Track " + std::to_string(t) + ").bin"));
        EXPECT_EQ(d.tracks[t - 1].bytes, file.size()) << t;
        EXPECT_EQ(d.tracks[t - 1].sha1, sha1Of(file)) << t;
    }
}

TEST_F(VerifyEboot, ADamagedBlockIsListedAndTheRestStillChecked)
{
    const LoadedPackage p = built();
    {
        // Entry 3 names entry 2's block.
        auto file = File::openReadWrite(p.path).value();
        const std::uint64_t index = std::uint64_t{p.offsets.dataPsar} + PSISO_INDEX_FIELD;
        // Only the first eight bytes are copied, those that locate the block. The rest of entry 3
        // stays its own and no longer fits the data it now points to.
        std::array<std::uint8_t, 8> second{};
        ASSERT_TRUE(file.readExactAt(index + 2 * ISO_INDEX_ENTRY_SIZE, second).ok());
        ASSERT_TRUE(file.writeAt(index + 3 * ISO_INDEX_ENTRY_SIZE, second).ok());
    }
    NullProgress progress;
    auto v = verifyEboot(loadEboot(p.path).value(), progress, 2);
    ASSERT_TRUE(v.ok());
    const DiscVerification &d = v.value().discs[0];
    ASSERT_EQ(d.inspection.blocks.size(), 1u);
    EXPECT_EQ(d.inspection.blocks[0].block, 3u);
    EXPECT_EQ(d.inspection.blocks[0].code, ErrorCode::BlockDamaged);
    // The tracks are still all listed, and the one sector reported is the bad one the dump set
    // brings along.
    EXPECT_EQ(d.tracks.size(), 3u);
    EXPECT_EQ(d.inspection.sectors.size(), 1u); // block 3's sectors are not blamed on top
}

TEST(VerifyEbootVolume, AnImageCutShortBeforePackingIsReported)
{
    // 400 sectors of file system; the half an interrupted download leaves,
    // forced through the build, and the whole disc for comparison.
    test::TempDir dir;
    test::DiscLayout layout;
    layout.sectors = 400;
    const auto whole = test::makeDiscImage(layout);
    // The whole image is the control: the same steps with 400 sectors must not raise the report
    // that 200 do.
    for (const std::uint32_t stored : {200u, 400u}) {
        test::writeFile(dir / "disc.bin", std::vector<std::uint8_t>(whole.begin(), whole.begin() + stored * 2352));
        DiscOpenOptions options;
        // An ordinary open may refuse the cut image, so the objections are waived to get it
        // packed.
        options.acceptEverything();
        BuildRequest r;
        r.disc = openDisc(dir / "disc.bin", options).value().disc;
        r.outputBase = dir / pathFromUtf8("out" + std::to_string(stored));
        r.title = "Cut";
        r.gameCode = "SLUS01234";
        NullProgress progress;
        auto outcome = buildEboot(r, progress);
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        auto v = verifyEboot(loadEboot(outcome.value().package).value(), progress, 2);
        ASSERT_TRUE(v.ok()) << v.error();
        const DiscVerification &d = v.value().discs[0];
        // The size comes from the file system's own description near the start of the disc, which
        // the cut leaves in place. It therefore says 400 even when 200 sectors are stored.
        EXPECT_EQ(d.volumeSectors, std::optional<std::uint32_t>{400});
        EXPECT_EQ(d.firstDataTrackSectors, stored);
        EXPECT_EQ(d.shorterThanVolume(), stored == 200);
        if (d.shorterThanVolume()) {
            EXPECT_FALSE(v.value().sound());
        }
    }
}

} // namespace
} // namespace ebf
