// Deflates every 37,632-byte block of each image on its own, one thread,
// with zlib at level 9 and libdeflate at levels 9, 7 and 6, and prints the
// time and the sum of the deflated sizes: the table that chose the default
// level, measured again on the same bytes for every encoder.
//   deflate_bench IMAGE...
#include "formats/block_codec.h"
#include "formats/psiso.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    struct Encoder {
        const char *name;
        ebf::DeflateEncoder encoder;
        int level;
    };
    const Encoder encoders[] = {{"zlib 9", ebf::DeflateEncoder::Zlib, 9},
                                {"libdeflate 9", ebf::DeflateEncoder::Libdeflate, 9},
                                {"libdeflate 7", ebf::DeflateEncoder::Libdeflate, 7},
                                {"libdeflate 6", ebf::DeflateEncoder::Libdeflate, 6}};
    std::printf("| image |");
    for (const Encoder &e : encoders)
        std::printf(" %s |", e.name);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < std::size(encoders); ++i)
        std::printf("---|");
    std::printf("\n");
    for (int a = 1; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        std::vector<std::vector<std::uint8_t>> blocks;
        std::vector<std::uint8_t> block(ebf::ISO_BLOCK_SIZE);
        while (in.read(reinterpret_cast<char *>(block.data()), static_cast<std::streamsize>(block.size())) ||
               in.gcount() > 0) {
            std::fill(block.begin() + in.gcount(), block.end(), 0);
            blocks.push_back(block);
        }
        std::printf("| `%s` (%.0f MB) |", argv[a], static_cast<double>(blocks.size()) * ebf::ISO_BLOCK_SIZE / 1e6);
        for (const Encoder &e : encoders) {
            ebf::BlockDeflater deflater;
            std::uint64_t bytes = 0;
            const auto t0 = std::chrono::steady_clock::now();
            for (const auto &b : blocks) {
                auto packed = deflater.compress(b, e.level, e.encoder);
                if (!packed)
                    return 1;
                bytes += packed.value().size();
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::printf(" %.2f s, %s B |", seconds, std::to_string(bytes).c_str());
        }
        std::printf("\n");
    }
    return 0;
}
