/*
 * Tests how a disc's tracks are matched to the games of a DAT whose files, laid end to end, cut
 * the disc track by track. The first test runs rows of file lengths against one three-track disc
 * and expects the start sector of each file, or no split at all. The second builds its splits by
 * hand and picks among them by the digests of their files. A split points at its game inside the
 * DatFile, so that object has to outlive it.
 */
#include "plan/dat_file.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

DatRom bin(const std::string &name, std::uint64_t sectors)
{
    return DatRom{name, sectors * RAW_SECTOR_SIZE, 0x1234u, std::nullopt, std::nullopt};
}

TEST(DatSplits, AreTheGamesWhoseFilesLayTheDiscOutTrackByTrack)
{
    // A disc of 1,000 sectors: track 2's INDEX 01 at 400, track 3's at 700.
    const std::vector<DiscTrack> tracks{DiscTrack{}, DiscTrack{2, TrackType::Audio, 400, 150},
                                        DiscTrack{3, TrackType::Audio, 700, 150}};
    struct Case {
        const char *name;
        std::vector<DatRom> roms;
        std::optional<std::vector<std::uint32_t>> starts; ///< nullopt: no split
    };
    // A file may start at its track's INDEX 01 or at the pregap before it: track 2 at 400 or 400 -
    // 150 = 250, track 3 at 700 or 550. Row f adds up to 1,000 sectors, but its second file ends
    // one byte past a sector boundary. Row g's third file starts at 300, so it holds track 2's
    // INDEX 01 at 400.
    const Case cases[] = {
        {"no pregaps",
         {bin("a (Track 1).bin", 400), bin("a (Track 2).bin", 300), bin("a (Track 3).bin", 300)},
         std::vector<std::uint32_t>{0, 400, 700}},
        {"the package's 2 seconds",
         {bin("b (Track 1).bin", 250), bin("b (Track 2).bin", 300), bin("b (Track 3).bin", 450)},
         std::vector<std::uint32_t>{0, 250, 550}},
        {"a cue sheet among them",
         {DatRom{"c.cue", 99, std::nullopt, std::nullopt, std::nullopt}, bin("c 1.bin", 400), bin("c 2.bin", 300),
          bin("c 3.bin", 300)},
         std::vector<std::uint32_t>{0, 400, 700}},
        {"one file too few", {bin("d 1.bin", 700), bin("d 2.bin", 300)}, std::nullopt},
        {"another length", {bin("e 1.bin", 400), bin("e 2.bin", 300), bin("e 3.bin", 301)}, std::nullopt},
        {"not whole sectors",
         {bin("f 1.bin", 400), DatRom{"f 2.bin", 300 * RAW_SECTOR_SIZE + 1, std::nullopt, std::nullopt, std::nullopt},
          DatRom{"f 3.bin", 300 * RAW_SECTOR_SIZE - 1, std::nullopt, std::nullopt, std::nullopt}},
         std::nullopt},
        {"track 2's INDEX 01 in track 3's file",
         {bin("g 1.bin", 100), bin("g 2.bin", 200), bin("g 3.bin", 700)},
         std::nullopt},
        {"an empty file", {bin("h 1.bin", 400), bin("h 2.bin", 0), bin("h 3.bin", 600)}, std::nullopt},
    };
    for (const Case &c : cases) {
        DatFile dat;
        dat.games.push_back(DatGame{c.name, c.roms});
        const auto splits = datSplits(dat, tracks, 1000);
        if (!c.starts) {
            EXPECT_TRUE(splits.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(splits.size(), 1u) << c.name;
        EXPECT_EQ(splits.front().game, &dat.games.front()) << c.name;
        EXPECT_EQ(splits.front().fileStarts, *c.starts) << c.name;
    }
}

TEST(DatSplits, TheMatchingOneIsTheFirstWhoseFilesAllAgree)
{
    DatFile dat;
    dat.games.push_back(DatGame{"one", {bin("1.bin", 10), bin("2.bin", 5)}});
    dat.games.push_back(DatGame{"two", {bin("1.bin", 10), bin("2.bin", 5)}});
    // Only the second file differs, so a comparison that stopped after the first file would return
    // 0.
    dat.games[0].roms[1].crc32 = 0x9999u;
    // The addresses are taken after both push_back calls, because a growing vector moves its
    // games.
    const std::vector<DatSplit> splits{{&dat.games[0], {0, 10}}, {&dat.games[1], {0, 10}}};
    const auto digests = [](std::uint32_t crc) {
        std::vector<TrackDigests> d(2);
        d[0].bytes = 10 * RAW_SECTOR_SIZE;
        d[0].crc32 = 0x1234u;
        d[1].bytes = 5 * RAW_SECTOR_SIZE;
        d[1].crc32 = crc;
        return d;
    };
    const std::vector<std::vector<TrackDigests>> both{digests(0x1234u), digests(0x1234u)};
    EXPECT_EQ(matchingSplit(splits, both), std::optional<std::size_t>(1));
    const std::vector<std::vector<TrackDigests>> neither{digests(0x7777u), digests(0x7777u)};
    EXPECT_EQ(matchingSplit(splits, neither), std::nullopt);
}

} // namespace
} // namespace ebf
