#pragma once

#include "common/result.h"

#include <filesystem>
#include <vector>

namespace ebf {

/// Most bytes of a playlist read; real ones are a few lines.
inline constexpr std::size_t MAX_PLAYLIST_SIZE = std::size_t{64} * 1024;

/// The discs an .m3u playlist lists, in order: one path per line, relative
/// to the playlist's folder or absolute; blank lines and lines starting with
/// '#' skipped; blanks around a line, a UTF-8 byte-order mark and CR
/// removed. Fails with BadPlaylist, the message naming the line: an entry
/// that does not exist, the playlist itself or another playlist, no entry
/// at all, more entries than `maxDiscs`; SourceNotFound or CannotOpen when it cannot be read.
Result<std::vector<std::filesystem::path>> readPlaylist(const std::filesystem::path &playlist, std::size_t maxDiscs);

} // namespace ebf
