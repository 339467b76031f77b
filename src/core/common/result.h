#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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
    Compression,    ///< the block codec refused to deflate a block
    Decompression,  ///< a stored block does not inflate
    BlockDamaged,   ///< a block that inflates to other bytes than its recorded checksum says; the message names it
    BadControlFile, ///< a .ccd file that is none, or does not fit its image
    BadCueSheet,    ///< a cue sheet that is none, names what cannot be read, or no PS1 disc
    PartOfDiscSet,  ///< a file that is one of several files of a disc; the message is its cue sheet
    BadPlaylist,    ///< an .m3u playlist that lists no disc, a missing one, or a playlist
    BadBase,        ///< official package parts that cannot serve (not a PBP, a DATA.PSP that is no PS1 loader, damaged)
    BadChd,         ///< a CHD file this reader cannot take: damaged, truncated, of another kind or version
    BadEcm,         ///< an ECM file that is damaged or truncated
    BadSubchannelFile,          ///< an .sbi, .lsd or .sub beside a disc that is damaged, cut or does not fit it
    BadPageText,                ///< a manual's text page whose encoding cannot be told or that does not decode
    BadDat,                     ///< a DAT file that is not XML, too large, or lists no games
    NotADiscImage,              ///< an input that holds no PS1 disc (empty, a folder, no ISO 9660 volume)
    CookedImage,                ///< an image of 2,048-byte sectors, which lost what the PSP needs
    BadTrackLayout,             ///< tracks that no table of contents can hold
    ImageTooLarge,              ///< the disc image needs more blocks than the index holds
    BadPicture,                 ///< a picture that cannot be imported
    WrongFileKind,              ///< a file for ICON1 or SND0 that is no PMF movie or ATRAC3 sound: Error::path
    InvalidGameCode,            ///< the game code fails the code rules
    InvalidArgument,            ///< a value outside what an operation accepts
    OutputIsSource,             ///< an output would replace the file being read
    OutputExists,               ///< an output file exists and may not be replaced
    OutputAppeared,             ///< a file took the output's name while the job ran; nothing of the job kept
    SourceChanged,              ///< an input is no longer what it was when planned: Error::path the input
    InterruptedUpdate,          ///< an in-place update of the package was cut off: Error::path the package
    BadJournal,                 ///< an update's journal that cannot be applied: Error::path the journal
    Cancelled,                  ///< the user stopped the operation
    NotRegularFile,             ///< an input that is a device, a FIFO or a socket: Error::path, Error::fileType
    TooManyDiscs,               ///< more discs than a package holds: Error::found, Error::expected (the most)
    PlaylistNotAlone,           ///< a playlist given together with other inputs: Error::path is the playlist
    DiscListedTwice,            ///< one disc named twice among a game's discs: Error::path, Error::disc (the second)
    EmptyTitle,                 ///< a title that holds nothing but blanks
    ControlFileForSeveralDiscs, ///< a control file named for a game of several discs
    Internal,                   ///< the program could not go on: memory ran out, or a fault it did not expect
};

/// What a file that should be a regular file is instead.
enum class FileType { Regular, Folder, Device, Fifo, Socket, Other };

/// Why, beneath what went wrong: the reason as a kind, worded by the front
/// ends from the Error's fields. None: the code and the path say all.
enum class Reason {
#define EBF_REASON(name, key, english, chinese) name,
#include "common/reasons.def"
#undef EBF_REASON
};

namespace detail {
/// The reasons again, as plain numbers followed by their count.
enum ReasonNumber : std::size_t {
#define EBF_REASON(name, key, english, chinese) REASON_NUMBER_##name,
#include "common/reasons.def"
#undef EBF_REASON
    REASON_NUMBER_COUNT
};
} // namespace detail

/// How many reasons there are: every value below this is one.
inline constexpr std::size_t REASON_COUNT = detail::REASON_NUMBER_COUNT;

/// What went wrong, as data: the code names the failure, the reason why,
/// and the fields carry what the front ends word (a path, a line, a disc,
/// the value found and the value expected). Plain value type.
struct Error {
    ErrorCode code;
    Reason reason = Reason::None;
    /// The file the failure concerns, as the user named it (never a
    /// temporary name); may be empty.
    std::filesystem::path path = {};
    /// Which disc of a game, from 1; 0 when it concerns no single disc.
    std::size_t disc = 0;
    /// What was found and what was expected instead (a code, a count), as
    /// plain values; empty when the code says all.
    std::string found = {};
    std::string expected = {};
    FileType fileType = FileType::Regular;
    unsigned line = 0;                        ///< of a text file (a cue sheet), from 1; 0: none
    unsigned track = 0;                       ///< from 1; 0: none
    int systemError = 0;                      ///< the system's errno for Reason::System
    std::optional<std::uint64_t> block = {};  ///< of a package's disc image, from 0
    std::optional<std::uint64_t> sector = {}; ///< of a disc, from 0
    int codecError = 0; ///< the codec's own failure code (zlib's Z_DATA_ERROR...) for Reason::Codec
    /// OutputExists: the files taken after `path`.
    std::vector<std::filesystem::path> morePaths = {};
    /// Where the user's old file lies when a failure could not put it back
    /// under its name (a repack's .OLD copy); empty otherwise.
    std::filesystem::path keptAt = {};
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
