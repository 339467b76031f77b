#pragma once

#include "text_language.h"

#include "plan/batch.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ebf {

/// What became of a game of a batch, in one or two words ("built").
std::string batchResultWords(BatchGameOutcome::Kind kind, Language language);

/// Why a game of a batch ended as it did, beyond its result: for a skipped
/// game which earlier one (`earlier`, its input) has its code, or that it
/// needs a code of its own; for a built one the keys kept, the default code
/// used, the blocks left undeflated; for a game not yet built that the
/// default code will be used. `defaultCode`: the game stands under the
/// default code. A failure's words are its error's. Empty when there is
/// nothing more to say.
std::vector<std::string> batchOutcomeDetails(const BatchGameOutcome &outcome, bool defaultCode,
                                             const std::filesystem::path &earlier, Language language);

/// A game's LibCrypt keys as its row shows them, a disc at a time: the
/// key's hex digits, "-" for a disc without one ("A5C3, -"); "-" for a
/// game whose discs are not known.
std::string batchLibCryptCell(const std::vector<std::uint16_t> &keys);

/// A failure of the game whose row lists `input`, as the row shows it, on
/// one line: when the error names `input` itself (which the row shows
/// already) and gives a reason, its headline and the reason without the
/// file; otherwise
/// `words` (errorWords, or a front end's own form of them) with their lines
/// joined, so the file and the reason stay beside the headline.
std::string batchFailureCell(const Error &error, const std::filesystem::path &input, std::string words,
                             Language language);

/// How many games of a batch were built and how many were not.
std::string batchSummaryWords(std::size_t built, std::size_t notBuilt, Language language);

} // namespace ebf
