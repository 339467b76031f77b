#pragma once

#include "text_language.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ebf::cli {

/// The language the environment asks for: Chinese when LC_ALL, else
/// LC_MESSAGES, else LANG starts with "zh"; English otherwise.
Language languageFromEnvironment();

/// The language forced by "--lang en|zh" or "--lang=en|zh" among `args`
/// (before the parser sees them, so even the help is in it); nullopt when
/// not given or not one of the two.
std::optional<Language> languageFromArguments(int argc, const char *const *argv);

/// Chooses the language of every text from now on.
void setLanguage(Language language);
Language language();

/// Speaks `language` while it lives: for output read by programs (JSON),
/// which stays in English whatever the user reads.
class ScopedLanguage {
public:
    explicit ScopedLanguage(Language chosen) : m_before(language()) { setLanguage(chosen); }
    ~ScopedLanguage() { setLanguage(m_before); }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;

private:
    Language m_before;
};

/// The text for the English `text` in the chosen language. Every text the
/// command line shows goes through here; the catalog holds each in English
/// and Simplified Chinese.
std::string tr(std::string_view text);

/// tr(text) with "{1}", "{2}"... replaced by `values` in order.
std::string trf(std::string_view text, std::initializer_list<std::string> values);

/// True when the catalog has a Chinese text for `english`.
bool hasTranslation(std::string_view english);

/// Every English text of the catalog.
std::vector<std::string_view> catalogTexts();

} // namespace ebf::cli
