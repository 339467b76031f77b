// The system calls of the core on Windows. Every path goes to the system
// absolute and with the \\?\ prefix, so that names longer than 260
// characters work; every handle lets others rename and delete the file
// (FILE_SHARE_DELETE), as a descriptor does on Linux.

#include "io/os.h"
#include "io/local_time.h"

#include "common/file_names.h"
#include "io/text_encoding.h"

#include <windows.h>

#include <array>
#include <map>
#include <cerrno>
#include <string>

namespace ebf {

namespace {

/// The names Windows keeps for devices in every folder, whatever the
/// extension: "CON.bin" is the console.
bool isReservedName(const std::filesystem::path &name)
{
    // Lower case on purpose, because the name is put through lowerAscii() before it is compared;
    // an entry with a capital would match nothing.
    static constexpr std::array<std::string_view, 22> RESERVED = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    // "CON.bin" becomes "con.bin", then "con" at the first dot, which is in the table.
    // "console.txt" gives "console" and passes, since the whole stem must match.
    std::string stem = lowerAscii(utf8Name(name));
    stem = stem.substr(0, stem.find('.'));
    // Spaces before the dot do not count either: "nul .txt" leaves "nul " and must still be found
    // as "nul".
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    for (std::string_view r : RESERVED) {
        if (stem == r)
            return true;
    }
    return false;
}

/// `path` as the wide, absolute, \\?\-prefixed name the system takes. A
/// path naming a device (CON, NUL) keeps the usual form: the prefix would
/// make it an ordinary file of that name, which other programs cannot open.
std::wstring systemPath(const std::filesystem::path &path)
{
    // The error_code form does not throw on a system error. When no absolute path can be had, the
    // path goes on as it was given.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        absolute = path;
    std::wstring text = absolute.lexically_normal().make_preferred().wstring();
    if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\"))
        return text;
    // Every part is looked at, not just the last, so a folder named like a device also keeps the
    // whole path in its usual form.
    for (const auto &part : absolute) {
        if (isReservedName(part))
            return text;
    }
    // A network path takes another prefix: \\server\share\a becomes \\?\UNC\server\share\a, with
    // substr(2) dropping the two leading backslashes.
    if (text.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + text.substr(2);
    return L"\\\\?\\" + text;
}

/// The errno that says what the Windows error `code` says, so that one
/// wording serves both systems.
int errnoFrom(DWORD code)
{
    // Callers act on some of these values: underFreshTemporaryName() tries another name on EEXIST
    // alone, and openRead() turns ENOENT into SourceNotFound. Moving a code to another group
    // changes what they do, not just the wording.
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_TOO_MANY_LINKS:
        return EMLINK;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return EOPNOTSUPP;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    // A code with no case above is reported as a general input/output error, so a failure never
    // comes out as 0, which would mean success.
    default:
        return EIO;
    }
}

int lastErrno()
{
    // Call this straight after the failed call: the thread has one last error, and a later system
    // call, even a CloseHandle(), may overwrite it.
    return errnoFrom(::GetLastError());
}

HANDLE handleOf(const File &file)
{
    // File keeps the handle as a plain File::Handle value on every platform; this and toHandle()
    // are the two directions of the cast.
    return reinterpret_cast<HANDLE>(FileAccess::handle(file));
}

File::Handle toHandle(HANDLE h)
{
    return reinterpret_cast<File::Handle>(h);
}

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openHandle(const std::filesystem::path &path, DWORD access, DWORD disposition, DWORD flags = 0)
{
    // Failure is INVALID_HANDLE_VALUE, not null, and callers must compare with that. The null
    // security attributes keep child processes from inheriting the handle, as O_CLOEXEC does on
    // Linux.
    return ::CreateFileW(systemPath(path).c_str(), access, SHARE_ALL, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

/// Marks a file opened with DELETE access for removal when its last handle
/// closes (or the process dies), or clears the mark.
bool setDeleteOnClose(HANDLE h, bool remove)
{
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != 0;
}

FileType typeOfHandle(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    switch (::GetFileType(h)) {
    case FILE_TYPE_DISK:
        // Folders count as disk files for GetFileType(), so the attributes must tell them apart.
        // When the attributes cannot be read, the answer is Regular.
        if (::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return FileType::Folder;
        return FileType::Regular;
    case FILE_TYPE_CHAR:
        return FileType::Device;
    case FILE_TYPE_PIPE:
        return FileType::Fifo;
    default:
        return FileType::Other;
    }
}

std::optional<FileIdentity> identityOf(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info))
        return std::nullopt;
    // The file index comes in two 32-bit halves, and the high one is widened before the shift so
    // that no bits are lost: high 1 and low 2 give 0x100000002. An index is unique only within its
    // volume, hence the serial number beside it.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, info.nNumberOfLinks};
}

} // namespace

namespace os {

int closeHandle(File::Handle handle)
{
    return ::CloseHandle(reinterpret_cast<HANDLE>(handle)) ? 0 : lastErrno();
}

int createNew(const std::filesystem::path &path, File::Handle &out)
{
    // DELETE access is what setDeleteOnClose() needs on a handle; without it the mark could not be
    // set. CREATE_NEW makes a taken name fail, which reaches the caller as EEXIST.
    const HANDLE h = openHandle(path, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE)
        return lastErrno();
    out = toHandle(h);
    return 0;
}

std::uint64_t processId()
{
    return ::GetCurrentProcessId();
}

bool processMayRun(std::uint64_t pid)
{
    // Process ids have 32 bits here. Without this check the cast below would cut a larger number
    // down to some other process's id: 0x100000004 would ask about process 4.
    if (pid > 0xFFFFFFFFu)
        return false;
    const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (h == nullptr)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // there, but not ours to look at
    DWORD code = 0;
    // Opening alone proves nothing, because a process that has ended can still be opened while
    // somebody holds a handle to it. The exit code tells the two apart.
    const bool running = ::GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    ::CloseHandle(h);
    return running;
}

int linkFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // CreateHardLinkW() takes the new name first and the existing one second, the reverse of
    // link().
    return ::CreateHardLinkW(systemPath(to).c_str(), systemPath(from).c_str(), nullptr) ? 0 : lastErrno();
}

int renameReplacing(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // syncFolder() does nothing on Windows and counts on MOVEFILE_WRITE_THROUGH here and in
    // renameNoReplace(); without the flag a rename could be lost in a power cut. Copying is not
    // allowed by the flags, so a move to another volume fails with EXDEV.
    return ::MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : lastErrno();
}

int renameNoReplace(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // Leaving out MOVEFILE_REPLACE_EXISTING is the whole check: the system itself refuses a taken
    // name, which comes back as EEXIST, so no separate look beforehand is needed.
    return ::MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(), MOVEFILE_WRITE_THROUGH) ? 0
                                                                                                  : lastErrno();
}

int removeFile(const std::filesystem::path &path)
{
    // DeleteFileW() refuses folders, which keeps the promise that this removes files only.
    return ::DeleteFileW(systemPath(path).c_str()) ? 0 : lastErrno();
}

bool fileNameExists(const std::filesystem::path &path)
{
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    // The attributes are those of a link itself, not of its target, so a link pointing nowhere
    // still counts as a name. A name whose attributes cannot be read counts as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Result<File> openPending(const std::filesystem::path &folder, const std::filesystem::path &shown, bool &unnamed)
{
    // Windows has no file without a name; a name the system removes when
    // the process dies comes closest. A kill between keepPending() and
    // the rename leaves the name, which the next run removes.
    unnamed = false;
    auto file = File::createTemporary(folder, ErrorCode::CannotCreate);
    if (!file) {
        // The failure would otherwise carry a path the user never asked for, so the error names
        // `shown` instead.
        Error error = file.error();
        error.path = shown;
        return error;
    }
    (void)setDeleteOnClose(handleOf(file.value()), true);
    // From here the file vanishes with its last handle unless keepPending() clears the mark first.
    return file;
}

int keepPending(File &file, const std::filesystem::path &, bool &)
{
    // The file has had its name since openPending(), so clearing the mark is all there is to do,
    // and `unnamed` is already false. It must happen while the handle is open; after the close the
    // file is gone.
    return setDeleteOnClose(handleOf(file), false) ? 0 : lastErrno();
}

void terminateNow()
{
    // The status a run killed by SIGKILL has on Linux (128 + 9).
    ::TerminateProcess(::GetCurrentProcess(), 137);
    // Reached only if the call above came back; the function is [[noreturn]] and must not fall off
    // its end.
    std::abort();
}

} // namespace os

std::optional<FileType> fileTypeAt(const std::filesystem::path &path)
{
    // Access 0 asks for metadata alone, so this works on files the user may not read. The backup
    // flag is needed for folders to open at all, and links are followed, as stat() does on Linux.
    const HANDLE h = openHandle(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const FileType type = typeOfHandle(h);
    ::CloseHandle(h);
    return type;
}

std::optional<FileIdentity> identityAt(const std::filesystem::path &path)
{
    // Opened as in fileTypeAt(), so files and folders alike have an identity; nullopt covers every
    // failure, not only a missing file.
    const HANDLE h = openHandle(path, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    auto identity = identityOf(h);
    ::CloseHandle(h);
    return identity;
}

Result<File> File::openRead(const std::filesystem::path &path, ErrorCode failCode)
{
    // Folders open too (backup semantics), so that one is named a folder
    // rather than refused as unreadable.
    const HANDLE h = openHandle(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) {
        // Saved at once, before other code can change the last error.
        const int error = lastErrno();
        // Only the general CannotOpen is made more exact; a caller that passed a code of its own
        // gets that one back.
        if (failCode == ErrorCode::CannotOpen && error == ENOENT)
            failCode = ErrorCode::SourceNotFound;
        return systemFailure(failCode, path, error);
    }
    // No File owns the handle yet, so this way out has to close it itself. The type is read before
    // that, while the handle is still valid.
    if (const FileType type = typeOfHandle(h); type != FileType::Regular) {
        ::CloseHandle(h);
        Error error{ErrorCode::NotRegularFile, {}, path};
        error.fileType = type;
        return error;
    }
    return File(toHandle(h), path);
}

Result<File> File::openReadWrite(const std::filesystem::path &path, ErrorCode failCode)
{
    // Without the backup flag a folder fails to open here, so it ends in `failCode` and not in
    // NotRegularFile.
    const HANDLE h = openHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    if (h == INVALID_HANDLE_VALUE)
        return systemFailure(failCode, path, lastErrno());
    return File(toHandle(h), path);
}

Result<FileIdentity> File::identity() const
{
    auto identity = identityOf(handleOf(*this));
    // identityOf() makes no further system call after the one that failed, so the last error still
    // holds its reason.
    if (!identity)
        return systemError(ErrorCode::ReadFailed, lastErrno());
    return *identity;
}

Result<std::uint64_t> File::size() const
{
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handleOf(*this), &size))
        return systemError(ErrorCode::ReadFailed, lastErrno());
    return static_cast<std::uint64_t>(size.QuadPart);
}

namespace {

// Gives ReadFile() and WriteFile() their position, split in two 32-bit halves: 0x100000005 becomes
// Offset 5 and OffsetHigh 1. The handles are opened without FILE_FLAG_OVERLAPPED, so the calls
// still wait until they are done.
OVERLAPPED at(std::uint64_t position)
{
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(position);
    o.OffsetHigh = static_cast<DWORD>(position >> 32);
    return o;
}

} // namespace

Result<std::size_t> File::readAt(std::uint64_t position, std::span<std::uint8_t> out) const
{
    std::size_t done = 0;
    while (done < out.size()) {
        // One call takes a 32-bit count, so long reads go in pieces of at most 1 GiB: a span of
        // 2.5 GiB takes at least three rounds, each at `position + done`.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
        OVERLAPPED o = at(position + done);
        DWORD n = 0;
        if (!::ReadFile(handleOf(*this), out.data() + done, chunk, &n, &o)) {
            // With a position given, a read that starts at or past the end fails with this code
            // instead of returning 0 bytes. It is an ordinary end, not an error.
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return systemError(ErrorCode::ReadFailed, lastErrno());
        }
        if (n == 0)
            break;
        done += n;
    }
    // Less than out.size() when the file ends first; the caller has to compare the two.
    return done;
}

Status File::writeAt(std::uint64_t position, std::span<const std::uint8_t> bytes)
{
    // Ends with all bytes written or with an error. After an error, the pieces before it are
    // already in the file.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        OVERLAPPED o = at(position + done);
        DWORD n = 0;
        if (!::WriteFile(handleOf(*this), bytes.data() + done, chunk, &n, &o))
            return systemError(ErrorCode::WriteFailed, lastErrno());
        // Success with nothing written would repeat this round forever, so it is reported as a
        // full device.
        if (n == 0)
            return systemError(ErrorCode::WriteFailed, ENOSPC);
        done += n;
    }
    return {};
}

