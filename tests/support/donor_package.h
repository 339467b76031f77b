#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ebf::test {

/// What a made-up official package looks like: our own bytes, with the
/// header fields of a PS1 loader where a reader checks them.
struct DonorLayout {
    std::uint32_t dataPspSize = 40000; ///< not the built-in 29,248
    std::uint16_t attributes = 0x0200; ///< at 0x04 of DATA.PSP
    std::uint8_t decryptMode = 0x14;   ///< at 0x7C
    std::uint32_t tag = 0x0DAA06F0;    ///< at 0xD0
    std::string contentId = "UP9000-SCUS94900_00-0000000000000001";
    std::string title = "Donor Game";
    std::string discId = "SCUS94900";
    bool pbpSignature = true;
};

/// DATA.PSP bytes of `layout`: pseudo-random, with its header fields set.
std::vector<std::uint8_t> donorDataPsp(const DonorLayout &layout);

/// An official-looking EBOOT.PBP: header, a PARAM.SFO with TITLE and
/// DISC_ID, DATA.PSP, and a DATA.PSAR that begins PSISOIMG0000.
std::vector<std::uint8_t> donorPackage(const DonorLayout &layout);

/// 16 bytes of made-up keys.
std::vector<std::uint8_t> donorKeys();

} // namespace ebf::test
