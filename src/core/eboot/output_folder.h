#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ebf {

/// Where a package or manual for `code` goes: the folder `base/code`, made
/// when missing; `base` itself when that folder cannot be made.
std::filesystem::path outputFolder(const std::filesystem::path &base, std::string_view code);

/// A folder as the messages show it: absolute, ending in a separator.
std::string folderForDisplay(const std::filesystem::path &folder);

/// True when `folder` is the one `file` lies in, links and relative
/// spellings resolved (as a repack's keys.bin beside its package).
bool isFolderOf(const std::filesystem::path &folder, const std::filesystem::path &file);

} // namespace ebf
