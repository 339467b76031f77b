#include "package_reader.h"

#include "common/digest.h"
#include <zlib.h>

#include <array>

#include <algorithm>
#include <stdexcept>

namespace ebf::test {

namespace {

constexpr std::size_t HEADER = 0x100000;
constexpr std::size_t BLOCK = 37632;
constexpr std::size_t INDEX_AT = 0x4000;
constexpr std::size_t INDEX_ENTRIES = 32256;

void require(bool condition, const std::string &what)
{
    if (!condition)
        throw std::runtime_error("package rule broken: " + what);
}

std::vector<std::uint8_t> slice(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t length)
{
    require(from <= bytes.size() && length <= bytes.size() - from,
            "range " + std::to_string(from) + "+" + std::to_string(length) + " outside the file");
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + length)};
}

std::string cString(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t room)
{
    std::string out;
    for (std::size_t i = 0; i < room && bytes.at(from + i) != 0; ++i)
        out.push_back(static_cast<char>(bytes[from + i]));
    return out;
}

std::vector<std::uint8_t> inflateRaw(const std::vector<std::uint8_t> &stored)
{
    z_stream zs{};
    require(inflateInit2(&zs, -15) == Z_OK, "inflateInit2");
    std::vector<std::uint8_t> out(BLOCK + 1);
    zs.next_in = const_cast<Bytef *>(stored.data());
    zs.avail_in = static_cast<uInt>(stored.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const std::size_t produced = zs.total_out;
    const bool allInput = zs.avail_in == 0;
    inflateEnd(&zs);
    require(rc == Z_STREAM_END, "a block does not inflate (zlib " + std::to_string(rc) + ")");
    require(allInput, "a deflated block has bytes after its stream");
    require(produced == BLOCK, "a block inflates to " + std::to_string(produced) + " bytes");
    out.resize(produced);
    return out;
}

} // namespace

std::uint32_t u32At(const std::vector<std::uint8_t> &b, std::size_t at)
{
    require(at + 4 <= b.size(), "u32 at " + std::to_string(at) + " outside");
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}

