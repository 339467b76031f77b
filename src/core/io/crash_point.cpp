#include "io/crash_point.h"

#include "io/os.h"

#include <array>
#include <cstdlib>
#include <string>

namespace ebf {

namespace {

constexpr std::array<std::string_view, 10> NAMES = {
    "commit-flushed",           "commit-old-kept",     "commit-first-named", "commit-named",
    "update-journal-committed", "update-half-written", "update-written",     "update-journal-removed",
    "rollback-half-restored",   "rollback-done",
};
static_assert(NAMES.size() == static_cast<std::size_t>(CrashPoint::RollbackDone) + 1);

/// The environment is read once: the points are passed on hot paths.
const std::string &requested()
{
    static const std::string name = [] {
        const char *value = std::getenv("EBOOTFORGE_CRASH_AT");
        return std::string(value ? value : "");
    }();
    return name;
}

} // namespace

std::span<const std::string_view> crashPointNames()
{
    return NAMES;
}

void crashAt(CrashPoint point)
{
    const std::string &name = requested();
    if (name.empty() || name != NAMES[static_cast<std::size_t>(point)])
        return;
    // As a kill does: no destructor, no flush of our own, no exit handler.
    os::terminateNow();
}

bool crashPointListRequested()
{
    return requested() == "help";
}

} // namespace ebf
