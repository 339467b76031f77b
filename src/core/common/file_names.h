#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

/// `text` with ASCII small letters made capitals; other bytes as they are.
inline std::string upperAscii(std::string text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

/// The path that the UTF-8 text `utf8` names. Every path made from text
/// (arguments, cue sheets, settings, JSON) is made here: a path made from
/// a std::string directly goes through the ANSI code page on Windows.
inline std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    // With the system's own separator, so that names are shown as the
    // system writes them (a no-op where '/' is the only one).
    std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
    path.make_preferred();
    return path;
}

// A path joined with text would take the text in the ANSI code page on
// Windows, as path(std::string) does: a Chinese name becomes another name.
// Joining with a std::string or a string_view does not compile; join with
// pathFromUtf8(text). A literal or a C string, UTF-8 as every source file
// here is, is taken as UTF-8.
std::filesystem::path operator/(const std::filesystem::path &, const std::string &) = delete;
std::filesystem::path operator/(const std::filesystem::path &, std::string_view) = delete;
inline std::filesystem::path operator/(const std::filesystem::path &folder, const char *name)
{
    return folder / pathFromUtf8(name);
}

/// The file that a line of a cue sheet or playlist, written on any system,
/// names relative to `folder`: `\` between folders counts as `/`; a Windows
/// drive path ("C:\Games\x.bin") means nothing here but its last part; an
/// absolute path stands for itself.
inline std::filesystem::path pathWrittenIn(const std::filesystem::path &folder, std::string written)
{
    std::replace(written.begin(), written.end(), '\\', '/');
    const bool foreignRoot = written.size() > 1 && written[1] == ':';
    const std::filesystem::path path = pathFromUtf8(written);
    return foreignRoot ? folder / path.filename() : folder / path;
}

/// pathFromUtf8 of each of `texts`.
inline std::vector<std::filesystem::path> pathsFromUtf8(const std::vector<std::string> &texts)
{
    std::vector<std::filesystem::path> paths;
    paths.reserve(texts.size());
    for (const std::string &text : texts)
        paths.push_back(pathFromUtf8(text));
    return paths;
}

/// The UTF-8 text of `path`, for showing it, comparing names or writing it
/// into a file; the one way a path becomes text.
inline std::string utf8Name(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

/// The extension of a file name as the program compares it: the text from
/// the last '.' of the name on, the dot included, in ASCII lower case;
/// empty when the name has no dot.
inline std::string lowerExtension(const std::filesystem::path &path)
{
    const std::string name = utf8Name(path.filename());
    const std::size_t dot = name.rfind('.');
    return lowerAscii(dot == std::string::npos ? std::string() : name.substr(dot));
}

} // namespace ebf
