#pragma once

#include "formats/cd_sector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ebf {

// DATA.PSAR in the PSISOIMG0000 layout: a 1 MiB header (identity, table of
// contents, block index), the stored blocks, then the STARTDAT tail.
// Offsets below are relative to the first byte of DATA.PSAR.

inline constexpr std::uint32_t PSISO_HEADER_SIZE = 0x100000;
inline constexpr std::string_view PSISO_SIGNATURE = "PSISOIMG0000";
inline constexpr std::size_t PSISO_SIGNATURE_FIELD = 0x0000;
inline constexpr std::size_t PSISO_STARTDAT_OFFSET_FIELD = 0x000C;
inline constexpr std::size_t PSISO_DISC_TAG_FIELD = 0x0400;
inline constexpr std::size_t PSISO_DISC_TAG_SIZE = 11;
inline constexpr std::size_t PSISO_TOC_FIELD = 0x0800;
inline constexpr std::size_t PSISO_TOC_MAX_ENTRIES = 102;
inline constexpr std::size_t PSISO_TOC_TEMPLATE_BYTE = 0x0BFE;
inline constexpr std::size_t PSISO_PGD_OFFSET_FIELD = 0x1220;
inline constexpr std::size_t PSISO_TEMPLATE_WORD_FIELD = 0x1228;
inline constexpr std::size_t PSISO_TITLE_FIELD = 0x122C;
inline constexpr std::size_t PSISO_TITLE_ROOM = 128;
inline constexpr std::size_t PSISO_TITLE_TEMPLATE_BYTE = 0x12AC;
/// The LibCrypt key for the PSP's emulator, stored as key XOR
/// LIBCRYPT_WORD_MASK (little-endian); 0, or the mask itself, is no key.
inline constexpr std::size_t PSISO_LIBCRYPT_FIELD = 0x12B0;
inline constexpr std::uint32_t LIBCRYPT_WORD_MASK = 0x72D0EE59;
inline constexpr std::size_t PSISO_INDEX_FIELD = 0x4000;
inline constexpr std::size_t PSISO_INDEX_ENTRIES = 32256;

// One IsoIndexEntry.
inline constexpr std::size_t ISO_INDEX_ENTRY_SIZE = 32;
inline constexpr std::size_t ISO_INDEX_ENTRY_OFFSET = 0;
inline constexpr std::size_t ISO_INDEX_ENTRY_LENGTH = 4;
/// The first 16 bytes of the SHA-1 of the block's inflated 37,632 bytes;
/// all zero when not recorded (older packages, other tools).
inline constexpr std::size_t ISO_INDEX_ENTRY_CHECKSUM = 8;
inline constexpr std::size_t ISO_BLOCK_CHECKSUM_SIZE = 16;

/// The unit in which a disc image is stored: sixteen raw 2,352-byte sectors.
inline constexpr std::uint32_t SECTORS_PER_BLOCK = 16;
inline constexpr std::uint32_t ISO_BLOCK_SIZE = SECTORS_PER_BLOCK * RAW_SECTOR_SIZE;
/// Blocks an image may have so the index still ends with a zero entry.
inline constexpr std::uint32_t MAX_BLOCKS = PSISO_INDEX_ENTRIES - 1;
/// The PSP's emulator reads a header only up to 0xB3C80, so it sees no
/// more index entries than these: 360,000 sectors, 80 minutes.
inline constexpr std::size_t PSISO_PSP_READ_END = 0xB3C80;
inline constexpr std::uint32_t PSP_MAX_BLOCKS =
    static_cast<std::uint32_t>((PSISO_PSP_READ_END - PSISO_INDEX_FIELD) / ISO_INDEX_ENTRY_SIZE);
static_assert(PSP_MAX_BLOCKS == 22500);

/// One table-of-contents record, 10 bytes in this order.
struct TocEntry {
    std::uint8_t adrControl = 0; ///< ADR in the low nibble, Control in the high one
    std::uint8_t trackNo = 0;
    std::uint8_t point = 0;
    std::uint8_t aMin = 0;
    std::uint8_t aSec = 0;
    std::uint8_t aFrame = 0;
    std::uint8_t zero = 0;
    std::uint8_t pMin = 0;
    std::uint8_t pSec = 0;
    std::uint8_t pFrame = 0;

    static constexpr std::size_t SIZE = 10;
    std::array<std::uint8_t, SIZE> toBytes() const;
    bool operator==(const TocEntry &) const = default;
};

/// Where a block lies relative to the BlockArea and how many bytes it takes.
using IsoBlockChecksum = std::array<std::uint8_t, ISO_BLOCK_CHECKSUM_SIZE>;

struct IsoIndexEntry {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    IsoBlockChecksum checksum{}; ///< all zero: not recorded
    bool operator==(const IsoIndexEntry &) const = default;
};

/// The checksum an index entry records for `block` (its inflated bytes).
IsoBlockChecksum blockChecksum(std::span<const std::uint8_t> block);

/// Whether an entry records a checksum at all.
inline bool checksumRecorded(const IsoBlockChecksum &checksum)
{
    return checksum != IsoBlockChecksum{};
}

/// `_` + characters 1-4 + `_` + characters 5-9 of a 9-character game code.
std::string discTag(std::string_view code);

/// Writes `entries` (at most PSISO_TOC_MAX_ENTRIES) from PSISO_TOC_FIELD on.
void storeToc(std::span<std::uint8_t> header, std::span<const TocEntry> entries);

/// Writes index entry `i` (< PSISO_INDEX_ENTRIES) of a 1 MiB header.
void storeIndexEntry(std::span<std::uint8_t> header, std::size_t i, IsoIndexEntry entry);

/// Reads index entry `i` from a 1 MiB header.
IsoIndexEntry loadIndexEntry(std::span<const std::uint8_t> header, std::size_t i);

/// Writes TitleBytes (at most 127) and a NUL into the title room.
void storePsisoTitle(std::span<std::uint8_t> header, std::string_view titleBytes);

/// The word stored at PSISO_LIBCRYPT_FIELD for `key`; 0 for no key.
constexpr std::uint32_t libCryptWord(std::uint16_t key)
{
    return key == 0 ? 0 : key ^ LIBCRYPT_WORD_MASK;
}

/// Whether a stored word is one that no 16-bit key gives (damage, or
/// another tool's): neither no key nor a key.
constexpr bool libCryptWordHoldsNoKey(std::uint32_t word)
{
    return word != 0 && word != LIBCRYPT_WORD_MASK && (word ^ LIBCRYPT_WORD_MASK) > 0xFFFF;
}

/// The key a stored word holds: nullopt for no key, and for a word that
/// holds none (libCryptWordHoldsNoKey).
constexpr std::optional<std::uint16_t> libCryptKeyOfWord(std::uint32_t word)
{
    if (word == 0 || word == LIBCRYPT_WORD_MASK || libCryptWordHoldsNoKey(word))
        return std::nullopt;
    return static_cast<std::uint16_t>(word ^ LIBCRYPT_WORD_MASK);
}

/// Writes the 11-byte DiscTag of `code` (no NUL).
void storeDiscTag(std::span<std::uint8_t> header, std::string_view code);

} // namespace ebf
