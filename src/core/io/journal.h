#pragma once

#include "common/result.h"
#include "io/file.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ebf {

/// Bytes to put at one place of a file.
struct PatchWrite {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

/// A change made to a file where it lies: the writes, in the order they
/// are made, and the length the file has afterwards.
struct InPlaceEdit {
    std::vector<PatchWrite> writes;
    std::uint64_t newSize = 0;
};

/// The journal beside `file`: `.<name>.ebf-journal`, or for a name too long
/// to take the additions, a name made from its digest.
std::filesystem::path journalPathFor(const std::filesystem::path &file);

/// Applies `edit` to `file` (open for reading and writing, named `path`)
/// with a way back: the old bytes of every write, a checksum of the new
/// ones and the file's identity go into a journal beside it first,
/// committed by rename; then the writes, a flush, and the journal goes.
/// A run cut off between leaves the journal, which
/// recoverInterruptedUpdate() applies. A failure of the writes puts the
/// old bytes back at once where it can.
Status applyWithJournal(File &file, const std::filesystem::path &path, const InPlaceEdit &edit);

/// What recoverInterruptedUpdate() found.
enum class Recovery {
    NothingToDo, ///< no journal beside the file
    RolledBack,  ///< the file holds its old bytes again, the journal is gone
    Completed,   ///< every write had been made: the journal is gone, the file is the new one
};

/// Brings the file at `path` back to old or new when an update in place
/// was cut off, and removes the journal. A journal that fails its
/// checksum, names another file or does not match what the file holds is
/// never applied: BadJournal with its reason, Error::path the journal.
Result<Recovery> recoverInterruptedUpdate(const std::filesystem::path &path);

/// For those who only read the file: ok when no journal lies beside it;
/// InterruptedUpdate (path: the file) when one does and matches it, or
/// BadJournal when it cannot be used. Writes nothing.
Status checkForInterruptedUpdate(const std::filesystem::path &path);

} // namespace ebf
