#pragma once

#include "text_language.h"

#include "assets/asset_slots.h"
#include "eboot/package_writer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ebf {

/// A build in the PSP's layout: where EBOOT.PBP went, and keys.bin when
/// `keys` says it was written; on a memory stick, that it is ready.
std::string buildSuccessWords(const std::filesystem::path &folder, KeysFile keys, Language language);

/// A repack: buildSuccessWords when keys.bin was written beside the
/// package, else the package and, when written, keys.bin's folder.
std::string repackSuccessWords(const std::filesystem::path &package, const std::filesystem::path &keysFolder,
                               KeysFile keys, Language language);

/// A build in the emulators' layout: the package made.
std::string flatBuildSuccessWords(const std::filesystem::path &package, Language language);

/// A build that replaced a package and kept the keys.bin beside it.
std::string keysKeptWords(const std::filesystem::path &keys, Language language);

/// Why a build or repack left no keys.bin (NoKeys, WriteFailed at `path`);
/// empty for the other outcomes.
std::string keysMissingWords(KeysFile keys, const std::filesystem::path &path, Language language);

/// Why an update must rewrite the package: the sections in `grown` do not
/// fit their room, or (none grown) its layout is not this program's.
std::string repackReasonWords(const std::filesystem::path &package, const std::vector<AssetSlot> &grown,
                              Language language);

} // namespace ebf
