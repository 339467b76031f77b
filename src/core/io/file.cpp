#include "io/file.h"

#include "common/file_names.h"
#include "io/crash_point.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <string>
#include <utility>

namespace ebf {

namespace {

int openFd(const std::filesystem::path &path, int flags)
{
    // 0644 for a file this makes: an ordinary document, as the user's other files.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

constexpr std::string_view TEMP_PREFIX = ".ebf-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";

/// The process a temporary name of ours names, or nullopt for any other name.
std::optional<pid_t> temporaryOwner(std::string_view name)
{
    if (!name.starts_with(TEMP_PREFIX) || !name.ends_with(TEMP_SUFFIX))
        return std::nullopt;
    name.remove_prefix(TEMP_PREFIX.size());
    name.remove_suffix(TEMP_SUFFIX.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == name.size())
        return std::nullopt;
    const std::string_view pid = name.substr(0, dash);
    const std::string_view count = name.substr(dash + 1);
    const auto digits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pid) || !digits(count) || count.size() > 12)
        return std::nullopt;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

/// A name in `folder` for a temporary file of ours: hidden, naming the
/// process, so that a later run can tell a file whose writer is gone from
/// one still being written. Not checked for being free.
std::filesystem::path freshTemporaryName(const std::filesystem::path &folder)
{
    static std::atomic<unsigned long long> counter{0};
    return folder / (std::string(TEMP_PREFIX) + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1)) + std::string(TEMP_SUFFIX));
}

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

std::filesystem::path folderOf(const std::filesystem::path &path)
{
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

/// Renames `from` onto `to` unless `to` exists; EEXIST then. Where the
/// file system has no such rename, a hard link and the removal of the old
/// name do the same; where it has no hard links either (FAT), a look
/// before the plain rename is the best there is.
int renameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    if (::link(from.c_str(), to.c_str()) == 0) {
        (void)::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

/// Gives the file at `path` a second, hidden name in its folder, for a
/// commit to put back. Empty when the file system has no hard links.
std::filesystem::path linkAside(const std::filesystem::path &path, int &error)
{
    std::filesystem::path aside = underFreshTemporaryName(
        folderOf(path),
        [&path](const std::filesystem::path &name) { return ::link(path.c_str(), name.c_str()) == 0 ? 0 : errno; },
        error);
    if (error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS)
        error = 0; // no hard links here: no second name, and no failure
    return aside;
}

/// Removes from `folder` the temporary files of runs of ours that were
/// killed: those whose process no longer runs; never a live job's.
void removeLeftoversIn(const std::filesystem::path &folder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto owner = temporaryOwner(name);
        if (!owner || *owner == ::getpid() || ::kill(*owner, 0) == 0 || errno == EPERM)
            continue; // not ours, or its writer may still be at work
        std::error_code ignored;
        if (it->is_regular_file(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

} // namespace

Error systemFailure(ErrorCode code, const std::filesystem::path &path, int err)
{
    if (code == ErrorCode::WriteFailed && (err == ENOSPC || err == EDQUOT))
        code = ErrorCode::NoRoom;
    Error error{code, {}, path};
    error.reason = Reason::System;
    error.systemError = err;
    return error;
}

File::~File()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

File::File(File &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)), m_shown(std::move(other.m_shown))
{
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_shown = std::move(other.m_shown);
    }
    return *this;
}

Error File::systemError(ErrorCode code) const
{
    // Named as the user knows the file: a pending file by its final name.
    return systemFailure(code, m_shown.empty() ? m_path : m_shown, errno);
}

namespace {

FileType fileTypeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileType::Regular;
    if (S_ISDIR(mode))
        return FileType::Folder;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileType::Device;
    if (S_ISFIFO(mode))
        return FileType::Fifo;
    if (S_ISSOCK(mode))
        return FileType::Socket;
    return FileType::Other;
}

} // namespace

std::optional<FileType> fileTypeAt(const std::filesystem::path &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return fileTypeOf(st.st_mode);
}

Result<File> File::openRead(const std::filesystem::path &path, ErrorCode failCode)
{
    // Non-blocking, so that opening a FIFO with no writer returns at once
    // instead of hanging until someone writes to it.
    const int fd = openFd(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (failCode == ErrorCode::CannotOpen && error == ENOENT)
            failCode = ErrorCode::SourceNotFound;
        return systemFailure(failCode, path, error);
    }
    // Every input is a file of known size: a folder, a device (/dev/zero
    // never ends) or a FIFO (read once, cannot seek) is none.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Error error{ErrorCode::NotRegularFile, {}, path};
        error.fileType = fileTypeOf(st.st_mode);
        return error;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return File(fd, path);
}

Result<File> File::openReadWrite(const std::filesystem::path &path, ErrorCode failCode)
{
    const int fd = openFd(path, O_RDWR);
    if (fd < 0)
        return systemFailure(failCode, path, errno);
    return File(fd, path);
}

Result<File> File::createTemporary(const std::filesystem::path &folder, ErrorCode failCode)
{
    int fd = -1;
    int error = 0;
    std::filesystem::path name = underFreshTemporaryName(
        folder,
        [&fd](const std::filesystem::path &candidate) {
            fd = openFd(candidate, O_RDWR | O_CREAT | O_EXCL);
            return fd >= 0 ? 0 : errno;
        },
        error);
    if (error != 0)
        return systemFailure(failCode, folder, error);
    (void)::fchmod(fd, 0644);
    return File(fd, std::move(name));
}

Result<FileIdentity> File::identity() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return systemError(ErrorCode::ReadFailed);
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_nlink)};
}

