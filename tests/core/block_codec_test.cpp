#include "formats/block_codec.h"
#include "formats/psiso.h"

#include "disc_images.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace ebf {
namespace {

class CodecLevel : public ::testing::TestWithParam<int> {};

TEST_P(CodecLevel, RoundTripsAMixedBlock)
{
    const auto block = test::mixedImage(ISO_BLOCK_SIZE, 3);
    auto packed = compressBlock(block, GetParam());
    ASSERT_TRUE(packed.ok());
    EXPECT_LT(packed.value().size(), block.size());
    auto unpacked = decompressBlock(packed.value(), 0);
    ASSERT_TRUE(unpacked.ok());
    EXPECT_EQ(unpacked.value(), block);
}

INSTANTIATE_TEST_SUITE_P(Levels, CodecLevel, ::testing::Range(1, 10));

TEST(BlockCodec, OutputIsRawDeflateReadableByZlib)
{
    // No zlib header or trailer: plain inflate with window bits -15 must read it.
    const auto block = test::mixedImage(ISO_BLOCK_SIZE, 9);
    auto packed = compressBlock(block, 6);
    ASSERT_TRUE(packed.ok());
    z_stream zs{};
    ASSERT_EQ(inflateInit2(&zs, -15), Z_OK);
    std::vector<std::uint8_t> out(ISO_BLOCK_SIZE);
    zs.next_in = packed.value().data();
    zs.avail_in = static_cast<uInt>(packed.value().size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u);
    inflateEnd(&zs);
    EXPECT_EQ(out, block);
}

TEST(BlockCodec, ZerosShrinkToAFewBytes)
{
    const std::vector<std::uint8_t> zeros(ISO_BLOCK_SIZE, 0);
    auto packed = compressBlock(zeros, 9);
    ASSERT_TRUE(packed.ok());
    EXPECT_LT(packed.value().size(), 100u);
}

TEST(BlockCodec, RandomDataDoesNotShrink)
{
    // The builder stores such a block raw because deflate cannot beat 37,632.
    const auto noise = test::randomBytes(ISO_BLOCK_SIZE);
    auto packed = compressBlock(noise, 9);
    ASSERT_TRUE(packed.ok());
    EXPECT_GE(packed.value().size(), ISO_BLOCK_SIZE);
    auto back = decompressBlock(packed.value(), ISO_BLOCK_SIZE);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), noise);
}

TEST(BlockCodec, LevelOutsideRangeIsRefused)
{
    const std::vector<std::uint8_t> data(100, 1);
    for (int level : {0, 10, -1}) {
        auto packed = compressBlock(data, level);
        ASSERT_FALSE(packed.ok());
        EXPECT_EQ(packed.error().code, ErrorCode::InvalidArgument);
    }
}

TEST(BlockCodec, DamagedStreamFailsWithZlibText)
{
    // 0xFF starts a block of the reserved type 3, which inflate rejects.
    const std::vector<std::uint8_t> damaged{0xFF, 0xFF, 0xFF, 0xFF};
    auto out = decompressBlock(damaged, 0);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, ErrorCode::Decompression);
    EXPECT_NE(out.error().message.find("data error"), std::string::npos) << out.error().message;
}

TEST(BlockCodec, TruncatedStreamFailsWithBufferError)
{
    const auto block = test::mixedImage(ISO_BLOCK_SIZE, 5);
    auto packed = compressBlock(block, 9);
    ASSERT_TRUE(packed.ok());
    std::vector<std::uint8_t> cut(packed.value().begin(), packed.value().begin() + packed.value().size() / 2);
    auto out = decompressBlock(cut, ISO_BLOCK_SIZE);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, ErrorCode::Decompression);
    EXPECT_NE(out.error().message.find("buffer error"), std::string::npos) << out.error().message;
}

TEST(BlockCodec, OutputGrowsBeyondTheExpectedSize)
{
    // The expected size is only a first guess; a longer stream still comes out whole.
    const auto block = test::mixedImage(3 * ISO_BLOCK_SIZE, 2);
    auto packed = compressBlock(block, 1);
    ASSERT_TRUE(packed.ok());
    auto out = decompressBlock(packed.value(), 16);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(out.value(), block);
}

TEST(BlockCodec, EmptyInputRoundTrips)
{
    auto packed = compressBlock({}, 9);
    ASSERT_TRUE(packed.ok());
    auto out = decompressBlock(packed.value(), 0);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out.value().empty());
}

} // namespace
} // namespace ebf
