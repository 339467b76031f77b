#pragma once

#include "common/result.h"
#include "disc/libcrypt.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace ebf {

// PC emulators read no key from a package: they look for an .sbi beside it,
// named after it ("EBOOT.sbi"), or after it and the disc's number for a
// package of several discs ("EBOOT_1.sbi", "EBOOT_2.sbi"...).

/// The .sbi that emulators look for beside `package` for disc `disc`
/// (from 0) of a package of `discCount` discs.
std::filesystem::path sbiBesidePackage(const std::filesystem::path &package, std::size_t disc, std::size_t discCount);

/// That file as it lies beside the package, its name compared without case
/// (EBOOT.SBI on a memory stick); nullopt when there is none.
std::optional<std::filesystem::path> findSbiBesidePackage(const std::filesystem::path &package, std::size_t disc,
                                                          std::size_t discCount);

/// What writing the .sbi files beside a package did.
struct SidecarOutcome {
    std::vector<std::filesystem::path> written; ///< one per protected disc
    /// Files of those names already there for a disc without a key: left
    /// as they are (the user may have put them there), but emulators will
    /// apply them.
    std::vector<std::filesystem::path> leftAlone;
    std::vector<Error> failures; ///< each names its file; the package itself is whole
};

/// Writes the .sbi of every disc in `discs` (in package order) that has a
/// key beside `package`, each under a temporary name and renamed (one there
/// already is replaced: it belongs to the package replaced). Never fails as
/// a whole: the package plays on the PSP without them.
SidecarOutcome writeSbiSidecars(const std::filesystem::path &package, const std::vector<const LibCrypt *> &discs);

} // namespace ebf