Status File::reserve(std::uint64_t length)
{
    auto now = size();
    if (!now)
        return now.error();
    // Room is only ever added: a file already this long keeps its length.
    if (length <= now.value())
        return {};
    // Setting the end of an NTFS or FAT file claims its clusters: a full
    // device fails here.
    if (Status st = truncate(length); !st) {
        (void)truncate(now.value());
        // `st` still holds the first failure. The result of going back to the old length is
        // dropped, so that it cannot hide the reason.
        return st;
    }
    return {};
}

Status File::truncate(std::uint64_t length)
{
    // Sets the end directly, with no file pointer to move first. It lengthens as well as shortens,
    // which reserve() relies on.
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    if (!::SetFileInformationByHandle(handleOf(*this), FileEndOfFileInfo, &info, sizeof info))
        return systemError(ErrorCode::WriteFailed, lastErrno());
    return {};
}

Status File::sync()
{
    // FlushFileBuffers() needs a handle with write access, so this is for files from
    // openReadWrite() or createNew(), not openRead().
    if (!::FlushFileBuffers(handleOf(*this)))
        return systemError(ErrorCode::WriteFailed, lastErrno());
    return {};
}

Status File::syncData() const
{
    // The same call as in sync(), so the file's metadata is flushed along with its data, and write
    // access is needed here too.
    if (!::FlushFileBuffers(handleOf(*this)))
        return systemError(ErrorCode::WriteFailed, lastErrno());
    return {};
}

