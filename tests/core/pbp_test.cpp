#include "formats/pbp.h"

#include <gtest/gtest.h>

#include <vector>

namespace ebf {
namespace {

struct OffsetCase {
    const char *name;
    AssetLengths lengths;
    PbpOffsets expected;
};

class ComputePbpOffsets : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ComputePbpOffsets, LaysSectionsBackToBack)
{
    EXPECT_EQ(computePbpOffsets(GetParam().lengths), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ComputePbpOffsets,
    ::testing::Values(
        // Only the empty-icon marker: every absent section points at DATA.PSAR.
        OffsetCase{"markerOnly", {8, 0, 0, 0, 0}, {40, 984, 30240, 30240, 30240, 30240, 992, 30240}},
        // PIC1 of 100,000 bytes behind the marker.
        OffsetCase{"pic1Only", {8, 0, 0, 100000, 0}, {40, 984, 130240, 130240, 992, 130240, 100992, 130240}},
        // DATA.PSP + 29,248 already a multiple of 16: no padding.
        OffsetCase{"aligned", {24, 0, 0, 0, 0}, {40, 984, 30256, 30256, 30256, 30256, 1008, 30256}},
        // 29,248 + 985 + 8 = 30,241: raised by 15 bytes.
        OffsetCase{"maxPadding", {9, 0, 0, 0, 0}, {40, 984, 30256, 30256, 30256, 30256, 993, 30256}},
        OffsetCase{"allPresent", {100, 200, 300, 400, 500}, {40, 984, 1084, 1284, 1584, 1984, 2484, 31744}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(IsSectionPresent, BelowBothDataOffsets)
{
    EXPECT_TRUE(isSectionPresent(984, 992, 30240));
    EXPECT_FALSE(isSectionPresent(992, 992, 30240));   // the in-place update's placeholder
    EXPECT_FALSE(isSectionPresent(30240, 992, 30240)); // the builder's placeholder
    EXPECT_FALSE(isSectionPresent(500, 1000, 400));
    EXPECT_FALSE(isSectionPresent(0xFFFFFFFF, 1000, 2000));
}

TEST(NextSectionOffset, FindsSmallestGreaterOffset)
{
    const PbpOffsets o = computePbpOffsets({8, 0, 0, 100000, 500});
    EXPECT_EQ(nextSectionOffset(o, o.icon0), o.pic1);
    EXPECT_EQ(nextSectionOffset(o, o.pic1), o.snd0);
    // The last present section ends at DATA.PSP, never beyond it.
    EXPECT_EQ(nextSectionOffset(o, o.snd0), o.dataPsp);
    // Absent sections point at DATA.PSAR, so that is what follows DATA.PSP.
    EXPECT_EQ(nextSectionOffset(o, o.dataPsp), o.dataPsar);
    EXPECT_EQ(nextSectionOffset(o, o.dataPsar), NO_NEXT_SECTION);
}

TEST(PbpOffsets, StoreAndReadRoundTrip)
{
    std::vector<std::uint8_t> header(PBP_HEADER_SIZE, 0xEE);
    const PbpOffsets o = computePbpOffsets({1, 2, 3, 4, 5});
    storePbpOffsets(header, o);
    PbpOffsets read = readPbpOffsets(header);
    // The PARAM.SFO slot is not the writer's to change.
    EXPECT_EQ(read.paramSfo, 0xEEEEEEEEu);
    read.paramSfo = o.paramSfo;
    EXPECT_EQ(read, o);
    EXPECT_EQ(header[12], 0xD8); // 984 little-endian
    EXPECT_EQ(header[13], 0x03);
}

} // namespace
} // namespace ebf
