/*
 * Opens small disc images and checks the tracks, the sector count, the notices and the refusals
 * that openDisc gives. The fixture writes an image into a temporary folder and, where a test needs
 * one, a clone-CD control file beside it, which openDisc finds by its name. disc() and
 * cloneCdTracks() describe the same 400 sectors and have to be changed together. Each refusal is
 * paired with the option that lifts it, if there is one. The last test carries the tracks through
 * buildEboot and loadEboot and checks the bytes in between.
 */
#include "disc/disc_probe.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "eboot/load_eboot.h"

#include "disc_images.h"
#include "iso_maker.h"
#include "package_reader.h"
#include "temp_dir.h"
#include "test_discs.h"

#include "error_wording.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <functional>

namespace ebf {
namespace {

std::vector<std::uint8_t> textBytes(const std::string &text)
{
    return {text.begin(), text.end()};
}

/// The tracks of the clone-CD sheets these tests write: data, then two audio tracks.
std::vector<DiscTrack> cloneCdTracks()
{
    // Data fills sectors 0 to 199, track 2 starts at 200 and track 3 at 350. With a lead-out of
    // 400 the last track keeps 50 sectors.
    return {DiscTrack{1, TrackType::Data, 0, 0}, DiscTrack{2, TrackType::Audio, 200, 150},
            DiscTrack{3, TrackType::Audio, 350, 150}};
}

class OpenDisc : public ::testing::Test {
protected:
    std::filesystem::path put(const std::string &name, const std::vector<std::uint8_t> &bytes)
    {
        test::writeFile(m_dir / name, bytes);
        return m_dir / name;
    }
    std::filesystem::path disc(std::uint32_t sectors = 400)
    {
        test::DiscLayout layout;
        layout.sectors = sectors;
        auto image = test::makeDiscImage(layout);
        // From sector 200 on lie the audio tracks cloneCdTracks declares: no data syncs there.
        for (std::size_t s = 200; s < sectors; ++s)
            std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(s * RAW_SECTOR_SIZE), 12, 0x11);
        return put("game.bin", image);
    }
    test::TempDir m_dir;
};

TEST_F(OpenDisc, RawImageIsOneDataTrackOverItsSectors)
{
    auto opened = openDisc(disc(40));
    ASSERT_TRUE(opened.ok()) << opened.error();
    const DiscImage &d = *opened.value().disc;
    EXPECT_EQ(d.sectorCount(), 40u);
    // Without a control file there is nothing that divides the disc, so the default track, number
    // 1 with data from sector 0, covers it whole.
    EXPECT_EQ(d.tracks(), (std::vector<DiscTrack>{DiscTrack{}}));
    EXPECT_FALSE(opened.value().controlFile.has_value());
    EXPECT_EQ(probeDisc(d).gameCode, "SLES12345");
}

TEST_F(OpenDisc, PartialLastSectorReadsAsZeros)
{
    auto bytes = test::makeDiscImage(test::DiscLayout{});
    bytes.resize(bytes.size() + 100, 0x5A);
    auto opened = openDisc(put("odd.bin", bytes));
    ASSERT_TRUE(opened.ok());
    const DiscImage &d = *opened.value().disc;
    EXPECT_EQ(d.byteSize(), bytes.size());
    EXPECT_EQ(d.sectorCount(), 33u);
    // Filled with ones beforehand, so the zero found at byte 100 must have been written by the
    // read and is not left over from the buffer.
    std::vector<std::uint8_t> last(RAW_SECTOR_SIZE, 1);
    // The image has 32 whole sectors and 100 bytes, so sector 32 is the partial one. Its bytes 0
    // to 99 come from the file and the rest is filled with zeros, while sector 33 does not exist
    // and is refused.
    ASSERT_TRUE(d.readSectors(32, 1, last).ok());
    EXPECT_EQ(last[99], 0x5A);
    EXPECT_EQ(last[100], 0);
    EXPECT_FALSE(d.readSectors(33, 1, last).ok());
}

struct BadInput {
    const char *name;
    std::function<std::filesystem::path(const std::filesystem::path &folder)> make;
    ErrorCode code;
    /// The one override that opens it anyway; none when nothing does.
    bool DiscOpenOptions::*opensWith;
};

class OpenDiscRefusal : public OpenDisc, public ::testing::WithParamInterface<BadInput> {};

std::filesystem::path written(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    test::writeFile(path, bytes);
    return path;
}

// Runs each input four ways: with no override, with all of them, with its own alone, and with all
// but its own. The last two show that an option lifts only its own refusal and needs no help from
// another.
TEST_P(OpenDiscRefusal, RefusesWithTheReasonUnlessForced)
{
    const auto path = GetParam().make(m_dir.path());
    auto opened = openDisc(path);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, GetParam().code);
    EXPECT_EQ(opened.error().path, path) << opened.error();

