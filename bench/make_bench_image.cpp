// Writes a disc image that looks like a real PS1 disc for benchmarks and
// screenshots: raw 2,352-byte Mode 2 sectors with sync, header, subheader
// and error-correction bytes, an ISO 9660 volume with SYSTEM.CNF, then
// stretches of compressible data, pseudo-random data and zero padding.
// With "words" the user data is text of made-up words instead: repeats
// everywhere but no long obvious matches, where stronger compressors show.
//   make_bench_image OUTPUT SIZE_MB [words]
#include "disc_images.h"
#include "iso_maker.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr std::size_t SECTOR = 2352;
constexpr std::size_t USER = 2048;

std::uint8_t bcd(unsigned v)
{
    return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "words")) {
        std::fprintf(stderr, "usage: make_bench_image OUTPUT SIZE_MB [words]\n");
        return 2;
    }
    const bool words = argc == 4;
    ebf::test::WordText text;
    const long megabytes = std::strtol(argv[2], nullptr, 10);
    std::FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr || megabytes <= 0)
        return 1;
    const std::size_t sectors = static_cast<std::size_t>(megabytes) * 1024 * 1024 / SECTOR;

    ebf::test::DiscLayout layout;
    layout.volumeId = "EBOOTFORGE DEMO";
    layout.systemCnf = "BOOT = cdrom:\\SCES_012.34;1\r\nTCB = 4\r\nEVENT = 16\r\nSTACK = 801FFFF0\r\n";
    const auto head = ebf::test::makeDiscImage(layout);
    if (std::fwrite(head.data(), 1, head.size(), out) != head.size())
        return 1;

    // The rest in pieces of 256 sectors, each piece's user data from the
    // mixed generator, so memory stays small for any size.
    std::mt19937 parity(99);
    std::vector<std::uint8_t> raw(SECTOR);
    for (std::size_t first = layout.sectors; first < sectors; first += 256) {
        const std::size_t count = std::min<std::size_t>(256, sectors - first);
        const auto user =
            words ? text.next(count * USER) : ebf::test::mixedImage(count * USER, static_cast<std::uint32_t>(first));
        for (std::size_t s = 0; s < count; ++s) {
            std::fill(raw.begin(), raw.end(), 0);
            std::fill(raw.begin() + 1, raw.begin() + 11, 0xFF);
            const std::size_t lba = first + s + 150;
            raw[12] = bcd(static_cast<unsigned>(lba / 4500));
            raw[13] = bcd(static_cast<unsigned>(lba / 75 % 60));
            raw[14] = bcd(static_cast<unsigned>(lba % 75));
            raw[15] = 2;
            raw[18] = raw[22] = 0x08;
            std::copy_n(user.begin() + static_cast<std::ptrdiff_t>(s * USER), USER, raw.begin() + 24);
            // Error-detection and -correction bytes look random to a compressor.
            for (std::size_t i = 24 + USER; i < SECTOR; ++i)
                raw[i] = static_cast<std::uint8_t>(parity());
            if (std::fwrite(raw.data(), 1, SECTOR, out) != SECTOR)
                return 1;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