Result<std::uint64_t> File::size() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return systemError(ErrorCode::ReadFailed);
    return static_cast<std::uint64_t>(st.st_size);
}

Result<std::size_t> File::readAt(std::uint64_t position, std::span<std::uint8_t> out) const
{
    std::size_t done = 0;
    while (done < out.size()) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, 1u << 30);
        const ssize_t n = ::pread(m_fd, out.data() + done, chunk, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError(ErrorCode::ReadFailed);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

Status File::readExactAt(std::uint64_t position, std::span<std::uint8_t> out) const
{
    auto got = readAt(position, out);
    if (!got)
        return got.error();
    if (got.value() != out.size())
        return Error{ErrorCode::ReadFailed, Reason::FileEndsEarly, m_shown.empty() ? m_path : m_shown};
    return {};
}

Status File::writeAt(std::uint64_t position, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, chunk, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError(ErrorCode::WriteFailed);
        }
        if (n == 0) {
            errno = ENOSPC;
            return systemError(ErrorCode::WriteFailed);
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Status File::reserve(std::uint64_t length)
{
    auto now = size();
    if (!now)
        return now.error();
    if (length <= now.value())
        return {};
    const int error =
        ::posix_fallocate(m_fd, static_cast<off_t>(now.value()), static_cast<off_t>(length - now.value()));
    if (error == 0)
        return {};
    if (error == EOPNOTSUPP || error == EINVAL) {
        // No way to claim room here: extending is the best there is.
        return truncate(length);
    }
    (void)::ftruncate(m_fd, static_cast<off_t>(now.value())); // a partial claim is given back
    return systemFailure(ErrorCode::WriteFailed, m_shown.empty() ? m_path : m_shown, error);
}

Status File::truncate(std::uint64_t length)
{
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0)
        return systemError(ErrorCode::WriteFailed);
    return {};
}

Status File::sync()
{
    if (::fsync(m_fd) != 0)
        return systemError(ErrorCode::WriteFailed);
    return {};
}

Status File::syncData() const
{
    if (::fdatasync(m_fd) != 0)
        return systemError(ErrorCode::WriteFailed);
    return {};
}

void File::startWriteback(std::uint64_t position, std::uint64_t length) const
{
#if defined(__linux__)
    (void)::sync_file_range(m_fd, static_cast<off_t>(position), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)position;
    (void)length;
#endif
}

Status File::close()
{
    if (m_fd < 0)
        return {};
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        return systemError(ErrorCode::WriteFailed);
    return {};
}

Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path &path, std::uint64_t maxSize)
{
    auto file = File::openRead(path);
    if (!file)
        return file.error();
    auto size = file.value().size();
    if (!size)
        return size.error();
    if (size.value() > maxSize) {
        Error error{ErrorCode::InvalidArgument, Reason::FileTooLarge, path};
        error.found = std::to_string(size.value());
        error.expected = std::to_string(maxSize);
        return error;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.value()));
    if (Status st = file.value().readExactAt(0, bytes); !st)
        return st.error();
    return bytes;
}

Result<PendingFile> PendingFile::create(const std::filesystem::path &finalPath, ErrorCode failCode)
{
    const std::filesystem::path folder = folderOf(finalPath);
    removeLeftoversIn(folder);
    // A file with no name until it is complete: a killed run leaves
    // nothing. Where the file system cannot (FAT), a named hidden file
    // that the next run removes.
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    if (procFds) {
        int fd;
        do {
            fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            (void)::fchmod(fd, 0644);
            File file(fd, {});
            file.m_shown = finalPath;
            PendingFile pending(std::move(file), finalPath);
            pending.m_unnamed = true;
            pending.m_folder = folder;
            return pending;
        }
    }
    auto file = File::createTemporary(folder, failCode);
    if (!file) {
        // The temporary name is ours; the user asked for the final one.
        Error error = file.error();
        error.code = failCode;
        error.path = finalPath;
        return error;
    }
    file.value().m_shown = finalPath;
    return PendingFile(std::move(file).value(), finalPath);
}

