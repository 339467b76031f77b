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
    /// `folder` itself (with the folders above it), remembering whether
    /// this call made it; only it is removed again, never those above.
    explicit MadeFolder(const std::filesystem::path &folder);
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

/// How packages are laid out in the folder they go to.
enum class OutputLayout {
    /// As the PSP wants them: `<folder>/<CODE>/EBOOT.PBP` with keys.bin beside.
    PspFolders,
    /// As emulator collections keep them: `<folder>/<title> [<CODE>].pbp`,
    /// one file per game, no keys.bin (emulators do not use it).
    Flat,
};

/// The name of a game's package in the flat layout: "<title> [<code>].pbp",
/// the characters a FAT32 or Windows file name cannot hold (control
/// characters, < > : " / \ | ? *) replaced by '_', dots and blanks at
/// the end of the title dropped, the title cut (at a whole character) so
/// the name stays within 200 bytes; "Game" stands for a title left empty.
std::string flatPackageName(std::string_view title, std::string_view code);

/// Where a package for `code` and `title` goes in `base` in `layout`.
std::filesystem::path packagePathIn(const std::filesystem::path &base, std::string_view code, std::string_view title,
                                    OutputLayout layout);

/// The folder packages go to when the user chose `folder`: in the PSP
/// layout its PSP/GAME when it is a memory stick's root (it holds a PSP
/// folder, in any case), where the PSP looks; `folder` itself otherwise,
/// and always in the flat layout, whose files the PSP would not find there
/// anyway. Every front end resolves the user's folder here.
std::filesystem::path packageBaseFor(const std::filesystem::path &folder, OutputLayout layout);

/// Whether `package` is in the PSP's layout, named EBOOT.PBP (any letter
/// case) with keys.bin beside it; a collection's "<title> [<CODE>].pbp"
/// has none.
bool isPspLayoutPackage(const std::filesystem::path &package);

/// Whether `folder` is a game's folder in a memory stick's PSP/GAME (any
/// letter case): what is written there is where the PSP looks already.
bool isGameFolderOnStick(const std::filesystem::path &folder);

/// A folder as the messages show it: absolute, ending in a separator.
std::string folderForDisplay(const std::filesystem::path &folder);

/// True when `folder` is the one `file` lies in, links and relative
/// spellings resolved (as a repack's keys.bin beside its package).
bool isFolderOf(const std::filesystem::path &folder, const std::filesystem::path &file);

} // namespace ebf