    DiscOpenOptions force;
    force.acceptEverything();
    EXPECT_EQ(openDisc(path, force).ok(), GetParam().opensWith != nullptr);
    // The steps below use the member pointer, which must not be null there.
    if (GetParam().opensWith == nullptr)
        return;
    // Its own override opens it, every other one together does not.
    DiscOpenOptions alone;
    alone.*GetParam().opensWith = true;
    EXPECT_TRUE(openDisc(path, alone).ok());
    DiscOpenOptions others = force;
    others.*GetParam().opensWith = false;
    EXPECT_FALSE(openDisc(path, others).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OpenDiscRefusal,
    ::testing::Values(
        BadInput{"emptyFile", [](const std::filesystem::path &d) { return written(d / "empty.bin", {}); },
                 ErrorCode::NotADiscImage, &DiscOpenOptions::acceptNoFileSystem},
        BadInput{"folder", [](const std::filesystem::path &d) { return d; }, ErrorCode::NotADiscImage, nullptr},
        BadInput{"randomBytes",
                 [](const std::filesystem::path &d) { return written(d / "r.bin", test::randomBytes(1000)); },
                 ErrorCode::NotADiscImage, &DiscOpenOptions::acceptNoFileSystem},
        BadInput{"cueSheetText",
                 [](const std::filesystem::path &d) {
                     return written(d / "game.cue", textBytes("FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                                              "    INDEX 01 00:00:00\n"));
                 },
                 ErrorCode::BadCueSheet, nullptr}, // the file it names is missing
        BadInput{"cookedIso",
                 [](const std::filesystem::path &d) {
                     test::DiscLayout layout;
                     // Cooked sectors hold 2,048 bytes of user data without sync and header, so
                     // the file system is there but not at the places a raw image of 2,352-byte
                     // sectors has it. It has its own error code and its own override for that
                     // reason.
                     layout.cookedSectors = true;
                     return written(d / "cooked.iso", test::makeDiscImage(layout));
                 },
                 ErrorCode::CookedImage, &DiscOpenOptions::acceptCookedSectors},
        BadInput{"missing", [](const std::filesystem::path &d) { return d / "none.bin"; }, ErrorCode::SourceNotFound,
                 nullptr}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(OpenDisc, APickedControlFileNamesTheImageItDescribes)
{
    // The image gets a base name in common with the control file, which is how the two are
    // matched. The error then carries the picked file as its path and the image name alone in
    // found, so a message can point from one to the other.
    std::filesystem::rename(disc(), m_dir / "Game.img");
    put("Game.ccd", textBytes(test::cloneCdText(cloneCdTracks(), 400)));
    auto opened = openDisc(m_dir / "Game.ccd");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, ErrorCode::NotADiscImage);
    EXPECT_EQ(opened.error().reason, Reason::ControlFileNotImage);
    EXPECT_EQ(opened.error().path, m_dir / "Game.ccd");
    EXPECT_EQ(opened.error().found, "Game.img");
    // The image itself opens with the control file's tracks.
    auto image = openDisc(m_dir / "Game.img");
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image.value().controlFile, m_dir / "Game.ccd");
}

TEST_F(OpenDisc, ForcedCookedImageIsStoredAsItIsAndStillProbed)
{
    test::DiscLayout layout;
    layout.cookedSectors = true;
    const auto bytes = test::makeDiscImage(layout);
    DiscOpenOptions force;
    force.acceptEverything();
    auto opened = openDisc(put("cooked.iso", bytes), force);
    ASSERT_TRUE(opened.ok());
    // The image keeps its 2,048-byte sectors, as the unchanged byte size shows, and the probe has
    // to allow for them to find the game code.
    EXPECT_TRUE(opened.value().disc->cookedSectors());
    EXPECT_EQ(opened.value().disc->byteSize(), bytes.size());
    EXPECT_EQ(probeDisc(*opened.value().disc).gameCode, "SLES12345");
}

TEST_F(OpenDisc, ControlFileBesideTheImageGivesTheTracks)
{
    const auto image = disc();
    put("game.ccd", textBytes(test::cloneCdText(cloneCdTracks(), 400)));
    auto opened = openDisc(image);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened.value().disc->tracks(), cloneCdTracks());
    EXPECT_EQ(opened.value().controlFile, m_dir / "game.ccd");
    EXPECT_TRUE(opened.value().notices.empty());

    // With the control file ignored the same image falls back to one data track, so the three
    // tracks above can only have come from game.ccd.
    DiscOpenOptions ignore;
    ignore.ignoreControlFile = true;
    EXPECT_EQ(openDisc(image, ignore).value().disc->tracks().size(), 1u);
}

TEST_F(OpenDisc, NamedControlFileIsTakenInsteadOfTheOneBeside)
{
    const auto image = disc();
    // Random bytes are no control file and would be refused if they were read. That the disc opens
    // shows that the named file replaces the one beside the image and is not merely added to it.
    put("game.ccd", test::randomBytes(300));
    put("other.ccd", textBytes(test::cloneCdText(cloneCdTracks(), 400)));
    DiscOpenOptions options;
    options.controlFile = m_dir / "other.ccd";
    auto opened = openDisc(image, options);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened.value().disc->tracks().size(), 3u);
}

TEST_F(OpenDisc, AControlFileDeclaringAudioOverDataIsWarnedOfByTrack)
{
    // A data image with another disc's control file beside it.
    test::DiscLayout layout;
    layout.sectors = 400;
    // Written directly and not through disc(), because the data syncs must stay in place from
    // sector 200 on, where the control file declares audio.
    put("game.bin", test::makeDiscImage(layout));
    put("game.ccd", textBytes(test::cloneCdText(cloneCdTracks(), 400)));
    auto opened = openDisc(m_dir / "game.bin");
    ASSERT_TRUE(opened.ok()) << opened.error();
    std::vector<unsigned> tracks;
    for (const DiscNotice &n : opened.value().notices) {
        EXPECT_EQ(n.kind, DiscNotice::Kind::AudioTrackHoldsData);
        EXPECT_EQ(n.path, m_dir / "game.ccd");
        tracks.push_back(n.track);
    }
    // One notice for each audio track, in track order. The data track gets none, and the disc
    // opens all the same.
    EXPECT_EQ(tracks, (std::vector<unsigned>{2, 3}));
}

TEST_F(OpenDisc, LeadOutThatDisagreesIsRefusedAndForcedTheImageWins)
{
    const auto image = disc();
    // The sheet ends the disc at sector 450 but the image has only 400. In the error, found is the
    // number from the control file and expected the one counted from the image.
    put("game.ccd", textBytes(test::cloneCdText(cloneCdTracks(), 450)));
    auto refused = openDisc(image);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::BadControlFile);
    EXPECT_EQ(refused.error().reason, Reason::CcdLeadOutMismatch);
    EXPECT_EQ(refused.error().path, m_dir / "game.ccd");
    EXPECT_EQ(refused.error().found, "450");
    EXPECT_EQ(refused.error().expected, "400");
    DiscOpenOptions insist;
    insist.acceptControlFileMismatch = true;
    auto opened = openDisc(image, insist);
    ASSERT_TRUE(opened.ok());
    ASSERT_EQ(opened.value().notices.size(), 1u);
    EXPECT_EQ(opened.value().notices[0].kind, DiscNotice::Kind::LeadOutMismatch);
    // Even when the mismatch is accepted, the length comes from the image, so nothing later asks
    // for sectors that are not there. The notice is what remains of the disagreement.
    EXPECT_EQ(opened.value().disc->sectorCount(), 400u);
}

