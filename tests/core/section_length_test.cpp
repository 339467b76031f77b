/*
 * Checks how two functions find the true end of a file that sits at the front of a longer run of
 * bytes, one for PNG and one for RIFF. Each table row builds its bytes, hands them to the
 * measuring function it names and compares the answer. No value is expected where the bytes are
 * cut short, claim more than is there or belong to another format.
 */
#include "assets/section_length.h"

#include "png_maker.h"

#include <gtest/gtest.h>

#include <functional>

namespace ebf {
namespace {

// The size field is little-endian and does not count the 8 bytes of the head, so riff(100, 108) is
// exactly complete. With actual = 7 the resize shrinks the head and cuts off the last size byte.
std::vector<std::uint8_t> riff(std::uint32_t declared, std::size_t actual)
{
    std::vector<std::uint8_t> b{'R', 'I', 'F', 'F'};
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(declared >> (8 * i)));
    b.resize(actual, 0x5A);
    return b;
}

struct LengthCase {
    const char *name;
    std::function<std::vector<std::uint8_t>()> bytes;
    std::function<std::optional<std::size_t>(std::span<const std::uint8_t>)> measure;
    std::optional<std::size_t> expected;
};

class SectionLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SectionLength, EndsWhereTheFileSaysItEnds)
{
    const auto bytes = GetParam().bytes();
    EXPECT_EQ(GetParam().measure(bytes), GetParam().expected);
}

const std::size_t PNG_SIZE = test::makePng(20, 10, 1).size();

std::vector<std::uint8_t> pngWithTail()
{
    auto b = test::makePng(20, 10, 1);
    b.insert(b.end(), 31051, 0xEE);
    return b;
}

std::vector<std::uint8_t> pngCutInsideIend()
{
    auto b = test::makePng(20, 10, 1);
    // IEND closes with a four-byte checksum; this drops half of it.
    b.resize(b.size() - 2);
    return b;
}

std::vector<std::uint8_t> pngWithHugeChunkLength()
{
    // The signature takes bytes 0 to 7, so the big-endian length of the first chunk is in bytes 8
    // to 11.
    auto b = test::makePng(20, 10, 1);
    // The IHDR length becomes 0x7FFFFFF0: the walk must stop, not jump.
    b[8] = 0x7F;
    b[9] = 0xFF;
    b[10] = 0xFF;
    b[11] = 0xF0;
    return b;
}

// 0xFFFFFFFF plus the 8 head bytes would wrap to 7 in 32 bits, so riffLongerThanItsBytes also
// catches a sum made too narrow.
INSTANTIATE_TEST_SUITE_P(
    Files, SectionLength,
    ::testing::Values(LengthCase{"pngExact", [] { return test::makePng(20, 10, 1); }, pngFileLength, PNG_SIZE},
                      LengthCase{"pngWithOlderBytesBehind", pngWithTail, pngFileLength, PNG_SIZE},
                      LengthCase{"pngCutInsideIend", pngCutInsideIend, pngFileLength, std::nullopt},
                      LengthCase{"pngChunkRunsPastTheEnd", pngWithHugeChunkLength, pngFileLength, std::nullopt},
                      LengthCase{"notAPng", [] { return riff(100, 108); }, pngFileLength, std::nullopt},
                      LengthCase{"empty", [] { return std::vector<std::uint8_t>{}; }, pngFileLength, std::nullopt},
                      LengthCase{"riffExact", [] { return riff(100, 108); }, riffFileLength, 108},
                      LengthCase{"riffWithOlderBytesBehind", [] { return riff(100, 5000); }, riffFileLength, 108},
                      LengthCase{"riffLongerThanItsBytes", [] { return riff(0xFFFFFFFF, 5000); }, riffFileLength,
                                 std::nullopt},
                      LengthCase{"riffHeadOnly", [] { return riff(0, 7); }, riffFileLength, std::nullopt},
                      LengthCase{"notRiff", [] { return test::makePng(20, 10, 1); }, riffFileLength, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
