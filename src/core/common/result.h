#pragma once

#include <cassert>
#include <cstddef>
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

/// Why, beneath what went wrong: the reason as a kind, worded by the front
/// ends from the Error's fields. None: the code says all, or an older site
/// still carries its context in Error::message.
enum class Reason {
    None,
    System,                     ///< the system refused: Error::systemError on Error::path
    CueNoIndex01,               ///< track `track` has no INDEX 01
    CueSecondSession,           ///< a second session
    CueFileNeedsNameAndType,    ///< FILE without name and type
    CueQuotesOpen,              ///< a file name whose quotes do not close
    CueFileNeedsName,           ///< FILE without a name
    CueCompressedAudio,         ///< file type `found` (MP3, FLAC...)
    CueUnknownFileType,         ///< file type `found`
    CueTrackBeforeFile,         ///< TRACK before any FILE
    CueTrackNeedsNumberAndMode, ///< TRACK without number or mode
    CueTooManyTracks,           ///< track `track` beyond 99
    CueTrackOutOfOrder,         ///< track `track` where `expected` was due
    CueCookedMode,              ///< mode `found` with 2,048-byte sectors
    CueMode2336,                ///< mode `found` with 2,336-byte sectors
    CueMode2324,                ///< mode `found` with 2,324-byte sectors
    CueKaraokeMode,             ///< mode `found`: CD+G
    CueUnknownMode,             ///< mode `found`
    CueMusicCd,                 ///< track 1 is audio
    CueIndexOutsideTrack,       ///< INDEX before any TRACK
    CueIndexNumber,             ///< INDEX without a number from 00 to 99
    CueBadTime,                 ///< the time `found` is no mm:ss:ff
    CueIndex00Twice,            ///< INDEX 00 given twice
    CueIndex00AfterIndex01,     ///< INDEX 00 after INDEX 01
    CueIndex01Twice,            ///< INDEX 01 given twice
    CueIndex01BeforeIndex00,    ///< INDEX 01 before INDEX 00
    CueIndexBeforeTrackStart,   ///< the index lies before the start of track `track`
    CueGapOutsideTrack,         ///< PREGAP or POSTGAP (`found`) outside a track
    CuePregapAfterIndex,        ///< PREGAP after the track's INDEX lines
    CuePostgapBeforeIndex01,    ///< POSTGAP before the track's INDEX 01
    CueBinary,                  ///< binary data, not a cue sheet
    CueNoTrack,                 ///< no TRACK line
    DiscNoVolume,               ///< no ISO 9660 volume descriptor in sector 16
    DiscNoVolumeInDataTrack,    ///< the same, in sector 16 of a container's data track
    DiscIsFolder,               ///< a folder where a disc image was expected
    DiscEmpty,                  ///< an empty file
    DiscCookedSectors,          ///< 2,048-byte sectors
    CcdTrackBeyondImage,        ///< track `track` starts at sector `found`, beyond the `expected` of the image
    PlaylistBinary,             ///< binary data, not a playlist
    PlaylistEntryMissing,       ///< the entry `found` does not exist
    PlaylistListsPlaylist,      ///< the entry `found` is a playlist
    PlaylistTooManyDiscs,       ///< more than `expected` discs
    PlaylistEmpty,              ///< no disc listed
    PackageTooShort,            ///< a file of only `found` bytes
    PackageNoSignature,         ///< no "\0PBP" at the start
    CueTooLarge,                ///< a cue sheet of `found` bytes
    CueFileNotFound,            ///< the file `found` is not in the folder `expected`
    CueFileAmbiguous,           ///< the file `found` is several in `expected` that differ in case only
    CueNamesItself,             ///< the cue sheet names itself as a disc file
    CueFileTooLarge,            ///< the file `found` is far too large for a CD
    CueTrackBeyondFile,         ///< track `track` starts at sector `found`, beyond the `expected` of its file
    CueTrackEmpty,              ///< track `track` holds no sectors
    CueDiscTooLarge,            ///< the disc is far too large for a CD
    CcdNotCloneCd,              ///< no [CloneCD] section
    CcdNoEntryCount,            ///< [Disc] gives no TocEntries
    CcdEntryCount,              ///< TocEntries=`found`, outside 1 to 102
    CcdEntryMissing,            ///< no [Entry `found`] although TocEntries=`expected`
    CcdEntryTime,               ///< [Entry ...] `found` gives no valid time for point `track`
    CcdTrackTwice,              ///< track `track` listed twice
    CcdNoTrack,                 ///< no track listed
    CcdTrackMissing,            ///< track `track` missing
    CcdTrackOutOfOrder,         ///< track `track` starts at sector `found`, not after track `expected`
    CcdFirstTrackStart,         ///< track 1 starts at sector `found`, not 0
    CcdTooLarge,                ///< a control file of `found` bytes
    EcmNotEcm,                  ///< no ECM signature
    EcmNoEndMark,               ///< the stream ends before its end mark
    EcmCutHeader,               ///< the stream ends inside a record header
    EcmBadCount,                ///< a record count out of range
    EcmCutRecord,               ///< a record of `found` runs past the end of the file
    EcmTooLarge,                ///< it decodes to more than a CD holds
    EcmEmpty,                   ///< the stream holds no data
};

/// What went wrong, as data: the code names the failure, the reason why,
/// and the fields carry what the front ends word (a path, a line, a disc,
/// the value found and the value expected). Plain value type.
struct Error {
    ErrorCode code;
    /// Context that older sites still give as text; new ones leave it empty
    /// and fill the fields.
    std::string message;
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
    Reason reason = Reason::None;
    unsigned line = 0;   ///< of a text file (a cue sheet), from 1; 0: none
    unsigned track = 0;  ///< from 1; 0: none
    int systemError = 0; ///< the system's errno for Reason::System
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
