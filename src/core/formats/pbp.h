#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace ebf {

// EBOOT.PBP container: a 40-byte header of eight section offsets, then the
// sections PARAM.SFO, ICON0, ICON1, PIC0, PIC1, SND0, DATA.PSP, DATA.PSAR.

inline constexpr std::array<std::uint8_t, 4> PBP_SIGNATURE{0x00, 'P', 'B', 'P'};
inline constexpr std::uint32_t PBP_VERSION = 0x00010000;
inline constexpr std::size_t PBP_HEADER_SIZE = 40;

// Byte positions of the header fields.
inline constexpr std::size_t PBP_SIGNATURE_FIELD = 0;
inline constexpr std::size_t PBP_VERSION_FIELD = 4;
inline constexpr std::size_t PBP_PARAM_SFO_FIELD = 8;
inline constexpr std::size_t PBP_ICON0_FIELD = 12;
inline constexpr std::size_t PBP_ICON1_FIELD = 16;
inline constexpr std::size_t PBP_PIC0_FIELD = 20;
inline constexpr std::size_t PBP_PIC1_FIELD = 24;
inline constexpr std::size_t PBP_SND0_FIELD = 28;
inline constexpr std::size_t PBP_DATA_PSP_FIELD = 32;
inline constexpr std::size_t PBP_DATA_PSAR_FIELD = 36;

/// The header plus the PARAM.SFO: what a package holds before its first asset.
inline constexpr std::size_t PBP_HEAD_SIZE = 984;
inline constexpr std::uint32_t PBP_PARAM_SFO_POSITION = 40;
inline constexpr std::uint32_t PBP_ICON0_POSITION = 984;

inline constexpr std::uint32_t DATA_PSP_SIZE = 29248;
inline constexpr std::uint32_t DATA_PSAR_ALIGNMENT = 16;

/// What the ICON0 section holds when a package has no icon.
inline constexpr std::array<std::uint8_t, 8> EMPTY_ICON_MARKER{0x7F, 0x45, 0x4C, 0x46, 0x01, 0x01, 0x01, 0x00};

/// "No further section" answer of nextSectionOffset.
inline constexpr std::uint32_t NO_NEXT_SECTION = 0xFFFFFFFF;

/// The eight section offsets of a PbpHeader, in header order.
struct PbpOffsets {
    std::uint32_t paramSfo = PBP_PARAM_SFO_POSITION;
    std::uint32_t icon0 = 0;
    std::uint32_t icon1 = 0;
    std::uint32_t pic0 = 0;
    std::uint32_t pic1 = 0;
    std::uint32_t snd0 = 0;
    std::uint32_t dataPsp = 0;
    std::uint32_t dataPsar = 0;

    bool operator==(const PbpOffsets &) const = default;
};

/// Lengths of the five asset sections in package order.
struct AssetLengths {
    std::uint32_t icon0 = 0;
    std::uint32_t icon1 = 0;
    std::uint32_t pic0 = 0;
    std::uint32_t pic1 = 0;
    std::uint32_t snd0 = 0;
};

/// The header offsets of a package laid out back to back from 984: present
/// sections in order, DATA.PSP after the last one, DATA.PSAR at the next
/// multiple of 16 after DATA.PSP. Absent ICON1, PIC0, PIC1, SND0 (length 0)
/// get the DATA.PSAR offset; ICON0 is always present. The caller keeps the
/// sum of the lengths small enough for 32-bit offsets.
PbpOffsets computePbpOffsets(const AssetLengths &lengths, std::uint32_t dataPspSize = DATA_PSP_SIZE);

/// True when a section's offset lies below both DATA.PSP and DATA.PSAR.
bool isSectionPresent(std::uint32_t offset, std::uint32_t dataPsp, std::uint32_t dataPsar);

/// The smallest of ICON0..SND0 and DATA.PSP greater than `own`, or
/// NO_NEXT_SECTION when none is.
std::uint32_t nextSectionOffset(const PbpOffsets &offsets, std::uint32_t own);

/// Reads the eight offsets from header bytes 8..39. `header` holds at least
/// PBP_HEADER_SIZE bytes.
PbpOffsets readPbpOffsets(std::span<const std::uint8_t> header);

/// Writes the seven offsets ICON0..DATA.PSAR into header bytes 12..39; the
/// PARAM.SFO offset, signature and version stay as the template has them.
void storePbpOffsets(std::span<std::uint8_t> header, const PbpOffsets &offsets);

} // namespace ebf
