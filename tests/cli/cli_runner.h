#pragma once

#include <string>
#include <vector>

namespace ebf::test {

/// What a run of ebootforge-cli printed and returned.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the command-line program with `args` (no shell involved) and waits.
CliRun runCli(const std::vector<std::string> &args);

} // namespace ebf::test