void File::startWriteback(std::uint64_t, std::uint64_t) const
{
    // Windows has no call that starts writing a range without waiting.
}

namespace {

/// The Windows code page of an encoding's usual name; 0 for none.
unsigned codePageOf(std::string name)
{
    // The table and the prefixes below are in upper case, so the name has to be as well.
    name = upperAscii(std::move(name));
    static const std::map<std::string, unsigned, std::less<>> PAGES = {
        {"UTF-8", 65001},     {"UTF8", 65001},         {"SHIFT_JIS", 932},   {"SHIFT-JIS", 932},
        {"SJIS", 932},        {"CP932", 932},          {"WINDOWS-31J", 932}, {"MS_KANJI", 932},
        {"GBK", 936},         {"CP936", 936},          {"GB2312", 936},      {"EUC-CN", 936},
        {"GB18030", 54936},   {"BIG5", 950},           {"CP950", 950},       {"BIG5-HKSCS", 950},
        {"EUC-KR", 949},      {"CP949", 949},          {"UHC", 949},         {"EUC-JP", 20932},
        {"KOI8-R", 20866},    {"KOI8-U", 21866},       {"ASCII", 20127},     {"US-ASCII", 20127},
        {"CP437", 437},       {"IBM437", 437},         {"CP850", 850},       {"IBM850", 850},
        {"MACINTOSH", 10000}, {"MAC", 10000},          {"TIS-620", 874},     {"CP874", 874},
    };
    if (const auto it = PAGES.find(name); it != PAGES.end())
        return it->second;
    for (const std::string_view prefix : {"WINDOWS-", "CP"}) {
        // The Windows pages 1250 to 1259 under either prefix: "WINDOWS-1252" and "CP1252" both end
        // in "1252", and the last digit gives 1250 + 2 = 1252.
        if (name.starts_with(prefix) && name.size() == prefix.size() + 4 && name.substr(prefix.size(), 3) == "125")
            return 1250u + static_cast<unsigned>(name.back() - '0');
    }
    if (name.starts_with("ISO-8859-") || name.starts_with("ISO8859-")) {
        // The '9' is the last digit of 8859, so two places on starts the part number, with or
        // without the first hyphen: "ISO-8859-15" and "ISO8859-15" give "15", and 28590 + 15 =
        // 28605.
        const std::string number = name.substr(name.find('9') + 2);
        // Checked first because std::stoi() throws on text without a number; two digits at most
        // also rule out an overflow.
        if (!number.empty() && number.size() <= 2 && number.find_first_not_of("0123456789") == std::string::npos)
            return 28590u + static_cast<unsigned>(std::stoi(number));
    }
    return 0;
}

// Expects a code point that is no surrogate, which fromUtf16() has seen to. The lead byte tells
// the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// UTF-16 of either byte order, which no code page converts.
TextConversion fromUtf16(std::span<const std::uint8_t> bytes, bool bigEndian, std::string &out)
{
    // Half a unit at the end means cut or wrong data. This comes before the clear, so `out` keeps
    // its old text in this case.
    if (bytes.size() % 2 != 0)
        return TextConversion::NotInEncoding;
    out.clear();
    // Puts together unit `i` from its two bytes; the caller keeps `i` below `units`.
    const auto unit = [&](std::size_t i) -> char32_t {
        return bigEndian ? static_cast<char32_t>(bytes[2 * i] << 8 | bytes[2 * i + 1])
                         : static_cast<char32_t>(bytes[2 * i + 1] << 8 | bytes[2 * i]);
    };
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00) {
            // A high surrogate needs a low one right after it. The test for the last unit comes
            // first, so that unit(i + 1) is not read past the end.
            if (i + 1 == units || unit(i + 1) < 0xDC00 || unit(i + 1) >= 0xE000)
                return TextConversion::NotInEncoding;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The ++i also steps over the low
            // half, which the loop would otherwise refuse as a stray one.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
        } else if (c >= 0xDC00 && c < 0xE000) {
            // A low surrogate with no high one before it.
            return TextConversion::NotInEncoding;
        }
        appendUtf8(out, c);
    }
    return TextConversion::Done;
}

} // namespace

