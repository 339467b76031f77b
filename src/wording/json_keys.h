#pragma once

#include "common/result.h"
#include "disc/libcrypt.h"
#include "eboot/verify_eboot.h"
#include "formats/toc.h"
#include "plan/batch.h"

#include <string_view>

namespace ebf {

// The names `--json` gives the core's typed outcomes: stable across
// versions and the same in every language, for programs. The reasons'
// names are their rows' (reasonKey).

/// "badCueSheet" for ErrorCode::BadCueSheet.
std::string_view errorKey(ErrorCode code);

/// "firstTrack", "trackOrder"...
std::string_view tocFaultKey(TocFault fault);

/// "sync", "edc"...; "none" for a sound sector.
std::string_view sectorFaultKey(SectorFault fault);

/// "sbi", "option"...
std::string_view libCryptSourceKey(LibCryptSource source);

/// "oneSectorOfPair", "notEightBits"...
std::string_view libCryptWarningKey(LibCryptWarning::Kind kind);

/// "built", "failed", "skipped", "not built".
std::string_view batchResultKey(BatchGameOutcome::Kind kind);

} // namespace ebf
