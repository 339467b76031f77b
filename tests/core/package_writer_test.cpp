/*
 * Checks the two steps that turn a disc image into stored blocks: readDiscBlock fills a block of
 * 16 sectors from an opened image, and packBlock picks either the deflated bytes or the raw ones.
 * The first test works on a real file that it shortens while the disc is still open, the second on
 * blocks in memory with one deflater shared by its calls.
 */
#include "disc/raw_image.h"
#include "eboot/package_writer.h"
#include "formats/psiso.h"

#include "temp_dir.h"
#include "test_data.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

TEST(ReadDiscBlock, GivesTheDiscsSectorsThenZerosPastItsEnd)
{
    test::TempDir dir;
    // Twenty sectors: block 0 whole, block 1 four sectors and then zeros.
    const auto bytes = test::randomBytes(20 * RAW_SECTOR_SIZE, 7);
    test::writeFile(dir / "disc.bin", bytes);
    auto disc = RawImageDisc::open(dir / "disc.bin");
    ASSERT_TRUE(disc.ok()) << disc.error();
    std::vector<std::uint8_t> block(ISO_BLOCK_SIZE, 0xEE);
    ASSERT_TRUE(readDiscBlock(*disc.value(), 0, block).ok());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin()));
    ASSERT_TRUE(readDiscBlock(*disc.value(), 1, block).ok());
    // The buffer still held block 0's bytes before this read, so zeros after the fourth sector
    // show that the call clears the rest itself.
    const auto tailFrom = static_cast<std::ptrdiff_t>(4 * RAW_SECTOR_SIZE);
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + tailFrom, bytes.begin() + ISO_BLOCK_SIZE));
    EXPECT_TRUE(std::all_of(block.begin() + tailFrom, block.end(), [](std::uint8_t b) { return b == 0; }));
    // A block of the silent tail alone reads nothing.
    ASSERT_TRUE(readDiscBlock(*disc.value(), 9, block).ok());
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }));

    // The file shrinks under the build: the read fails, and says so.
    std::filesystem::resize_file(dir / "disc.bin", 10 * RAW_SECTOR_SIZE);
    // Block 0 needs 16 sectors and 10 are left. Missing data inside the disc is an error, unlike
    // the zeros past its end.
    const Status cut = readDiscBlock(*disc.value(), 0, block);
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().code, ErrorCode::ReadFailed) << cut.error();
}

TEST(PackBlock, StoresDeflatedOnlyWhatDeflationMakesSmaller)
{
    BlockDeflater deflater;
    const std::vector<std::uint8_t> silence(ISO_BLOCK_SIZE, 0);
    const auto noise = test::randomBytes(ISO_BLOCK_SIZE, 3);
    const CompressionSetting on{true, 9, DeflateEncoder::Libdeflate};
    const CompressionSetting off{false, 9, DeflateEncoder::Libdeflate};

    auto packed = packBlock(silence, on, deflater);
    ASSERT_TRUE(packed.ok()) << packed.error();
    EXPECT_LT(packed.value().size(), ISO_BLOCK_SIZE);
    auto raw = packBlock(noise, on, deflater);
    ASSERT_TRUE(raw.ok()) << raw.error();
    // Addresses are compared, not contents: the result points at the caller's block, which must
    // outlive it.
    EXPECT_EQ(raw.value().data(), noise.data()) << "noise is stored as it is";
    auto stored = packBlock(silence, off, deflater);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().data(), silence.data());
    // A level the codec does not have is the block's failure alone.
    auto refused = packBlock(silence, {true, 99, DeflateEncoder::Zlib}, deflater);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().reason, Reason::CompressionLevel);
}

} // namespace
} // namespace ebf
