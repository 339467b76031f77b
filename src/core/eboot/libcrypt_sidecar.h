#pragma once

#include "common/result.h"
#include "disc/libcrypt.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ebf {

// PC emulators read no key from a package: they look for an .sbi beside it,
// named after it ("EBOOT.sbi"), or after it and the disc's number for a
// package of several discs ("EBOOT_1.sbi", "EBOOT_2.sbi"...). Some copy the
// letter case of the package's extension into the side file's ("EBOOT.SBI"
// beside "EBOOT.PBP"), others do not: on a file system that tells the two
// apart, the file goes under both names.

/// The .sbi that emulators look for beside `package` for disc `disc`
/// (from 0) of a package of `discCount` discs.
std::filesystem::path sbiBesidePackage(const std::filesystem::path &package, std::size_t disc, std::size_t discCount);

/// That file as it lies beside the package, its name compared without case
/// (EBOOT.SBI on a memory stick); nullopt when there is none.
std::optional<std::filesystem::path> findSbiBesidePackage(const std::filesystem::path &package, std::size_t disc,
                                                          std::size_t discCount);

/// A disc's LibCrypt key as its header's word holds it, and the .sbi that
/// emulators find for it beside the package.
struct StoredLibCrypt {
    std::optional<std::uint16_t> key;         ///< none: no key, or a word that holds none
    std::optional<std::uint32_t> damagedWord; ///< the word as stored, when it holds no 16-bit key
    std::optional<std::filesystem::path> sbi; ///< findSbiBesidePackage
    std::filesystem::path sbiExpected;        ///< sbiBesidePackage: where the .sbi belongs
    /// A key without an .sbi: PC emulators would run the disc unprotected.
    bool sbiMissing() const { return key && !sbi; }
};

/// What disc `disc` (from 0) of a package of `discCount` discs at
/// `package` stores in its key word `word`, and the .sbi beside it.
StoredLibCrypt storedLibCrypt(const std::filesystem::path &package, std::uint32_t word, std::size_t disc,
                              std::size_t discCount);

/// The .sbi files a package needs beside it, and those that must go.
struct SidecarPlan {
    struct Write {
        std::filesystem::path path;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Write> writes; ///< every name an emulator looks under, for each disc with a key
    /// The side files of discs without a key: an emulator would apply
    /// them to the new package, which has none.
    std::vector<std::filesystem::path> removals;
};

/// What the side files of `package` become for `discs` (in package order;
/// null or without a key: none). The package's folder must exist: whether
/// it tells letter case apart decides how many names a file gets.
SidecarPlan planSbiSidecars(const std::filesystem::path &package, const std::vector<const LibCrypt *> &discs);

/// What a build did to the .sbi files beside its package.
struct SidecarOutcome {
    std::vector<std::filesystem::path> written; ///< every name written, for every protected disc
    std::vector<std::filesystem::path> removed; ///< side files of discs without a key, removed
};

} // namespace ebf
