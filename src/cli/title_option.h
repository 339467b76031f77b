#pragma once

#include <optional>
#include <string>

namespace ebf::cli {

/// Checks a title given with -t: control characters are removed with a
/// warning on stderr; a title that is then empty is refused on stderr.
/// Returns the exit status to stop with (EXIT_USAGE), or nullopt to go on.
std::optional<int> checkTitleOption(std::optional<std::string> &title);

} // namespace ebf::cli
