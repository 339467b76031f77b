#pragma once

#include <ctime>

namespace ebf {

/// The calendar time now in the user's time zone.
std::tm localTimeNow();

} // namespace ebf