TEST_F(OpenDisc, ControlFileThatIsNoneOrDoesNotFitIsRefusedWithItsName)
{
    const auto image = disc();
    // Three ways to be unusable: no text at all, a sheet without its entries, and a well-formed
    // sheet whose second track begins at 400, just past the last sector, 399. Each round
    // overwrites game.ccd, so the image is tested with one of them at a time.
    for (const auto &ccd :
         {test::randomBytes(500), textBytes("[Disc]\nTocEntries=2\n"),
          textBytes(test::cloneCdText({DiscTrack{}, DiscTrack{2, TrackType::Audio, 400, 150}}, 550))}) {
        put("game.ccd", ccd);
        auto opened = openDisc(image);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().code, ErrorCode::BadControlFile);
        EXPECT_NE(errorWords(opened.error(), Language::English).find("game.ccd"), std::string::npos)
            << errorWords(opened.error(), Language::English);
    }
}

TEST_F(OpenDisc, PackageFromADataAndAudioDiscCarriesTheTracksAtTheirTimes)
{
    const auto image = disc();
    put("game.ccd", textBytes(test::cloneCdText(cloneCdTracks(), 400)));
    auto opened = openDisc(image);
    ASSERT_TRUE(opened.ok());
    BuildRequest r;
    r.disc = opened.value().disc;
    r.outputBase = m_dir / "out";
    r.title = "T";
    r.gameCode = "SLES12345";
    NullProgress progress;
    ASSERT_TRUE(buildEboot(r, progress).ok());
    const auto path = r.outputBase / "SLES12345" / "EBOOT.PBP";
    const auto p = test::parsePackage(test::readFile(path));
    // TOC entries are 10 bytes long and start at 0x800 of the disc header. The first three are the
    // points A0, A1 and A2, so track n stands at entry n + 2.
    const auto entry = [&p](std::ptrdiff_t i) {
        return std::vector<std::uint8_t>(p.psisoHeader.begin() + 0x800 + 10 * i,
                                         p.psisoHeader.begin() + 0x80A + 10 * i);
    };
    // Times are minutes, seconds and frames in BCD, with 75 frames to a second. 00:05:25 is 5 * 75
    // + 25 = 400, and the second time, 00:07:25, is 550, which adds the two seconds or 150 frames
    // before the program area.
    EXPECT_EQ(entry(2), (std::vector<std::uint8_t>{0x01, 0, 0xA2, 0, 0x05, 0x25, 0, 0x00, 0x07, 0x25})); // 400 sectors
    // Track 2 has 00:02:50, or 200, and 00:04:50, or 350. Track 3 follows the same rule with 350
    // and 500.
    EXPECT_EQ(entry(4), (std::vector<std::uint8_t>{0x01, 0, 0x02, 0x00, 0x02, 0x50, 0, 0x00, 0x04, 0x50}));
    EXPECT_EQ(entry(5), (std::vector<std::uint8_t>{0x01, 0, 0x03, 0x00, 0x04, 0x50, 0, 0x00, 0x06, 0x50}));

    auto loaded = loadEboot(path);
    ASSERT_TRUE(loaded.ok());
    // Reading the package back must undo the 150 frames and take the silent tail off again, so
    // that tracks and length equal those of the source.
    EXPECT_EQ(loaded.value().discs[0].disc.tracks, cloneCdTracks());
    EXPECT_EQ(loaded.value().discs[0].disc.sectorCount, 400u);
}

} // namespace
} // namespace ebf
