#pragma once

#include "common/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ebf {

/// The parts of a package this program cannot make itself: the DATA.PSP
/// loader, the key that belongs to it (keys.bin), and the opaque block of
/// the STARTDAT tail. A value: each build and repack carries its own copy.
struct PackageBlobs {
    std::vector<std::uint8_t> dataPsp;                ///< the DATA.PSP section, any length
    std::optional<std::array<std::uint8_t, 16>> keys; ///< keys.bin; none: the source had none
    std::vector<std::uint8_t> pgd;                    ///< the block after the warning picture
    bool placeholders = false;                        ///< the embedded stand-ins, which no PSP boots

    /// The stand-ins compiled into the program, checked: DATA.PSP begins
    /// "~PSP", the PGD block has its size and begins 00 "PGD", the keys are
    /// 16 bytes. Fails with BadBase naming the part that is wrong (a broken
    /// build of the program).
    static Result<PackageBlobs> embedded();

    bool operator==(const PackageBlobs &) const = default;
};

/// Most bytes a DATA.PSP may have: official loaders are tens of kilobytes.
inline constexpr std::size_t MAX_DATA_PSP_SIZE = 16u << 20;

/// What the header of an official DATA.PSP says.
struct DataPspInfo {
    std::uint32_t tag = 0; ///< the word at 0xD0
    bool knownTag = false; ///< 0x0DAA06F0 or 0x0DAA10F0, the tags of PS1 loaders
    std::string contentId; ///< the donor's content ID at 0x560, printable ASCII only
};

/// Checks that `dataPsp` is the signed loader of an official PS1 package:
/// begins "~PSP", the attribute word at 0x04 has the 0x0200 bit (a module
/// the PS1 boot path accepts), the byte at 0x7C is 0x14 (decrypt mode of
/// PS1 loaders). Fails with BadBase naming the check that failed. A tag at
/// 0xD0 other than the two known ones is not an error (knownTag false).
Result<DataPspInfo> checkDataPsp(std::span<const std::uint8_t> dataPsp);

} // namespace ebf
