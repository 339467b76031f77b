#pragma once

#include "text_language.h"

#include "assets/asset_slots.h"
#include "plan/build_plan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ebf {

/// The warning when the disc's own code is no valid game code: what the
/// disc said (bytes outside printable ASCII as '?') and the default used.
std::string invalidDiscCodeWords(const std::optional<std::string> &bootFile, std::string_view probedCode,
                                 Language language);

/// What a plan's notice says, as one line or two (a disc's notice).
std::string planNoticeWords(const PlanNotice &notice, Language language);

/// True when the notice asks the user for the game code: the front end
/// adds how to give it (an option, a field of the window).
bool codeHintFollows(const PlanNotice &notice);

/// Where a planned disc's tracks were read from ("Tracks: 3, from the cue
/// sheet GAME.cue"), the disc named when the game has several.
std::string tracksReadWords(const PlannedDisc &disc, std::size_t discCount, Language language);

/// A build's blocks that did not deflate and were stored as they are.
std::string rawBlocksWords(std::uint32_t count, Language language);

/// The warning for a build that stores every block as it is (level 0).
std::string uncompressedWords(Language language);

/// How many blocks a build without compression stored.
std::string storedBlocksCountWords(std::uint32_t count, Language language);

/// The name of a package's picture or sound slot as the user knows it
/// ("PIC0", "ICON1.PMF"), or what the warning picture is.
std::string assetSlotWords(AssetSlot slot, Language language);

} // namespace ebf
