// Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.
//   make_fuzz_seeds FUZZ_FOLDER
#include "disc/chd_file.h"
#include "eboot/build_eboot.h"
#include "formats/block_codec.h"
#include "formats/cd_sector.h"

#include "cd_reference.h"
#include "compressed_images.h"
#include "cue_sets.h"
#include "disc_images.h"
#include "iso_maker.h"
#include "png_maker.h"
#include "temp_dir.h"
#include "test_discs.h"

#include <cstdio>
#include <string>

using namespace ebf;

namespace {

void put(const std::filesystem::path &folder, const std::string &name, const std::vector<std::uint8_t> &bytes)
{
    std::filesystem::create_directories(folder);
    test::writeFile(folder / name, bytes);
}

void storeBe(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
}

std::uint64_t loadBe64(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i)
        v = v << 8 | bytes[at + i];
    return v;
}

std::vector<std::uint8_t> text(const std::string &s)
{
    return {s.begin(), s.end()};
}

std::vector<std::uint8_t> package(const std::vector<std::uint8_t> &image, const AssetSlots &assets,
                                  std::vector<DiscTrack> tracks, const std::vector<std::uint8_t> &secondDisc = {})
{
    test::TempDir dir;
    test::writeFile(dir / "x.bin", image);
    BuildRequest r;
    r.disc = test::rawDisc(dir / "x.bin", std::move(tracks));
    r.outputBase = dir.path();
    r.title = "Seed";
    r.gameCode = "SLES12345";
    r.assets = assets;
    if (!secondDisc.empty()) {
        test::writeFile(dir / "y.bin", secondDisc);
        r.moreDiscs.push_back(BuildDisc{test::rawDisc(dir / "y.bin"), "SLES12346"});
    }
    NullProgress progress;
    if (!buildEboot(r, progress))
        std::abort();
    return test::readFile(dir / "SLES12345" / "EBOOT.PBP");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const std::filesystem::path corpus = std::filesystem::path(argv[1]) / "corpus";

    AssetSlots small = AssetSlots::withoutAssets();
    small.icon0 = test::makePng(4, 4, 1);
    small.pic1 = test::makePng(3, 2, 2);
    small.snd0 = {1, 2, 3, 4};
    small.warning = test::makePng(2, 2, 3);
    const auto empty = package({}, AssetSlots::withoutAssets(), {});
    const auto blocks =
        package(test::mixedImage(2 * 37632 + 100, 4), small, {DiscTrack{}, DiscTrack{2, TrackType::Audio, 20, 20}});
    const auto twoDiscs = package(test::mixedImage(37632, 5), small, {}, test::mixedImage(37632 + 10, 6));
    for (const char *target : {"load_eboot", "extract"}) {
        put(corpus / target, "empty_image.pbp", empty);
        put(corpus / target, "three_blocks.pbp", blocks);
        put(corpus / target, "two_discs.pbp", twoDiscs);
    }
    put(corpus / "cue", "redump.cue",
        text("FILE \"Game (Track 1).bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
             "FILE \"Game (Track 2).bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"));
    put(corpus / "cue", "single.cue",
        text("REM x\r\nFILE game.bin BINARY\r\n TRACK 01 MODE1/2352\r\n  INDEX 01 00:00:00\r\n TRACK 02 AUDIO\r\n"
             "  PREGAP 00:02:00\r\n  INDEX 01 10:00:00\r\n  POSTGAP 00:00:10\r\nFILE \"a.wav\" WAVE\r\n TRACK 03 "
             "AUDIO\r\n"
             "  INDEX 01 00:00:00\r\n"));

    test::DiscLayout disc;
    disc.sectors = 26;
    put(corpus / "probe", "raw.bin", test::makeDiscImage(disc));
    disc.cnfInSecondDirectorySector = true;
    disc.sectors = 27;
    put(corpus / "probe", "second_sector.bin", test::makeDiscImage(disc));
    test::DiscLayout cooked;
    cooked.cookedSectors = true;
    cooked.sectors = 26;
    put(corpus / "probe", "cooked.iso", test::makeDiscImage(cooked));

    put(corpus / "ccd", "two_tracks.ccd",
        text("[CloneCD]\nVersion=3\n[Disc]\nTocEntries=4\nSessions=1\n[Entry 0]\nSession=1\nPoint=0xa0\nADR=0x01\n"
             "Control=0x04\nTrackNo=0\nAMin=0\nASec=0\nAFrame=0\nALBA=-150\nZero=0\nPMin=1\nPSec=32\nPFrame=0\n"
             "[Entry 1]\nPoint=0xa2\nPMin=72\nPSec=10\nPFrame=3\n[Entry 2]\nPoint=1\nControl=4\nPSec=2\n"
             "[Entry 3]\nPoint=2\nPMin=65\nPSec=13\nPFrame=66\n"));
    put(corpus / "ccd", "cloned.ccd",
        text(test::cloneCdText(
            {DiscTrack{}, DiscTrack{2, TrackType::Audio, 2000, 150}, DiscTrack{3, TrackType::Audio, 3000, 150}},
            4000)));
    put(corpus / "ccd", "odd_values.ccd",
        text("; comment\r\n[Disc]\r\nTocEntries=0x2\r\n[entry 0]\r\nADR=-1\r\nPoint=300\r\n"));

    for (int level : {1, 9}) {
        auto block = compressBlock(test::mixedImage(37632, static_cast<std::uint32_t>(level)), level);
        put(corpus / "decompress", "level" + std::to_string(level) + ".deflate", block.value());
    }
    auto zeros = compressBlock(std::vector<std::uint8_t>(37632, 0), 9);
    put(corpus / "decompress", "zeros.deflate", zeros.value());

    // A compress seed is a level byte (level - 1) and the bytes to deflate.
    for (int level : {1, 9, 10, 12}) {
        std::vector<std::uint8_t> seed{static_cast<std::uint8_t>(level - 1)};
        const auto block = test::mixedImage(12000, static_cast<std::uint32_t>(level));
        seed.insert(seed.end(), block.begin(), block.end());
        put(corpus / "compress", "level" + std::to_string(level) + ".bin", seed);
    }
    // CHD: a hand-made one with a hunk per frame, and chdman's codecs on a
    // small disc whose data sectors have their ECC (so it is left out).
    std::vector<std::uint8_t> tiny = test::dataTrack(24);
    for (std::size_t s = 0; s < 24; ++s)
        completeCdSector(std::span(tiny).subspan(s * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE));
    test::HandMadeChd plain;
    plain.sectors = tiny;
    plain.framesPerHunk = 1;
    plain.metadata = {{"CHT2", test::cht2(1, "MODE2_RAW", 24)}};
    put(corpus / "chd", "hand_made.chd", test::handMadeChd(plain));
    // Headers that claim what the file cannot hold: the fuzzer starts from
    // the refusals as well as from sound files.
    const auto withField = [&](std::size_t at, std::uint64_t value, std::size_t width) {
        auto bytes = test::handMadeChd(plain);
        storeBe(bytes, at, value, width);
        return bytes;
    };
    put(corpus / "chd", "unit_of_one_byte.chd", withField(CHD_UNIT_BYTES_FIELD, 1, 4));
    put(corpus / "chd", "hunk_of_one_byte.chd", withField(CHD_HUNK_BYTES_FIELD, 1, 4));
    put(corpus / "chd", "hunks_past_the_file.chd",
        withField(CHD_LOGICAL_BYTES_FIELD, CHD_MAX_CD_FRAMES * CHD_CD_FRAME_SIZE, 8));
    {
        auto header = withField(CHD_UNIT_BYTES_FIELD, 1, 4);
        storeBe(header, CHD_HUNK_BYTES_FIELD, 1, 4);
        header.resize(124);
        put(corpus / "chd", "header_alone.chd", header);
        auto looping = test::handMadeChd(plain);
        const std::uint64_t first = loadBe64(looping, CHD_METADATA_OFFSET_FIELD);
        storeBe(looping, static_cast<std::size_t>(first) + 8, first, 8);
        put(corpus / "chd", "metadata_loop.chd", looping);
    }
    {
        test::TempDir dir;
        std::vector<std::uint8_t> audio(20 * RAW_SECTOR_SIZE);
        for (std::size_t i = 0; i < audio.size(); ++i)
            audio[i] = static_cast<std::uint8_t>((i / 4) % 64 * (i % 2 == 0 ? 3 : 1));
        test::writeFile(dir / "t1.bin", tiny);
        test::writeFile(dir / "t2.bin", audio);
        test::writeText(dir / "t.cue", "FILE \"t1.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
                                       "FILE \"t2.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n"
                                       "    INDEX 01 00:00:10\n");
        for (const char *codecs : {"cdzl", "cdlz", "cdfl"}) {
            const std::string failure = test::makeChd(dir / "t.cue", dir / "t.chd", codecs);
            if (!failure.empty()) {
                std::fprintf(stderr, "%s\n", failure.c_str());
                return 1;
            }
            put(corpus / "chd", std::string(codecs) + ".chd", test::readFile(dir / "t.chd"));
        }
        put(corpus / "ecm", "with_audio.ecm", test::ecmEncode([&] {
                auto both = tiny;
                both.insert(both.end(), audio.begin(), audio.end());
                return both;
            }()));
    }
    put(corpus / "ecm", "data.bin.ecm", test::ecmEncode(tiny));
    {
        // Mode 1 and Form 2 sectors, which take records of their own.
        std::vector<std::uint8_t> mixed;
        for (std::uint32_t s = 0; s < 12; ++s) {
            const auto kind = s % 3 == 0   ? test::SectorKind::Mode1
                              : s % 3 == 1 ? test::SectorKind::Form2
                                           : test::SectorKind::Form1;
            const auto sector = test::referenceSector(kind, s, s);
            mixed.insert(mixed.end(), sector.begin(), sector.end());
        }
        auto stream = test::ecmEncode(mixed);
        put(corpus / "ecm", "mixed_kinds.ecm", stream);
        stream.back() ^= 1;
        put(corpus / "ecm", "wrong_final_edc.ecm", stream);
    }

    std::printf("seeds written to %s\n", corpus.c_str());
    return 0;
}