PendingFile::PendingFile(PendingFile &&other) noexcept
    : m_file(std::move(other.m_file)), m_final(std::move(other.m_final)), m_folder(std::move(other.m_folder)),
      m_unnamed(other.m_unnamed), m_done(std::exchange(other.m_done, true)), m_mayReplace(other.m_mayReplace)
{
}

PendingFile &PendingFile::operator=(PendingFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_file = std::move(other.m_file);
        m_final = std::move(other.m_final);
        m_folder = std::move(other.m_folder);
        m_unnamed = other.m_unnamed;
        m_done = std::exchange(other.m_done, true);
        m_mayReplace = other.m_mayReplace;
    }
    return *this;
}

PendingFile::~PendingFile()
{
    discard();
}

void PendingFile::discard()
{
    if (!m_done && m_unnamed) {
        // Closing the descriptor is all: the system frees a file without a name.
        m_done = true;
        (void)m_file.close();
        return;
    }
    if (m_done || m_file.path().empty())
        return;
    m_done = true;
    const std::filesystem::path temp = m_file.path();
    (void)m_file.close();
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
}

Status PendingFile::flushAndClose()
{
    // The data must be on the device before the rename makes it the final
    // file, or a crash could leave an empty file under the final name.
    Status st = m_file.sync();
    if (st && m_unnamed) {
        // A name of its own, beside the final one, for the rename that
        // follows; from here on it is removed like a named one.
        const std::string descriptor = "/proc/self/fd/" + std::to_string(m_file.m_fd);
        int error = 0;
        std::filesystem::path name = underFreshTemporaryName(
            m_folder,
            [&descriptor](const std::filesystem::path &candidate) {
                return ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0
                           ? 0
                           : errno;
            },
            error);
        if (error != 0)
            st = systemFailure(ErrorCode::WriteFailed, m_final, error);
        else {
            m_file.m_path = name;
            m_unnamed = false;
        }
    }
    if (st)
        st = m_file.close();
    return st;
}

Status PendingFile::commit()
{
    return commitAll(std::span(this, 1));
}

namespace {

/// One final path of a commit: what it held, kept under a second name.
struct Placed {
    std::filesystem::path final;
    std::filesystem::path backup; ///< empty: nothing was there, or no second name could be made
    bool renamed = false;         ///< the final path now holds the new file (or, for a removal, nothing)
};

/// Puts back what `placed` changed, the latest first. The first failure
/// is reported with both names, and that hidden copy stays.
Status undoPlaced(std::vector<Placed> &placed)
{
    Status outcome;
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!it->renamed) {
            if (!it->backup.empty())
                (void)::unlink(it->backup.c_str());
            continue;
        }
        if (it->backup.empty()) {
            // Nothing was there before (or the old file could not be kept):
            // a new file does not stay alone under its name.
            struct stat st {};
            if (::lstat(it->final.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                (void)::unlink(it->final.c_str());
            continue;
        }
        if (::rename(it->backup.c_str(), it->final.c_str()) != 0 && outcome) {
            Error error = systemFailure(ErrorCode::WriteFailed, it->final, errno);
            error.keptAt = it->backup;
            outcome = error;
        }
    }
    return outcome;
}

} // namespace

