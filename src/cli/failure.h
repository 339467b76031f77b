#pragma once

#include "common/result.h"
#include "eboot/load_eboot.h"

#include <nlohmann/json.hpp>

namespace ebf::cli {

/// Prints the program's text for `error` on stderr and returns the exit
/// status for it: EXIT_INTERRUPTED after Ctrl-C, EXIT_FAILED otherwise.
int reportFailure(const Error &error);

/// The fields of `error` for programs: its kind, its reason and what it names.
nlohmann::ordered_json errorJson(const Error &error);

/// For a command asked for JSON: prints `object` with `error` as its
/// "error" member on stdout, so a script tells a failure from a crash, and
/// the words on stderr as reportFailure() does; returns its exit status.
int reportFailureAsJson(const Error &error, nlohmann::ordered_json object = nlohmann::ordered_json::object());

/// Warns on stderr about every picture section of `package` that is no PNG.
void warnAboutPictures(const LoadedPackage &package);

} // namespace ebf::cli
