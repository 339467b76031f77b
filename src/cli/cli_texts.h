#pragma once

#include "common/result.h"
#include "disc/disc_image.h"
#include "eboot/load_eboot.h"
#include "formats/toc.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ebf::cli {

/// What the user reads about `error`: the headline for its code, then, on a
/// second line, the reason worded from its fields.
std::string errorText(const Error &error);

/// Why `error` happened, without its headline or the file it names: what
/// follows a file name the caller prints itself.
std::string reasonText(const Error &error);

/// The name of an error's kind in JSON output ("badCueSheet"): stable,
/// the same in every language.
std::string_view errorKey(ErrorCode code);

/// The name of a TOC fault in JSON output, the same in every language.
std::string_view tocFaultKey(TocFault fault);
/// One line saying what the TOC fault is, in the chosen language.
std::string tocFaultText(TocFault fault);

/// How a disc's index and its TOC disagree (`index` lacks blocks or holds
/// some past the TOC's sectors), as what is missing or extra.
std::string indexAgainstTocText(const IndexAgainstToc &index);

/// A notice from opening a disc: the headline for its kind, then its detail.
std::string noticeText(const DiscNotice &notice);

/// The refusal of the game code `given` (may be empty): what was wrong,
/// then the rule with every accepted prefix on one line.
std::string gameCodeRefusalText(std::string_view given = {});

/// `said` with every byte outside printable ASCII shown as '?': what a
/// file says, printed without moving the terminal's cursor.
std::string printableText(std::string_view said);

/// The warning when the disc's own code is no valid game code: what the
/// disc said (bytes outside printable ASCII as '?') and the default used.
std::string invalidDiscCodeWarning(const std::optional<std::string> &bootFile, std::string_view probedCode);

/// The success of a build: where EBOOT.PBP and keys.bin went.
std::string buildSuccessText(const std::filesystem::path &folder);

/// The success of a repack: buildSuccessText when keys.bin went beside the
/// package, else both places.
std::string repackSuccessText(const std::filesystem::path &package, const std::filesystem::path &keysFolder);

/// The hint after a build without official parts: the package runs in
/// emulators, and how to make it boot on a PSP.
std::string noBaseHint();

/// The note that the official parts have no KEYS.BIN, so none was written.
std::string baseWithoutKeys();

/// The warning for a picture section that is no PNG.
std::string notPngWarning(std::string_view section);

} // namespace ebf::cli
