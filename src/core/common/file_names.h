#pragma once

#include <filesystem>
#include <string>

namespace ebf {

/// `text` with ASCII capitals made small; other bytes, UTF-8 included, as
/// they are. File names are compared this way, whatever system named them.
inline std::string lowerAscii(std::string text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

/// The extension of a file name as the program compares it: the text from
/// the last '.' of the name on, the dot included, in ASCII lower case;
/// empty when the name has no dot.
inline std::string lowerExtension(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    return lowerAscii(dot == std::string::npos ? std::string() : name.substr(dot));
}

} // namespace ebf
