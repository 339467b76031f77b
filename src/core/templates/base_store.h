#pragma once

#include "common/result.h"
#include "templates/package_blobs.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ebf {

/// Where the official parts came from.
struct DonorRecord {
    std::string title;     ///< the donor's TITLE
    std::string discId;    ///< the donor's DISC_ID
    std::string contentId; ///< at 0x560 of its DATA.PSP
    std::uint32_t tag = 0; ///< at 0xD0 of its DATA.PSP
    bool knownTag = false;
    std::string imported; ///< when, as YYYY-MM-DD
};

/// The parts of an official package and where they came from.
struct Base {
    PackageBlobs blobs; ///< the donor's DATA.PSP and keys, the built-in PGD block
    DonorRecord record;
};

/// Reads the DATA.PSP section of the official package at `eboot` (the bytes
/// from its DATA.PSP offset to its DATA.PSAR offset) and checks it
/// (checkDataPsp), with title and DISC_ID from its PARAM.SFO; the keys from
/// `keys`, else from KEYS.BIN beside the package in any case of the name,
/// else none. Fails with SourceNotFound or CannotOpen (a file that cannot be read), BadBase
/// (no PBP signature, offsets outside the file or out of order, a DATA.PSP
/// that fails the checks, a keys file that is not 16 bytes).
Result<Base> readDonorPackage(const std::filesystem::path &eboot, const std::optional<std::filesystem::path> &keys);

/// The folder a base is kept in: $XDG_DATA_HOME/ebootforge/base, else
/// $HOME/.local/share/ebootforge/base.
std::filesystem::path defaultBaseFolder();

/// Stores `base` into `folder` (made when missing): DATA.PSP, KEYS.BIN when
/// there are keys, and base.json with the record and the files' sizes and
/// checksums, each written under a temporary name and renamed. Replaces a
/// base stored there. Fails with WriteFailed naming the folder.
Status storeBase(const std::filesystem::path &folder, const Base &base);

/// The base stored in `folder`; nullopt when there is none (no base.json).
/// A base whose files are missing, of another size or checksum than
/// recorded, or whose DATA.PSP fails the checks fails with BadBase: a build
/// must stop then, not fall back to the built-in parts.
Result<std::optional<Base>> loadStoredBase(const std::filesystem::path &folder);

/// Removes the files of a base from `folder`; none there is no error.
Status clearBase(const std::filesystem::path &folder);

} // namespace ebf
