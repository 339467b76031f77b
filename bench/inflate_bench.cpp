// Compares zlib's inflate with libdeflate's on the blocks of a package
// built from a realistic disc image, each alone and each followed by the
// SHA-1 check extraction makes of a block whose checksum is recorded.
//   inflate_bench IMAGE
#include "formats/block_codec.h"
#include "formats/psiso.h"

#include <libdeflate.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> block(ebf::ISO_BLOCK_SIZE);
    std::vector<std::vector<std::uint8_t>> packed;
    while (in.read(reinterpret_cast<char *>(block.data()), block.size()) || in.gcount() > 0) {
        std::fill(block.begin() + in.gcount(), block.end(), 0);
        auto p = ebf::compressBlock(block, 9);
        if (p && p.value().size() < ebf::ISO_BLOCK_SIZE)
            packed.push_back(std::move(p).value());
    }
    std::size_t bytes = packed.size() * ebf::ISO_BLOCK_SIZE;
    using clock = std::chrono::steady_clock;
    for (int round = 0; round < 3; ++round) {
        ebf::BlockInflater inflater;
        auto t0 = clock::now();
        for (const auto &p : packed)
            if (!inflater.inflate(p, ebf::ISO_BLOCK_SIZE))
                return 1;
        auto t1 = clock::now();
        libdeflate_decompressor *d = libdeflate_alloc_decompressor();
        std::vector<std::uint8_t> out(ebf::ISO_BLOCK_SIZE);
        for (const auto &p : packed) {
            size_t got = 0;
            if (libdeflate_deflate_decompress(d, p.data(), p.size(), out.data(), out.size(), &got) !=
                LIBDEFLATE_SUCCESS)
                return 1;
        }
        auto t2 = clock::now();
        libdeflate_free_decompressor(d);
        std::uint8_t sink = 0;
        for (const auto &p : packed) {
            auto inflated = inflater.inflate(p, ebf::ISO_BLOCK_SIZE);
            sink ^= ebf::blockChecksum(inflated.value())[0];
        }
        auto t3 = clock::now();
        for (const auto &p : packed) {
            auto inflated = inflater.inflateExact(p, ebf::ISO_BLOCK_SIZE);
            sink ^= ebf::blockChecksum(inflated.value())[0];
        }
        auto t4 = clock::now();
        const auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
        const double zs = seconds(t0, t1);
        const double ls = seconds(t1, t2);
        const double zc = seconds(t2, t3);
        const double lc = seconds(t3, t4);
        std::printf("%zu deflated blocks: zlib %.0f MB/s, libdeflate %.0f MB/s (%.2fx); with the SHA-1 check: zlib "
                    "%.0f MB/s, libdeflate %.0f MB/s (%.2fx)\n",
                    packed.size(), bytes / zs / 1e6, bytes / ls / 1e6, zs / ls, bytes / zc / 1e6, bytes / lc / 1e6,
                    zc / lc);
        // Keeps the checksums from being optimised away.
        volatile std::uint8_t keep = sink;
        (void)keep;
    }
    return 0;
}
