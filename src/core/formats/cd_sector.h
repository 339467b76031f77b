#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ebf {

// A raw 2,352-byte CD-ROM sector: 12 bytes of sync, a 4-byte header
// (minute, second, frame in BCD, then the mode), then by mode:
//  Mode 1:        2,048 data, EDC at 0x810, 8 zero bytes, ECC P at 0x81C, ECC Q at 0x8C8
//  Mode 2 Form 1: 8-byte sub-header (4 bytes twice), 2,048 data, EDC at 0x818, ECC P and Q
//  Mode 2 Form 2: 8-byte sub-header, 2,324 data, EDC at 0x92C (0: not recorded)
inline constexpr std::array<std::uint8_t, 12> CD_SYNC_PATTERN{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
/// The one size of a raw sector, for every format that stores them.
inline constexpr std::uint32_t RAW_SECTOR_SIZE = 2352;
inline constexpr std::size_t CD_HEADER_FIELD = 12;
inline constexpr std::size_t CD_MODE_FIELD = 15;
inline constexpr std::size_t CD_SUBHEADER_FIELD = 16;
/// Bit of the sub-header's submode byte (its third) that marks Form 2.
inline constexpr std::uint8_t CD_SUBMODE_FORM2 = 0x20;
inline constexpr std::size_t CD_MODE1_EDC_FIELD = 0x810;
inline constexpr std::size_t CD_FORM1_EDC_FIELD = 0x818;
inline constexpr std::size_t CD_FORM2_EDC_FIELD = 0x92C;
inline constexpr std::size_t CD_ECC_P_FIELD = 0x81C;
inline constexpr std::size_t CD_ECC_P_SIZE = 172;
inline constexpr std::size_t CD_ECC_Q_FIELD = 0x8C8;
inline constexpr std::size_t CD_ECC_Q_SIZE = 104;

/// The CD-ROM error detection code (a 32-bit CRC) of `bytes`; with `edc`
/// the code so far, it continues it over `bytes` (pieces in order give the
/// code of the whole).
std::uint32_t cdEdc(std::span<const std::uint8_t> bytes, std::uint32_t edc = 0);

/// Writes ECC P and Q of `sector` (2,352 bytes) from its header and data.
/// For Mode 2 the header counts as zero, as the standard says.
void writeCdEcc(std::span<std::uint8_t> sector);

/// Whether ECC P and Q of `sector` are what its header and data give.
bool cdEccMatches(std::span<const std::uint8_t> sector);

/// Fills in the sync, the EDC, the 8 zero bytes and the ECC of a Mode 1
/// sector whose header and data are in place.
void completeMode1Sector(std::span<std::uint8_t> sector);
/// Fills in the EDC and ECC of a Mode 2 Form 1 sector whose sub-header and
/// data are in place; its header counts as zero for the ECC.
void completeForm1Sector(std::span<std::uint8_t> sector);
/// Fills in the EDC of a Mode 2 Form 2 sector.
void completeForm2Sector(std::span<std::uint8_t> sector);

/// Fills in what a writer may leave out of a Mode 1 or Mode 2 Form 1 or
/// Form 2 sector whose header (and, for Mode 2, sub-header) and data are in
/// place: the sync, the EDC, the Mode 1 zero bytes and the ECC (Form 2 has
/// none). Other modes are left alone.
void completeCdSector(std::span<std::uint8_t> sector);

/// What checkCdSector finds wrong with a sector.
enum class SectorFault {
    None,
    Sync,    ///< the 12 sync bytes are not the pattern
    Address, ///< the header's minute, second and frame are not `lba` + 2 s in BCD
    Mode,    ///< the mode byte is neither 1 nor 2
    Edc,
    Ecc,
};

/// Checks a data sector that should lie at disc sector `lba` (0 = the first
/// sector after the 2-second lead-in): sync, address, mode, EDC and ECC as
/// its mode and form have them. A Form 2 sector with a zero EDC passes.
SectorFault checkCdSector(std::span<const std::uint8_t> sector, std::uint32_t lba);

} // namespace ebf
