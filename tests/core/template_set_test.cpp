/*
 * Pins the sizes and leading bytes of the binary templates built into the program, so that a
 * damaged or swapped blob shows up here and not in a finished package.
 */
#include "formats/byte_order.h"
#include "formats/pbp.h"
#include "formats/startdat.h"
#include "templates/template_set.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

TEST(TemplateSet, BlobsHaveTheirSizesAndSignatures)
{
    const auto pbp = TemplateSet::pbpHeadTemplate();
    // The sizes are asserted, not just expected, because the reads that follow would run past the
    // end of a shorter blob.
    ASSERT_EQ(pbp.size(), 984u);
    EXPECT_TRUE(std::equal(PBP_SIGNATURE.begin(), PBP_SIGNATURE.end(), pbp.begin()));
    EXPECT_EQ(readU32Le(pbp, PBP_VERSION_FIELD), PBP_VERSION);
    // The head is a signature, a version and eight offsets of four bytes each, 40 bytes in all,
    // and PARAM.SFO follows directly.
    EXPECT_EQ(readU32Le(pbp, PBP_PARAM_SFO_FIELD), 40u);

    const auto psp = TemplateSet::dataPspBlob();
    ASSERT_EQ(psp.size(), 29248u);
    EXPECT_EQ(std::string(psp.begin(), psp.begin() + 4), "~PSP");

    const auto pgd = TemplateSet::pgdBlob();
    ASSERT_EQ(pgd.size(), 4976u);
    EXPECT_EQ(pgd[0], 0x00);
    EXPECT_EQ(std::string(pgd.begin() + 1, pgd.begin() + 4), "PGD");

    EXPECT_EQ(TemplateSet::keysBlob().size(), 16u);
    EXPECT_EQ(TemplateSet::startDatHead().size(), 80u);

    const auto marker = TemplateSet::emptyIconMarker();
    const std::vector<std::uint8_t> expected{0x7F, 0x45, 0x4C, 0x46, 0x01, 0x01, 0x01, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(marker.begin(), marker.end()), expected);
}

} // namespace
} // namespace ebf
