#include "cli_runner.h"
#include "test_data.h"

#include "disc_images.h"
#include "iso_maker.h"
#include "package_reader.h"
#include "temp_dir.h"
#include "test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace ebf {
namespace {

void putU32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (unsigned i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/// Files made to hurt: every command ends with a clear message or a
/// sound result, in bounded time (CTest's timeout) and memory.
class CliHostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::writeFile(m_dir / "game.bin", test::mixedDiscImage(3 * 37632, 9));
        ASSERT_EQ(test::runCli({"build", path("game.bin"), "-o", path("out"), "-c", "SLES12345", "--no-auto"}).status,
                  0);
        m_package = test::readFile(m_dir / "out" / "SLES12345" / "EBOOT.PBP");
        m_psar = test::u32At(m_package, 36);
    }
    std::string path(const std::string &name) const { return (m_dir / name).string(); }
    std::string damaged(const std::function<void(std::vector<std::uint8_t> &)> &change)
    {
        auto bytes = m_package;
        change(bytes);
        test::writeFile(m_dir / "bad.PBP", bytes);
        return path("bad.PBP");
    }
    test::TempDir m_dir;
    std::vector<std::uint8_t> m_package;
    std::uint32_t m_psar = 0;
};

TEST_F(CliHostile, OffsetsPastTheEnd)
{
    const auto pbp = damaged([](auto &b) { putU32(b, 36, 0x7FFFFFF0); });
    const auto run = test::runCli({"info", pbp});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("无法读取此 EBOOT.PBP"), std::string::npos) << run.err;
}

