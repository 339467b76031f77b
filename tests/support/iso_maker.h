#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ebf::test {

/// What a generated disc image holds.
struct DiscLayout {
    std::string volumeId = "MY GAME"; ///< blank-padded to 32 bytes
    std::optional<std::string> systemCnf = "BOOT = cdrom:\\SLES_123.45;1\r\nTCB = 4\r\nEVENT = 10\r\n";
    std::string cnfName = "SYSTEM.CNF;1";
    bool cnfInSecondDirectorySector = false; ///< fill the first directory sector with other records
    bool cookedSectors = false;              ///< 2,048-byte sectors instead of raw 2,352-byte ones
    std::uint32_t sectors = 32;
};

/// A small ISO 9660 disc image: a primary volume descriptor at sector 16, a
/// root directory at sector 20 ("." and ".." and the files) and SYSTEM.CNF
/// at sector 24. Raw sectors carry sync, header, subheader and filled
/// error-correction bytes as on a real Mode 2 disc.
std::vector<std::uint8_t> makeDiscImage(const DiscLayout &layout);

/// makeDiscImage of a disc named `title` whose SYSTEM.CNF boots the game
/// code `code` ("SLUS00001" boots "SLUS_000.01").
std::vector<std::uint8_t> makeGameDisc(const std::string &code, const std::string &title);

} // namespace ebf::test

namespace ebf::test {

/// mixedImage(size, seed) that opens as a disc: its first 32 sectors are a
/// small ISO 9660 volume with no volume name and no SYSTEM.CNF, so the
/// probe finds nothing and the defaults or the options count. `size` must
/// hold those 32 sectors.
std::vector<std::uint8_t> mixedDiscImage(std::size_t size, std::uint32_t seed = 1);

/// `bytes` with the same 32 sectors laid over its start.
std::vector<std::uint8_t> asDiscImage(std::vector<std::uint8_t> bytes);

} // namespace ebf::test
