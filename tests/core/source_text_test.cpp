#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

/// The string and character literals of a C++ source that hold bytes
/// outside ASCII, each with its line; comments are skipped.
std::vector<int> nonAsciiLiteralLines(const std::string &source)
{
    std::vector<int> lines;
    int line = 1;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i + 1 < source.size() && source[i + 1] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            for (i += 2; i + 1 < source.size() && !(source[i] == '*' && source[i + 1] == '/'); ++i)
                line += source[i] == '\n';
            ++i;
        } else if (c == '"' || c == '\'') {
            bool outside = false;
            for (++i; i < source.size() && source[i] != c && source[i] != '\n'; ++i) {
                if (source[i] == '\\')
                    ++i;
                else
                    outside = outside || static_cast<unsigned char>(source[i]) >= 0x80;
            }
            if (outside)
                lines.push_back(line);
        }
    }
    return lines;
}

TEST(CoreSources, HoldNoTextForUsersOnlyAscii)
{
    // The front ends word every message; the core names what happened.
    std::size_t files = 0;
    for (const auto &entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(EBF_SOURCE_DIR) / "core")) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h")
            continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream source;
        source << in.rdbuf();
        for (int line : nonAsciiLiteralLines(source.str()))
            ADD_FAILURE() << entry.path().string() << ":" << line << " holds a literal with non-ASCII text";
    }
    EXPECT_GT(files, 50u);
}

TEST(CoreSources, TheScanFindsWhatItLooksFor)
{
    EXPECT_EQ(nonAsciiLiteralLines("int a;\nauto s = \"\xE9\x94\x99\";\n"), std::vector<int>{2});
    EXPECT_TRUE(nonAsciiLiteralLines("// \xE9\x94\x99\n/* \xE9\x94\x99\n */ auto s = \"ok \\\" \";\n").empty());
    EXPECT_EQ(nonAsciiLiteralLines("char c = '\xC3\xA9';"), std::vector<int>{1});
}

} // namespace
