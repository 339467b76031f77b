#include "game/playlist.h"

#include "common/file_names.h"
#include "io/file.h"

#include <string>

namespace ebf {

namespace {

Error bad(const std::filesystem::path &playlist, Reason reason, std::size_t line = 0, std::string found = {})
{
    Error error{ErrorCode::BadPlaylist, {}, playlist};
    error.reason = reason;
    error.line = static_cast<unsigned>(line);
    error.found = std::move(found);
    return error;
}

/// The file a playlist line names, as a cue sheet's FILE line is found:
/// written on any system (pathWrittenIn), its name in another letter case
/// than on disk.
std::filesystem::path entryPath(const std::filesystem::path &folder, const std::string &entry)
{
    std::filesystem::path path = pathWrittenIn(folder, entry);
    std::error_code ec;
    // Where names are found in any case, the disc is named as the folder
    // spells it, so that it is known as the file a folder's listing gives.
    if (std::filesystem::exists(path, ec))
        return spelledAsOnDisk(path);
    const std::filesystem::path parent = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (auto found = fileNamedInFolder(parent, utf8Name(path.filename())))
        return *found;
    return path;
}

} // namespace

Result<std::vector<std::filesystem::path>> readPlaylist(const std::filesystem::path &playlist, std::size_t maxDiscs)
{
    auto bytes = readWholeFile(playlist, MAX_PLAYLIST_SIZE);
    if (!bytes)
        return bytes.error();
    std::string text(bytes.value().begin(), bytes.value().end());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    if (text.find('\0') != std::string::npos)
        return bad(playlist, Reason::PlaylistBinary);

    const std::filesystem::path folder = playlist.parent_path().empty() ? "." : playlist.parent_path();
    std::vector<std::filesystem::path> discs;
    std::size_t line = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string entry = text.substr(at, end - at);
        at = end + 1;
        ++line;
        const auto first = entry.find_first_not_of(" \t\r");
        if (first == std::string::npos || entry[first] == '#')
            continue;
        entry = entry.substr(first, entry.find_last_not_of(" \t\r") - first + 1);
        const std::filesystem::path path = entryPath(folder, entry);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return bad(playlist, Reason::PlaylistEntryMissing, line, utf8Name(path));
        if (std::filesystem::equivalent(path, playlist, ec) || lowerExtension(path) == ".m3u")
            return bad(playlist, Reason::PlaylistListsPlaylist, line, entry);
        discs.push_back(path);
        if (discs.size() > maxDiscs) {
            Error error = bad(playlist, Reason::PlaylistTooManyDiscs, line);
            error.expected = std::to_string(maxDiscs);
            return error;
        }
    }
    if (discs.empty())
        return bad(playlist, Reason::PlaylistEmpty);
    return discs;
}

} // namespace ebf
