#pragma once

#include "program_runner.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ebf::test {

/// Runs a Linux program that makes test fixtures (chdman, bchunk), or
/// takes what such a run made earlier from the same input bytes.
///
/// With EBF_FIXTURE_DIR set, what a run makes is kept there under a key of
/// `label` (the program and its options, without paths) and the bytes of
/// `inputs`: the test run on Linux fills the folder and the tests built for
/// Windows, which start no Linux program, take `outputs` and the printed
/// text from it. A fixture nobody made yet ends as a failed run (127) that
/// says so, on Windows.
ProgramRun fixtureTool(const std::string &program, const std::vector<std::string> &args, const std::string &label,
                       const std::vector<std::filesystem::path> &inputs,
                       const std::vector<std::filesystem::path> &outputs);

} // namespace ebf::test
