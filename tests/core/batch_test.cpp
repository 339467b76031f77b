#include "cue_sets.h"
#include "plan/batch.h"
#include "test_platform.h"

#include "iso_maker.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

/// Asks to stop once `after` games are described.
class StopAfter final : public ProgressSink {
public:
    explicit StopAfter(std::uint64_t after) : m_after(after) {}
    void setRange(std::uint64_t maximum) override { m_range = maximum; }
    void setPosition(std::uint64_t position) override { m_position = position; }
    bool cancelled() const override { return m_position >= m_after; }
    std::uint64_t range() const { return m_range; }

private:
    std::uint64_t m_after;
    std::uint64_t m_range = 0;
    std::uint64_t m_position = 0;
};

TEST(ListGames, DescribesEachGameAndStopsWhenAsked)
{
    test::TempDir dir;
    test::writeFile(dir / "A.BIN", test::makeGameDisc("SLUS00001", "FIRST"));
    test::writeFile(dir / "B.BIN", test::makeGameDisc("SLUS00002", "SECOND"));
    test::writeFile(dir / "C.BIN", test::makeGameDisc("SLUS00003", "THIRD"));

    StopAfter never(100);
    const auto all = listGames({dir.path()}, false, never);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(never.range(), 3u);
    EXPECT_EQ(all[1].input, dir / "B.BIN");
    EXPECT_EQ(all[1].title, "SECOND");
    EXPECT_EQ(all[2].gameCode, "SLUS00003");

    // A collection being read can be left: what was read so far is kept.
    StopAfter two(2);
    const auto some = listGames({dir.path()}, false, two);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[1].gameCode, "SLUS00002");
}

std::vector<std::string> namesOf(const std::vector<std::filesystem::path> &files, const std::filesystem::path &root)
{
    std::vector<std::string> names;
    for (const auto &f : files)
        names.push_back(f.lexically_relative(root).generic_string());
    return names;
}

TEST(FindGameFiles, LinksToFoldersAreNotFollowedAndPlaylistsTakeTheirDiscsFromSubfolders)
{
    if (!test::symlinksCanBeMade())
        GTEST_SKIP() << "this system lets no test make symbolic links";
    test::TempDir dir;
    test::writeFile(dir / "A.BIN", test::makeGameDisc("SLUS00001", "FIRST"));
    std::filesystem::create_directories(dir / "discs");
    test::writeFile(dir / "discs" / "D1.BIN", test::makeGameDisc("SLUS00011", "TWO"));
    test::writeFile(dir / "discs" / "D2.BIN", test::makeGameDisc("SLUS00012", "TWO"));
    test::writeText(dir / "two.m3u", "discs/D1.BIN\ndiscs/D2.BIN\n");
    // A link to the folder itself, to its parent, and to the disc folder.
    std::filesystem::create_directory_symlink(".", dir / "self");
    std::filesystem::create_directory_symlink("..", dir / "discs" / "up");
    std::filesystem::create_directory_symlink(dir / "discs", dir / "again");

    const FoundGames found = findGameFiles({dir.path()}, true);
    EXPECT_TRUE(found.unreadable.empty());
    EXPECT_EQ(namesOf(found.files, dir.path()), (std::vector<std::string>{"A.BIN", "two.m3u"}));
    // Without subfolders the playlist still takes its discs.
    EXPECT_EQ(namesOf(findGameFiles({dir.path()}, false).files, dir.path()),
              (std::vector<std::string>{"A.BIN", "two.m3u"}));
    // The same folder given twice is listed once.
    EXPECT_EQ(findGameFiles({dir.path(), dir / "self"}, true).files.size(), 2u);
}

TEST(FindGameFiles, HundredsOfCueSetsInOneFolderAreEachOneGame)
{
    // More sets than a folder scan once stopped at, each a cue sheet and a
    // track file whose name no sheet of the others names.
    test::TempDir dir;
    constexpr int SETS = 400;
    const std::vector<std::uint8_t> sector(2352, 0);
    for (int n = 0; n < SETS; ++n) {
        const std::string name = "Game " + std::to_string(n);
        test::writeFile(dir / (name + " (Track 1).bin"), sector);
        test::writeText(dir / (name + ".cue"),
                        "FILE \"" + name + " (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
    }
    const FoundGames found = findGameFiles({dir.path()}, false);
    ASSERT_EQ(found.files.size(), static_cast<std::size_t>(SETS));
    for (const auto &file : found.files)
        EXPECT_EQ(file.extension(), ".cue") << file;
}

} // namespace
} // namespace ebf
