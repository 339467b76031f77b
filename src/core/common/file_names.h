#pragma once

#include <filesystem>
#include <string>

namespace ebf {

/// The extension of a file name as the program compares it: the text from
/// the last '.' of the name on, the dot included, in ASCII lower case;
/// empty when the name has no dot.
inline std::string lowerExtension(const std::filesystem::path &path)
{
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char &c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

} // namespace ebf
