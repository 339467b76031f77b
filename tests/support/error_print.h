#pragma once

#include "common/result.h"

#include <ostream>

namespace ebf {

/// Prints `error` as the English front end words it, so a failed test says
/// what went wrong.
std::ostream &operator<<(std::ostream &out, const Error &error);

} // namespace ebf
