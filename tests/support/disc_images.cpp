#include "disc_images.h"

#include <algorithm>
#include <random>

namespace ebf::test {

std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(size);
    for (auto &b : out)
        b = static_cast<std::uint8_t>(rng());
    return out;
}

std::vector<std::uint8_t> mixedImage(std::size_t size, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(size);
    static const char words[] = "PLAYSTATION DISC DATA level map sprite texture sound ";
    std::size_t at = 0;
    int kind = 0;
    while (at < size) {
        const std::size_t run = std::min<std::size_t>(size - at, 5000 + rng() % 60000);
        for (std::size_t i = 0; i < run; ++i) {
            switch (kind) {
            case 0:
                out[at + i] = static_cast<std::uint8_t>(words[(at + i) % (sizeof words - 1)]);
                break;
            case 1:
                out[at + i] = static_cast<std::uint8_t>(rng());
                break;
            default:
                out[at + i] = 0;
                break;
            }
        }
        at += run;
        kind = (kind + 1) % 3;
    }
    return out;
}

} // namespace ebf::test
