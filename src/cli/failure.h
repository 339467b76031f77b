#pragma once

#include "common/result.h"
#include "eboot/load_eboot.h"

namespace ebf::cli {

/// Prints the program's text for `error` on stderr and returns the exit
/// status for it: EXIT_INTERRUPTED after Ctrl-C, EXIT_FAILED otherwise.
int reportFailure(const Error &error);

/// Warns on stderr about every picture section of `package` that is no PNG.
void warnAboutPictures(const LoadedPackage &package);

} // namespace ebf::cli
