#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// One string literal of a source, with the line it starts on.
struct Literal {
    int line = 0;
    std::string text;
};

/// The string literals of a C++ source (character literals and comments
/// skipped), escapes left as written.
std::vector<Literal> stringLiterals(const std::string &source)
{
    std::vector<Literal> literals;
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
            Literal literal{line, {}};
            for (++i; i < source.size() && source[i] != c && source[i] != '\n'; ++i) {
                if (source[i] == '\\' && i + 1 < source.size())
                    literal.text += source[i++];
                literal.text += source[i];
            }
            if (c == '"')
                literals.push_back(std::move(literal));
        }
    }
    return literals;
}

/// True when `text` reads as words for a user: bytes outside ASCII (another
/// language), or three words of small letters in a row ("file ends early").
/// Names, keys and format strings ("%02x", "base.json", "TRACK") are none.
bool readsAsWords(const std::string &text)
{
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return true;
    int run = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        while (!word.empty() && std::string_view(",.;:!?()\"").find(word.back()) != std::string_view::npos)
            word.pop_back();
        const bool small = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
            return std::islower(static_cast<unsigned char>(c)) || c == '\'';
        });
        run = small ? run + 1 : 0;
        if (run >= 3)
            return true;
    }
    return false;
}

TEST(CoreSources, HoldNoSentencesForUsers)
{
    // The core reports what happened as fields (an Error has no text); the
    // front ends word it. A sentence in a core literal is a message that
    // escaped that rule.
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
        for (const Literal &literal : stringLiterals(source.str()))
            if (readsAsWords(literal.text))
                ADD_FAILURE() << entry.path().string() << ":" << literal.line << " holds words for users: \""
                              << literal.text << "\"";
    }
    EXPECT_GT(files, 50u);
}

TEST(CoreSources, TheScanFindsWhatItLooksFor)
{
    const auto lines = [](const std::string &source) {
        std::vector<int> found;
        for (const Literal &l : stringLiterals(source))
            if (readsAsWords(l.text))
                found.push_back(l.line);
        return found;
    };
    EXPECT_EQ(lines("int a;\nauto s = \"\xE9\x94\x99\";\n"), std::vector<int>{2});
    EXPECT_EQ(lines("return Error{code, path.string() + \": file ends early\"};"), std::vector<int>{1});
    EXPECT_EQ(lines("bad(\"the title header is cut short\");\n"), std::vector<int>{1});
    EXPECT_TRUE(lines("// the file ends early\n/* three small words\n */ auto s = \"ok \\\" \";\n").empty());
    EXPECT_TRUE(lines("auto k = \"base.json\"; auto f = \"%02x\"; auto t = \"TRACK 01 MODE2/2352\";").empty());
    EXPECT_TRUE(lines("char c = 'a'; auto m = \"MODE1_RAW\";").empty());
}

} // namespace

namespace {

TEST(WindowTranslation, EveryTextHasItsEnglish)
{
    // A text left unfinished shows in Chinese to an English user.
    std::ifstream in(std::filesystem::path(EBF_SOURCE_DIR) / "app" / "translations" / "ebootforge_en.ts");
    ASSERT_TRUE(in) << "the window's translation is missing";
    std::ostringstream text;
    text << in.rdbuf();
    const std::string ts = text.str();
    EXPECT_NE(ts.find("<translation>"), std::string::npos);
    for (const char *mark : {"type=\"unfinished\"", "type=\"vanished\"", "type=\"obsolete\""}) {
        const auto at = ts.find(mark);
        EXPECT_EQ(at, std::string::npos) << mark << " near: "
                                         << ts.substr(at == std::string::npos ? 0 : (at > 200 ? at - 200 : 0), 260);
    }
}

} // namespace
