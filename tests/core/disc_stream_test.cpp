#include "eboot/disc_stream.h"
#include "formats/block_codec.h"
#include "formats/cd_sector.h"
#include "formats/psiso.h"

#include "cd_reference.h"
#include "test_data.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

/// One block of sound Form 1 sectors, addressed as disc sectors 0 to 15.
std::vector<std::uint8_t> discBlock()
{
    std::vector<std::uint8_t> block;
    for (std::uint32_t lba = 0; lba < SECTORS_PER_BLOCK; ++lba) {
        const auto sector = test::referenceSector(test::SectorKind::Form1, lba, lba + 1);
        block.insert(block.end(), sector.begin(), sector.end());
    }
    return block;
}

std::vector<std::uint8_t> deflated(std::span<const std::uint8_t> bytes)
{
    auto packed = compressBlock(bytes, 6);
    EXPECT_TRUE(packed.ok());
    return packed.ok() ? std::move(packed).value() : std::vector<std::uint8_t>{};
}

TEST(DecodeStoredBlock, EachFailureOfOneBlockIsItsOwn)
{
    const auto block = discBlock();
    const IsoBlockChecksum recorded = blockChecksum(block);
    const IsoBlockChecksum none{};
    auto damagedStream = deflated(block);
    damagedStream[damagedStream.size() / 2] ^= 0xFF;
    damagedStream.resize(damagedStream.size() / 2);
    const auto shortBlock = deflated(std::span(block).first(ISO_BLOCK_SIZE - 1));
    std::vector<std::uint8_t> longer = block;
    longer.push_back(0);
    IsoBlockChecksum wrong = recorded;
    wrong[0] ^= 1;
    struct Case {
        const char *name;
        std::vector<std::uint8_t> stored;
        bool raw;
        IsoBlockChecksum checksum;
        bool entryDamaged;
        ErrorCode code;
        Reason reason;
    };
    const Case cases[] = {
        {"a damaged index entry", deflated(block), false, recorded, true, ErrorCode::BadPackage,
         Reason::IndexEntryDamaged},
        {"a stream that does not inflate", damagedStream, false, none, false, ErrorCode::Decompression, Reason::Codec},
        {"a block one byte short", shortBlock, false, none, false, ErrorCode::Decompression,
         Reason::BlockInflatesShort},
        {"a block one byte long", deflated(longer), false, none, false, ErrorCode::Decompression,
         Reason::BlockInflatesLong},
        {"other bytes than its checksum", deflated(block), false, wrong, false, ErrorCode::BlockDamaged,
         Reason::BlockChecksum},
        {"a stored block whose checksum fails", block, true, wrong, false, ErrorCode::BlockDamaged,
         Reason::BlockChecksum},
    };
    BlockInflater inflater;
    for (const Case &c : cases) {
        auto decoded = decodeStoredBlock(c.stored, c.raw, c.checksum, c.entryDamaged, inflater);
        ASSERT_FALSE(decoded.ok()) << c.name;
        EXPECT_EQ(decoded.error().code, c.code) << c.name;
        EXPECT_EQ(decoded.error().reason, c.reason) << c.name;
    }
    // The sound ones come back whole, inflated or stored, with or without a checksum.
    for (const auto &[stored, raw, checksum] :
         {std::tuple{deflated(block), false, recorded}, std::tuple{deflated(block), false, none},
          std::tuple{block, true, recorded}}) {
        auto decoded = decodeStoredBlock(stored, raw, checksum, false, inflater);
        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_TRUE(std::equal(decoded.value().begin(), decoded.value().end(), block.begin(), block.end()));
    }
}

TEST(InspectSectors, NamesTheDataSectorsThatAreNotAsTheStandardHasThem)
{
    // Two blocks from block 5 on: sectors 80 to 111.
    auto image = discBlock();
    const auto second = discBlock();
    image.insert(image.end(), second.begin(), second.end());
    const auto all = [](std::uint32_t) { return true; };
    const auto none = [](std::uint32_t) { return false; };
    // The sectors carry the addresses of sectors 0-15; read as sectors 80
    // on, the header's address is wrong in every one.
    const auto found = inspectSectors(image, 5, all, none);
    ASSERT_EQ(found.size(), 32u);
    EXPECT_EQ(found.front().sector, 80u);
    EXPECT_EQ(found.front().fault, SectorFault::Address);
    EXPECT_EQ(found.back().sector, 111u);
    // At block 0 the first block is sound; a flipped user byte in sector 3
    // is an EDC fault of that sector alone; the second block's sectors,
    // numbered 16 on, carry the first block's addresses.
    image[3 * RAW_SECTOR_SIZE + 100] ^= 0x01;
    const auto firstBlockOnly = [](std::uint32_t sector) { return sector < 16; };
    const auto flipped = inspectSectors(image, 0, firstBlockOnly, none);
    ASSERT_EQ(flipped.size(), 1u);
    EXPECT_EQ(flipped.front().sector, 3u);
    EXPECT_EQ(flipped.front().fault, SectorFault::Edc);
    // Sectors that are no data, and blocks already known damaged, are not looked at.
    EXPECT_TRUE(inspectSectors(image, 0, none, none).empty());
    EXPECT_TRUE(inspectSectors(image, 0, firstBlockOnly, [](std::uint32_t block) { return block == 0; }).empty());
}

} // namespace
} // namespace ebf
