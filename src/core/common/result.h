#pragma once

#include <cassert>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>

namespace ebf {

/// What went wrong, named after the failure itself: the front ends choose
/// the words. The Error carries the context (a path, a block, a line, the
/// system's reason).
enum class ErrorCode {
    SourceNotFound, ///< an input file does not exist
    CannotOpen,     ///< an input file exists but cannot be opened (permissions, a folder)
    CannotCreate,   ///< an output file cannot be created; Error::path is the file meant
    NoPages,        ///< a manual without pages
    PageTooLarge,   ///< a text page taller than a picture can be
    BadPackage,     ///< a file that is no package this program can read
    BackupExists,   ///< a repack finds the package's .OLD name taken
    ReadFailed,     ///< a read of an input failed or came up short
    WriteFailed,    ///< a write failed (a lost device, an I/O error)
    NoRoom,         ///< a write failed because the disk is full
    Compression,    ///< zlib refused to deflate a block
    Decompression,  ///< a stored block does not inflate
    BlockDamaged,   ///< a block that inflates to other bytes than its recorded checksum says; the message names it
    BadControlFile, ///< a .ccd file that is none, or does not fit its image
    BadCueSheet,    ///< a cue sheet that is none, names what cannot be read, or no PS1 disc
    PartOfDiscSet,  ///< a file that is one of several files of a disc; the message is its cue sheet
    BadPlaylist,    ///< an .m3u playlist that lists no disc, a missing one, or a playlist
    BadBase,        ///< official package parts that cannot serve (not a PBP, a DATA.PSP that is no PS1 loader, damaged)
    BadChd,         ///< a CHD file this reader cannot take: damaged, truncated, of another kind or version
    BadEcm,         ///< an ECM file that is damaged or truncated
    BadDat,         ///< a DAT file that is not XML, too large, or lists no games
    NotADiscImage,  ///< an input that holds no PS1 disc (empty, a folder, no ISO 9660 volume)
    CookedImage,    ///< an image of 2,048-byte sectors, which lost what the PSP needs
    BadTrackLayout, ///< tracks that no table of contents can hold
    ImageTooLarge,  ///< the disc image needs more blocks than the index holds
    BadPicture,     ///< a picture that cannot be imported
    InvalidGameCode,            ///< the game code fails the code rules
    InvalidArgument,            ///< a value outside what an operation accepts
    OutputIsSource,             ///< an output would replace the file being read
    OutputExists,               ///< an output file exists and may not be replaced
    Cancelled,                  ///< the user stopped the operation
    NotRegularFile,             ///< an input that is a device, a FIFO or a socket: Error::path, Error::fileType
    TooManyDiscs,               ///< more discs than a package holds: Error::found, Error::expected (the most)
    PlaylistNotAlone,           ///< a playlist given together with other inputs: Error::path is the playlist
    DiscListedTwice,            ///< one disc named twice among a game's discs: Error::path, Error::disc (the second)
    EmptyTitle,                 ///< a title that holds nothing but blanks
    ControlFileForSeveralDiscs, ///< a control file named for a game of several discs
};

/// What a file that should be a regular file is instead.
enum class FileType { Regular, Folder, Device, Fifo, Socket, Other };

/// An error code plus a message with context. Plain value type.
struct Error {
    ErrorCode code;
    std::string message;
    /// The file the failure concerns, where the front end words it by the
    /// file (CannotCreate); may be empty.
    std::filesystem::path path = {};
    /// Which disc of a game, from 1; 0 when it concerns no single disc.
    std::size_t disc = 0;
    /// What was found and what was expected instead (a code, a count), as
    /// plain values; empty when the code says all.
    std::string found = {};
    std::string expected = {};
    FileType fileType = FileType::Regular;
};

/// Either a value or an Error. Accessing the wrong side is a programming
/// error and asserts.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    T &value() &
    {
        assert(ok());
        return std::get<T>(m_state);
    }
    const T &value() const &
    {
        assert(ok());
        return std::get<T>(m_state);
    }
    T &&value() &&
    {
        assert(ok());
        return std::get<T>(std::move(m_state));
    }
    const Error &error() const
    {
        assert(!ok());
        return std::get<Error>(m_state);
    }

private:
    std::variant<T, Error> m_state;
};

/// The outcome of an operation that returns nothing on success.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const Error &error() const
    {
        assert(m_failed);
        return m_error;
    }

private:
    Error m_error{ErrorCode::InvalidArgument, {}};
    bool m_failed = false;
};

} // namespace ebf
