#include "common/file_names.h"
#include "io/file.h"
#include "io/write_behind.h"

#include "temp_dir.h"
#include "test_platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ebf {
namespace {

TEST(WriteBehind, FlushesWhileTheFileGrowsAndLeavesItsBytesAlone)
{
    test::TempDir dir;
    auto pending = PendingFile::create(dir / "image.bin", ErrorCode::CannotCreate);
    ASSERT_TRUE(pending.ok());
    File &file = pending.value().file();
    std::vector<std::uint8_t> expected;
    {
        WriteBehind writeBehind(file, 0, 4096, 16384);
        for (int chunk = 0; chunk < 25; ++chunk) {
            const std::vector<std::uint8_t> bytes(4096, static_cast<std::uint8_t>(chunk));
            ASSERT_TRUE(file.writeAt(expected.size(), bytes).ok());
            expected.insert(expected.end(), bytes.begin(), bytes.end());
            writeBehind.wroteUpTo(expected.size());
        }
        EXPECT_TRUE(writeBehind.finish().ok());
        // How many flushes ran depends on the thread; that one did does not.
        EXPECT_GE(writeBehind.flushes(), 1u);
        EXPECT_LE(writeBehind.flushes(), 6u);
    }
    ASSERT_TRUE(pending.value().commit().ok());
    EXPECT_EQ(test::readFile(dir / "image.bin"), expected);
}

TEST(WriteBehind, AFailedFlushIsReportedByFinish)
{
    // The system reports a write error once; the final flush of the file
    // would not see it again, so finish() must hand it on.
    const File closed;
    WriteBehind writeBehind(closed, 0, 1, 16);
    writeBehind.wroteUpTo(32);
    const Status first = writeBehind.finish();
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(first.error().code, ErrorCode::WriteFailed);
    EXPECT_EQ(writeBehind.flushes(), 1u);
    EXPECT_FALSE(writeBehind.finish().ok());
}

struct FlushCase {
    std::uint64_t from;
    std::uint64_t writtenUpTo;
    unsigned flushes;
};

class WriteBehindStep : public ::testing::TestWithParam<FlushCase> {};

TEST_P(WriteBehindStep, FlushesOnceAFullStepIsWritten)
{
    // A closed file: a flush that runs fails, which finish() reports.
    const File closed;
    WriteBehind writeBehind(closed, GetParam().from, 1u << 20, 1000);
    writeBehind.wroteUpTo(GetParam().writtenUpTo);
    EXPECT_EQ(writeBehind.finish().ok(), GetParam().flushes == 0);
    EXPECT_EQ(writeBehind.flushes(), GetParam().flushes);
}

INSTANTIATE_TEST_SUITE_P(Steps, WriteBehindStep,
                         ::testing::Values(FlushCase{100, 100, 0}, FlushCase{100, 1099, 0}, FlushCase{100, 1100, 1},
                                           FlushCase{0, 5000, 1}));

TEST(PendingFile, CommitReplacesTheFinalFileAtOnce)
{
    test::TempDir dir;
    const auto target = dir / "EBOOT.PBP";
    test::writeFile(target, {1, 2, 3});
    auto pending = PendingFile::create(target, ErrorCode::CannotCreate);
    ASSERT_TRUE(pending.ok());
    const std::vector<std::uint8_t> bytes{9, 8, 7, 6};
    ASSERT_TRUE(pending.value().file().writeAt(0, bytes).ok());
    // Until the commit the old file is what the final name holds.
    EXPECT_EQ(test::readFile(target), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(pending.value().commit().ok());
    EXPECT_EQ(test::readFile(target), bytes);
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"EBOOT.PBP"});
}

