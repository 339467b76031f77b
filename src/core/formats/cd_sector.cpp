/*
 * Computes the error codes of raw CD sectors, both to finish a sector being written and to check
 * one that was read. Both directions go through cdEdc and computeEcc, so they agree on which bytes
 * are covered; the lookup tables are built once and then only read. The steps build on one
 * another: the EDC comes before ECC P, which covers it, and P before Q, which covers P.
 */
#include "formats/cd_sector.h"

#include <algorithm>
#include <cassert>

namespace ebf {

namespace {

struct Tables {
    std::array<std::uint32_t, 256> edc{};
    std::array<std::uint8_t, 256> eccF{}; ///< multiplication by x in GF(2^8), x^8 = x^4 + x^3 + x^2 + 1
    std::array<std::uint8_t, 256> eccB{}; ///< division by x + 1
    Tables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t edcValue = i;
            for (int k = 0; k < 8; ++k)
                edcValue = (edcValue >> 1) ^ ((edcValue & 1) != 0 ? 0xD8018001u : 0u);
            edc[i] = edcValue;
            const auto f = static_cast<std::uint8_t>((i << 1) ^ ((i & 0x80) != 0 ? 0x11D : 0));
            eccF[i] = f;
            // i ^ f is i times x + 1, a different product for each i, so the 256 passes fill every
            // slot of eccB. For i = 0x80, f is 0x1D and slot 0x9D receives 0x80.
            eccB[i ^ f] = static_cast<std::uint8_t>(i);
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

/// One parity set (P or Q) over the 2,340 bytes from the header on, as
/// `majors` code words of `minors` bytes each.
void eccBlock(std::span<const std::uint8_t, 2340> source, std::size_t majors, std::size_t minors, std::size_t majorStep,
              std::size_t minorStep, std::span<std::uint8_t> out)
{
    const Tables &t = tables();
    const std::size_t size = majors * minors;
    for (std::size_t major = 0; major < majors; ++major) {
        // P has a majorStep of 2, so word n starts at byte n. Q has 86, so its words start in
        // pairs: word 51 at 25 * 86 + 1 = 2151.
        std::size_t index = (major >> 1) * majorStep + (major & 1);
        std::uint8_t a = 0;
        std::uint8_t b = 0;
        for (std::size_t minor = 0; minor < minors; ++minor) {
            const std::uint8_t value = source[index];
            // Q's diagonals wrap round the covered area: 2151 + 88 = 2239, less the size of 2236,
            // is 3. One subtraction is enough because the step is smaller than the size.
            index += minorStep;
            if (index >= size)
                index -= size;
            a ^= value;
            b ^= value;
            a = t.eccF[a];
        }
        // b is the plain xor of the word, a its sum weighted by powers of x. Dividing by x + 1
        // gives the first parity byte; the second follows because the two must xor to b.
        a = t.eccB[t.eccF[a] ^ b];
        out[major] = a;
        out[major + majors] = a ^ b;
    }
}

/// ECC P then Q of `sector` into `p` (172 bytes) and `q` (104 bytes).
void computeEcc(std::span<const std::uint8_t> sector, std::span<std::uint8_t> p, std::span<std::uint8_t> q)
{
    // Working on a copy lets p and q point into the sector itself, as in writeCdEcc, and keeps the
    // zeroed Mode 2 header out of the caller's bytes.
    std::array<std::uint8_t, 2340> source{};
    std::copy_n(sector.begin() + CD_HEADER_FIELD, source.size(), source.begin());
    if (sector[CD_MODE_FIELD] == 2)
        std::fill_n(source.begin(), 4, 0);
    eccBlock(source, 86, 24, 2, 86, p);
    // Q covers P too.
    std::copy(p.begin(), p.end(), source.begin() + (CD_ECC_P_FIELD - CD_HEADER_FIELD));
    eccBlock(source, 52, 43, 86, 88, q);
}

void storeLe32(std::span<std::uint8_t> at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t loadLe32(std::span<const std::uint8_t> at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
}

// Holds for 0 to 99: 16 gives 0x16.
std::uint8_t bcd(unsigned v)
{
    return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10));
}

} // namespace

std::uint32_t cdEdc(std::span<const std::uint8_t> bytes, std::uint32_t edc)
{
    const Tables &t = tables();
    // Nothing is inverted at either end, so the result can be passed straight back in as `edc` for
    // the next piece.
    for (std::uint8_t b : bytes)
        edc = (edc >> 8) ^ t.edc[(edc ^ b) & 0xFF];
    return edc;
}

void writeCdEcc(std::span<std::uint8_t> sector)
{
    assert(sector.size() >= RAW_SECTOR_SIZE);
    computeEcc(sector, sector.subspan(CD_ECC_P_FIELD, CD_ECC_P_SIZE), sector.subspan(CD_ECC_Q_FIELD, CD_ECC_Q_SIZE));
}

bool cdEccMatches(std::span<const std::uint8_t> sector)
{
    std::array<std::uint8_t, CD_ECC_P_SIZE> p{};
    std::array<std::uint8_t, CD_ECC_Q_SIZE> q{};
    computeEcc(sector, p, q);
    return std::equal(p.begin(), p.end(), sector.begin() + CD_ECC_P_FIELD) &&
           std::equal(q.begin(), q.end(), sector.begin() + CD_ECC_Q_FIELD);
}

void completeMode1Sector(std::span<std::uint8_t> sector)
{
    assert(sector.size() >= RAW_SECTOR_SIZE);
    // The sync goes in first because the Mode 1 EDC covers the sector from byte 0. The zero bytes
    // at 0x814 to 0x81B must be set before the ECC, which covers them.
    std::copy(CD_SYNC_PATTERN.begin(), CD_SYNC_PATTERN.end(), sector.begin());
    storeLe32(sector.subspan(CD_MODE1_EDC_FIELD), cdEdc(sector.first(CD_MODE1_EDC_FIELD)));
    std::fill_n(sector.begin() + CD_MODE1_EDC_FIELD + 4, 8, 0);
    writeCdEcc(sector);
}

void completeForm1Sector(std::span<std::uint8_t> sector)
{
    assert(sector.size() >= RAW_SECTOR_SIZE);
    storeLe32(sector.subspan(CD_FORM1_EDC_FIELD),
              cdEdc(sector.subspan(CD_SUBHEADER_FIELD, CD_FORM1_EDC_FIELD - CD_SUBHEADER_FIELD)));
    // Zeroing the header in the sector itself gives the right ECC whatever the mode byte holds. It
    // has to be put back afterwards.
    std::array<std::uint8_t, 4> header{};
    std::copy_n(sector.begin() + CD_HEADER_FIELD, 4, header.begin());
    std::fill_n(sector.begin() + CD_HEADER_FIELD, 4, 0);
    writeCdEcc(sector);
    std::copy(header.begin(), header.end(), sector.begin() + CD_HEADER_FIELD);
}

void completeForm2Sector(std::span<std::uint8_t> sector)
{
    assert(sector.size() >= RAW_SECTOR_SIZE);
    storeLe32(sector.subspan(CD_FORM2_EDC_FIELD),
              cdEdc(sector.subspan(CD_SUBHEADER_FIELD, CD_FORM2_EDC_FIELD - CD_SUBHEADER_FIELD)));
}

void completeCdSector(std::span<std::uint8_t> sector)
{
    assert(sector.size() >= RAW_SECTOR_SIZE);
    const std::uint8_t mode = sector[CD_MODE_FIELD];
    if (mode == 1) {
        completeMode1Sector(sector);
    } else if (mode == 2) {
        std::copy(CD_SYNC_PATTERN.begin(), CD_SYNC_PATTERN.end(), sector.begin());
        if ((sector[CD_SUBHEADER_FIELD + 2] & CD_SUBMODE_FORM2) == 0)
            completeForm1Sector(sector);
        else
            completeForm2Sector(sector);
    }
}

SectorFault checkCdSector(std::span<const std::uint8_t> sector, std::uint32_t lba)
{
    assert(sector.size() >= RAW_SECTOR_SIZE);
    if (!std::equal(CD_SYNC_PATTERN.begin(), CD_SYNC_PATTERN.end(), sector.begin()))
        return SectorFault::Sync;
    // At 75 frames a second the 2 seconds are 150 frames: lba 16 is absolute frame 166, or
    // 00:02:16, stored as 0x00 0x02 0x16.
    const std::uint32_t absolute = lba + 150;
    if (sector[12] != bcd(absolute / 75 / 60) || sector[13] != bcd(absolute / 75 % 60) ||
        sector[14] != bcd(absolute % 75))
        return SectorFault::Address;
    const std::uint8_t mode = sector[CD_MODE_FIELD];
    if (mode == 1) {
        // The eight zero bytes have no test of their own; the ECC covers whatever they hold.
        if (loadLe32(sector.subspan(CD_MODE1_EDC_FIELD)) != cdEdc(sector.first(CD_MODE1_EDC_FIELD)))
            return SectorFault::Edc;
        return cdEccMatches(sector) ? SectorFault::None : SectorFault::Ecc;
    }
    if (mode != 2)
        return SectorFault::Mode;
    if ((sector[CD_SUBHEADER_FIELD + 2] & CD_SUBMODE_FORM2) == 0) {
        if (loadLe32(sector.subspan(CD_FORM1_EDC_FIELD)) !=
            cdEdc(sector.subspan(CD_SUBHEADER_FIELD, CD_FORM1_EDC_FIELD - CD_SUBHEADER_FIELD)))
            return SectorFault::Edc;
        return cdEccMatches(sector) ? SectorFault::None : SectorFault::Ecc;
    }
    const std::uint32_t stored = loadLe32(sector.subspan(CD_FORM2_EDC_FIELD));
    if (stored != 0 && stored != cdEdc(sector.subspan(CD_SUBHEADER_FIELD, CD_FORM2_EDC_FIELD - CD_SUBHEADER_FIELD)))
        return SectorFault::Edc;
    return SectorFault::None;
}

} // namespace ebf