ParsedPackage parsePackage(const std::vector<std::uint8_t> &file, std::size_t dataPspSize)
{
    ParsedPackage p;
    require(file.size() >= 984, "file shorter than the package head");
    require(std::equal(file.begin(), file.begin() + 4, "\0PBP"), "PBP signature");
    for (std::size_t i = 0; i < 8; ++i)
        p.offsets[i] = u32At(file, 8 + 4 * i);
    const std::uint32_t psp = p.offsets[6];
    const std::uint32_t psar = p.offsets[7];
    require(psar % 16 == 0, "DATA.PSAR not 16-aligned");

    p.sfoTitleLength = u32At(file, 192);
    p.sfoTitle = cString(file, 856, 127);
    p.sfoDiscId = cString(file, 304, 16);

    for (std::size_t s = 0; s < 5; ++s) {
        const std::uint32_t own = p.offsets[1 + s];
        if (!(own < psp && own < psar))
            continue;
        std::uint32_t next = 0xFFFFFFFF;
        for (std::size_t k = 1; k <= 6; ++k) {
            if (p.offsets[k] > own && p.offsets[k] < next)
                next = p.offsets[k];
        }
        if (next > psar)
            continue;
        p.sections[s] = slice(file, own, next - own);
    }
    require(psp + dataPspSize <= psar, "DATA.PSP ends before DATA.PSAR");
    p.dataPsp = slice(file, psp, dataPspSize);
    p.gapBeforePsar = slice(file, psp + dataPspSize, psar - (psp + dataPspSize));

    p.psisoHeader = slice(file, psar, HEADER);
    require(std::equal(p.psisoHeader.begin(), p.psisoHeader.begin() + 12, "PSISOIMG0000"), "PSISOIMG signature");
    p.startDatRelative = u32At(p.psisoHeader, 0x0C);
    p.pgdRelative = u32At(p.psisoHeader, 0x1220);
    p.discTag = std::string(p.psisoHeader.begin() + 0x400, p.psisoHeader.begin() + 0x40B);
    p.psisoTitle = cString(p.psisoHeader, 0x122C, 127);

    std::size_t count = 0;
    while (count < INDEX_ENTRIES && u32At(p.psisoHeader, INDEX_AT + 32 * count + 4) != 0)
        ++count;
    // The entry that ends the index may carry an offset (a sentinel); every
    // byte after that offset must be zero.
    if (count < INDEX_ENTRIES)
        p.indexEndOffset = u32At(p.psisoHeader, INDEX_AT + 32 * count);
    p.indexTailAllZero = std::all_of(p.psisoHeader.begin() + static_cast<std::ptrdiff_t>(INDEX_AT + 32 * count + 4),
                                     p.psisoHeader.end(), [](std::uint8_t b) { return b == 0; });
    std::uint64_t expectedOffset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t offset = u32At(p.psisoHeader, INDEX_AT + 32 * i);
        const std::uint32_t length = u32At(p.psisoHeader, INDEX_AT + 32 * i + 4);
        require(offset == expectedOffset, "block " + std::to_string(i) + " not right after the one before");
        require(length <= BLOCK, "block longer than 37,632 bytes");
        for (std::size_t z = 24; z < 32; ++z)
            require(p.psisoHeader[INDEX_AT + 32 * i + z] == 0, "index entry padding not zero");
        p.index.emplace_back(offset, length);
        const auto stored = slice(file, psar + HEADER + offset, length);
        const auto block = length == BLOCK ? stored : inflateRaw(stored);
        // Bytes 8-23: the start of the SHA-1 of the inflated block.
        const auto sha1 = ebf::sha1(block);
        require(std::equal(sha1.begin(), sha1.begin() + 16,
                           p.psisoHeader.begin() + static_cast<std::ptrdiff_t>(INDEX_AT + 32 * i + 8)),
                "block " + std::to_string(i) + ": index entry checksum is not the block's SHA-1");
        p.image.insert(p.image.end(), block.begin(), block.end());
        expectedOffset += length;
    }

    require(p.startDatRelative == HEADER + expectedOffset, "STARTDAT not right after the last block");
    p.startDatHead = slice(file, psar + p.startDatRelative, 80);
    require(std::equal(p.startDatHead.begin(), p.startDatHead.begin() + 8, "STARTDAT"), "STARTDAT signature");
    const std::uint32_t w = u32At(p.startDatHead, 20);
    require(u32At(p.startDatHead, 16) == 80, "STARTDAT head size");
    require(p.pgdRelative == p.startDatRelative + 80 + w, "PGD offset does not follow the warning picture");
    p.warning = slice(file, psar + p.startDatRelative + 80, w);
    require(psar + std::size_t{p.pgdRelative} <= file.size(), "PGD outside the file");
    p.pgd = slice(file, psar + p.pgdRelative, file.size() - (psar + p.pgdRelative));
    return p;
}

std::uint32_t u32Be(const std::vector<std::uint8_t> &b, std::size_t at)
{
    require(at + 4 <= b.size(), "u32 at " + std::to_string(at) + " outside");
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
           std::uint32_t{b[at + 3]};
}

std::vector<std::uint8_t> storedBlocks(std::vector<std::uint8_t> image)
{
    // Written out here rather than taken from the builder, so a change of
    // either shows.
    constexpr std::size_t SECTOR = 2352, TAIL = 150;
    static_assert(BLOCK == 16 * SECTOR);
    const std::size_t sectors = (image.size() + SECTOR - 1) / SECTOR + TAIL;
    image.resize((sectors + 15) / 16 * BLOCK, 0);
    return image;
}

std::vector<std::uint8_t> wholeSectors(std::vector<std::uint8_t> image)
{
    constexpr std::size_t SECTOR = 2352;
    image.resize((image.size() + SECTOR - 1) / SECTOR * SECTOR, 0);
    return image;
}

} // namespace ebf::test
