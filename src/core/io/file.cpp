#include "io/file.h"

#include "common/file_names.h"
#include "io/crash_point.h"
#include "io/os.h"

#include <cassert>
#include <cerrno>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <utility>

namespace ebf {

namespace {

constexpr std::string_view TEMP_PREFIX = ".ebf-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";

/// The process a temporary name of ours names, or nullopt for any other name.
std::optional<std::uint64_t> temporaryOwner(std::string_view name)
{
    if (!name.starts_with(TEMP_PREFIX) || !name.ends_with(TEMP_SUFFIX))
        return std::nullopt;
    name.remove_prefix(TEMP_PREFIX.size());
    name.remove_suffix(TEMP_SUFFIX.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10 || dash + 1 == name.size())
        return std::nullopt;
    const std::string_view pid = name.substr(0, dash);
    const std::string_view count = name.substr(dash + 1);
    const auto digits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pid) || !digits(count) || count.size() > 12)
        return std::nullopt;
    return std::stoull(std::string(pid));
}

} // namespace

std::filesystem::path freshTemporaryName(const std::filesystem::path &folder)
{
    static std::atomic<unsigned long long> counter{0};
    return folder / pathFromUtf8(std::string(TEMP_PREFIX) + std::to_string(os::processId()) + "-" +
                                 std::to_string(counter.fetch_add(1)) + std::string(TEMP_SUFFIX));
}

namespace {

std::filesystem::path folderOf(const std::filesystem::path &path)
{
    const std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

/// Gives the file at `path` a second, hidden name in its folder, for a
/// commit to put back. Empty when the file system has no hard links.
std::filesystem::path linkAside(const std::filesystem::path &path, int &error)
{
    std::filesystem::path aside = underFreshTemporaryName(
        folderOf(path), [&path](const std::filesystem::path &name) { return os::linkFile(path, name); }, error);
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
        const auto owner = temporaryOwner(utf8Name(it->path().filename()));
        if (!owner || *owner == os::processId() || os::processMayRun(*owner))
            continue; // not ours, or its writer may still be at work
        std::error_code ignored;
        if (it->is_regular_file(ignored))
            std::filesystem::remove(it->path(), ignored);
    }
}

} // namespace

Error systemFailure(ErrorCode code, const std::filesystem::path &path, int err)
{
    bool noRoom = err == ENOSPC;
#ifdef EDQUOT
    noRoom = noRoom || err == EDQUOT;
#endif
    if (code == ErrorCode::WriteFailed && noRoom)
        code = ErrorCode::NoRoom;
    Error error{code, {}, path};
    error.reason = Reason::System;
    error.systemError = err;
    return error;
}

File::~File()
{
    if (m_handle != INVALID)
        (void)os::closeHandle(m_handle);
}

File::File(File &&other) noexcept
    : m_handle(std::exchange(other.m_handle, INVALID)), m_path(std::move(other.m_path)),
      m_shown(std::move(other.m_shown))
{
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (m_handle != INVALID)
            (void)os::closeHandle(m_handle);
        m_handle = std::exchange(other.m_handle, INVALID);
        m_path = std::move(other.m_path);
        m_shown = std::move(other.m_shown);
    }
    return *this;
}

Error File::systemError(ErrorCode code, int err) const
{
    // Named as the user knows the file: a pending file by its final name.
    return systemFailure(code, m_shown.empty() ? m_path : m_shown, err);
}

Result<File> File::createTemporary(const std::filesystem::path &folder, ErrorCode failCode)
{
    Handle handle = INVALID;
    int error = 0;
    std::filesystem::path name = underFreshTemporaryName(
        folder, [&handle](const std::filesystem::path &candidate) { return os::createNew(candidate, handle); }, error);
    if (error != 0)
        return systemFailure(failCode, folder, error);
    return File(handle, std::move(name));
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

Status File::close()
{
    if (m_handle == INVALID)
        return {};
    const Handle handle = std::exchange(m_handle, INVALID);
    if (const int error = os::closeHandle(handle); error != 0)
        return systemError(ErrorCode::WriteFailed, error);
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
    bool unnamed = false;
    auto file = os::openPending(folder, finalPath, unnamed);
    if (!file) {
        // The temporary name is ours; the user asked for the final one.
        Error error = file.error();
        error.code = failCode;
        error.path = finalPath;
        return error;
    }
    file.value().m_shown = finalPath;
    PendingFile pending(std::move(file).value(), finalPath);
    pending.m_unnamed = unnamed;
    pending.m_folder = folder;
    return pending;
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
    if (m_done)
        return;
    m_done = true;
    const bool named = !m_unnamed && !m_file.path().empty();
    const std::filesystem::path temp = m_file.path();
    // A file without a name (or one the system removes on close) goes
    // with its handle.
    (void)m_file.close();
    if (named) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
    }
}

