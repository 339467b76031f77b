#include "io/file.h"

#include "common/file_names.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <string>
#include <utility>

namespace ebf {

namespace {

int openFd(const std::filesystem::path &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

/// The start of the name of a temporary file of this process for the file
/// `finalName`: hidden, and naming the process, so that a later run can
/// tell a file whose writer is gone from one still being written.
std::string temporaryPrefix(const std::string &finalName)
{
    return "." + finalName + ".ebf" + std::to_string(::getpid()) + "-";
}

/// Removes the temporary files for `finalName` (and for names made from
/// it, as its .OLD) in `folder` that a run of ours left when it was killed:
/// only those whose process is gone.
void removeLeftovers(const std::filesystem::path &folder, const std::string &finalName)
{
    const std::string stem = "." + finalName + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t mark = name.find(".ebf", stem.size() - 1);
        if (!name.starts_with(stem) || mark == std::string::npos)
            continue;
        const std::string rest = name.substr(mark + 4);
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash > 9 || rest.find_first_not_of("0123456789") != dash)
            continue;
        const auto pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM)
            continue; // its writer may still be at work
        std::error_code ignored;
        if (it->is_regular_file(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

/// A name in `folder` that nothing holds yet, for a temporary file of ours.
std::filesystem::path freshTemporaryName(const std::filesystem::path &folder, const std::string &finalName)
{
    static std::atomic<unsigned> counter{0};
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    return folder / (temporaryPrefix(finalName) + std::to_string(now % 1000000007ULL) + "." +
                     std::to_string(counter.fetch_add(1)));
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

Result<File> File::createUnique(const std::filesystem::path &folder, const std::string &prefix, ErrorCode failCode)
{
    std::string pattern = (folder / (prefix + "XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return systemFailure(failCode, folder, errno);
    // mkostemp makes the file private; what we write is an ordinary document.
    (void)::fchmod(fd, 0644);
    return File(fd, pattern);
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
    std::filesystem::path folder = finalPath.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string finalName = finalPath.filename().string();
    removeLeftovers(folder, finalName);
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
    auto file = File::createUnique(folder, temporaryPrefix(finalName), failCode);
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
      m_unnamed(other.m_unnamed), m_done(std::exchange(other.m_done, true))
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
        std::filesystem::path name;
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            name = freshTemporaryName(m_folder, m_final.filename().string());
            error = ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        }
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
    Status st = flushAndClose();
    const std::filesystem::path temp = m_file.path();
    if (st && ::rename(temp.c_str(), m_final.c_str()) != 0)
        st = systemFailure(ErrorCode::WriteFailed, m_final, errno);
    if (!st) {
        discard();
        return st;
    }
    m_done = true;
    return {};
}

Status commitAll(std::span<PendingFile> files)
{
    struct Moved {
        std::filesystem::path from;
        std::filesystem::path to;
    };
    std::vector<Moved> asideOld; // final path -> its backup
    std::vector<std::filesystem::path> placed;
    const auto undo = [&](Status failure) {
        std::error_code ignored;
        for (const auto &path : placed)
            std::filesystem::remove(path, ignored);
        for (const Moved &m : asideOld)
            (void)::rename(m.to.c_str(), m.from.c_str());
        for (PendingFile &f : files)
            f.discard();
        return failure;
    };

    for (PendingFile &f : files) {
        assert(!f.m_done);
        if (Status st = f.flushAndClose(); !st)
            return undo(st);
    }
    // What the final paths hold goes aside first, so a failure midway can
    // put it back; directories are never moved (their rename fails below).
    std::error_code ec;
    for (PendingFile &f : files) {
        const auto status = std::filesystem::symlink_status(f.m_final, ec);
        if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
            continue;
        const std::filesystem::path backup = temporaryNameBeside(f.m_final);
        if (::rename(f.m_final.c_str(), backup.c_str()) != 0)
            return undo(systemFailure(ErrorCode::WriteFailed, f.m_final, errno));
        asideOld.push_back({f.m_final, backup});
    }
    for (PendingFile &f : files) {
        if (::rename(f.m_file.path().c_str(), f.m_final.c_str()) != 0)
            return undo(systemFailure(ErrorCode::WriteFailed, f.m_final, errno));
        f.m_done = true;
        placed.push_back(f.m_final);
    }
    for (const Moved &m : asideOld)
        std::filesystem::remove(m.to, ec);
    return {};
}

void removeLeftoversBeside(const std::filesystem::path &finalPath)
{
    const std::filesystem::path folder = finalPath.parent_path();
    removeLeftovers(folder.empty() ? "." : folder, finalPath.filename().string());
}

std::filesystem::path temporaryNameBeside(const std::filesystem::path &finalPath)
{
    std::filesystem::path folder = finalPath.parent_path();
    if (folder.empty())
        folder = ".";
    removeLeftovers(folder, finalPath.filename().string());
    std::filesystem::path name;
    std::error_code ec;
    do
        name = freshTemporaryName(folder, finalPath.filename().string());
    while (std::filesystem::exists(std::filesystem::symlink_status(name, ec)));
    return name;
}

} // namespace ebf

namespace ebf {

Status writeFileAtomically(const std::filesystem::path &path, std::span<const std::uint8_t> bytes, ErrorCode failCode)
{
    auto pending = PendingFile::create(path, failCode);
    if (!pending)
        return pending.error();
    if (Status st = pending.value().file().writeAt(0, bytes); !st)
        return st;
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
