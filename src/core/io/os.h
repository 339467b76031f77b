#pragma once

// The system calls under File, PendingFile and the commit of a set, one
// implementation per platform (os_posix.cpp, os_windows.cpp). Failures are
// errno values on every platform, so that one wording serves both.

#include "io/file.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace ebf {

/// The platform code's way into File.
struct FileAccess {
    static File make(File::Handle handle, std::filesystem::path path) { return File(handle, std::move(path)); }
    static File::Handle &handle(File &file) { return file.m_handle; }
    static File::Handle handle(const File &file) { return file.m_handle; }
    static std::filesystem::path &path(File &file) { return file.m_path; }
    static std::filesystem::path &shown(File &file) { return file.m_shown; }
};

/// A name in `folder` for a temporary file of ours (`.ebf-<pid>-<n>.tmp`):
/// hidden, naming the process, so that a later run can tell a file whose
/// writer is gone from one still being written. Not checked for being free.
std::filesystem::path freshTemporaryName(const std::filesystem::path &folder);

/// Makes something under a fresh temporary name in `folder`: `make` takes
/// the name and returns 0 or the errno of its failure. A name a dead run of
/// an earlier process with our id left (EEXIST) is passed over. Returns the
/// name taken, or the last failure in `error`.
template <class Make>
std::filesystem::path underFreshTemporaryName(const std::filesystem::path &folder, Make &&make, int &error)
{
    error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        std::filesystem::path name = freshTemporaryName(folder);
        error = make(name);
        if (error == 0)
            return name;
    }
    return {};
}

} // namespace ebf

namespace ebf::os {

/// Closes a handle; 0 or the errno of the close's failure.
int closeHandle(File::Handle handle);
/// Creates a new file for reading and writing at `path`, failing with
/// EEXIST when the name is taken.
int createNew(const std::filesystem::path &path, File::Handle &out);

/// This process's id, as temporary names carry it.
std::uint64_t processId();
/// Whether a process of that id may still run (a name of its temporary
/// files must then stay).
bool processMayRun(std::uint64_t pid);

/// Gives the file at `from` the further name `to`; 0 or an errno
/// (EEXIST when `to` is taken; EPERM, EOPNOTSUPP, EMLINK or ENOSYS when
/// the file system has no hard links).
int linkFile(const std::filesystem::path &from, const std::filesystem::path &to);
/// Renames `from` onto `to` in one step, replacing what `to` holds.
int renameReplacing(const std::filesystem::path &from, const std::filesystem::path &to);
/// Renames `from` onto `to` unless `to` exists (EEXIST then).
int renameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to);
/// Removes the file at `path` (never a folder); ENOENT when none is there.
int removeFile(const std::filesystem::path &path);
/// Whether a name, not a folder, lies at `path` (links not followed).
bool fileNameExists(const std::filesystem::path &path);

/// Opens `path` for a PendingFile in `folder`: a file that disappears if
/// the process dies before flushNamed() (no name at all where the system
/// allows it, or one the system removes when the last handle closes).
/// `unnamed` is set when the file has no name yet.
Result<File> openPending(const std::filesystem::path &folder, const std::filesystem::path &shown, bool &unnamed);
/// Makes the pending file's data durable and keeps the file past its
/// close: a name of its own in `folder` when it has none (`unnamed` is
/// cleared), and no removal on close. Returns 0 or an errno.
int keepPending(File &file, const std::filesystem::path &folder, bool &unnamed);

/// Ends the process at once, as a kill does: no destructor, no flush.
[[noreturn]] void terminateNow();

} // namespace ebf::os