TEST_F(CliHostile, OffsetsInReverseOrder)
{
    const auto pbp = damaged([](auto &b) {
        for (std::size_t field = 12; field <= 32; field += 4)
            putU32(b, field, 30000 - static_cast<std::uint32_t>(field) * 100);
    });
    // Each section ends where the next begins; backwards ones hold nothing.
    const auto info = test::runCli({"info", "--json", pbp});
    ASSERT_EQ(info.status, 0) << info.err;
    const auto j = nlohmann::json::parse(info.out);
    for (const char *section : {"ICON0", "ICON1", "PIC0", "PIC1", "SND0"})
        EXPECT_FALSE(j["sections"][section]["present"].get<bool>()) << section;
    // The disc does not depend on the section offsets: it comes back whole.
    const auto run = test::runCli({"extract", pbp, "-o", path("x.bin"), "--assets-dir", path("a")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::readFile(m_dir / "x.bin"), test::readFile(m_dir / "game.bin"));
    EXPECT_EQ(test::listFolder(m_dir / "a"), std::vector<std::string>{"warning.png"});
}

TEST_F(CliHostile, IndexWithoutAZeroEntry)
{
    const std::uint32_t psar = m_psar;
    const auto pbp = damaged([psar](auto &b) {
        for (std::size_t i = 0; i < 32256; ++i)
            putU32(b, psar + 0x4000 + 32 * i + 4, 100);
    });
    const auto info = test::runCli({"info", "--json", pbp});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("\"count\": 0"), std::string::npos);
    std::filesystem::create_directories(m_dir / "a");
    // The TOC still names the disc's sectors: an empty image would be a lie.
    const auto run = test::runCli({"extract", pbp, "-o", path("x.bin"), "--assets-dir", path("a")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.bin"));
}

TEST_F(CliHostile, BlockLengthsAboveTheBlockSize)
{
    const std::uint32_t psar = m_psar;
    const auto pbp = damaged([psar](auto &b) {
        for (std::size_t i = 0; i < 3; ++i)
            putU32(b, psar + 0x4000 + 32 * i + 4, 0xFFFFFF00);
    });
    const auto run = test::runCli({"extract", pbp, "-o", path("x.bin"), "--assets-dir", path("a")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(pbp + ": 光盘的数据块超出了文件末尾"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.bin"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "a"));
}

TEST_F(CliHostile, RootDirectoryThatPointsAtItself)
{
    test::DiscLayout layout;
    auto image = test::makeDiscImage(layout);
    // The root directory's extent is the volume descriptor itself, with a
    // length of 4 GiB: the walk must still end.
    const std::size_t root = 16 * 2352 + 24 + 156;
    putU32(image, root + 2, 16);
    putU32(image, root + 10, 0xFFFFFFFF);
    test::writeFile(m_dir / "loop.bin", image);
    const auto run = test::runCli({"probe", "--json", path("loop.bin")});
    ASSERT_EQ(run.status, 0) << run.err;
    // The walk runs from the volume descriptor up to the end of the file and
    // meets the real directory, with SYSTEM.CNF, on its way.
    const auto j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["title"], "MY GAME");
    EXPECT_EQ(j["gameCode"], "SLES12345");
}

TEST_F(CliHostile, AbsurdTocEntries)
{
    const std::string ccd = "[CloneCD]\n[Disc]\nTocEntries=2147483647\n";
    test::writeFile(m_dir / "game.ccd", std::vector<std::uint8_t>(ccd.begin(), ccd.end()));
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out2")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("TocEntries=2147483647"), std::string::npos) << run.err;
}

TEST_F(CliHostile, ZeroBytePicture)
{
    test::writeFile(m_dir / "zero.png", {});
    const auto run = test::runCli({"build", path("game.bin"), "-o", path("out2"), "--pic1", path("zero.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("无法读取图片!"), std::string::npos) << run.err;
}

TEST_F(CliHostile, TenMegabyteTextPage)
{
    std::vector<std::uint8_t> text(10u << 20, 'a');
    for (std::size_t i = 80; i < text.size(); i += 81)
        text[i] = '\n';
    test::writeFile(m_dir / "long.txt", text);
    const auto run = test::runCli({"manual", "-c", "SLES12345", "-o", path("out2"), path("long.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("文本页面过长"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out2" / "SLES12345" / "DOCUMENT.DAT"));
}

struct NoisyPicture {
    const char *name;
    std::function<std::vector<std::uint8_t>()> bytes;
};

class CliPictureNoise : public ::testing::TestWithParam<NoisyPicture> {
protected:
    test::TempDir m_dir;
};

TEST_P(CliPictureNoise, OnlyOurOwnMessageReachesTheTerminal)
{
    test::writeFile(m_dir / "game.bin", test::mixedDiscImage(3 * 37632, 3));
    const auto picture = m_dir / GetParam().name;
    test::writeFile(picture, GetParam().bytes());
    const auto run = test::runCli({"build", (m_dir / "game.bin").string(), "-o", (m_dir / "out").string(), "-c",
                                   "SLES12345", "--pic1", picture.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("无法读取图片!\n" + picture.string() + ": ")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
}

std::vector<std::uint8_t> firstHalf(const char *name)
{
    auto bytes = test::readFile(test::dataFile(name));
    bytes.resize(bytes.size() / 2);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(Pictures, CliPictureNoise,
                         ::testing::Values(NoisyPicture{"cut.png", [] { return firstHalf("small.png"); }},
                                           NoisyPicture{"bad-chunk.png",
                                                        [] {
                                                            const std::string b =
                                                                "\x89PNG\r\n\x1a\n garbage garbage garbage";
                                                            return std::vector<std::uint8_t>(b.begin(), b.end());
                                                        }},
                                           NoisyPicture{"cut.jpg", [] { return firstHalf("small.jpg"); }}),
                         [](const auto &row) {
                             std::string name = row.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

struct NotADisc {
    const char *name;
    /// Writes the input into the folder and names it; "" for the folder itself.
    std::function<std::string(const std::filesystem::path &)> make;
    const char *errContains;
    int forcedStatus; ///< with --force; -1: not tried (a control file stays refused)
};

class CliNotADisc : public ::testing::TestWithParam<NotADisc> {
protected:
    test::TempDir m_dir;
};

std::string put(const std::filesystem::path &path, const std::string &bytes)
{
    test::writeFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return path.string();
}

/// A real disc image with `ccd` beside it.
std::string discWithCcd(const std::filesystem::path &dir, const std::string &ccd)
{
    test::writeFile(dir / "game.bin", test::makeDiscImage(test::DiscLayout{}));
    put(dir / "game.ccd", ccd);
    return (dir / "game.bin").string();
}

TEST_P(CliNotADisc, RefusedWithTheReasonAndNothingWritten)
{
    if (std::string_view(GetParam().name) == "fifo" && !test::fifosExist())
        GTEST_SKIP() << "no FIFOs on this system";
    std::string input = GetParam().make(m_dir.path());
    if (input.starts_with("/dev/") && !std::filesystem::exists(input))
        GTEST_SKIP() << "no " << input << " on this system (Windows devices: WindowsFiles.ADeviceNameIsNoDiscImage)";
    if (input.empty())
        input = m_dir.path().string();
    const auto run = test::runCli({"build", input, "-o", (m_dir / "out").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().errContains), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out"));
    if (GetParam().forcedStatus >= 0) {
        const auto forced = test::runCli({"build", input, "-o", (m_dir / "forced").string(), "--force"});
        EXPECT_EQ(forced.status, GetParam().forcedStatus) << forced.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CliNotADisc,
    ::testing::Values(
        // Devices and pipes never end or cannot be read twice: refused even with --force.
        NotADisc{"devNull", [](const std::filesystem::path &) { return std::string("/dev/null"); },
                 "这是设备, 不是文件: /dev/null", 1},
        NotADisc{"devZero", [](const std::filesystem::path &) { return std::string("/dev/zero"); },
                 "这是设备, 不是文件: /dev/zero", 1},
        NotADisc{"fifo",
                 [](const std::filesystem::path &d) {
                     const auto fifo = d / "pipe.bin";
                     EXPECT_TRUE(test::makeNonFile(fifo));
                     return fifo.string();
                 },
                 "这是管道 (FIFO), 不是文件:", 1},
        NotADisc{"emptyFile", [](const std::filesystem::path &d) { return put(d / "empty.bin", ""); },
                 "这不是 PS1 光盘镜像!", 0},
        NotADisc{"folder", [](const std::filesystem::path &) { return std::string(); }, "这是文件夹, 不是光盘镜像", 1},
        NotADisc{"randomBytes",
                 [](const std::filesystem::path &d) {
                     const auto r = test::randomBytes(1000, 3);
                     return put(d / "r.bin", std::string(r.begin(), r.end()));
                 },
                 "CD001", 0},
        NotADisc{"cueSheet",
                 [](const std::filesystem::path &d) {
                     put(d / "game.bin", "");
                     return put(d / "game.cue",
                                "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
                 },
                 "第 2 行: 第 1 轨没有扇区", 1},
        NotADisc{"cueSheetOfNoDisc",
                 [](const std::filesystem::path &d) {
                     const auto r = test::randomBytes(40 * 2352, 5);
                     put(d / "game.bin", std::string(r.begin(), r.end()));
                     return put(d / "game.cue",
                                "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
                 },
                 "CD001", 0},
        NotADisc{"cookedIso",
                 [](const std::filesystem::path &d) {
                     test::DiscLayout layout;
                     layout.cookedSectors = true;
                     test::writeFile(d / "game.iso", test::makeDiscImage(layout));
                     return (d / "game.iso").string();
                 },
                 "2048 字节扇区的 ISO 镜像", 0},
        NotADisc{"ccdRandomBytes",
                 [](const std::filesystem::path &d) {
                     const auto r = test::randomBytes(700, 4);
                     return discWithCcd(d, std::string(r.begin(), r.end()));
                 },
                 "[CloneCD]", -1},
        NotADisc{"ccdWithoutCloneCdSection",
                 [](const std::filesystem::path &d) {
                     return discWithCcd(d, "[Disc]\nTocEntries=1\n[Entry 0]\nPoint=1\nPLBA=0\n");
                 },
                 "[CloneCD]", -1},
        NotADisc{"ccdWithoutTheTracksEntry",
                 [](const std::filesystem::path &d) {
                     return discWithCcd(d, "[CloneCD]\n[Disc]\nTocEntries=4\n[Entry 0]\nPoint=1\nPLBA=0\n");
                 },
                 "没有 [Entry 1]", -1},
        NotADisc{"ccdAbsurdCount",
                 [](const std::filesystem::path &d) { return discWithCcd(d, "[CloneCD]\n[Disc]\nTocEntries=99999\n"); },
                 "TocEntries=99999", -1},
        NotADisc{
            "ccdOverOneMegabyte",
            [](const std::filesystem::path &d) { return discWithCcd(d, "[CloneCD]\n" + std::string(2u << 20, ';')); },
            "1 MiB", -1}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
