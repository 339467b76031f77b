#pragma once

#include "common/result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ebf {

/// The system's refusal `err` (an errno) of work on `path`, as data the
/// front ends word (Reason::System). A write that fails for want of space
/// becomes NoRoom.
Error systemFailure(ErrorCode code, const std::filesystem::path &path, int err);

/// What lies at `path` (links followed), without opening it; nullopt when
/// nothing does or it cannot be looked at.
std::optional<FileType> fileTypeAt(const std::filesystem::path &path);

/// A file as the system knows it, whatever its name: two names of one file
/// have the same identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 1; ///< the number of names the file has
    bool sameFile(const FileIdentity &other) const { return device == other.device && inode == other.inode; }
};

/// The identity of the file or folder at `path` (links followed); nullopt
/// when nothing is there or it cannot be looked at.
std::optional<FileIdentity> identityAt(const std::filesystem::path &path);

/// An open file descriptor with checked, position-based reads and writes.
/// Closes itself; move-only. Every failure comes back as an Error whose
/// message names the file and the system's reason.
class File {
public:
    File() = default;
    ~File();
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    /// Opens an existing regular file for reading, never blocking. Fails
    /// with `failCode` (default CannotOpen, then SourceNotFound when the
    /// file does not exist), and with NotRegularFile (Error::fileType) for a
    /// folder, a device, a FIFO or a socket.
    static Result<File> openRead(const std::filesystem::path &path, ErrorCode failCode = ErrorCode::CannotOpen);
    /// Opens an existing file for reading and writing.
    static Result<File> openReadWrite(const std::filesystem::path &path, ErrorCode failCode = ErrorCode::CannotOpen);
    /// Creates a new, empty file under a temporary name of ours inside
    /// `folder` (`.ebf-<pid>-<n>.tmp`, see PendingFile). Fails with `failCode`.
    static Result<File> createTemporary(const std::filesystem::path &folder, ErrorCode failCode);

    bool isOpen() const { return m_handle != INVALID; }
    const std::filesystem::path &path() const { return m_path; }

    /// Size of the file now.
    Result<std::uint64_t> size() const;
    /// Which file this is on its device (device and inode), and how many
    /// names it has: a second name means a write in place reaches it too.
    Result<FileIdentity> identity() const;
    /// Reads up to out.size() bytes at `position`; fewer only at the end of
    /// the file. Returns the count read.
    Result<std::size_t> readAt(std::uint64_t position, std::span<std::uint8_t> out) const;
    /// Reads exactly out.size() bytes at `position`; a short file is an error.
    Status readExactAt(std::uint64_t position, std::span<std::uint8_t> out) const;
    /// Writes all of `bytes` at `position`.
    Status writeAt(std::uint64_t position, std::span<const std::uint8_t> bytes);
    /// Cuts or extends the file to `length` bytes.
    Status truncate(std::uint64_t length);
    /// Extends the file to `length` bytes with the device's room for them
    /// claimed, so that writing them later cannot fail for want of space
    /// (a file system that cannot claim room is only extended). A full
    /// device fails here with NoRoom and leaves the file's length as it was.
    Status reserve(std::uint64_t length);
    /// Flushes the file's data to the device.
    Status sync();
    /// Flushes the file's data, not its metadata, to the device. Safe to
    /// call from another thread while this one writes.
    Status syncData() const;
    /// Asks the system to start writing `length` bytes at `position` to the
    /// device without waiting, so that a later sync() has less left to do.
    /// Only a hint: does nothing where the system has no such call, and its
    /// failure is no error (sync() reports what matters).
    void startWriteback(std::uint64_t position, std::uint64_t length) const;
    /// Closes the descriptor, reporting a failure of the close itself.
    Status close();

    /// A descriptor (POSIX) or a HANDLE (Windows); INVALID when closed.
    using Handle = std::intptr_t;
    static constexpr Handle INVALID = -1;

private:
    File(Handle handle, std::filesystem::path path) : m_handle(handle), m_path(std::move(path)) {}
    Error systemError(ErrorCode code, int err) const;
    friend class PendingFile;
    friend struct FileAccess;

    Handle m_handle = INVALID;
    std::filesystem::path m_path;
    /// The name errors give when it is not m_path (a pending file's final name).
    std::filesystem::path m_shown;
};

/// Writes `bytes` as the whole file at `path` through a PendingFile, so the
/// name holds the old file or the complete new one, never a part. Fails
/// with `failCode` when the file cannot be made, and with the write's or
/// the rename's error.
Status writeFileAtomically(const std::filesystem::path &path, std::span<const std::uint8_t> bytes,
                           ErrorCode failCode = ErrorCode::WriteFailed);

/// The file in `folder` whose name is `name` compared without case (a
/// memory stick's KEYS.BIN for keys.bin, a GAME.SBI for game.sbi); nullopt
/// when there is none.
std::optional<std::filesystem::path> fileNamedInFolder(const std::filesystem::path &folder, std::string_view name);

