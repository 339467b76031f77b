#include "catalog.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace ebf::cli {
namespace {

/// The text of the literals that start at `at` (a quote): literals
/// separated only by white space are one text, escapes undone. `at` ends
/// past the last of them.
std::string literalRunAt(const std::string &source, std::size_t &at)
{
    std::string text;
    while (at < source.size() && source[at] == '"') {
        for (++at; at < source.size() && source[at] != '"'; ++at) {
            if (source[at] != '\\') {
                text += source[at];
                continue;
            }
            const char escaped = source[++at];
            text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
        }
        ++at;
        while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at])))
            ++at;
    }
    return text;
}

/// The texts a source passes to tr() or trf() as literals (adjacent
/// literals joined, escapes undone), each with the line it starts on.
std::vector<std::pair<std::string, int>> translatedLiterals(const std::string &source)
{
    std::vector<std::pair<std::string, int>> found;
    static const std::regex CALL(R"(\btrf?\(\s*")");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), CALL); it != std::sregex_iterator(); ++it) {
        std::size_t at = static_cast<std::size_t>(it->position() + it->length() - 1);
        const int line = static_cast<int>(std::count(source.begin(), source.begin() + static_cast<long>(at), '\n')) + 1;
        found.emplace_back(literalRunAt(source, at), line);
    }
    return found;
}

TEST(CliCatalog, EveryTextTheSourcesTranslateHasBothLanguages)
{
    std::size_t checked = 0;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(EBF_SOURCE_DIR) / "cli")) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        std::ostringstream source;
        source << in.rdbuf();
        for (const auto &[text, line] : translatedLiterals(source.str())) {
            EXPECT_TRUE(hasTranslation(text))
                << entry.path().filename().string() << ":" << line << ": \"" << text << "\" is not in the catalog";
            ++checked;
        }
    }
    // The scan found the command line's texts, not nothing.
    EXPECT_GT(checked, 150u);
}

/// Every string literal of a source (adjacent literals joined, escapes
/// undone): a text the catalog holds may reach tr() through a variable.
std::set<std::string> allLiterals(const std::string &source)
{
    std::set<std::string> found;
    for (std::size_t at = 0; at < source.size(); ++at) {
        // Skip character literals ('"') and comments, which hold quotes of their own.
        if (source[at] == '\'') {
            at += source[at + 1] == '\\' ? 3u : 2u;
            continue;
        }
        if (source.compare(at, 2, "//") == 0) {
            at = source.find('\n', at);
            if (at == std::string::npos)
                break;
            continue;
        }
        if (source[at] != '"')
            continue;
        // A raw string (a pattern) is no text; skipped to its end.
        if (at > 0 && source[at - 1] == 'R') {
            const std::size_t open = source.find('(', at);
            if (open == std::string::npos)
                break;
            const std::string end = ")" + source.substr(at + 1, open - at - 1) + "\"";
            at = source.find(end, open);
            if (at == std::string::npos)
                break;
            at += end.size() - 1;
            continue;
        }
        found.insert(literalRunAt(source, at));
        --at;
    }
    return found;
}

TEST(CliCatalog, EveryEntryIsUsedBySomeSource)
{
    std::set<std::string> used;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(EBF_SOURCE_DIR) / "cli")) {
        const auto extension = entry.path().extension();
        if ((extension != ".cpp" && extension != ".h") || entry.path().filename() == "catalog_entries.h")
            continue;
        std::ifstream in(entry.path());
        std::ostringstream source;
        source << in.rdbuf();
        used.merge(allLiterals(source.str()));
    }
    ASSERT_GT(used.size(), 150u);
    for (std::string_view english : catalogTexts())
        EXPECT_TRUE(used.contains(std::string(english))) << "no source uses the catalog's \"" << english << "\"";
}

TEST(CliCatalog, TranslationsKeepThePlaceholders)
{
    static const std::regex MARK(R"(\{\d\})");
    auto marks = [](const std::string &text) {
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), MARK); it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    };
    std::set<std::string_view> seen;
    for (std::string_view english : catalogTexts()) {
        EXPECT_TRUE(seen.insert(english).second) << "twice in the catalog: " << english;
        setLanguage(Language::Chinese);
        const std::string chinese = tr(english);
        setLanguage(Language::English);
        EXPECT_EQ(marks(std::string(english)), marks(chinese)) << english;
    }
}

TEST(CliCatalog, FillsPlaceholdersInTheChosenLanguage)
{
    setLanguage(Language::Chinese);
    EXPECT_EQ(trf("The preview was written: {1}", {"/a/{1}"}), "预览图已写入: /a/{1}");
    EXPECT_EQ(tr("no progress bar"), "不显示进度条");
    EXPECT_EQ(tr("a text the catalog does not hold"), "a text the catalog does not hold");
    setLanguage(Language::English);
    EXPECT_EQ(trf("{1} discs; a package holds at most {2}", {"6", "5"}), "6 discs; a package holds at most 5");
}

struct EnvironmentCase {
    const char *lcAll;
    const char *lcMessages;
    const char *lang;
    Language expected;
};

class CliLanguage : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(CliLanguage, TheFirstSetVariableDecides)
{
    const EnvironmentCase c = GetParam();
    for (const auto &[name, value] : {std::pair{"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}}) {
        test::setEnvironmentVariable(name, value);
    }
    EXPECT_EQ(languageFromEnvironment(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Variables, CliLanguage,
                         ::testing::Values(EnvironmentCase{nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
                                           EnvironmentCase{nullptr, nullptr, "zh_TW.UTF-8", Language::Chinese},
                                           EnvironmentCase{nullptr, nullptr, "de_DE.UTF-8", Language::English},
                                           EnvironmentCase{nullptr, nullptr, nullptr, Language::English},
                                           EnvironmentCase{"C", nullptr, "zh_CN.UTF-8", Language::English},
                                           EnvironmentCase{nullptr, "zh_CN", "en_US.UTF-8", Language::Chinese},
                                           EnvironmentCase{"", "", "zh_SG", Language::Chinese}));

TEST(CliLanguageOption, IsReadWhereverItStands)
{
    const char *after[] = {"ebootforge-cli", "build", "x.bin", "--lang", "zh"};
    EXPECT_EQ(languageFromArguments(5, after), Language::Chinese);
    const char *joined[] = {"ebootforge-cli", "--lang=en", "info", "x"};
    EXPECT_EQ(languageFromArguments(4, joined), Language::English);
    const char *none[] = {"ebootforge-cli", "info", "--lang"};
    EXPECT_EQ(languageFromArguments(3, none), std::nullopt);
    const char *other[] = {"ebootforge-cli", "--lang", "fr"};
    EXPECT_EQ(languageFromArguments(3, other), std::nullopt);
}

} // namespace
} // namespace ebf::cli
