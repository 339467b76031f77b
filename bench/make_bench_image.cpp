// Writes a disc image of mixed content for the benchmarks.
//   make_bench_image OUTPUT SIZE_MB
#include "disc_images.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_bench_image OUTPUT SIZE_MB\n");
        return 2;
    }
    const long megabytes = std::strtol(argv[2], nullptr, 10);
    std::FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr || megabytes <= 0)
        return 1;
    // 1 MiB pieces from different seeds keep memory small for large images.
    for (long i = 0; i < megabytes; ++i) {
        const auto piece = ebf::test::mixedImage(1 << 20, static_cast<std::uint32_t>(i + 1));
        if (std::fwrite(piece.data(), 1, piece.size(), out) != piece.size())
            return 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