/// Every regular file in `folder` whose name is `name` compared without
/// case (ASCII letters), in name order.
std::vector<std::filesystem::path> filesNamedInFolder(const std::filesystem::path &folder, std::string_view name);

/// While one lives on a thread, the lookups above read each folder once and
/// answer from that listing: for work that looks up many names in folders
/// that do not change meanwhile (listing a collection of hundreds of games,
/// where a listing per lookup grows with the square of the games). Scopes
/// nest; the outermost one's listings go with it.
class FolderListingScope {
public:
    FolderListingScope();
    ~FolderListingScope();
    FolderListingScope(const FolderListingScope &) = delete;
    FolderListingScope &operator=(const FolderListingScope &) = delete;

private:
    bool m_outermost;
};

/// Reads a whole file of at most `maxSize` bytes. Fails with SourceNotFound or CannotOpen when
/// it cannot be opened, ReadFailed when reading fails, InvalidArgument when
/// it is larger than `maxSize`.
Result<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path &path, std::uint64_t maxSize);

/// A file written beside its final path and renamed onto it by commit().
/// Until then the final path is untouched. Where the file system allows it
/// the file has no name while it is written, so a run killed midway leaves
/// nothing; elsewhere its hidden name (`.ebf-<pid>-<n>.tmp`, of one length
/// whatever the final name) carries the process id, and creating a
/// PendingFile removes the files of that kind whose process is gone.
/// Destroying an uncommitted PendingFile removes the temporary file.
class PendingFile {
public:
    /// Creates the temporary file in the folder of `finalPath`. Fails with
    /// `failCode` when it cannot be created.
    static Result<PendingFile> create(const std::filesystem::path &finalPath, ErrorCode failCode);
    /// create(), with `bytes` written as the whole file.
    static Result<PendingFile> holding(const std::filesystem::path &finalPath, std::span<const std::uint8_t> bytes,
                                       ErrorCode failCode = ErrorCode::WriteFailed);

    PendingFile(PendingFile &&other) noexcept;
    PendingFile &operator=(PendingFile &&) noexcept;
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;
    ~PendingFile();

    File &file() { return m_file; }
    const std::filesystem::path &finalPath() const { return m_final; }

    /// Whether the commit may replace a file that lies at the final path by
    /// then. Refused, the rename fails if anything took the name meanwhile
    /// (another job's package), and the commit ends with OutputAppeared.
    void setMayReplace(bool may) { m_mayReplace = may; }

    /// Flushes, closes and renames the file onto its final path, then
    /// flushes the folder. On failure the temporary file is removed and
    /// the final path keeps what it had.
    Status commit();
    /// Closes and removes the temporary file.
    void discard();

    /// Commits `files` as one set, in their order (the file that names the
    /// others, a package or a cue sheet, goes last), and removes the files
    /// at `removals` with them. All are flushed and closed first; what a
    /// final path holds keeps a second, hidden name (a hard link) until
    /// the set is in place, so a failure midway puts it back and a kill
    /// leaves every name old or new; each file is then renamed onto its
    /// name in one step and the folders are flushed. Where the file system
    /// has no hard links (FAT) there is no second name: a failure midway
    /// cannot bring back the files already replaced. An undo that fails
    /// ends with the hidden copy kept and named (Error::keptAt).
    friend Status commitAll(std::span<PendingFile> files, std::span<const std::filesystem::path> removals);

private:
    /// Flushes and closes the temporary file (the part of a commit that
    /// may fail for want of space).
    Status flushAndClose();

    PendingFile(File file, std::filesystem::path finalPath) : m_file(std::move(file)), m_final(std::move(finalPath)) {}
    File m_file;
    std::filesystem::path m_final;
    std::filesystem::path m_folder; ///< where an unnamed file gets its name
    /// The file has no name yet (O_TMPFILE): it gets one when flushed.
    bool m_unnamed = false;
    bool m_done = false;
    bool m_mayReplace = true;
};

Status commitAll(std::span<PendingFile> files, std::span<const std::filesystem::path> removals = {});

/// `path` with its last part spelled as the folder holds it: on a folder
/// that finds names in any case (Windows, FAT), "game.bin" may open the
/// file "Game.BIN". `path` itself when nothing is there, or where names
/// are found only as spelled.
std::filesystem::path spelledAsOnDisk(const std::filesystem::path &path);

/// Where the user's programs keep their data: $XDG_DATA_HOME, else
/// ~/.local/share (Linux); %APPDATA% (Windows); "." when none is known.
std::filesystem::path userDataFolder();

/// Flushes the folder itself to the device, so that the names made or
/// changed in it last through a power cut.
Status syncFolder(const std::filesystem::path &folder);

/// Whether the folder finds a file by a name that differs only in letter
/// case (FAT, exFAT, Windows): one file serves both spellings there. False
/// when it cannot be told.
bool folderIgnoresCase(const std::filesystem::path &folder);

} // namespace ebf
