// The system calls of the core on Linux (and other POSIX systems).

#include "io/local_time.h"
#include "io/os.h"

#include "common/file_names.h"
#include "io/text_encoding.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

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

int fdOf(const File &file)
{
    return static_cast<int>(FileAccess::handle(file));
}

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

namespace os {

int closeHandle(File::Handle handle)
{
    return ::close(static_cast<int>(handle)) == 0 ? 0 : errno;
}

int createNew(const std::filesystem::path &path, File::Handle &out)
{
    const int fd = openFd(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0)
        return errno;
    (void)::fchmod(fd, 0644);
    out = fd;
    return 0;
}

std::uint64_t processId()
{
    return static_cast<std::uint64_t>(::getpid());
}

bool processMayRun(std::uint64_t pid)
{
    if (pid > static_cast<std::uint64_t>(INT32_MAX))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

int linkFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int renameReplacing(const std::filesystem::path &from, const std::filesystem::path &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int renameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    // No such rename here: a hard link and the removal of the old name do
    // the same; where there are no hard links either (FAT), a look before
    // the plain rename is the best there is.
    if (::link(from.c_str(), to.c_str()) == 0) {
        (void)::unlink(from.c_str());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    if (fileNameExists(to))
        return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int removeFile(const std::filesystem::path &path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

bool fileNameExists(const std::filesystem::path &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Result<File> openPending(const std::filesystem::path &folder, const std::filesystem::path &shown, bool &unnamed)
{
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
            unnamed = true;
            return FileAccess::make(fd, {});
        }
    }
    unnamed = false;
    auto file = File::createTemporary(folder, ErrorCode::CannotCreate);
    if (!file) {
        Error error = file.error();
        error.path = shown;
        return error;
    }
    return file;
}

int keepPending(File &file, const std::filesystem::path &folder, bool &unnamed)
{
    if (!unnamed)
        return 0;
    // A name of its own, beside the final one, for the rename that
    // follows; from here on it is removed like a named one.
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fdOf(file));
    int error = 0;
    std::filesystem::path name = underFreshTemporaryName(
        folder,
        [&descriptor](const std::filesystem::path &candidate) {
            return ::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                                               : errno;
        },
        error);
    if (error != 0)
        return error;
    FileAccess::path(file) = name;
    unnamed = false;
    return 0;
}

void terminateNow()
{
    std::raise(SIGKILL);
    std::abort();
}

} // namespace os

std::optional<FileType> fileTypeAt(const std::filesystem::path &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return fileTypeOf(st.st_mode);
}

std::optional<FileIdentity> identityAt(const std::filesystem::path &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_nlink)};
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

Result<FileIdentity> File::identity() const
{
    struct stat st {};
    if (::fstat(fdOf(*this), &st) != 0)
        return systemError(ErrorCode::ReadFailed, errno);
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                        static_cast<std::uint64_t>(st.st_nlink)};
}

Result<std::uint64_t> File::size() const
{
    struct stat st {};
    if (::fstat(fdOf(*this), &st) != 0)
        return systemError(ErrorCode::ReadFailed, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

Result<std::size_t> File::readAt(std::uint64_t position, std::span<std::uint8_t> out) const
{
    std::size_t done = 0;
    while (done < out.size()) {
        const std::size_t chunk = std::min<std::size_t>(out.size() - done, 1u << 30);
        const ssize_t n = ::pread(fdOf(*this), out.data() + done, chunk, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError(ErrorCode::ReadFailed, errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

Status File::writeAt(std::uint64_t position, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        const ssize_t n = ::pwrite(fdOf(*this), bytes.data() + done, chunk, static_cast<off_t>(position + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError(ErrorCode::WriteFailed, errno);
        }
        if (n == 0)
            return systemError(ErrorCode::WriteFailed, ENOSPC);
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
        ::posix_fallocate(fdOf(*this), static_cast<off_t>(now.value()), static_cast<off_t>(length - now.value()));
    if (error == 0)
        return {};
    if (error == EOPNOTSUPP || error == EINVAL) {
        // No way to claim room here: extending is the best there is.
        return truncate(length);
    }
    (void)::ftruncate(fdOf(*this), static_cast<off_t>(now.value())); // a partial claim is given back
    return systemError(ErrorCode::WriteFailed, error);
}

Status File::truncate(std::uint64_t length)
{
    if (::ftruncate(fdOf(*this), static_cast<off_t>(length)) != 0)
        return systemError(ErrorCode::WriteFailed, errno);
    return {};
}

Status File::sync()
{
    if (::fsync(fdOf(*this)) != 0)
        return systemError(ErrorCode::WriteFailed, errno);
    return {};
}

Status File::syncData() const
{
    if (::fdatasync(fdOf(*this)) != 0)
        return systemError(ErrorCode::WriteFailed, errno);
    return {};
}

void File::startWriteback(std::uint64_t position, std::uint64_t length) const
{
#if defined(__linux__)
    (void)::sync_file_range(fdOf(*this), static_cast<off_t>(position), static_cast<off_t>(length),
                            SYNC_FILE_RANGE_WRITE);
#else
    (void)position;
    (void)length;
#endif
}

TextConversion convertToUtf8(std::span<const std::uint8_t> bytes, const std::string &encoding, std::string &out)
{
    const iconv_t cd = ::iconv_open("UTF-8", encoding.c_str());
    // iconv_open says it failed by (iconv_t)-1, a pointer made of an integer.
    if (cd == reinterpret_cast<iconv_t>(-1)) // NOLINT(performance-no-int-to-ptr)
        return TextConversion::UnknownEncoding;
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, ::iconv_close);
    out.clear();
    char *in = const_cast<char *>(reinterpret_cast<const char *>(bytes.data()));
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
            return TextConversion::NotInEncoding;
    }
    // A character cut short at the very end.
    char *outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return TextConversion::NotInEncoding;
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    return TextConversion::Done;
}

std::filesystem::path spelledAsOnDisk(const std::filesystem::path &path)
{
    // A name found on Linux is spelled as asked; a case-insensitive mount
    // (vfat, exFAT) is where it may differ, and there the listing tells.
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (std::filesystem::exists(folder / path.filename(), ec)) {
        const std::string wanted = utf8Name(path.filename());
        // The name with its letters' case turned: on a folder that tells
        // cases apart it is another name, mostly none, and the listing
        // (which grows with the folder) is not needed.
        std::string turned = wanted;
        for (char &c : turned)
            c = c >= 'a' && c <= 'z'   ? static_cast<char>(c - 'a' + 'A')
                : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                       : c;
        if (turned == wanted ||
            !std::filesystem::equivalent(folder / path.filename(), folder / pathFromUtf8(turned), ec))
            return path;
        bool exact = false;
        std::filesystem::path other;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = utf8Name(it->path().filename());
            if (name == wanted) {
                exact = true;
                break;
            }
            if (other.empty() && lowerAscii(name) == lowerAscii(wanted))
                other = it->path().filename();
        }
        if (!exact && !other.empty())
            return path.parent_path() / other;
    }
    return path;
}

std::tm localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    (void)localtime_r(&now, &local);
    return local;
}

std::filesystem::path userDataFolder()
{
    if (const char *data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return pathFromUtf8(data);
    const char *home = std::getenv("HOME");
    return pathFromUtf8(home != nullptr ? home : ".") / ".local" / "share";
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

} // namespace ebf
