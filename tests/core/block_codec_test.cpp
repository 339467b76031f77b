#include "formats/block_codec.h"
#include "formats/psiso.h"
#include "test_data.h"

#include "disc_images.h"
#include "encoder_levels.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace ebf {
namespace {

using test::EncoderLevel;

class CodecLevel : public ::testing::TestWithParam<EncoderLevel> {};

TEST_P(CodecLevel, RoundTripsAMixedBlock)
{
    const auto block = test::mixedImage(ISO_BLOCK_SIZE, 3);
    auto packed = compressBlock(block, GetParam().level, GetParam().encoder);
    ASSERT_TRUE(packed.ok());
    EXPECT_LT(packed.value().size(), block.size());
    auto unpacked = decompressBlock(packed.value(), 0);
    ASSERT_TRUE(unpacked.ok());
    EXPECT_EQ(unpacked.value(), block);
}

INSTANTIATE_TEST_SUITE_P(Levels, CodecLevel, ::testing::ValuesIn(test::everyEncoderLevel()),
                         [](const auto &row) { return test::encoderLevelName(row.param); });

TEST(BlockCodec, TheDefaultLevelIsNoLargerThanZlibsStrongest)
{
    // On text-like data, where encoders differ most.
    const auto text = test::WordText().next(ISO_BLOCK_SIZE);
    auto zlib9 = compressBlock(text, MAX_ZLIB_COMPRESSION_LEVEL, DeflateEncoder::Zlib);
    auto chosen = compressBlock(text, DEFAULT_COMPRESSION_LEVEL);
    ASSERT_TRUE(zlib9.ok() && chosen.ok());
    EXPECT_LE(chosen.value().size(), zlib9.value().size() + zlib9.value().size() / 1000);
}

TEST(BlockCodec, ZlibIsExactlyZlibsRawDeflate)
{
    // For users who compare packages with ones made by earlier versions.
    const auto block = test::mixedImage(ISO_BLOCK_SIZE, 4);
    for (int level = MIN_COMPRESSION_LEVEL; level <= MAX_ZLIB_COMPRESSION_LEVEL; ++level) {
        z_stream zs{};
        ASSERT_EQ(deflateInit2(&zs, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
        std::vector<std::uint8_t> expected(deflateBound(&zs, static_cast<uLong>(block.size())));
        zs.next_in = const_cast<Bytef *>(block.data());
        zs.avail_in = static_cast<uInt>(block.size());
        zs.next_out = expected.data();
        zs.avail_out = static_cast<uInt>(expected.size());
        ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
        expected.resize(expected.size() - zs.avail_out);
        deflateEnd(&zs);
        EXPECT_EQ(compressBlock(block, level, DeflateEncoder::Zlib).value(), expected) << level;
    }
    auto refused = compressBlock(block, MAX_ZLIB_COMPRESSION_LEVEL + 1, DeflateEncoder::Zlib);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().reason, Reason::CompressionLevel);
}

TEST(BlockCodec, ReusedDeflaterMatchesAFreshOneAcrossLevelAndEncoderChanges)
{
    // Workers keep one deflater for a whole build; switching levels and
    // encoders must leave no state behind.
    const auto mixed = test::mixedImage(ISO_BLOCK_SIZE, 5);
    const auto text = test::WordText().next(ISO_BLOCK_SIZE);
    BlockDeflater deflater;
    for (const EncoderLevel e : {EncoderLevel{DeflateEncoder::Zlib, 9}, EncoderLevel{DeflateEncoder::Libdeflate, 12},
                                 EncoderLevel{DeflateEncoder::Libdeflate, 12}, EncoderLevel{DeflateEncoder::Zlib, 1},
                                 EncoderLevel{DeflateEncoder::Libdeflate, 7}, EncoderLevel{DeflateEncoder::Zlib, 9},
                                 EncoderLevel{DeflateEncoder::Libdeflate, 1}}) {
        for (const auto *input : {&mixed, &text}) {
            auto reused = deflater.compress(*input, e.level, e.encoder);
            auto fresh = compressBlock(*input, e.level, e.encoder);
            ASSERT_TRUE(reused.ok() && fresh.ok()) << e.level;
            EXPECT_TRUE(std::ranges::equal(reused.value(), fresh.value())) << e.level;
        }
    }
}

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
    for (int level : {0, MAX_COMPRESSION_LEVEL + 1, -1}) {
        auto packed = compressBlock(data, level);
        ASSERT_FALSE(packed.ok());
        EXPECT_EQ(packed.error().code, ErrorCode::InvalidArgument);
    }
}

TEST(BlockCodec, DamagedStreamFailsWithZlibsDataError)
{
    // 0xFF starts a block of the reserved type 3, which inflate rejects.
    const std::vector<std::uint8_t> damaged{0xFF, 0xFF, 0xFF, 0xFF};
    auto out = decompressBlock(damaged, 0);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, ErrorCode::Decompression);
    EXPECT_EQ(out.error().reason, Reason::Codec);
    EXPECT_EQ(out.error().codecError, Z_DATA_ERROR) << out.error();
}

class DamagedStreamFile : public ::testing::TestWithParam<const char *> {};

TEST_P(DamagedStreamFile, FailsAsDamagedDataWhereLenientInflatersSucceed)
{
    // Found by fuzzing: faster inflaters return bytes for these streams. A
    // damaged package must stop extraction, so the codec must refuse them.
    const auto bytes = test::readFile(test::dataFile(GetParam()));
    ASSERT_FALSE(bytes.empty());
    for (std::size_t expected : {std::size_t{0}, std::size_t{ISO_BLOCK_SIZE}}) {
        auto out = decompressBlock(bytes, expected);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error().code, ErrorCode::Decompression);
        EXPECT_EQ(out.error().reason, Reason::Codec);
        EXPECT_EQ(out.error().codecError, Z_DATA_ERROR);
    }
}

INSTANTIATE_TEST_SUITE_P(FoundByFuzzing, DamagedStreamFile,
                         ::testing::Values("invalid_bit_length_repeat.deflate", "invalid_literal_length_code.deflate"));

TEST(BlockCodec, TruncatedStreamFailsWithBufferError)
{
    const auto block = test::mixedImage(ISO_BLOCK_SIZE, 5);
    auto packed = compressBlock(block, 9);
    ASSERT_TRUE(packed.ok());
    std::vector<std::uint8_t> cut(packed.value().begin(),
                                  packed.value().begin() + static_cast<std::ptrdiff_t>(packed.value().size() / 2));
    auto out = decompressBlock(cut, ISO_BLOCK_SIZE);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, ErrorCode::Decompression);
    EXPECT_EQ(out.error().codecError, Z_BUF_ERROR) << out.error();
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
    for (const DeflateEncoder encoder : {DeflateEncoder::Zlib, DeflateEncoder::Libdeflate}) {
        const int level = encoder == DeflateEncoder::Zlib ? MAX_ZLIB_COMPRESSION_LEVEL : MAX_COMPRESSION_LEVEL;
        auto packed = compressBlock({}, level, encoder);
        ASSERT_TRUE(packed.ok()) << level;
        auto out = decompressBlock(packed.value(), 0);
        ASSERT_TRUE(out.ok()) << level;
        EXPECT_TRUE(out.value().empty()) << level;
    }
}

} // namespace
} // namespace ebf