TextConversion convertToUtf8(std::span<const std::uint8_t> bytes, const std::string &encoding, std::string &out)
{
    const std::string name = upperAscii(encoding);
    // UTF-16 with no byte order named is read as little-endian.
    if (name == "UTF-16LE" || name == "UTF-16")
        return fromUtf16(bytes, false, out);
    if (name == "UTF-16BE")
        return fromUtf16(bytes, true, out);
    unsigned page = codePageOf(name);
    // Where the system lacks GB18030 (Wine), GBK reads every two-byte
    // character of it, which is all that Chinese text files hold.
    if (page == 54936 && !::IsValidCodePage(page))
        page = 936;
    // The test for 0 matters: to the conversion calls page 0 is the system's own default page, so
    // an unknown name would be decoded as whatever this machine uses.
    if (page == 0 || !::IsValidCodePage(page))
        return TextConversion::UnknownEncoding;
    out.clear();
    // MultiByteToWideChar() fails on a length of 0, so empty input, which is valid in every
    // encoding, has to leave before it.
    if (bytes.empty())
        return TextConversion::Done;
    // The system calls take their lengths as int; a larger size would turn negative in the cast
    // below.
    if (bytes.size() > 0x7FFFFFFF)
        return TextConversion::NotInEncoding;
    const auto *in = reinterpret_cast<const char *>(bytes.data());
    const int inLength = static_cast<int>(bytes.size());
    // A first call without a buffer only counts the UTF-16 units. MB_ERR_INVALID_CHARS makes it
    // fail on bytes that do not belong to the page, where the default would put in a replacement
    // and hide the wrong encoding.
    const int units = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in, inLength, nullptr, 0);
    if (units <= 0)
        return TextConversion::NotInEncoding;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in, inLength, wide.data(), units);
    // Counted first and then converted, as above. The length is passed explicitly, so no closing
    // zero is counted and none ends up in `out`.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(length));
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), length, nullptr, nullptr);
    return TextConversion::Done;
}