Status PendingFile::flushAndClose()
{
    // The data must be on the device before the rename makes it the final
    // file, or a crash could leave an empty file under the final name.
    Status st = m_file.sync();
    if (st) {
        if (const int error = os::keepPending(m_file, m_folder, m_unnamed); error != 0)
            st = systemFailure(ErrorCode::WriteFailed, m_final, error);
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
                (void)os::removeFile(it->backup);
            continue;
        }
        if (it->backup.empty()) {
            // Nothing was there before (or the old file could not be kept):
            // a new file does not stay alone under its name.
            if (os::fileNameExists(it->final))
                (void)os::removeFile(it->final);
            continue;
        }
        if (const int error = os::renameReplacing(it->backup, it->final); error != 0 && outcome) {
            Error failure = systemFailure(ErrorCode::WriteFailed, it->final, error);
            failure.keptAt = it->backup;
            outcome = failure;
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
        if (!os::fileNameExists(final))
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
        if (const int error = os::removeFile(removals[i]); error != 0 && error != ENOENT)
            return fail(systemFailure(ErrorCode::WriteFailed, removals[i], error));
        placed[i].renamed = true;
        stepDone();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        PendingFile &f = files[i];
        Placed &p = placed[removals.size() + i];
        if (f.m_mayReplace) {
            if (const int error = os::renameReplacing(f.m_file.path(), f.m_final); error != 0)
                return fail(systemFailure(ErrorCode::WriteFailed, f.m_final, error));
        } else if (const int error = os::renameNoReplace(f.m_file.path(), f.m_final); error != 0) {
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
            (void)os::removeFile(p.backup);
    }
    return {};
}

bool folderIgnoresCase(const std::filesystem::path &folder)
{
    auto probe = File::createTemporary(folder, ErrorCode::CannotCreate);
    if (!probe)
        return false;
    const std::filesystem::path name = probe.value().path();
    const std::string upper = upperAscii(utf8Name(name.filename()));
    const bool found = os::fileNameExists(folderOf(name) / pathFromUtf8(upper));
    (void)probe.value().close();
    (void)os::removeFile(name);
    return found;
}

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

namespace {

/// A folder's regular files by their name without case.
using FolderListing = std::multimap<std::string, std::filesystem::path>;

FolderListing listFolderFiles(const std::filesystem::path &folder)
{
    FolderListing listing;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind))
            listing.emplace(lowerAscii(utf8Name(it->path().filename())), it->path());
    }
    return listing;
}

/// Whether a scope lives on this thread, and the listings it has read.
thread_local bool t_scoped = false;
thread_local std::map<std::filesystem::path, FolderListing> t_listings;

/// The files of `folder` named `wanted` (lower case), from the scope's
/// listing when there is a scope.
std::vector<std::filesystem::path> namedInListing(const std::filesystem::path &folder, const std::string &wanted)
{
    FolderListing fresh;
    const FolderListing *listing = &fresh;
    if (t_scoped) {
        auto it = t_listings.find(folder);
        if (it == t_listings.end())
            it = t_listings.emplace(folder, listFolderFiles(folder)).first;
        listing = &it->second;
    } else {
        fresh = listFolderFiles(folder);
    }
    std::vector<std::filesystem::path> found;
    const auto [first, last] = listing->equal_range(wanted);
    for (auto it = first; it != last; ++it)
        found.push_back(it->second);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

FolderListingScope::FolderListingScope() : m_outermost(!t_scoped)
{
    t_scoped = true;
}

FolderListingScope::~FolderListingScope()
{
    if (m_outermost) {
        t_scoped = false;
        t_listings.clear();
    }
}

std::vector<std::filesystem::path> filesNamedInFolder(const std::filesystem::path &folder, std::string_view name)
{
    return namedInListing(folder, lowerAscii(std::string(name)));
}

std::optional<std::filesystem::path> fileNamedInFolder(const std::filesystem::path &folder, std::string_view name)
{
    std::error_code ec;
    // The exact name first: on a folder of many files it needs no listing.
    if (std::filesystem::is_regular_file(folder / pathFromUtf8(name), ec))
        return spelledAsOnDisk(folder / pathFromUtf8(name));
    const auto found = namedInListing(folder, lowerAscii(std::string(name)));
    if (found.empty())
        return std::nullopt;
    return found.front();
}

} // namespace ebf
