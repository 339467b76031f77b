/*
 * Pins byte positions in the PSAR head and the STARTDAT head. The templates are compared with
 * literal values, and the store functions are run on fresh copies of the PSAR head and checked by
 * reading raw bytes. Literal offsets stand beside the named constants on purpose, so a constant
 * that moves shows up as a failure.
 */
#include "formats/byte_order.h"
#include "formats/psiso.h"
#include "formats/startdat.h"
#include "templates/template_set.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ebf {
namespace {

TEST(PsarHeadTemplate, HoldsExactlyTheTemplateValues)
{
    const std::vector<std::uint8_t> h = TemplateSet::psarHeadTemplate();
    ASSERT_EQ(h.size(), PSISO_HEADER_SIZE);
    EXPECT_EQ(std::string(h.begin(), h.begin() + 12), PSISO_SIGNATURE);
    EXPECT_EQ(readU32Le(h, PSISO_STARTDAT_OFFSET_FIELD), 0x05B42900u);
    EXPECT_EQ(std::string(h.begin() + 0x400, h.begin() + 0x40B), "_SCUS_94476");
    EXPECT_EQ(h[0x40B], 0); // ends the DiscTag, which is written without a NUL
    EXPECT_EQ(h[PSISO_TOC_TEMPLATE_BYTE], 0x10);
    EXPECT_EQ(readU32Le(h, PSISO_PGD_OFFSET_FIELD), 0x05B45631u);
    EXPECT_EQ(readU32Le(h, PSISO_TEMPLATE_WORD_FIELD), 0x000007FFu);
    EXPECT_EQ(h[PSISO_TITLE_TEMPLATE_BYTE], 0x03);

    // Every byte not listed above, the template title aside, is zero.
    const std::string title(reinterpret_cast<const char *>(&h[PSISO_TITLE_FIELD]));
    EXPECT_EQ(title.size(), 17u);
    std::size_t nonZeroElsewhere = 0;
    for (std::size_t i = 0; i < h.size(); ++i) {
        // The title's range leaves out its NUL, which is zero and passes the check anyway. With 17
        // characters it covers 0x122C to 0x123C.
        const bool listed = i < 12 || (i >= 0x0C && i < 0x10) || (i >= 0x400 && i < 0x40B) ||
                            i == PSISO_TOC_TEMPLATE_BYTE || (i >= 0x1220 && i < 0x1224) ||
                            (i >= 0x1228 && i < 0x122C) || (i >= 0x122C && i < 0x122C + title.size()) ||
                            i == PSISO_TITLE_TEMPLATE_BYTE;
        if (!listed && h[i] != 0)
            ++nonZeroElsewhere;
    }
    EXPECT_EQ(nonZeroElsewhere, 0u);
}

TEST(PsarHeadTemplate, EachCallIsAFreshCopy)
{
    // Changes one copy in the index and the TOC. Later calls must agree with one another and
    // differ from the changed copy.
    std::vector<std::uint8_t> first = TemplateSet::psarHeadTemplate();
    storeIndexEntry(first, 5, {1, 2});
    storeToc(first, std::vector<TocEntry>(3, TocEntry{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(TemplateSet::psarHeadTemplate(), TemplateSet::psarHeadTemplate());
    EXPECT_NE(first, TemplateSet::psarHeadTemplate());
}

// Nine characters become eleven: an underscore, the first four, another underscore and the other
// five. That is the space from 0x400 to 0x40A in the head.
TEST(DiscTag, SplitsCodeAfterFourCharacters)
{
    EXPECT_EQ(discTag("SCUS94476"), "_SCUS_94476");
    EXPECT_EQ(discTag("SLES12345"), "_SLES_12345");
}

TEST(PsisoTitle, FullTitleFillsRoomAndKeepsTemplateByte)
{
    std::vector<std::uint8_t> h = TemplateSet::psarHeadTemplate();
    storePsisoTitle(h, std::string(127, 'x'));
    // The title starts at 0x122C, so its 127th character is at 0x12AA and the NUL at 0x12AB.
    EXPECT_EQ(h[0x12AA], 'x');
    EXPECT_EQ(h[0x12AB], 0);
    EXPECT_EQ(h[PSISO_TITLE_TEMPLATE_BYTE], 0x03);
}

TEST(Toc, EntriesLandBackToBackAndFullAreaStopsBeforeTemplateByte)
{
    std::vector<std::uint8_t> h = TemplateSet::psarHeadTemplate();
    // Entries of 0xFF make the end of the written area visible: 102 entries of 10 bytes fill 0x800
    // to 0xBFB, and the byte after must still be zero.
    std::vector<TocEntry> toc(PSISO_TOC_MAX_ENTRIES,
                              TocEntry{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    toc[1] = TocEntry{0x41, 0, 0xA0, 0, 0, 0, 0, 1, 0x20, 0};
    storeToc(h, toc);
    const std::array<std::uint8_t, 10> second{0x41, 0, 0xA0, 0, 0, 0, 0, 1, 0x20, 0};
    // Entry 1 starts 10 bytes after the table's start at 0x800.
    EXPECT_TRUE(std::equal(second.begin(), second.end(), h.begin() + 0x80A));
    EXPECT_EQ(h[0x800 + 102 * 10 - 1], 0xFF);
    EXPECT_EQ(h[0x800 + 102 * 10], 0); // 0xBFC
    EXPECT_EQ(h[PSISO_TOC_TEMPLATE_BYTE], 0x10);
}

TEST(IsoIndex, EntryRoundTripAndLayout)
{
    std::vector<std::uint8_t> h = TemplateSet::psarHeadTemplate();
    storeIndexEntry(h, 0, {0, 1234});
    // The highest valid index, so a wrong entry size or table start would show at the end of the
    // header.
    storeIndexEntry(h, PSISO_INDEX_ENTRIES - 1, {0xAABBCCDD, ISO_BLOCK_SIZE});
    EXPECT_EQ(loadIndexEntry(h, 0), (IsoIndexEntry{0, 1234}));
    EXPECT_EQ(loadIndexEntry(h, PSISO_INDEX_ENTRIES - 1), (IsoIndexEntry{0xAABBCCDD, ISO_BLOCK_SIZE}));
    // A round trip alone would also pass with the two words swapped or the table misplaced; this
    // raw read fixes the second word of entry 0 at 0x4004.
    EXPECT_EQ(readU32Le(h, 0x4004), 1234u);
    // The last entry's padding is the header's last 24 bytes.
    EXPECT_EQ(readU32Le(h, PSISO_HEADER_SIZE - 32), 0xAABBCCDDu);
    // The last entry takes 32 bytes: two words of 4, then these 24, which storing must leave zero.
    EXPECT_TRUE(std::all_of(h.end() - 24, h.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(StartDatHead, TemplateFields)
{
    const auto head = TemplateSet::startDatHead();
    ASSERT_EQ(head.size(), STARTDAT_HEAD_SIZE);
    EXPECT_EQ(std::string(head.begin(), head.begin() + 8), STARTDAT_SIGNATURE);
    EXPECT_EQ(readU32Le(head, 8), 1u);
    EXPECT_EQ(readU32Le(head, 12), 1u);
    EXPECT_EQ(readU32Le(head, STARTDAT_HEAD_SIZE_FIELD), 80u);
    // Starts at 24, behind the signature and the words checked above.
    EXPECT_TRUE(std::all_of(head.begin() + 24, head.end(), [](std::uint8_t b) { return b == 0; }));
}

} // namespace
} // namespace ebf
