#pragma once

#include "common/result.h"

namespace ebf::cli {

/// Prints the program's text for `error` on stderr and returns the exit
/// status for it: EXIT_INTERRUPTED after Ctrl-C, EXIT_FAILED otherwise.
int reportFailure(const Error &error);

} // namespace ebf::cli
