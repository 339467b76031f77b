// What only Windows does to files: names kept for devices, files that
// cannot be replaced while another program holds them, names that differ
// only in case, paths longer than 260 characters. Built for Windows only.
#include "common/file_names.h"
#include "io/file.h"

#include "error_print.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ebf {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WindowsFiles, AReplaceWhileTheTargetIsOpenElsewhereFailsAndKeepsTheOldFile)
{
    test::TempDir dir;
    const auto target = dir / "EBOOT.PBP";
    test::writeFile(target, Bytes{1, 2, 3});
    // Another program's handle, as most open a file: no one may delete or
    // rename it meanwhile.
    std::FILE *other = ::_wfopen(target.c_str(), L"rb");
    ASSERT_NE(other, nullptr);
    const Status replaced = writeFileAtomically(target, Bytes(1000, 7));
    std::fclose(other);
    ASSERT_FALSE(replaced.ok());
    EXPECT_EQ(replaced.error().code, ErrorCode::WriteFailed);
    EXPECT_EQ(replaced.error().path, target);
    EXPECT_EQ(test::readFile(target), (Bytes{1, 2, 3}));
    // Nothing but a hidden second name of the old file may stay: it cannot
    // be removed while the other program holds the file, and the next run
    // removes it.
    for (const std::string &name : test::listFolder(dir.path()))
        EXPECT_TRUE(name == "EBOOT.PBP" || name.starts_with(".ebf-")) << name;
    // Once it is closed, the same write goes through.
    ASSERT_TRUE(writeFileAtomically(target, Bytes(1000, 7)).ok());
    EXPECT_EQ(test::readFile(target), Bytes(1000, 7));
}

TEST(WindowsFiles, AReadOnlyTargetIsRefusedAndKept)
{
    test::TempDir dir;
    const auto target = dir / "keys.bin";
    test::writeFile(target, Bytes{4, 5, 6});
    std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    // Windows refuses to replace it; Wine does not. Either way the name
    // holds the old file or the whole new one.
    const Status replaced = writeFileAtomically(target, Bytes(16, 1));
    EXPECT_EQ(test::readFile(target), replaced.ok() ? Bytes(16, 1) : Bytes({4, 5, 6}));
    std::filesystem::permissions(target, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST(WindowsFiles, NamesThatDifferOnlyInCaseAreOneFileSpelledAsOnDisk)
{
    test::TempDir dir;
    test::writeFile(dir / "EBOOT.PBP", Bytes{1});
    EXPECT_TRUE(folderIgnoresCase(dir.path()));
    EXPECT_EQ(fileNamedInFolder(dir.path(), "eboot.pbp"), dir / "EBOOT.PBP");
    EXPECT_EQ(spelledAsOnDisk(dir / "eboot.pbp"), dir / "EBOOT.PBP");
    // Written under the other spelling, the one file is replaced.
    ASSERT_TRUE(writeFileAtomically(dir / "eboot.pbp", Bytes{2}).ok());
    EXPECT_EQ(test::listFolder(dir.path()).size(), 1u);
    EXPECT_EQ(test::readFile(dir / "EBOOT.PBP"), Bytes{2});
}

TEST(WindowsFiles, ADeviceNameIsNoDiscImage)
{
    test::TempDir dir;
    for (const char *name : {"CON", "NUL", "con.bin", "COM1"}) {
        auto opened = File::openRead(dir / name);
        // Windows opens the device and names it; Wine finds nothing there,
        // or (a serial port it maps to a missing or busy device) cannot open
        // it. Never is a device read as a disc.
        ASSERT_FALSE(opened.ok()) << name;
        const ErrorCode code = opened.error().code;
        if (code == ErrorCode::NotRegularFile)
            EXPECT_EQ(opened.error().fileType, FileType::Device) << name;
        else
            EXPECT_TRUE(code == ErrorCode::SourceNotFound || code == ErrorCode::CannotOpen)
                << name << ": " << opened.error();
    }
}

TEST(WindowsFiles, PathsLongerThan260CharactersAreWrittenAndRead)
{
    test::TempDir dir;
    std::filesystem::path deep = dir.path();
    while (deep.native().size() < 320)
        deep /= pathFromUtf8("一个很长的文件夹名字 with spaces [and brackets]");
    // The folders are made through the prefix that lifts the limit.
    std::filesystem::create_directories(L"\\\\?\\" + deep.wstring());
    const auto file = deep / "EBOOT.PBP";
    ASSERT_GT(file.native().size(), 260u);
    const Status written = writeFileAtomically(file, Bytes(5000, 9));
    ASSERT_TRUE(written.ok()) << utf8Name(file);
    auto read = readWholeFile(file, 1u << 20);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), Bytes(5000, 9));
    std::error_code ec;
    std::filesystem::remove_all(L"\\\\?\\" + dir.path().wstring(), ec);
}

} // namespace
} // namespace ebf
