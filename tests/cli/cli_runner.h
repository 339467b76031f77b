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
    /// The user's data folder (XDG_DATA_HOME), where official parts are
    /// kept. By default one that does not exist: no run sees the parts a
    /// developer stored on this machine.
    std::string dataHome = "/nonexistent/ebf-test-data";
};

/// The line that ends a build made without official parts.
inline const std::string NO_BASE_HINT =
    "注意: 此 EBOOT.PBP 可在模拟器中运行; 要在 PSP 上启动, 请先用 \"ebootforge-cli base import 官方游戏/EBOOT.PBP\" "
    "导入一款您拥有的 PS1 官方游戏的 DATA.PSP 和 KEYS.BIN。\n";

/// Runs the command-line program with `args` (no shell involved) and waits.
CliRun runCli(const std::vector<std::string> &args, const CliLimits &limits = {});

} // namespace ebf::test
