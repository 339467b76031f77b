#include "disc/chd_disc.h"
#include "disc/ecm_disc.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"

#include "compressed_images.h"
#include "cue_sets.h"
#include "program_runner.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

std::vector<std::uint8_t> allSectors(const DiscImage &disc)
{
    std::vector<std::uint8_t> bytes(std::size_t{disc.sectorCount()} * RAW_SECTOR_SIZE);
    const Status st = disc.readSectors(0, disc.sectorCount(), bytes);
    EXPECT_TRUE(st.ok()) << (st.ok() ? "" : st.error().message);
    return bytes;
}

/// The package a disc gives, as bytes, built with `jobs` workers.
std::vector<std::uint8_t> packageOf(std::shared_ptr<const DiscImage> disc, const std::filesystem::path &out,
                                    unsigned jobs = 2)
{
    BuildRequest r;
    r.disc = std::move(disc);
    r.outputBase = out;
    r.title = "Careful";
    r.gameCode = "SLUS01234";
    r.jobs = jobs;
    NullProgress progress;
    auto built = buildEboot(r, progress);
    EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message);
    return built.ok() ? test::readFile(built.value().package) : std::vector<std::uint8_t>{};
}

class ChdFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "set");
        m_set = test::carefulDumpSet(m_dir / "set");
    }
    test::TempDir m_dir;
    test::CueSet m_set;
};

struct ChdForm {
    const char *name;
    const char *codecs;
    std::uint32_t hunkBytes;
};

class ChdCodecs : public ChdFixture, public ::testing::WithParamInterface<ChdForm> {};

TEST_P(ChdCodecs, SectorsTracksAndPackageEqualTheSourceSet)
{
    const auto chd = m_dir / "game.chd";
    const std::string failure = test::makeChd(m_set.cue, chd, GetParam().codecs, GetParam().hunkBytes);
    ASSERT_EQ(failure, "");
    if (std::string(GetParam().codecs) == "cdfl") {
        // The audio went through FLAC, not stored as it was.
        const auto info = test::runProgram("chdman", {"info", "-v", "-i", chd.string()});
        EXPECT_NE(info.out.find("%  CD FLAC"), std::string::npos) << info.out;
    }
    auto opened = openDisc(chd);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    const DiscImage &disc = *opened.value().disc;
    EXPECT_EQ(disc.tracks(), m_set.tracks);
    EXPECT_EQ(allSectors(disc), m_set.disc);
    // Read from several threads, the package is the one the cue set gives.
    EXPECT_EQ(packageOf(opened.value().disc, m_dir / "from-chd"),
              packageOf(openDisc(m_set.cue).value().disc, m_dir / "from-cue"));
}

INSTANTIATE_TEST_SUITE_P(Chdman, ChdCodecs,
                         ::testing::Values(ChdForm{"default", "", 0}, ChdForm{"cdlz", "cdlz", 0},
                                           ChdForm{"cdzl", "cdzl", 0}, ChdForm{"cdfl", "cdfl", 0},
                                           ChdForm{"uncompressed", "none", 0},
                                           ChdForm{"oneFrameHunks", "cdzl,cdfl", 2448},
                                           ChdForm{"bigHunks", "cdlz,cdzl", 68544}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChdFixture, ChdmanDropsTheEccWeWriteAndTheReaderMakesItAgain)
{
    // chdman leaves out sync and ECC only where it finds the ECC right; a
    // set whose ECC is spoilt must then make a larger file.
    std::filesystem::create_directories(m_dir / "broken");
    const test::CueSet broken = test::carefulDumpSet(m_dir / "broken", true);
    ASSERT_EQ(test::makeChd(m_set.cue, m_dir / "right.chd", "cdzl"), "");
    ASSERT_EQ(test::makeChd(broken.cue, m_dir / "broken.chd", "cdzl"), "");
    EXPECT_GT(std::filesystem::file_size(m_dir / "broken.chd"),
              std::filesystem::file_size(m_dir / "right.chd") + 150 * 250);
    EXPECT_EQ(allSectors(*ChdDisc::open(m_dir / "right.chd").value()), m_set.disc);
    EXPECT_EQ(allSectors(*ChdDisc::open(m_dir / "broken.chd").value()), broken.disc);
}

TEST_F(ChdFixture, EcmStreamReadsAsTheImage)
{
    const auto image = test::readFile(m_dir / "set" / "Careful (Track 1).bin");
    const auto ecm = test::ecmEncode(image);
    // The Form 1 sectors lost their sync, EDC and ECC.
    EXPECT_LT(ecm.size(), image.size() - 150 * 280);
    test::writeFile(m_dir / "game.bin.ecm", ecm);
    auto opened = openDisc(m_dir / "game.bin.ecm");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(allSectors(*opened.value().disc), image);
    test::writeFile(m_dir / "game.bin", image);
    EXPECT_EQ(packageOf(opened.value().disc, m_dir / "from-ecm"),
              packageOf(openDisc(m_dir / "game.bin").value().disc, m_dir / "from-bin"));
    // One worker reads it too, front to back.
    EXPECT_EQ(packageOf(opened.value().disc, m_dir / "one-job", 1),
              packageOf(openDisc(m_dir / "game.bin").value().disc, m_dir / "one-job-bin", 1));
}

} // namespace
} // namespace ebf
