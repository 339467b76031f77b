#include "cli_runner.h"
#include "common/file_names.h"

#include "eboot/load_eboot.h"

#include "disc_images.h"
#include "iso_maker.h"
#include "png_maker.h"
#include "temp_dir.h"
#include "test_platform.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <cstdlib>

namespace ebf {
namespace {

/// Skips a test that needs a limit of the program's file sizes or address
/// space where the system has none, saying so.
#define EBF_NEEDS_RESOURCE_LIMITS()                                                                                    \
    do {                                                                                                               \
        std::string why;                                                                                               \
        if (!test::resourceLimitsSupported(&why))                                                                      \
            GTEST_SKIP() << why;                                                                                       \
    } while (false)

test::CliLimits fullDiskAt(std::uint64_t bytes)
{
    test::CliLimits limits;
    limits.fileSizeLimit = bytes;
    return limits;
}

test::CliLimits killedAfterMs(int ms)
{
    test::CliLimits limits;
    limits.killAfterMs = ms;
    return limits;
}

/// Failures from outside the program: a disk that fills up, a process
/// killed in the middle. Whatever happens, no half-written file takes the
/// name of a finished one, and an earlier file of that name stays whole.
class CliFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeFile(m_dir / "small.bin", test::mixedDiscImage(3 * 37632, 5));
        // Random bytes do not deflate: the package is as large as the image.
        test::writeFile(m_dir / "big.bin", test::asDiscImage(test::randomBytes(8u << 20, 6)));
        ASSERT_EQ(test::runCli({"build", path("small.bin"), "-o", path("out"), "-c", "SLES12345"}).status, 0);
        m_package = m_dir / "out" / "SLES12345" / "EBOOT.PBP";
        m_before = test::readFile(m_package);
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    void expectPackageUntouched()
    {
        EXPECT_EQ(test::readFile(m_package), m_before);
        EXPECT_EQ(test::listFolder(m_package.parent_path()), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
    }

    test::TempDir m_dir;
    std::filesystem::path m_package;
    std::vector<std::uint8_t> m_before;
};

TEST_F(CliFaults, FullDiskDuringBuild)
{
    EBF_NEEDS_RESOURCE_LIMITS();
    const auto run =
        test::runCli({"build", path("big.bin"), "-o", path("out"), "-c", "SLES12345", "--force"}, fullDiskAt(4u << 20));
    EXPECT_EQ(run.status, 1);
    // The file the user asked for, in their language; never the temporary name.
    EXPECT_NE(run.err.find("写入文件失败!\n" + path("out/SLES12345/EBOOT.PBP") + ": 文件对此文件系统来说过大"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(".EBOOT.PBP."), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    expectPackageUntouched();
}

TEST_F(CliFaults, FullDiskDuringRepack)
{
    EBF_NEEDS_RESOURCE_LIMITS();
    test::writeFile(m_dir / "huge.png", test::makePng(1024, 1024, 3));
    const auto run = test::runCli({"update", m_package.string(), "--pic1", path("huge.png"), "--yes"},
                                  fullDiskAt(m_before.size() + 1000));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("写入文件失败!"), std::string::npos) << run.err;
    // The old package is back under its own name, no .OLD is left.
    expectPackageUntouched();
}

TEST_F(CliFaults, FullDiskDuringExtraction)
{
    EBF_NEEDS_RESOURCE_LIMITS();
    const auto run = test::runCli(
        {"extract", m_package.string(), "-o", path("image.bin"), "--assets-dir", path("assets")}, fullDiskAt(50000));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("写入文件失败!"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.bin"));
    for (const auto &name : test::listFolder(m_dir.path()))
        EXPECT_EQ(name.find("image.bin"), std::string::npos) << name;
}

TEST_F(CliFaults, FullDiskDuringManual)
{
    EBF_NEEDS_RESOURCE_LIMITS();
    test::writeFile(m_dir / "small.png", test::makePng(8, 8, 1));
    test::writeFile(m_dir / "large.png", test::randomBytes(3u << 20, 2));
    ASSERT_EQ(test::runCli({"manual", "-c", "SLES12345", "-o", path("out"), path("small.png")}).status, 0);
    const auto manual = m_dir / "out" / "SLES12345" / "DOCUMENT.DAT";
    const auto before = test::readFile(manual);
    const auto run =
        test::runCli({"manual", "-c", "SLES12345", "-o", path("out"), path("small.png"), path("large.png"), "--force"},
                     fullDiskAt(1u << 20));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("写入文件失败!"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(manual), before);
    EXPECT_EQ(test::listFolder(manual.parent_path()),
              (std::vector<std::string>{"DOCUMENT.DAT", "EBOOT.PBP", "keys.bin"}));
}

TEST_F(CliFaults, TooLittleMemoryForTheWorkersEndsWithTheReasonAndLeavesNothing)
{
    EBF_NEEDS_RESOURCE_LIMITS();
    if (test::UNDER_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizers reserve more address space than the limits tried here";
    // Around the least the program needs: at some limits a worker thread
    // or its state cannot be had, at others a compressor's tables.
    for (std::uint64_t megabytes = 80; megabytes <= 130; megabytes += 5) {
        test::CliLimits limits;
        limits.addressSpaceLimit = megabytes << 20;
        const auto out = m_dir / pathFromUtf8("small" + std::to_string(megabytes));
        const auto run =
            test::runCli({"build", path("small.bin"), "-o", out.string(), "-c", "SLES12345", "-j", "2", "-q"}, limits);
        ASSERT_TRUE(run.status == 0 || run.status == 1) << megabytes << " MiB: " << run.status << "\n" << run.err;
        if (run.status == 1) {
            EXPECT_FALSE(run.err.empty()) << megabytes << " MiB";
            EXPECT_FALSE(std::filesystem::exists(out / "SLES12345")) << megabytes << " MiB";
        }
    }
}

/// Makes a folder immutable (nobody, not even root, may create files in it)
/// for as long as it lives.
class ImmutableFolder {
public:
    explicit ImmutableFolder(std::filesystem::path folder) : m_folder(std::move(folder))
    {
        m_ok = std::system(("chattr +i '" + m_folder.string() + "' 2>/dev/null").c_str()) == 0;
    }
    ~ImmutableFolder()
    {
        if (m_ok)
            (void)std::system(("chattr -i '" + m_folder.string() + "'").c_str());
    }
    bool ok() const { return m_ok; }

private:
    std::filesystem::path m_folder;
    bool m_ok = false;
};

TEST_F(CliFaults, ReadOnlyOutputFolder)
{
    // Permissions do not stop root, who runs CI; the immutable flag does.
    ImmutableFolder locked(m_package.parent_path());
    if (!locked.ok())
        GTEST_SKIP() << "this file system has no immutable flag";
    const auto run =
        test::runCli({"build", path("small.bin"), "-o", path("out"), "-c", "SLES12345", "-t", "Other", "--force"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("无法创建 EBOOT.PBP!"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    expectPackageUntouched();
}

TEST_F(CliFaults, KilledBuildLeavesTheEarlierPackage)
{
    test::writeFile(m_dir / "huge.bin", test::asDiscImage(test::randomBytes(120u << 20, 8)));
    const auto run = test::runCli(
        {"build", path("huge.bin"), "-o", path("out"), "-c", "SLES12345", "-j", "1", "--force"}, killedAfterMs(300));
    EXPECT_EQ(run.status, test::KILLED_STATUS);
    // The package's name still holds the earlier, complete package, and
    // the killed run left no file of its own behind.
    EXPECT_EQ(test::readFile(m_package), m_before);
    EXPECT_EQ(test::listFolder(m_package.parent_path()), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

TEST_F(CliFaults, AKilledExtractionLeavesNothing)
{
    // Deflated blocks, so that one job inflating them still takes longer
    // than the kills wait on a fast, idle machine.
    test::writeFile(m_dir / "huge.bin", test::mixedDiscImage(64u << 20, 8));
    ASSERT_EQ(test::runCli({"build", path("huge.bin"), "-o", path("big"), "-c", "SLES12345"}).status, 0);
    std::filesystem::create_directories(m_dir / "back");
    for (const int ms : {20, 60}) {
        const auto run = test::runCli({"extract", (m_dir / "big" / "SLES12345" / "EBOOT.PBP").string(), "--cue",
                                       "--split", "-o", path("back/g.cue"), "-j", "1"},
                                      killedAfterMs(ms));
        EXPECT_EQ(run.status, test::KILLED_STATUS) << "after " << ms << " ms";
        EXPECT_TRUE(test::listFolder(m_dir / "back").empty()) << "after " << ms << " ms";
    }
}

TEST_F(CliFaults, ARepackKilledAtAnyMomentLeavesAWholePackage)
{
    test::writeFile(m_dir / "large.bin", test::asDiscImage(test::randomBytes(48u << 20, 9)));
    ASSERT_EQ(test::runCli({"build", path("large.bin"), "-o", path("out"), "-c", "SLES12345", "--force"}).status, 0);
    const auto folder = m_package.parent_path();
    std::uint32_t side = 256;
    for (const int ms : {5, 30, 60, 90, 120, 150, 300, 600}) {
        // A larger picture each time, so every run must rewrite the whole package.
        side += 128;
        test::writeFile(m_dir / "pic1.png", test::makePng(side, side, side));
        const auto run = test::runCli(
            {"update", m_package.string(), "--pic1", path("pic1.png"), "--yes", "-t", "T" + std::to_string(ms)},
            killedAfterMs(ms));
        auto loaded = loadEboot(m_package);
        ASSERT_TRUE(loaded.ok()) << "killed after " << ms << " ms: " << loaded.error();
        // A file a killed run had to name is stamped as ours, for the next
        // run to remove.
        for (const auto &name : test::listFolder(folder)) {
            if (name.starts_with(".")) {
                EXPECT_NE(name.find(".ebf"), std::string::npos) << name << " after " << ms << " ms";
            }
        }
    }
    // A last rewrite, not killed, replaces an .OLD a killed one left and
    // removes the hidden files of the killed runs.
    test::writeFile(m_dir / "pic1.png", test::makePng(side + 128, side + 128, side));
    const auto last = test::runCli({"update", m_package.string(), "--pic1", path("pic1.png"), "-t", "Final", "--yes"});
    EXPECT_EQ(last.status, 0) << last.err;
    EXPECT_EQ(loadEboot(m_package).value().title, "Final");
    EXPECT_EQ(test::listFolder(folder), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

/// A small memory stick: a tmpfs of a few megabytes, so that writes fail
/// with the system's own "no space left" (mounting needs root, as CI has).
class SmallStick : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_stick);
        const std::string mount = "mount -t tmpfs -o size=6m tmpfs '" + m_stick.string() + "' 2>/dev/null";
        m_mounted = std::system(mount.c_str()) == 0;
        if (!m_mounted)
            GTEST_SKIP() << "cannot mount a small file system here";
        test::writeFile(m_dir / "large.bin", test::asDiscImage(test::randomBytes(8u << 20, 3)));
        test::writeFile(m_dir / "small.bin", test::mixedDiscImage(3 * 37632, 5));
    }
    void TearDown() override
    {
        if (m_mounted)
            (void)std::system(("umount '" + m_stick.string() + "'").c_str());
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    /// Fills the stick but for `room` bytes.
    void fillBut(std::uint64_t room)
    {
        const auto space = std::filesystem::space(m_stick);
        test::writeFile(m_stick / "filler", std::vector<std::uint8_t>(space.available - room, 1));
    }

    test::TempDir m_dir;
    std::filesystem::path m_stick = m_dir / "stick";
    bool m_mounted = false;
};

TEST_F(SmallStick, ABuildThatDoesNotFitLeavesNoFolderAndNoFile)
{
    const auto run = test::runCli({"build", path("large.bin"), "-o", m_stick.string(), "-c", "SLES12345"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("磁盘空间不足"), std::string::npos) << run.err;
    EXPECT_TRUE(test::listFolder(m_stick).empty());
}

TEST_F(SmallStick, AnUpdateWithoutRoomLeavesTheOldPackageAndOneWithRoomTheNew)
{
    ASSERT_EQ(test::runCli({"build", path("small.bin"), "-o", m_stick.string(), "-c", "SLES12345"}).status, 0);
    const auto package = m_stick / "SLES12345" / "EBOOT.PBP";
    const auto before = test::readFile(package);
    // A warning picture grows the package's tail in place.
    test::writeFile(m_dir / "warning.png", test::makePng(480, 272, 9));
    const auto grown = std::filesystem::file_size(m_dir / "warning.png");
    fillBut(grown / 2);
    auto run = test::runCli({"update", package.string(), "--warning", path("warning.png"), "-t", "New", "--yes"});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("磁盘空间不足"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(package), before);

    std::filesystem::remove(m_stick / "filler");
    run = test::runCli({"update", package.string(), "--warning", path("warning.png"), "-t", "New", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(loadEboot(package).value().title, "New");
    EXPECT_EQ(test::listFolder(package.parent_path()), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

TEST_F(SmallStick, AnExtractionThatDoesNotFitLeavesNothing)
{
    ASSERT_EQ(test::runCli({"build", path("large.bin"), "-o", path("out"), "-c", "SLES12345"}).status, 0);
    const auto run = test::runCli({"extract", (m_dir / "out" / "SLES12345" / "EBOOT.PBP").string(), "-o",
                                   (m_stick / "game.bin").string(), "--assets-dir", (m_stick / "pictures").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("磁盘空间不足"), std::string::npos) << run.err;
    EXPECT_TRUE(test::listFolder(m_stick).empty());
}

} // namespace
} // namespace ebf
