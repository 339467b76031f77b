#include "catalog.h"

#include "catalog_entries.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace ebf::cli {

namespace {

Language g_language = Language::English;

const std::unordered_map<std::string_view, std::string_view> &chinese()
{
    static const std::unordered_map<std::string_view, std::string_view> map = [] {
        std::unordered_map<std::string_view, std::string_view> m;
        for (const CatalogEntry &e : CATALOG)
            m.emplace(e.english, e.chinese);
        return m;
    }();
    return map;
}

std::optional<Language> parseLanguage(std::string_view value)
{
    if (value == "en")
        return Language::English;
    if (value == "zh")
        return Language::Chinese;
    return std::nullopt;
}

} // namespace

Language languageFromEnvironment()
{
    // The first of these that is set decides, as for any program's messages.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return std::strncmp(value, "zh", 2) == 0 ? Language::Chinese : Language::English;
    }
    return Language::English;
}

std::optional<Language> languageFromArguments(int argc, const char *const *argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--lang" && i + 1 < argc)
            return parseLanguage(argv[i + 1]);
        if (arg.starts_with("--lang="))
            return parseLanguage(arg.substr(7));
    }
    return std::nullopt;
}

void setLanguage(Language language)
{
    g_language = language;
}

Language language()
{
    return g_language;
}

std::string tr(std::string_view text)
{
    if (g_language == Language::Chinese) {
        const auto found = chinese().find(text);
        if (found != chinese().end())
            return std::string(found->second);
    }
    return std::string(text);
}

std::string trf(std::string_view text, std::initializer_list<std::string> values)
{
    std::string out = tr(text);
    std::size_t n = 1;
    for (const std::string &value : values) {
        const std::string mark = "{" + std::to_string(n++) + "}";
        // Replaced from the end of the value on, so a value that holds a
        // mark itself is never replaced again.
        for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
            out.replace(at, mark.size(), value);
    }
    return out;
}

bool hasTranslation(std::string_view english)
{
    return chinese().contains(english);
}

std::vector<std::string_view> catalogTexts()
{
    std::vector<std::string_view> texts;
    for (const CatalogEntry &e : CATALOG)
        texts.push_back(e.english);
    return texts;
}

} // namespace ebf::cli
