#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ebf::test {

/// The status of a run that was killed (SIGKILL; on Windows the status
/// TerminateProcess is given, the same number).
inline constexpr int KILLED_STATUS = 128 + 9;

/// Sets (or with no value removes) a variable of this process's environment.
void setEnvironmentVariable(const char *name, const char *value);

/// What a run of a program printed and returned.
struct ProgramRun {
    int status = -1; ///< the exit status, 128 + the signal when killed, 127 when it could not start
    std::string out;
    std::string err;
};

/// How a run is set up beyond its arguments.
struct RunLimits {
    /// Largest file the program may write (RLIMIT_FSIZE, with SIGXFSZ
    /// ignored so writes fail the way a full disk makes them fail).
    std::optional<std::uint64_t> fileSizeLimit;
    /// Largest address space the program may have (RLIMIT_AS), in bytes:
    /// threads and memory it cannot have, as on a small machine.
    std::optional<std::uint64_t> addressSpaceLimit;
    /// Kill the program with SIGKILL (on Windows: TerminateProcess, exit
    /// status 137 as for SIGKILL) after this many milliseconds.
    std::optional<int> killAfterMs;
    /// Asked every few milliseconds while the program runs; once it holds,
    /// the program gets SIGINT, as from Ctrl-C (on Windows: Ctrl-Break to
    /// its process group).
    std::function<bool()> interruptWhen;
    /// The user's data folder (XDG_DATA_HOME; APPDATA on Windows), where official parts are
    /// kept. By default one that does not exist: no run sees the parts a
    /// developer stored on this machine.
    std::string dataHome = "/nonexistent/ebf-test-data";
    /// LANG of the run, with LC_ALL and LC_MESSAGES cleared: the language the
    /// command line speaks. Chinese, the program's first language, unless a
    /// test asks for another.
    std::string lang = "zh_CN.UTF-8";
    /// The folder the program starts in; empty: this one's.
    std::filesystem::path workingFolder;
    /// More variables for the run's environment, as NAME=value.
    std::vector<std::string> environment;
};

/// Whether runs on this system can have RunLimits::fileSizeLimit and
/// addressSpaceLimit; when not, `why` says what the system lacks, for the
/// skip message of a test that needs them.
bool resourceLimitsSupported(std::string *why = nullptr);

/// Runs `program` (a path, or a name looked up in PATH) with `args`, no
/// shell involved, and waits for it.
ProgramRun runProgram(const std::string &program, const std::vector<std::string> &args, const RunLimits &limits = {});

} // namespace ebf::test
