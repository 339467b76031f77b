#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "eboot/extract_cue.h"
#include "eboot/load_eboot.h"

#include "cue_sets.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

class ExtractCue : public ::testing::Test {
protected:
    LoadedPackage packageOf(const std::filesystem::path &cue)
    {
        BuildRequest r;
        r.disc = openDisc(cue).value().disc;
        r.outputBase = m_dir / "out";
        r.title = "Set";
        r.gameCode = "SLUS01234";
        NullProgress progress;
        auto built = buildEboot(r, progress);
        EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message);
        return loadEboot(built.value().package).value();
    }
    test::TempDir m_dir;
};

TEST_F(ExtractCue, SplitGivesThePreservationSetBackByteForByte)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::filePerTrackSet(m_dir / "in");
    const LoadedPackage p = packageOf(set.cue);
    NullProgress progress;
    const Status st = extractCueSet(p, m_dir / "back" / "Game.cue", true, false, progress);
    ASSERT_TRUE(st.ok()) << st.error().message;
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(test::readFile(m_dir / "back" / ("Game (Track 0" + std::to_string(t) + ").bin")),
                  test::readFile(m_dir / "in" / ("Game (Europe) (Track " + std::to_string(t) + ").bin")))
            << t;
    }
    const auto sheet = test::readFile(m_dir / "back" / "Game.cue");
    EXPECT_EQ(std::string(sheet.begin(), sheet.end()),
              "FILE \"Game (Track 01).bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
              "FILE \"Game (Track 02).bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n"
              "    INDEX 01 00:02:00\r\n"
              "FILE \"Game (Track 03).bin\" BINARY\r\n  TRACK 03 AUDIO\r\n    INDEX 00 00:00:00\r\n"
              "    INDEX 01 00:02:00\r\n");
    // Our own reader takes it back as the same disc.
    auto reopened = openDisc(m_dir / "back" / "Game.cue");
    ASSERT_TRUE(reopened.ok()) << reopened.error().message;
    EXPECT_EQ(reopened.value().disc->tracks(), set.tracks);
    // Nothing but the set is left in the folder.
    EXPECT_EQ(test::listFolder(m_dir / "back").size(), 4u);
}

TEST_F(ExtractCue, OneFileHoldsExactlyTheSectorsAndTheCueItsTracks)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneFileWithAudioSet(m_dir / "in");
    const LoadedPackage p = packageOf(set.cue);
    NullProgress progress;
    ASSERT_TRUE(extractCueSet(p, m_dir / "back" / "Game.cue", false, false, progress).ok());
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game.bin"), set.disc); // no block padding
    auto reopened = openDisc(m_dir / "back" / "Game.cue");
    ASSERT_TRUE(reopened.ok()) << reopened.error().message;
    EXPECT_EQ(reopened.value().disc->tracks(), set.tracks);

    // A second time: refused unless replacing, and the package itself never.
    const Status again = extractCueSet(p, m_dir / "back" / "Game.cue", false, false, progress);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, ErrorCode::OutputExists);
    EXPECT_TRUE(extractCueSet(p, m_dir / "back" / "Game.cue", false, true, progress).ok());
    const auto onPackage = p.path.parent_path() / "EBOOT.cue";
    std::filesystem::rename(p.path, p.path.parent_path() / "EBOOT.bin");
    LoadedPackage moved = p;
    moved.path = p.path.parent_path() / "EBOOT.bin";
    const Status self = extractCueSet(moved, onPackage, false, true, progress);
    ASSERT_FALSE(self.ok());
    EXPECT_EQ(self.error().code, ErrorCode::OutputIsSource);
}

} // namespace
} // namespace ebf
