/*
 * Makes repeatable test data: noise, an image of mixed runs, and word-like text. The bytes come
 * from std::mt19937, whose output the C++ standard fixes for a given seed, and plain remainders,
 * not library distributions, whose results may differ between platforms. WordText keeps its
 * generator between calls, so its text depends on the calls before.
 */
#include "disc_images.h"

#include <algorithm>
#include <iterator>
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
        // Runs are 5,000 to 64,999 bytes long, the last cut to fit, and go from text to noise to
        // zeros and round again.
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

WordText::WordText() : m_rng(7)
{
    static const char *const syllables[] = {"ka",  "ri",  "to",  "mu", "sen", "dra", "gon", "el", "va", "nor",
                                            "thi", "les", "qua", "zo", "pi",  "an",  "or",  "ex", "ul", "be"};
    for (int w = 0; w < 400; ++w) {
        std::string word;
        // Two to four syllables a word.
        for (auto n = 2 + m_rng() % 3; n > 0; --n)
            word += syllables[m_rng() % std::size(syllables)];
        m_words.push_back(word + (m_rng() % 8 == 0 ? ".\n" : " "));
    }
}

std::vector<std::uint8_t> WordText::next(std::size_t size)
{
    std::vector<std::uint8_t> out;
    // The last word may overshoot size before resize cuts it; the spare 32 bytes cover the longest
    // word, 14 with its ending.
    out.reserve(size + 32);
    while (out.size() < size) {
        // A few words come up far more often than the rest, as in real text.
        const std::size_t pick = m_rng() % 2 == 0 ? m_rng() % 20 : m_rng() % m_words.size();
        out.insert(out.end(), m_words[pick].begin(), m_words[pick].end());
    }
    out.resize(size);
    return out;
}

} // namespace ebf::test
