#include "cd_reference.h"

#include <array>
#include <cassert>

namespace ebf::test {

namespace {

constexpr std::size_t SECTOR = 2352;

/// Multiplication in GF(2^8) with the CD's field polynomial x^8+x^4+x^3+x^2+1.
std::uint8_t gfMultiply(std::uint8_t a, std::uint8_t b)
{
    unsigned product = 0;
    unsigned x = a;
    for (unsigned bit = 0; bit < 8; ++bit) {
        if (b & (1u << bit))
            product ^= x;
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    return static_cast<std::uint8_t>(product);
}

std::uint8_t gfInverse(std::uint8_t a)
{
    assert(a != 0);
    for (unsigned b = 1; b < 256; ++b)
        if (gfMultiply(a, static_cast<std::uint8_t>(b)) == 1)
            return static_cast<std::uint8_t>(b);
    return 0;
}

/// The two parity bytes closing a Reed-Solomon codeword of `data.size() + 2`
/// symbols whose check matrix is [1 ... 1; a^(n-1) ... a 1]: they make the
/// plain sum and the a-weighted sum of the whole word zero.
std::array<std::uint8_t, 2> closingParity(const std::vector<std::uint8_t> &data)
{
    const std::size_t n = data.size() + 2;
    std::uint8_t plain = 0;
    std::uint8_t weighted = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::uint8_t weight = 1;
        for (std::size_t k = 0; k < n - 1 - i; ++k)
            weight = gfMultiply(weight, 2);
        plain ^= data[i];
        weighted ^= gfMultiply(weight, data[i]);
    }
    // p·a + q = weighted, p + q = plain  =>  p = (plain + weighted) / (a + 1).
    const std::uint8_t p = gfMultiply(static_cast<std::uint8_t>(plain ^ weighted), gfInverse(3));
    return {p, static_cast<std::uint8_t>(plain ^ p)};
}

std::uint8_t bcd(unsigned v)
{
    return static_cast<std::uint8_t>(v / 10 * 16 + v % 10);
}

/// P and Q parity of the 2,064 bytes from the header on, as 43 columns of
/// 24 words and then 26 diagonals of 43 words, each byte plane on its own.
void writeParity(std::vector<std::uint8_t> &sector, bool zeroHeader)
{
    std::vector<std::uint8_t> area(sector.begin() + 12, sector.end()); // 2,340 bytes
    if (zeroHeader)
        std::fill_n(area.begin(), 4, 0);
    for (std::size_t column = 0; column < 86; ++column) {
        std::vector<std::uint8_t> word;
        for (std::size_t row = 0; row < 24; ++row)
            word.push_back(area[column + 86 * row]);
        const auto parity = closingParity(word);
        area[2064 + column] = parity[0];
        area[2064 + 86 + column] = parity[1];
    }
    for (std::size_t diagonal = 0; diagonal < 52; ++diagonal) {
        std::vector<std::uint8_t> word;
        const std::size_t plane = diagonal % 2;
        for (std::size_t k = 0; k < 43; ++k)
            word.push_back(area[((diagonal / 2) * 86 + plane + 88 * k) % 2236]);
        const auto parity = closingParity(word);
        area[2236 + diagonal] = parity[0];
        area[2236 + 52 + diagonal] = parity[1];
    }
    std::copy(area.begin() + 2064, area.end(), sector.begin() + 12 + 2064);
}

void storeEdc(std::vector<std::uint8_t> &sector, std::size_t from, std::size_t to)
{
    const std::uint32_t edc = referenceEdc(sector.data() + from, to - from);
    for (unsigned i = 0; i < 4; ++i)
        sector[to + i] = static_cast<std::uint8_t>(edc >> (8 * i));
}

} // namespace

std::uint32_t referenceEdc(const std::uint8_t *bytes, std::size_t size)
{
    // x^32 + x^31 + x^16 + x^15 + x^4 + x^3 + x + 1, least significant bit first.
    std::uint32_t edc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        edc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            edc = (edc >> 1) ^ ((edc & 1) ? 0xD8018001u : 0u);
    }
    return edc;
}

std::vector<std::uint8_t> referenceSector(SectorKind kind, std::uint32_t lba, std::uint32_t seed)
{
    std::vector<std::uint8_t> s(SECTOR, 0);
    std::fill_n(s.begin() + 1, 10, 0xFF);
    const std::uint32_t frames = lba + 150;
    s[12] = bcd(frames / 75 / 60);
    s[13] = bcd(frames / 75 % 60);
    s[14] = bcd(frames % 75);
    s[15] = kind == SectorKind::Mode1 ? 1 : 2;
    std::uint32_t x = seed * 2654435761u + 1;
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return static_cast<std::uint8_t>(x);
    };
    switch (kind) {
    case SectorKind::Mode1:
        for (std::size_t i = 16; i < 16 + 2048; ++i)
            s[i] = next();
        storeEdc(s, 0, 2064);
        writeParity(s, false);
        break;
    case SectorKind::Form1:
        s[16] = s[20] = 1;    // file
        s[17] = s[21] = 2;    // channel
        s[18] = s[22] = 0x08; // data
        for (std::size_t i = 24; i < 24 + 2048; ++i)
            s[i] = next();
        storeEdc(s, 16, 2072);
        writeParity(s, true);
        break;
    case SectorKind::Form2:
        s[16] = s[20] = 1;
        s[18] = s[22] = 0x20 | 0x04; // Form 2, audio (XA)
        s[19] = s[23] = 0x7F;        // coding information
        for (std::size_t i = 24; i < 24 + 2324; ++i)
            s[i] = next();
        storeEdc(s, 16, 2348);
        break;
    }
    return s;
}

} // namespace ebf::test