Status commitAll(std::span<PendingFile> files, std::span<const std::filesystem::path> removals)
{
    std::vector<Placed> placed;
    const auto fail = [&](Error failure) -> Status {
        for (PendingFile &f : files)
            f.discard();
        Status undone = undoPlaced(placed);
        if (!undone) {
            // The old file could not be put back: that is what the user must know.
            failure.keptAt = undone.error().keptAt;
        }
        return failure;
    };

    for (PendingFile &f : files) {
        assert(!f.m_done);
        if (Status st = f.flushAndClose(); !st)
            return fail(st.error());
    }
    crashAt(CrashPoint::CommitFlushed);

    // What the final paths hold keeps a second name, so that a failure
    // midway can put it back while the name itself is never empty.
    const auto keepAside = [&](const std::filesystem::path &final) -> Result<std::filesystem::path> {
        struct stat st {};
        if (::lstat(final.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return std::filesystem::path();
        int error = 0;
        std::filesystem::path aside = linkAside(final, error);
        if (error != 0)
            return systemFailure(ErrorCode::WriteFailed, final, error);
        return aside;
    };
    bool keptAny = false;
    for (const std::filesystem::path &r : removals) {
        auto aside = keepAside(r);
        if (!aside)
            return fail(aside.error());
        keptAny = keptAny || !aside.value().empty();
        placed.push_back({r, std::move(aside).value(), false});
    }
    for (PendingFile &f : files) {
        Result<std::filesystem::path> aside = std::filesystem::path();
        if (f.m_mayReplace)
            aside = keepAside(f.m_final);
        if (!aside)
            return fail(aside.error());
        keptAny = keptAny || !aside.value().empty();
        placed.push_back({f.m_final, std::move(aside).value(), false});
    }
    if (keptAny)
        crashAt(CrashPoint::CommitOldKept);

    std::size_t done = 0;
    const std::size_t steps = removals.size() + files.size();
    const auto stepDone = [&] {
        if (++done == 1 && steps > 1)
            crashAt(CrashPoint::CommitFirstNamed);
    };
    for (std::size_t i = 0; i < removals.size(); ++i) {
        if (::unlink(removals[i].c_str()) != 0 && errno != ENOENT)
            return fail(systemFailure(ErrorCode::WriteFailed, removals[i], errno));
        placed[i].renamed = true;
        stepDone();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        PendingFile &f = files[i];
        Placed &p = placed[removals.size() + i];
        if (f.m_mayReplace) {
            if (::rename(f.m_file.path().c_str(), f.m_final.c_str()) != 0)
                return fail(systemFailure(ErrorCode::WriteFailed, f.m_final, errno));
        } else if (const int error = renameNoReplace(f.m_file.path(), f.m_final); error != 0) {
            if (error == EEXIST)
                return fail(Error{ErrorCode::OutputAppeared, Reason::None, f.m_final});
            return fail(systemFailure(ErrorCode::WriteFailed, f.m_final, error));
        }
        f.m_done = true;
        p.renamed = true;
        stepDone();
    }

    // The names last through a power cut only once their folders are flushed.
    std::vector<std::filesystem::path> folders;
    for (const Placed &p : placed) {
        const std::filesystem::path folder = folderOf(p.final);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const auto &folder : folders) {
        if (Status st = syncFolder(folder); !st)
            return fail(st.error());
    }
    crashAt(CrashPoint::CommitNamed);
    for (const Placed &p : placed) {
        if (!p.backup.empty())
            (void)::unlink(p.backup.c_str());
    }
    return {};
}

Status syncFolder(const std::filesystem::path &folder)
{
    const int fd = openFd(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return systemFailure(ErrorCode::WriteFailed, folder, errno);
    // Some file systems cannot flush a folder (EINVAL): their names are
    // written as they are made, or not at all; nothing more can be done.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int error = errno;
    ::close(fd);
    if (!ok)
        return systemFailure(ErrorCode::WriteFailed, folder, error);
    return {};
}

bool folderIgnoresCase(const std::filesystem::path &folder)
{
    auto probe = File::createTemporary(folder, ErrorCode::CannotCreate);
    if (!probe)
        return false;
    const std::filesystem::path name = probe.value().path();
    std::string upper = name.filename().string();
    for (char &c : upper)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    struct stat st {};
    const bool found = ::stat((folderOf(name) / upper).c_str(), &st) == 0;
    (void)probe.value().close();
    (void)::unlink(name.c_str());
    return found;
}

} // namespace ebf

namespace ebf {

Result<PendingFile> PendingFile::holding(const std::filesystem::path &finalPath, std::span<const std::uint8_t> bytes,
                                         ErrorCode failCode)
{
    auto pending = PendingFile::create(finalPath, failCode);
    if (!pending)
        return pending.error();
    if (Status st = pending.value().file().writeAt(0, bytes); !st)
        return st.error();
    return pending;
}

Status writeFileAtomically(const std::filesystem::path &path, std::span<const std::uint8_t> bytes, ErrorCode failCode)
{
    auto pending = PendingFile::holding(path, bytes, failCode);
    if (!pending)
        return pending.error();
    return pending.value().commit();
}

std::optional<std::filesystem::path> fileNamedInFolder(const std::filesystem::path &folder, std::string_view name)
{
    const std::string wanted = lowerAscii(std::string(name));
    std::error_code ec;
    // The exact name first: on a folder of many files it needs no listing.
    if (std::filesystem::is_regular_file(folder / std::string(name), ec))
        return folder / std::string(name);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (lowerAscii(it->path().filename().string()) == wanted && it->is_regular_file(ec))
            return it->path();
    return std::nullopt;
}

} // namespace ebf
