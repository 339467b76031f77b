#pragma once

#include "io/file.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ebf {

/// Where a package or manual for `code` goes: the folder `base/code`, made
/// when missing; `base` itself when that folder cannot be made.
std::filesystem::path outputFolder(const std::filesystem::path &base, std::string_view code);

/// The folder `base/code` made for one run's files, removed again (when
/// empty, with `base` left alone) unless keep() is called: a run that fails
/// or is stopped leaves no empty game folder behind. Move-only.
class MadeFolder {
public:
    /// outputFolder(base, code), remembering whether this call made it.
    MadeFolder(const std::filesystem::path &base, std::string_view code);
    MadeFolder(MadeFolder &&other) noexcept;
    MadeFolder &operator=(MadeFolder &&) = delete;
    MadeFolder(const MadeFolder &) = delete;
    MadeFolder &operator=(const MadeFolder &) = delete;
    ~MadeFolder();

    const std::filesystem::path &path() const { return m_path; }
    /// The run succeeded: the folder stays.
    void keep() { m_made = false; }

private:
    std::filesystem::path m_path;
    bool m_made = false;
};

/// A folder as the messages show it: absolute, ending in a separator.
std::string folderForDisplay(const std::filesystem::path &folder);

/// True when `folder` is the one `file` lies in, links and relative
/// spellings resolved (as a repack's keys.bin beside its package).
bool isFolderOf(const std::filesystem::path &folder, const std::filesystem::path &file);

} // namespace ebf
