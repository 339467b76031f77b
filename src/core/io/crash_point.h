#pragma once

#include <span>
#include <string_view>

namespace ebf {

/// The steps between which a write of the user's files can be cut off, by
/// a kill or a power cut. With EBOOTFORGE_CRASH_AT=<name> in the
/// environment the program ends at once at that step as if killed, so the
/// tests can show that every file is old or new there; the points are in
/// every build, the one shipped included.
enum class CrashPoint {
    CommitFlushed,          ///< every file of a set complete under its temporary name, nothing named
    CommitOldKept,          ///< the files a set replaces have their second, hidden name
    CommitFirstNamed,       ///< the first file of a set of several has its final name
    CommitNamed,            ///< every file of a set named and the folders flushed; the hidden copies remain
    UpdateJournalCommitted, ///< an in-place update's journal is in place, the package untouched
    UpdateHalfWritten,      ///< half of an in-place update's writes are done
    UpdateWritten,          ///< every write of an in-place update done and flushed, the journal still there
    UpdateJournalRemoved,   ///< the journal removed: the update is complete
    RollbackHalfRestored,   ///< half of an interrupted update's old bytes are back
    RollbackDone,           ///< an interrupted update rolled back and its journal removed
};

/// The name of each point, as EBOOTFORGE_CRASH_AT takes it, in the order of
/// the enum.
std::span<const std::string_view> crashPointNames();

/// Ends the process at once, as a kill would (nothing flushed, nothing
/// removed), when EBOOTFORGE_CRASH_AT names `point`; returns otherwise.
void crashAt(CrashPoint point);

/// Whether EBOOTFORGE_CRASH_AT asks for the list of points ("help").
bool crashPointListRequested();

} // namespace ebf
