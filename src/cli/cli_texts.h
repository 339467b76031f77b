#pragma once

#include "build_wording.h"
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

/// The hint after a build without official parts: the package runs in
/// emulators, and how to make it boot on a PSP.
std::string noBaseHint();

/// The warning for a picture section that is no PNG.
std::string notPngWarning(std::string_view section);

} // namespace ebf::cli