TEST(PendingFile, DroppedWithoutCommitLeavesNothing)
{
    test::TempDir dir;
    const auto target = dir / "EBOOT.PBP";
    test::writeFile(target, {1, 2, 3});
    {
        auto pending = PendingFile::create(target, ErrorCode::CannotCreate);
        ASSERT_TRUE(pending.ok());
        ASSERT_TRUE(pending.value().file().writeAt(0, std::vector<std::uint8_t>(1000, 5)).ok());
        PendingFile moved = std::move(pending).value();
        // Nothing shows while it is written: a run killed now leaves
        // nothing. Windows has no file without a name: there it is one the
        // system removes if the process dies.
        auto names = test::listFolder(dir.path());
        if (names.size() == 2 && names[0].starts_with(".ebf-") && test::pendingFilesHaveNames())
            names.erase(names.begin());
        EXPECT_EQ(names, std::vector<std::string>{"EBOOT.PBP"});
    }
    EXPECT_EQ(test::listFolder(dir.path()), std::vector<std::string>{"EBOOT.PBP"});
    EXPECT_EQ(test::readFile(target), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(PendingFile, TheFilesOfADeadRunAreRemovedAndThoseOfALiveOneKept)
{
    test::TempDir dir;
    // A process that has ended, and another one that runs.
    const std::uint64_t child = test::endedProcessId();
    ASSERT_GT(child, 0u);
    const std::string dead = ".ebf-" + std::to_string(child) + "-123.tmp";
    const std::string alive = ".ebf-" + std::to_string(test::otherLiveProcessId()) + "-123.tmp";
    const std::string other = ".ebf-" + std::to_string(child) + "x.tmp";
    const std::string deadToo = ".ebf-" + std::to_string(child) + "-1.tmp";
    for (const auto &name : {dead, alive, other, deadToo})
        test::writeFile(dir / name, {1});
    auto pending = PendingFile::create(dir / "EBOOT.PBP", ErrorCode::CannotCreate);
    ASSERT_TRUE(pending.ok());
    auto names = test::listFolder(dir.path());
    EXPECT_EQ(std::count(names.begin(), names.end(), dead), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), alive), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), other), 1);
    // The name tells nothing of the file it stood for: every leftover of a
    // dead run goes. (Where a pending file has a name, its own stays too.)
    EXPECT_EQ(names.size(), test::pendingFilesHaveNames() ? 3u : 2u);
}

/// Pending files for `names` in `folder`, file n holding the byte n + 10.
std::vector<PendingFile> pendingSet(const std::filesystem::path &folder, const std::vector<std::string> &names)
{
    std::vector<PendingFile> set;
    for (const auto &name : names) {
        auto p = PendingFile::create(folder / pathFromUtf8(name), ErrorCode::CannotCreate);
        EXPECT_TRUE(p.ok());
        EXPECT_TRUE(p.value().file().writeAt(0, std::vector<std::uint8_t>{std::uint8_t(set.size() + 10)}).ok());
        set.push_back(std::move(p).value());
    }
    return set;
}

TEST(CommitAll, ReplacesEveryFileAndLeavesNoBackups)
{
    test::TempDir dir;
    test::writeFile(dir / "b.bin", {1});
    auto set = pendingSet(dir.path(), {"a.bin", "b.bin", "a.cue"});
    ASSERT_TRUE(commitAll(set).ok());
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"a.bin", "a.cue", "b.bin"}));
    EXPECT_EQ(test::readFile(dir / "b.bin"), std::vector<std::uint8_t>{11});
    EXPECT_EQ(test::readFile(dir / "a.cue"), std::vector<std::uint8_t>{12});
}

TEST(CommitAll, AFailedRenameMidwayPutsEverythingBack)
{
    test::TempDir dir;
    test::writeFile(dir / "a.bin", {1});
    // A folder where the second file should go: its rename fails after the
    // first file has been renamed.
    std::filesystem::create_directories(dir / "b.bin" / "inside");
    auto set = pendingSet(dir.path(), {"a.bin", "b.bin", "c.bin"});
    const Status st = commitAll(set);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, ErrorCode::WriteFailed);
    EXPECT_EQ(test::readFile(dir / "a.bin"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(test::listFolder(dir.path()), (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "b.bin" / "inside"));
}

TEST(PendingFile, CreateInMissingFolderFailsWithGivenCode)
{
    test::TempDir dir;
    auto pending = PendingFile::create(dir / "no" / "EBOOT.PBP", ErrorCode::CannotCreate);
    ASSERT_FALSE(pending.ok());
    EXPECT_EQ(pending.error().code, ErrorCode::CannotCreate);
}

TEST(ReadWholeFile, RefusesFilesAboveTheCap)
{
    test::TempDir dir;
    test::writeFile(dir / "a", std::vector<std::uint8_t>(100, 1));
    EXPECT_TRUE(readWholeFile(dir / "a", 100).ok());
    auto tooBig = readWholeFile(dir / "a", 99);
    ASSERT_FALSE(tooBig.ok());
    EXPECT_EQ(tooBig.error().code, ErrorCode::InvalidArgument);
    auto missing = readWholeFile(dir / "b", 100);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode::SourceNotFound);
    auto folder = readWholeFile(dir.path(), 100);
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().code, ErrorCode::NotRegularFile);
    EXPECT_EQ(folder.error().fileType, FileType::Folder);
}

TEST(File, ReadExactAtReportsShortFile)
{
    test::TempDir dir;
    test::writeFile(dir / "a", std::vector<std::uint8_t>(10, 1));
    auto file = File::openRead(dir / "a");
    ASSERT_TRUE(file.ok());
    std::vector<std::uint8_t> buffer(8);
    EXPECT_TRUE(file.value().readExactAt(2, buffer).ok());
    Status st = file.value().readExactAt(3, buffer);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, ErrorCode::ReadFailed);
    auto got = file.value().readAt(6, buffer);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value(), 4u);
}

} // namespace
} // namespace ebf
