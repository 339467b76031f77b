#pragma once

#include <optional>
#include <string>

namespace ebf::cli {

/// Checks a title given with -t as a build's plan does (normalizeTitle):
/// control characters become spaces and a long title is cut, each with a
/// word on stderr; a title of only blanks is refused on stderr.
/// Returns the exit status to stop with (EXIT_USAGE), or nullopt to go on.
std::optional<int> checkTitleOption(std::optional<std::string> &title);

} // namespace ebf::cli
