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
    BadSubchannelFile,          ///< an .sbi, .lsd or .sub beside a disc that is damaged, cut or does not fit it
    BadPageText,                ///< a manual's text page whose encoding cannot be told or that does not decode
    BadDat,                     ///< a DAT file that is not XML, too large, or lists no games
    NotADiscImage,              ///< an input that holds no PS1 disc (empty, a folder, no ISO 9660 volume)
    CookedImage,                ///< an image of 2,048-byte sectors, which lost what the PSP needs
    BadTrackLayout,             ///< tracks that no table of contents can hold
    ImageTooLarge,              ///< the disc image needs more blocks than the index holds
    BadPicture,                 ///< a picture that cannot be imported
    InvalidGameCode,            ///< the game code fails the code rules
    InvalidArgument,            ///< a value outside what an operation accepts
    OutputIsSource,             ///< an output would replace the file being read
    OutputExists,               ///< an output file exists and may not be replaced
    OutputAppeared,             ///< a file took the output's name while the job ran; nothing of the job kept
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
    DiscIsPs2,                  ///< a PS2 disc (SYSTEM.CNF names a BOOT2 program only)
    DiscShorterThanVolume,      ///< a data track of `found` sectors, its volume spans `expected`
    CcdTrackBeyondImage,        ///< track `track` starts at sector `found`, beyond the `expected` of the image
    CcdLeadOutMismatch,         ///< the control file ends the disc at sector `found`, the image at `expected`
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
    EcmNoEdc,                   ///< the stream ends without the EDC of what it decodes to
    EcmEdcMismatch,             ///< what it decodes to does not match the EDC it ends with
    SectorsOutsideDisc,         ///< sectors from `sector` (`found` of them) outside the disc's `expected`
    FileShrank,                 ///< the file became shorter while it was read
    FileEndsEarly,              ///< the file ends before what was to be read
    FileTooLarge,               ///< `found` bytes, more than the `expected` read from such a file
    WaveNotRiff,                ///< the WAVE file `found` is no RIFF WAVE file
    WaveFormatDamaged,          ///< the WAVE file `found` has a damaged format chunk
    WaveNotCdAudio,             ///< the WAVE file `found` is not 44.1 kHz 16-bit stereo PCM
    WaveNoFormat,               ///< the WAVE file `found` has no format chunk before its data
    WaveNoData,                 ///< the WAVE file `found` has no data chunk
    ChdNotChd,                  ///< no CHD signature
    ChdVersion,                 ///< CHD version `found`, not 5
    ChdHeaderDamaged,           ///< a header that is damaged or cut short
    ChdCodecUnsupported,        ///< compression `found` that this reader lacks
    ChdNeedsParent,             ///< a difference file that needs its parent
    ChdTooLarge,                ///< a header giving `found` bytes, more than a CD holds
    ChdMapDamaged,              ///< a damaged hunk map
    ChdTruncated,               ///< a part lies beyond the end of the file
    ChdMetadataDamaged,         ///< damaged metadata
    ChdHunkOutOfRange,          ///< hunk `block` does not exist
    ChdHunkBeyondEnd,           ///< hunk `block` lies beyond the end of the file
    ChdHunkInParent,            ///< hunk `block` lies in a parent file
    ChdHunkDamaged,             ///< hunk `block` does not decode (codec `found`, may be empty)
    ChdDecoderStart,            ///< the `found` decoder cannot start
    ChdTrackMetadata,           ///< track metadata `found` that does not parse
    ChdOldMetadata,             ///< old CD metadata
    ChdNotCd,                   ///< no CD track metadata
    ChdOtherMedium,             ///< a DVD or GD-ROM
    ChdTooManyTracks,           ///< more than 99 tracks
    ChdTrackNotRaw,             ///< track `track` of type `found`, not raw sectors
    ChdPregapTooLong,           ///< track `track` with a stored pregap of `found` frames in `expected`
    ChdTrackBeyondFile,         ///< track `track` ends at frame `found` of a file of `expected`
    ChdTooManySectors,          ///< more sectors than a CD holds
    ChdNoSectors,               ///< tracks without sectors
    Codec,                      ///< the codec failed with `codecError` (block `block` when known)
    BlockInflatesShort,         ///< a block that inflates to fewer bytes than a block holds
    BlockInflatesLong,          ///< a block that inflates to more bytes than a block holds
    BlockBeyondEnd,             ///< block `block` lies beyond the end of the file
    BlockChecksum,              ///< block `block` does not match its recorded checksum
    CompressionLevel,           ///< level `found` outside 1 to `expected`
    TitleHeaderCut,             ///< the title header is cut short
    TitleHeaderNoDisc,          ///< the title header lists no disc
    TocNoTrack,                 ///< no track at all
    TocTooManyTracks,           ///< `found` tracks, more than 99
    TocBeyondLastTime,          ///< `found` sectors, beyond 99:59:74
    TocTrackNumber,             ///< track `track` where track `expected` belongs
    TocTrackBeyondDisc,         ///< track `track` starts at sector `found`, beyond the disc's `expected`
    TocTrackBeyondLastTime,     ///< track `track` starts beyond 99:59:74
    DatTooLarge,                ///< larger than `found` MB
    DatNotXml,                  ///< no XML, the first fault at byte `found`
    DatNoGames,                 ///< no game with files
    ManualTooLarge,             ///< the manual would pass 4 GiB at this page
    BuiltInPartsDamaged,        ///< this program's own parts are damaged
    LoaderTooLarge,             ///< a DATA.PSP of `found` bytes, far larger than a PS1 loader
    LoaderTooShort,             ///< a DATA.PSP of `found` bytes, too short
    LoaderNotPspModule,         ///< a DATA.PSP without ~PSP
    LoaderAttributes,           ///< a DATA.PSP attribute word `found` without the 0x0200 bit
    LoaderDecryptMode,          ///< a DATA.PSP decrypt mode `found`, not 0x14
    KeysSize,                   ///< a keys file of `found` bytes, not 16
    PackageCutShort,            ///< DATA.PSAR at `found` beyond the file's `expected` bytes
    PackageSectionOrder,        ///< section offsets out of order
    StoredPartsDamaged,         ///< the stored file `found` is damaged
    PackageSectionTooLarge,     ///< a section of `found` bytes
    PackagePartBeyondEnd,       ///< the part `found` (a format name) lies beyond the end of the file
    PackageDiscsOverlap,        ///< a disc overlaps what comes before it
    PackageNoDiscImage,         ///< no PSISOIMG0000 disc image
    PackageBlocksBeyondEnd,     ///< the disc's blocks run past the end of the file
    PackageWarningBeyondEnd,    ///< the warning picture runs past the end of the file
    PackageStartDatMisplaced,   ///< the STARTDAT part does not follow the disc image
    AssetsTooLarge,             ///< pictures and sound of `found` bytes together
    WarningPictureTooLarge,     ///< a warning picture of `found` bytes
    ImageBlocks,                ///< an image of `found` bytes needing `expected` blocks
    PastPspIndex,               ///< a disc of `found` blocks; the PSP's emulator reads `expected`
    PackagePastOffsets,         ///< `found` discs could make a package of `expected` bytes
    NeedsRepack,                ///< new pictures or sound that do not fit in place
    NoDisc,                     ///< no disc given (`disc` when a further one)
    NoSuchDisc,                 ///< disc `found` of a package of `expected`
    PictureType,                ///< a picture of type `found` that cannot be imported
    PictureEmpty,               ///< an empty picture file
    PictureIncomplete,          ///< a PNG picture cut short
    PictureUndecodable,         ///< a picture that does not decode
    PictureEncode,              ///< a picture that cannot be encoded as PNG
    PageLines,                  ///< a text page of `found` lines
    PageHeight,                 ///< a text page taller than `expected` pixels
    NoStoredParts,              ///< no official parts stored in the folder `path`
    SfoDamaged,                 ///< a PARAM.SFO that is none or points outside itself
    OutOfMemory,                ///< memory ran out
    UnexpectedFault,            ///< a fault the program did not expect; `found` its description, if any
    IndexEntryDamaged,          ///< the block's index entry is zeroed or out of order
    IndexLacksDiscSectors,      ///< the index ends at sector `found` of the `expected` the disc's TOC counts
    TocDamaged,                 ///< a package's table of contents contradicts itself or its blocks
    SubchannelNoSignature,      ///< an .sbi without its "SBI" signature
    SubchannelCut,              ///< a record cut short: `found` bytes left of `expected`
    SubchannelRecordType,       ///< a record of unknown type `found`
    SubchannelBcd,              ///< a record whose time `found` is no BCD time
    SubchannelNoLibCryptSector, ///< none of its `found` sectors is one LibCrypt uses
    SubchannelSize,             ///< a .sub of `found` bytes for an image that needs `expected`
    SubchannelTooLarge,         ///< a list of `found` bytes, far more than one disc's
    PageEncodingUnknown,        ///< no encoding can be told for the text
    PageNotInEncoding,          ///< bytes of the text that are no characters in encoding `found`
    UnknownEncoding,            ///< an encoding name `found` that no converter knows
    JournalDamaged,             ///< the journal fails its checksum or is cut short
    JournalOtherFile,           ///< the journal was written for another file of that name
    JournalRangesDiffer,        ///< the package holds neither the old nor the new bytes of a range
};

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
