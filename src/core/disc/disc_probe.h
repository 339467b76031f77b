#pragma once

#include "disc/disc_image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ebf {

/// What a disc image tells about itself. Either field may be missing; the
/// caller keeps its own value for a field the probe did not find.
struct ProbeResult {
    std::optional<std::string> title;    ///< the volume identifier, trimmed; UTF-8
    std::optional<std::string> gameCode; ///< cut from SYSTEM.CNF's boot line; not validated
    std::optional<std::string> bootFile; ///< the value of SYSTEM.CNF's BOOT line, as the disc gives it
    /// The sectors the ISO 9660 volume says it spans (its volume space size).
    std::optional<std::uint32_t> volumeSectors;
    /// SYSTEM.CNF names a BOOT2 program and no BOOT one: a PS2 disc.
    bool ps2Disc = false;
    /// The image is ISO 9660 with 2,048-byte sectors ("CD001" at 32,769),
    /// which the PSP cannot boot; packages need raw 2,352-byte sectors.
    bool cookedSectors = false;
    /// The root directory lists SYSTEM.CNF, but its bytes lie past the end
    /// of the image (cut short): no code could be read, though there is one.
    bool systemCnfPastEnd = false;

    bool operator==(const ProbeResult &) const = default;
};

/// Reads the volume identifier of the primary volume descriptor and the
/// boot line of SYSTEM.CNF in the root directory of the disc's data track
/// (Mode 2 or Mode 1 raw sectors, or 2,048-byte ones). Never fails: a disc
/// too short or holding no such things gives an empty result. Every read is
/// bounded by the disc; the root directory is walked across all its sectors
/// up to its recorded length; at most 2,048 bytes of SYSTEM.CNF are read.
ProbeResult probeDisc(const DiscImage &disc);

/// probeDisc of the file at `image` opened as it is (any bytes, no control
/// file); an empty result when it cannot be opened.
ProbeResult probeDiscImage(const std::filesystem::path &image);

/// The volume space size recorded in `sector`, a raw 2,352-byte sector 16
/// (Mode 1 or Mode 2), when it is an ISO 9660 primary volume descriptor
/// ("CD001"); nullopt otherwise or when `sector` is shorter.
std::optional<std::uint32_t> volumeSectorsOfRawPvd(std::span<const std::uint8_t> sector);

/// The game code cut out of a SYSTEM.CNF text: the first "." at or after
/// "cdrom:" (anywhere when that is missing), then 4 characters from 8 before
/// it, 3 from 3 before it, 2 after it, in capitals. nullopt without a ".".
std::optional<std::string> gameCodeFromSystemCnf(const std::string &text);

/// The value of the first "BOOT = value" line of a SYSTEM.CNF text (key
/// case-insensitive, blanks around both trimmed); nullopt without one.
std::optional<std::string> bootFileFromSystemCnf(const std::string &text);

/// The value of SYSTEM.CNF's line `key` (compared without case), if any.
std::optional<std::string> systemCnfValue(const std::string &text, std::string_view key);

} // namespace ebf
