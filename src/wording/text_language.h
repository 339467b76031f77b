#pragma once

#include <string>
#include <vector>

namespace ebf {

/// The languages every text of the program is written in. Both front ends
/// speak in one of these; the window's "automatic" choice resolves to one.
enum class Language { English, Chinese };

/// The encodings a text of the user's language is usually in, tried when a
/// text is too short to tell its own: GB18030 (which holds GBK) and Big5 for
/// Chinese; none for English (a few bytes of Windows-1252 would pass as
/// anything).
inline std::vector<std::string> usualTextEncodings(Language language)
{
    if (language == Language::Chinese)
        return {"GB18030", "BIG5"};
    return {};
}

} // namespace ebf
