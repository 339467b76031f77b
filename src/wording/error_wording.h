#pragma once

#include "common/result.h"
#include "disc/disc_image.h"
#include "text_language.h"

#include <string>
#include <string_view>

namespace ebf {

/// The headline for `error`'s code in `language`: what went wrong, as the
/// user reads it first. Both front ends take it from here.
std::string errorHeadline(const Error &error, Language language);

/// The reason under the headline, worded from the error's fields (where,
/// which line, what the system said); the older text context where a site
/// still gives one; empty when the headline says all.
std::string errorReason(const Error &error, Language language);

/// Why `error` happened, without its headline or the file it names: what
/// follows a file name the caller prints itself; the headline when no
/// reason is given.
std::string bareReason(const Error &error, Language language);

/// `said` with every byte outside printable ASCII shown as '?': what a
/// disc says, shown without moving a terminal's cursor.
std::string printableAscii(std::string_view said);

/// Headline and reason on two lines, preceded by the disc's number when
/// the failure is one disc's of a game of several.
std::string errorWords(const Error &error, Language language);

/// The name `--json` gives `reason`: the row's key, stable across
/// versions, for programs.
std::string_view reasonKey(Reason reason);

/// The words of `reason` before any field is filled in, for checking the
/// table itself; empty for None and System.
std::string_view reasonTemplate(Reason reason, Language language);

/// A disc's notice as the user reads it: what its kind means, then on a
/// second line the file, the line and the values. Both front ends take it
/// from here.
std::string noticeWords(const DiscNotice &notice, Language language);

/// The rule a game code follows, with every accepted prefix on one line.
std::string gameCodeRule(Language language);

/// What the system's `errno` means, in `language`.
std::string systemErrorWords(int systemError, Language language);

} // namespace ebf
