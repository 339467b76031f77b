#pragma once

#include "common/result.h"
#include "disc/disc_image.h"
#include "eboot/load_eboot.h"
#include "error_wording.h"
#include "formats/toc.h"
#include "json_keys.h"
#include "package_wording.h"
#include "plan_wording.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ebf::cli {

/// What the user reads about `error`: the headline for its code, then, on a
/// second line, the reason worded from its fields.
std::string errorText(const Error &error);

/// A notice from opening a disc: the headline for its kind, then its detail.
std::string noticeText(const DiscNotice &notice);

/// The refusal of the game code `given` (may be empty): what was wrong,
/// then the rule with every accepted prefix on one line.
std::string gameCodeRefusalText(std::string_view given = {});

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
