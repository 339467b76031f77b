#pragma once

#include "test_data.h"
#include "program_runner.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ebf::test {

using CliRun = ProgramRun;
using CliLimits = RunLimits;

/// The small pictures and pages in tests/data.
inline const std::filesystem::path DATA = test::dataFolder();

/// The line that ends a build made without official parts.
inline const std::string NO_BASE_HINT =
    "注意: 此 EBOOT.PBP 可在模拟器中运行; 要在 PSP 上启动, 请先用 \"ebootforge-cli base import 官方游戏/EBOOT.PBP\" "
    "导入一款您拥有的 PS1 官方游戏的 DATA.PSP 和 KEYS.BIN。\n";

/// Runs the command-line program with `args` (no shell involved) and waits.
inline CliRun runCli(const std::vector<std::string> &args, const CliLimits &limits = {})
{
    return runProgram(EBF_CLI, args, limits);
}

} // namespace ebf::test
