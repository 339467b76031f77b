#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ebf::test {

/// A package taken apart by the layout rules alone, written independently of
/// the program's own readers so the two check each other. Blocks are inflated
/// with zlib directly.
struct ParsedPackage {
    std::array<std::uint32_t, 8> offsets{}; ///< PARAM.SFO, ICON0..SND0, DATA.PSP, DATA.PSAR
    std::uint32_t sfoTitleLength = 0;
    std::string sfoTitle;  ///< bytes before the NUL in the TITLE room
    std::string sfoDiscId; ///< bytes before the NUL in the DISC_ID room
    /// ICON0, ICON1, PIC0, PIC1, SND0 as a reader finds them; nullopt = absent.
    std::array<std::optional<std::vector<std::uint8_t>>, 5> sections;
    std::vector<std::uint8_t> dataPsp;
    std::vector<std::uint8_t> gapBeforePsar; ///< bytes between DATA.PSP's end and DATA.PSAR

    std::vector<std::uint8_t> psisoHeader; ///< 1 MiB
    std::uint32_t startDatRelative = 0;
    std::uint32_t pgdRelative = 0;
    std::string discTag;
    std::string psisoTitle;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index; ///< offset, length up to the zero entry
    /// Offset field of the entry that ends the index (the first of length
    /// 0): the end of the last block in a sentinel, 0 in an all-zero entry.
    std::uint32_t indexEndOffset = 0;
    bool indexTailAllZero = false;   ///< every index byte after indexEndOffset is zero
    std::vector<std::uint8_t> image; ///< the blocks inflated (or raw) back to back

    std::vector<std::uint8_t> startDatHead; ///< 80 bytes
    std::vector<std::uint8_t> warning;
    std::vector<std::uint8_t> pgd; ///< everything after the warning picture
};

/// Parses `file`; throws std::runtime_error naming the rule a package breaks
/// (a section outside the file, a block that does not inflate to 37,632
/// bytes, blocks not back to back, STARTDAT not after the last block).
ParsedPackage parsePackage(const std::vector<std::uint8_t> &file, std::size_t dataPspSize = 29248);

std::uint32_t u32At(const std::vector<std::uint8_t> &bytes, std::size_t at);

/// The big-endian 32-bit value at `at` (a PNG's width at 16, height at 20).
std::uint32_t u32Be(const std::vector<std::uint8_t> &bytes, std::size_t at);

/// The blocks a package stores for a disc of `image`: its sectors, then
/// 150 zero sectors (the silent tail), then zeros up to a whole block.
std::vector<std::uint8_t> storedBlocks(std::vector<std::uint8_t> image);

/// What extracting a disc of `image` gives back: its sectors, a partial
/// last one filled with zeros.
std::vector<std::uint8_t> wholeSectors(std::vector<std::uint8_t> image);

} // namespace ebf::test
