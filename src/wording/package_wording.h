#pragma once

#include "text_language.h"

#include "eboot/extract_eboot.h"
#include "eboot/load_eboot.h"
#include "eboot/verify_eboot.h"
#include "formats/toc.h"
#include "plan/dat_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// What the TOC fault is, as one line.
std::string tocFaultWords(TocFault fault, Language language);

/// What is wrong with a sector ("EDC wrong"); "sound" for none.
std::string sectorFaultWords(SectorFault fault, Language language);

/// How a disc's index and its TOC disagree (`index` lacks blocks or holds
/// some past the TOC's sectors), as what is missing or extra.
std::string indexAgainstTocWords(const IndexAgainstToc &index, Language language);

/// Every problem a verification found, one line each, the disc named when
/// the package holds several; empty when the package is sound.
std::vector<std::string> verificationProblems(const Verification &verification, Language language);

/// How a disc's tracks compare with a DAT's nearest game: one line when it
/// matches or nothing does, else a line per track.
std::vector<std::string> datMatchLines(const std::optional<DatMatch> &match, const std::vector<TrackDigests> &tracks,
                                       Language language);

/// What an extraction wrote otherwise than asked, one line per disc it
/// concerns: a package whose index lost only the silent tail, a key word
/// that holds no key.
std::vector<std::string> extractionNotes(const ExtractOutcome &outcome, std::size_t discCount, Language language);

/// The verdict of a verification that found `problems` problems in
/// `blocks` blocks: sound ("every data sector is whole") or how many.
std::string verificationVerdictWords(std::size_t problems, std::uint64_t blocks, Language language);

/// How a package's TOC is laid out, as words for the user (JSON keeps the
/// format's own names).
std::string tocFormWords(TocForm form, Language language);

/// The verdict that failed when a sound package's tracks match no game of
/// the DAT it was held against.
std::string datDisagreesWords(Language language);

/// That a package records no block checksums, so its blocks were only
/// inflated.
std::string checksumsUnrecordedWords(Language language);

} // namespace ebf
