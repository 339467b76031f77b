#include "eboot/batch.h"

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

} // namespace
} // namespace ebf
