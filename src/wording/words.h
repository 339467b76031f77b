#pragma once

#include "fill.h"
#include "text_language.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace ebf {

/// One text in both languages; every text of the wording library is one.
struct Words {
    std::string_view english;
    std::string_view chinese;
    constexpr std::string_view in(Language language) const { return language == Language::Chinese ? chinese : english; }
};

/// `words` in `language`.
inline std::string say(Language language, Words words)
{
    return std::string(words.in(language));
}

/// `words` in `language` with "{1}", "{2}"... filled from `values`.
inline std::string sayf(Language language, Words words, std::initializer_list<std::string> values)
{
    return fillValues(words.in(language), values);
}

/// A value read from a file, safe to show: control bytes and bytes that
/// form no UTF-8 character as \xNN, so a message never carries raw bytes.
std::string printableValue(std::string_view value);

/// "Disc N: text" when the game has several discs, else the text.
std::string discPrefixed(Language language, std::size_t disc, std::size_t discCount, const std::string &text);

} // namespace ebf
