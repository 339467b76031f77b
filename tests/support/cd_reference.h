#pragma once

#include <cstdint>
#include <vector>

namespace ebf::test {

/// The kinds of data sector a PS1 disc may hold.
enum class SectorKind { Mode1, Form1, Form2 };

/// A complete 2,352-byte data sector of `kind` at disc sector `lba`, its
/// user data filled from `seed`, with sync, header, sub-header, EDC and ECC
/// worked out here from the parity equations of the CD-ROM standard (bit
/// by bit, without tables), never by the program's own sector code: what
/// that code and the readers built on it are checked against.
std::vector<std::uint8_t> referenceSector(SectorKind kind, std::uint32_t lba, std::uint32_t seed);

/// The CD-ROM EDC of `bytes`, one bit at a time.
std::uint32_t referenceEdc(const std::uint8_t *bytes, std::size_t size);

} // namespace ebf::test
