#include "cue_sets.h"
#include "eboot/load_eboot.h"
#include "plan/batch.h"
#include "test_platform.h"

#include "error_print.h"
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

TEST(RunBatch, BuildsEachGameAsListedWithNoFileHeldOpenBetween)
{
    test::TempDir dir;
    const std::filesystem::path in = dir / "in";
    std::filesystem::create_directories(in);
    test::writeFile(in / "A.BIN", test::makeGameDisc("SLUS00001", "FIRST"));
    test::writeFile(in / "B.BIN", test::makeGameDisc("SLUS00002", "SECOND"));
    test::writeFile(in / "C.BIN", test::makeGameDisc("SLUS00003", "THIRD"));
    test::writeFile(in / "D.BIN", test::makeGameDisc("SLUS00004", "FOURTH"));
    const auto openBefore = test::openFileCount();
    NullProgress silent;
    std::vector<BatchGame> games = listGames({in}, false, silent);
    ASSERT_EQ(games.size(), 4u);
    // A collection of hundreds of games would otherwise hold as many files.
    if (openBefore) {
        EXPECT_EQ(test::openFileCount(), openBefore);
    }

    games[0].title = "Edited";
    // Another dump under a listed name would be built under the title and
    // code the user saw for the first one.
    test::writeFile(in / "B.BIN", test::makeGameDisc("SLUS00009", "OTHER"));
    std::filesystem::remove(in / "C.BIN");
    games[3].title = "   ";
    BuildSettings settings;
    settings.outputBase = dir / "out";
    const auto outcomes = runBatch(games, settings, silent);
    ASSERT_EQ(outcomes.size(), 4u);

    ASSERT_EQ(outcomes[0].kind, BatchGameOutcome::Kind::Built) << *outcomes[0].error;
    auto built = loadEboot(dir / "out" / "SLUS00001" / "EBOOT.PBP");
    ASSERT_TRUE(built.ok()) << built.error();
    EXPECT_EQ(built.value().title, "Edited");
    const std::vector<std::pair<ErrorCode, std::filesystem::path>> failures = {
        {ErrorCode::SourceChanged, in / "B.BIN"},
        {ErrorCode::SourceNotFound, in / "C.BIN"},
        {ErrorCode::EmptyTitle, {}},
    };
    for (std::size_t n = 1; n < 4; ++n) {
        ASSERT_EQ(outcomes[n].kind, BatchGameOutcome::Kind::Failed) << n;
        EXPECT_EQ(outcomes[n].error->code, failures[n - 1].first) << n;
        EXPECT_EQ(outcomes[n].error->path, failures[n - 1].second) << n;
    }
    for (const char *code : {"SLUS00002", "SLUS00009", "SLUS00003", "SLUS00004"})
        EXPECT_FALSE(std::filesystem::exists(dir / "out" / code)) << code;
    if (openBefore) {
        EXPECT_EQ(test::openFileCount(), openBefore);
    }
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
