#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ebf::test {

/// What a run of ebootforge-cli printed and returned.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// How a run is set up beyond its arguments.
struct CliLimits {
    /// Largest file the program may write (RLIMIT_FSIZE, with SIGXFSZ
    /// ignored so writes fail the way a full disk makes them fail).
    std::optional<std::uint64_t> fileSizeLimit;
    /// Kill the program with SIGKILL after this many milliseconds.
    std::optional<int> killAfterMs;
};

/// Runs the command-line program with `args` (no shell involved) and waits.
CliRun runCli(const std::vector<std::string> &args, const CliLimits &limits = {});

} // namespace ebf::test
