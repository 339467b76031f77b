#pragma once

#include "common/result.h"
#include "disc/disc_image.h"

#include <string>
#include <string_view>

namespace ebf {

/// The languages the front ends speak.
enum class Tongue { English, Chinese };

/// The headline for `error`'s code in `tongue`: what went wrong, as the
/// user reads it first. Both front ends take it from here.
std::string errorHeadline(const Error &error, Tongue tongue);

/// The reason under the headline, worded from the error's fields (where,
/// which line, what the system said); the older text context where a site
/// still gives one; empty when the headline says all.
std::string errorReason(const Error &error, Tongue tongue);

/// Headline and reason on two lines, preceded by the disc's number when
/// the failure is one disc's of a game of several.
std::string errorWords(const Error &error, Tongue tongue);

/// A disc's notice as the user reads it: what its kind means, then on a
/// second line the file, the line and the values. Both front ends take it
/// from here.
std::string noticeWords(const DiscNotice &notice, Tongue tongue);

/// The rule a game code follows, with every accepted prefix on one line.
std::string gameCodeRule(Tongue tongue);

/// What the system's `errno` means, in `tongue`.
std::string systemErrorWords(int systemError, Tongue tongue);

} // namespace ebf