std::filesystem::path spelledAsOnDisk(const std::filesystem::path &path)
{
    WIN32_FIND_DATAW found{};
    // A search finds names whatever their case and reports the spelling stored in the folder. When
    // it finds nothing, the path goes back unchanged.
    const HANDLE search = ::FindFirstFileW(systemPath(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return path;
    ::FindClose(search);
    // The search reports the last name alone, so the folders before it stay as the caller spelled
    // them.
    return path.parent_path() / std::filesystem::path(found.cFileName);
}

std::tm localTimeNow()
{
    const std::time_t now = std::time(nullptr);
    // Zeroed first, so the fields are defined even if the conversion fails. localtime_s() takes
    // the result first, the reverse of localtime_r().
    std::tm local{};
    (void)localtime_s(&local, &now);
    return local;
}

std::filesystem::path userDataFolder()
{
    // The wide form keeps characters in the user's name that the narrow code page may lack. Unset
    // or empty, the current folder stands in.
    const wchar_t *data = ::_wgetenv(L"APPDATA");
    return data != nullptr && data[0] != 0 ? std::filesystem::path(data) : std::filesystem::path(".");
}

Status syncFolder(const std::filesystem::path &)
{
    // A rename made with MOVEFILE_WRITE_THROUGH is on the device when it
    // returns; a folder has no flush of its own for us to call.
    return {};
}

} // namespace ebf
