/*
 * Checks MD5, SHA-1 and SHA-256 against known answers. The SHA functions get each input whole,
 * while the streaming class gets it in pieces after a reset, so both routes have to agree with the
 * same table row.
 */
#include "common/digest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

template <std::size_t N> std::string hex(const std::array<std::uint8_t, N> &digest)
{
    std::string text;
    for (std::uint8_t b : digest) {
        // Two hex digits and the terminating null.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

std::vector<std::uint8_t> bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

struct KnownAnswer {
    const char *name;
    std::string input;
    const char *md5;
    const char *sha1;
    const char *sha256;
};

class DigestKnownAnswers : public ::testing::TestWithParam<KnownAnswer> {};

// The published test vectors of the three algorithms.
TEST_P(DigestKnownAnswers, MatchThePublishedValues)
{
    const KnownAnswer &row = GetParam();
    const auto bytes = bytesOf(row.input);
    EXPECT_EQ(hex(ebf::sha1(bytes)), row.sha1);
    EXPECT_EQ(hex(ebf::sha256(bytes)), row.sha256);

    // Fed in uneven pieces, and again after a reset.
    ebf::Md5Sha1 stream;
    // These 30 bytes do not fill a 64-byte block, so they stay buffered; a reset that restored
    // only the running hash state would let them leak into the next digest.
    stream.add(bytesOf("leftover from an earlier track"));
    stream.reset();
    // Seven does not divide 64, so pieces do not line up with blocks. The 56-byte input takes
    // eight full pieces, "abc" one piece of 3, and the empty input never calls add.
    for (std::size_t at = 0; at < bytes.size(); at += 7)
        stream.add(std::span(bytes).subspan(at, std::min<std::size_t>(7, bytes.size() - at)));
    EXPECT_EQ(hex(stream.md5()), row.md5);
    EXPECT_EQ(hex(stream.sha1()), row.sha1);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, DigestKnownAnswers,
    ::testing::Values(KnownAnswer{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e",
                                  "da39a3ee5e6b4b0d3255bfef95601890afd80709",
                                  "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      KnownAnswer{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72",
                                  "a9993e364706816aba3e25717850c26c9cd0d89d",
                                  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      KnownAnswer{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                                  "8215ef0796a20bcaaae116d3876c664a", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
                                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
