#pragma once

#include "eboot/output_folder.h"
#include "eboot/package_writer.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>

namespace ebf::cli {

/// Adds --layout psp|flat to `cmd`, filling `layout`.
void addLayoutOption(CLI::App &cmd, OutputLayout &layout);

/// The success of a build in `layout`: where the package (and keys.bin) went.
std::string builtText(OutputLayout layout, const std::filesystem::path &folder, const std::filesystem::path &package,
                      KeysFile keys);

} // namespace ebf::cli
