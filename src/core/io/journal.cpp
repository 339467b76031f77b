#include "io/journal.h"
#include "common/file_names.h"

#include "common/digest.h"
#include "io/crash_point.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <string>

namespace ebf {

namespace {

constexpr std::array<std::uint8_t, 8> JOURNAL_MAGIC = {'E', 'B', 'F', 'J', 'R', 'N', 'L', '1'};
constexpr std::string_view JOURNAL_SUFFIX = ".ebf-journal";
constexpr std::size_t DIGEST_SIZE = 32; // SHA-256
/// The new bytes are checked in pieces aligned to the system's pages: a
/// write cut off by a kill stops at such a boundary, so each piece holds
/// its old or its new bytes.
constexpr std::uint64_t PIECE = 4096;
/// Far more than an update's pictures and headers: a larger journal is no journal of ours.
constexpr std::uint64_t JOURNAL_READ_LIMIT = 512ull << 20;
constexpr std::size_t NAME_MAX_BYTES = 255;

using Digest = Sha256Digest;
static_assert(std::tuple_size_v<Digest> == DIGEST_SIZE);

void putU64(std::vector<std::uint8_t> &out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// Reads the journal's fields in order; any read past its end marks it cut.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t u64()
    {
        if (m_at + 8 > m_bytes.size()) {
            m_cut = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value |= std::uint64_t{m_bytes[m_at + static_cast<std::size_t>(i)]} << (8 * i);
        m_at += 8;
        return value;
    }
    std::span<const std::uint8_t> take(std::uint64_t count)
    {
        if (count > m_bytes.size() - m_at) {
            m_cut = true;
            return {};
        }
        auto piece = m_bytes.subspan(m_at, static_cast<std::size_t>(count));
        m_at += static_cast<std::size_t>(count);
        return piece;
    }
    bool cut() const { return m_cut; }
    bool atEnd() const { return m_at == m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_cut = false;
};

/// One write as the journal records it.
struct Range {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::vector<std::uint8_t> old; ///< the bytes below the old end of the file
    std::vector<Digest> pieces;    ///< of the new bytes, piece by piece
};

struct Journal {
    std::uint64_t oldSize = 0;
    std::uint64_t newSize = 0;
    FileIdentity identity;
    std::vector<Range> ranges;
};

/// The pieces of [offset, offset + length): cut at every multiple of PIECE.
template <class F> void forEachPiece(std::uint64_t offset, std::uint64_t length, F &&f)
{
    std::uint64_t at = offset;
    const std::uint64_t end = offset + length;
    while (at < end) {
        const std::uint64_t next = std::min(end, (at / PIECE + 1) * PIECE);
        f(at, next);
        at = next;
    }
}

std::vector<std::uint8_t> serialize(const Journal &j)
{
    std::vector<std::uint8_t> out(JOURNAL_MAGIC.begin(), JOURNAL_MAGIC.end());
    putU64(out, j.oldSize);
    putU64(out, j.newSize);
    putU64(out, j.identity.device);
    putU64(out, j.identity.inode);
    putU64(out, j.ranges.size());
    for (const Range &r : j.ranges) {
        putU64(out, r.offset);
        putU64(out, r.length);
        putU64(out, r.old.size());
        out.insert(out.end(), r.old.begin(), r.old.end());
        for (const Digest &d : r.pieces)
            out.insert(out.end(), d.begin(), d.end());
    }
    const Digest all = sha256(out);
    out.insert(out.end(), all.begin(), all.end());
    return out;
}

Result<Journal> parse(std::span<const std::uint8_t> bytes, const std::filesystem::path &path)
{
    const Error damaged{ErrorCode::BadJournal, Reason::JournalDamaged, path};
    if (bytes.size() < JOURNAL_MAGIC.size() + DIGEST_SIZE ||
        !std::equal(JOURNAL_MAGIC.begin(), JOURNAL_MAGIC.end(), bytes.begin()))
        return damaged;
    const auto body = bytes.first(bytes.size() - DIGEST_SIZE);
    const Digest all = sha256(body);
    if (!std::equal(all.begin(), all.end(), bytes.end() - DIGEST_SIZE))
        return damaged;
    Reader in(body.subspan(JOURNAL_MAGIC.size()));
    Journal j;
    j.oldSize = in.u64();
    j.newSize = in.u64();
    j.identity.device = in.u64();
    j.identity.inode = in.u64();
    const std::uint64_t count = in.u64();
    // Every range takes at least its three numbers.
    if (count > body.size() / 24)
        return damaged;
    for (std::uint64_t n = 0; n < count && !in.cut(); ++n) {
        Range r;
        r.offset = in.u64();
        r.length = in.u64();
        const std::uint64_t oldLength = in.u64();
        if (r.length > JOURNAL_READ_LIMIT || r.offset > j.newSize || r.length > j.newSize - r.offset ||
            oldLength > r.length)
            return damaged;
        const auto old = in.take(oldLength);
        r.old.assign(old.begin(), old.end());
        forEachPiece(r.offset, r.length, [&](std::uint64_t, std::uint64_t) {
            Digest d{};
            const auto piece = in.take(DIGEST_SIZE);
            if (!piece.empty())
                std::copy(piece.begin(), piece.end(), d.begin());
            r.pieces.push_back(d);
        });
        j.ranges.push_back(std::move(r));
    }
    if (in.cut() || !in.atEnd())
        return damaged;
    return j;
}

Result<Journal> readJournal(const std::filesystem::path &journal)
{
    auto bytes = readWholeFile(journal, JOURNAL_READ_LIMIT);
    if (!bytes) {
        if (bytes.error().reason == Reason::FileTooLarge)
            return Error{ErrorCode::BadJournal, Reason::JournalDamaged, journal};
        return bytes.error();
    }
    return parse(bytes.value(), journal);
}

/// What the file holds in each range, against the journal.
struct Match {
    bool matches = true; ///< every piece holds its old or its new bytes
    bool allNew = true;  ///< every piece holds its new bytes
};

Result<Match> compare(const File &file, std::uint64_t size, const Journal &j)
{
    Match match;
    std::vector<std::uint8_t> now;
    for (const Range &r : j.ranges) {
        std::size_t index = 0;
        Status failed;
        forEachPiece(r.offset, r.length, [&](std::uint64_t from, std::uint64_t to) {
            const Digest &wanted = r.pieces[index++];
            if (!failed || !match.matches)
                return;
            if (to > size) {
                // A piece the file no longer reaches was cut with the file:
                // only the last step of an update cuts, after every write.
                match.matches = false;
                return;
            }
            now.resize(static_cast<std::size_t>(to - from));
            if (Status st = file.readExactAt(from, now); !st) {
                failed = st;
                return;
            }
            const bool isNew = sha256(now) == wanted;
            // Below the old end the old bytes are known; past it (room the
            // update claimed) anything the file holds is cut off again.
            bool isOld = true;
            if (from < j.oldSize) {
                const std::uint64_t oldEnd = std::min(to, j.oldSize);
                const auto old = std::span(r.old).subspan(static_cast<std::size_t>(from - r.offset),
                                                          static_cast<std::size_t>(oldEnd - from));
                isOld = std::equal(old.begin(), old.end(), now.begin());
            }
            match.allNew = match.allNew && isNew;
            match.matches = isNew || isOld;
        });
        if (!failed)
            return failed.error();
        if (!match.matches)
            break;
    }
    return match;
}

Status removeJournal(const std::filesystem::path &journal)
{
    std::error_code ec;
    std::filesystem::remove(journal, ec);
    if (ec)
        return systemFailure(ErrorCode::WriteFailed, journal, ec.value());
    const std::filesystem::path folder = journal.parent_path();
    return syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

/// Writes the old bytes back, cuts the file to its old length and removes
/// the journal; again from the start if cut off, since every piece is then
/// still old or new.
Status rollBack(File &file, std::uint64_t size, const Journal &j, const std::filesystem::path &journal)
{
    const std::size_t half = (j.ranges.size() + 1) / 2;
    std::size_t done = 0;
    for (auto it = j.ranges.rbegin(); it != j.ranges.rend(); ++it) {
        if (Status st = file.writeAt(it->offset, it->old); !st)
            return st;
        if (++done == half)
            crashAt(CrashPoint::RollbackHalfRestored);
    }
    if (size != j.oldSize) {
        if (Status st = file.truncate(j.oldSize); !st)
            return st;
    }
    if (Status st = file.sync(); !st)
        return st;
    if (Status st = removeJournal(journal); !st)
        return st;
    crashAt(CrashPoint::RollbackDone);
    return {};
}

std::filesystem::path resolved(const std::filesystem::path &path)
{
    // The journal lies beside the file itself, where a link leads to it.
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto target = std::filesystem::canonical(path, ec);
        if (!ec)
            return target;
    }
    return path;
}

} // namespace

std::filesystem::path journalPathFor(const std::filesystem::path &file)
{
    const std::filesystem::path real = resolved(file);
    const std::string name = utf8Name(real.filename());
    std::string journal = "." + name + std::string(JOURNAL_SUFFIX);
    if (journal.size() > NAME_MAX_BYTES) {
        const Digest d = sha256(std::span(reinterpret_cast<const std::uint8_t *>(name.data()), name.size()));
        static constexpr char HEX[] = "0123456789abcdef";
        journal = ".ebf-";
        for (std::size_t i = 0; i < 8; ++i) {
            journal += HEX[d[i] >> 4];
            journal += HEX[d[i] & 15];
        }
        journal += JOURNAL_SUFFIX;
    }
    return real.parent_path() / pathFromUtf8(journal);
}

Status applyWithJournal(File &file, const std::filesystem::path &path, const InPlaceEdit &edit)
{
    auto identity = file.identity();
    if (!identity)
        return identity.error();
    auto size = file.size();
    if (!size)
        return size.error();
    Journal j;
    j.oldSize = size.value();
    j.newSize = edit.newSize;
    j.identity = identity.value();
    for (const PatchWrite &w : edit.writes) {
        assert(w.offset + w.bytes.size() <= edit.newSize);
        Range r;
        r.offset = w.offset;
        r.length = w.bytes.size();
        const std::uint64_t oldEnd = std::min<std::uint64_t>(w.offset + w.bytes.size(), j.oldSize);
        if (oldEnd > w.offset) {
            r.old.resize(static_cast<std::size_t>(oldEnd - w.offset));
            if (Status st = file.readExactAt(w.offset, r.old); !st)
                return st;
        }
        forEachPiece(r.offset, r.length, [&](std::uint64_t from, std::uint64_t to) {
            r.pieces.push_back(sha256(std::span(w.bytes).subspan(static_cast<std::size_t>(from - w.offset),
                                                                 static_cast<std::size_t>(to - from))));
        });
        j.ranges.push_back(std::move(r));
    }
    const std::filesystem::path journal = journalPathFor(path);
    if (Status st = writeFileAtomically(journal, serialize(j), ErrorCode::CannotCreate); !st) {
        Error error = st.error();
        error.path = path; // the user knows the package, not our journal
        return error;
    }
    crashAt(CrashPoint::UpdateJournalCommitted);

    // A failure from here puts the old bytes back while it can; a kill
    // leaves that to the next update.
    const auto failed = [&](Status st) {
        if (auto now = file.size())
            (void)rollBack(file, now.value(), j, journal);
        return st;
    };
    if (edit.newSize > j.oldSize) {
        // A full disk stops the update here, with nothing of the package changed.
        if (Status st = file.reserve(edit.newSize); !st) {
            (void)removeJournal(journal);
            return st;
        }
    }
    const std::size_t half = edit.writes.size() / 2;
    for (std::size_t i = 0; i < edit.writes.size(); ++i) {
        if (Status st = file.writeAt(edit.writes[i].offset, edit.writes[i].bytes); !st)
            return failed(st);
        if (i + 1 == half)
            crashAt(CrashPoint::UpdateHalfWritten);
    }
    if (Status st = file.sync(); !st)
        return failed(st);
    if (edit.newSize < j.oldSize) {
        if (Status st = file.truncate(edit.newSize); !st)
            return failed(st);
        if (Status st = file.sync(); !st)
            return failed(st);
    }
    crashAt(CrashPoint::UpdateWritten);
    if (Status st = removeJournal(journal); !st)
        return st;
    crashAt(CrashPoint::UpdateJournalRemoved);
    return {};
}

namespace {

/// The journal beside `path` and what the file holds against it; nullopt
/// when there is no journal.
struct Found {
    Journal journal;
    File file;
    std::uint64_t size = 0;
    Match match;
};

Result<std::optional<Found>> inspect(const std::filesystem::path &path, bool forWriting)
{
    const std::filesystem::path journal = journalPathFor(path);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(journal, ec)))
        return std::optional<Found>();
    auto j = readJournal(journal);
    if (!j)
        return j.error();
    auto file = forWriting ? File::openReadWrite(path) : File::openRead(path);
    if (!file)
        return file.error();
    auto identity = file.value().identity();
    if (!identity)
        return identity.error();
    if (!identity.value().sameFile(j.value().identity))
        return Error{ErrorCode::BadJournal, Reason::JournalOtherFile, journal};
    auto size = file.value().size();
    if (!size)
        return size.error();
    auto match = compare(file.value(), size.value(), j.value());
    if (!match)
        return match.error();
    if (!match.value().matches)
        return Error{ErrorCode::BadJournal, Reason::JournalRangesDiffer, journal};
    return std::optional<Found>(Found{std::move(j).value(), std::move(file).value(), size.value(), match.value()});
}

} // namespace

Result<Recovery> recoverInterruptedUpdate(const std::filesystem::path &path)
{
    auto found = inspect(path, true);
    if (!found)
        return found.error();
    if (!found.value())
        return Recovery::NothingToDo;
    Found &f = *found.value();
    const std::filesystem::path journal = journalPathFor(path);
    if (f.match.allNew && f.size == f.journal.newSize) {
        if (Status st = removeJournal(journal); !st)
            return st.error();
        return Recovery::Completed;
    }
    // Only the last step cuts the file, after every write: bytes past a cut
    // are gone, and a file cut before its writes were done is none of ours.
    if (f.size < f.journal.oldSize)
        return Error{ErrorCode::BadJournal, Reason::JournalRangesDiffer, journal};
    if (Status st = rollBack(f.file, f.size, f.journal, journal); !st)
        return st.error();
    if (Status st = f.file.close(); !st)
        return st.error();
    return Recovery::RolledBack;
}

Status checkForInterruptedUpdate(const std::filesystem::path &path)
{
    auto found = inspect(path, false);
    if (!found)
        return found.error();
    if (found.value())
        return Error{ErrorCode::InterruptedUpdate, Reason::None, path};
    return {};
}

} // namespace ebf
