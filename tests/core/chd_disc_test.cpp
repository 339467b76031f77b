/*
 * Disc images held in CHD and ECM containers must give back the sectors of the set they were made
 * from, and damaged containers must be refused with the right error. The first tests pack a source
 * set, open the result and compare tracks, sectors or the finished package with the source. The
 * refusal tests take bytes built by hand or by chdman with a fault put in, write them to a
 * temporary folder and let firstError open and read the disc to its end. The last test does this
 * in a child process with little address space, where an allocation sized by a false header would
 * fail.
 */
#include "common/file_names.h"
#include "disc/chd_disc.h"
#include "disc/chd_file.h"
#include "disc/ecm_file.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "fixture_tools.h"
#include "plan/build_plan.h"

#include "compressed_images.h"
#include "cue_sets.h"
#include "program_runner.h"
#include "temp_dir.h"
#include "test_platform.h"

#include "error_wording.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <cstdlib>
#include <functional>
#include <optional>

namespace ebf {
namespace {

/// The package a disc gives, as bytes, built with `jobs` workers.
std::vector<std::uint8_t> packageOf(std::shared_ptr<const DiscImage> disc, const std::filesystem::path &out,
                                    unsigned jobs = 2)
{
    // Title and game code are fixed, so two packages that differ point to the disc or the worker
    // count. The output path differs between the calls being compared, so it must leave no trace
    // in the package bytes.
    BuildRequest r;
    r.disc = std::move(disc);
    r.outputBase = out;
    r.title = "Careful";
    r.gameCode = "SLUS01234";
    r.jobs = jobs;
    NullProgress progress;
    auto built = buildEboot(r, progress);
    // EXPECT and not ASSERT, since gtest's fatal checks need a function that returns void. A
    // failed build hands back an empty vector; two failed builds would compare equal, but the test
    // has already failed here by then.
    EXPECT_TRUE(built.ok()) << (built.ok() ? Error{ErrorCode::InvalidArgument} : built.error());
    return built.ok() ? test::readFile(built.value().package) : std::vector<std::uint8_t>{};
}

// gtest builds the fixture anew for each test, so every test starts with its own folder and a
// freshly written source set.
class ChdFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source set lies in a subfolder, so the containers and packages that the tests write
        // straight into m_dir stay apart from it.
        std::filesystem::create_directories(m_dir / "set");
        m_set = test::carefulDumpSet(m_dir / "set");
    }
    test::TempDir m_dir;
    test::CueSet m_set;
};

// One way of having chdman pack the set. The name becomes the end of the gtest name, so it must be
// unique and hold only letters, digits and underscores.
struct ChdForm {
    const char *name;
    const char *codecs;
    std::uint32_t hunkBytes;
};

class ChdCodecs : public ChdFixture, public ::testing::WithParamInterface<ChdForm> {};

TEST_P(ChdCodecs, SectorsTracksAndPackageEqualTheSourceSet)
{
    const auto chd = m_dir / "game.chd";
    const std::string failure = test::makeChd(m_set.cue, chd, GetParam().codecs, GetParam().hunkBytes);
    ASSERT_EQ(failure, "");
    // chdman stores a hunk as it is when packing does not make it smaller, and equal sectors would
    // then say nothing about the FLAC decoder. The whole string is compared, so the row with
    // "cdzl,cdfl" does not come in here.
    if (std::string(GetParam().codecs) == "cdfl") {
        // The audio went through FLAC, not stored as it was.
        const auto info = test::fixtureTool("chdman", {"info", "-v", "-i", utf8Name(chd)}, "chdman info -v", {chd}, {});
        EXPECT_NE(info.out.find("%  CD FLAC"), std::string::npos) << info.out;
    }
    auto opened = openDisc(chd);
    ASSERT_TRUE(opened.ok()) << opened.error();
    const DiscImage &disc = *opened.value().disc;
    EXPECT_EQ(disc.tracks(), m_set.tracks);
    EXPECT_EQ(test::allSectors(disc), m_set.disc);
    // Read from several threads, the package is the one the cue set gives.
    EXPECT_EQ(packageOf(opened.value().disc, m_dir / "from-chd"),
              packageOf(openDisc(m_set.cue).value().disc, m_dir / "from-cue"));
}

// Each CD codec is tried alone, then come unpacked hunks and two hunk sizes with mixed codecs. A
// hunk of 2448 bytes holds a single frame, while 68544 bytes hold 28 of them (28 * 2448), so
// sectors are found both with and without an offset inside the hunk.
INSTANTIATE_TEST_SUITE_P(Chdman, ChdCodecs,
                         ::testing::Values(ChdForm{"default", "", 0}, ChdForm{"cdlz", "cdlz", 0},
                                           ChdForm{"cdzl", "cdzl", 0}, ChdForm{"cdfl", "cdfl", 0},
                                           ChdForm{"uncompressed", "none", 0},
                                           ChdForm{"oneFrameHunks", "cdzl,cdfl", 2448},
                                           ChdForm{"bigHunks", "cdlz,cdzl", 68544}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ChdFixture, ChdmanDropsTheEccWeWriteAndTheReaderMakesItAgain)
{
    // chdman leaves out sync and ECC only where it finds the ECC right; a
    // set whose ECC is spoilt must then make a larger file.
    std::filesystem::create_directories(m_dir / "broken");
    // The second argument asks for the same kind of set with its ECC spoilt, so the ECC is what
    // should set the two file sizes apart.
    const test::CueSet broken = test::carefulDumpSet(m_dir / "broken", true);
    ASSERT_EQ(test::makeChd(m_set.cue, m_dir / "right.chd", "cdzl"), "");
    ASSERT_EQ(test::makeChd(broken.cue, m_dir / "broken.chd", "cdzl"), "");
    // The margin is 150 * 250 = 37,500 bytes. The ECC of a sector takes 276 bytes, so this asks
    // for a little less than the full ECC of 150 sectors and leaves room for what compression
    // still gains.
    EXPECT_GT(std::filesystem::file_size(m_dir / "broken.chd"),
              std::filesystem::file_size(m_dir / "right.chd") + 150 * 250);
    EXPECT_EQ(test::allSectors(*ChdDisc::open(m_dir / "right.chd").value()), m_set.disc);
    // The spoilt ECC must come back just as it was in the source. A reader that computed ECC for
    // every sector would pass the check on right.chd and fail here.
    EXPECT_EQ(test::allSectors(*ChdDisc::open(m_dir / "broken.chd").value()), broken.disc);
}

TEST_F(ChdFixture, EcmStreamReadsAsTheImage)
{
    const auto image = test::readFile(m_dir / "set" / "Careful (Track 1).bin");
    const auto ecm = test::ecmEncode(image);
    // The Form 1 sectors lost their sync, EDC and ECC.
    EXPECT_LT(ecm.size(), image.size() - 150 * 280);
    // Only the ECM file is in m_dir at this point. The raw game.bin is written after the sectors
    // have been compared, so they cannot have come from it.
    test::writeFile(m_dir / "game.bin.ecm", ecm);
    auto opened = openDisc(m_dir / "game.bin.ecm");
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(test::allSectors(*opened.value().disc), image);
    test::writeFile(m_dir / "game.bin", image);
    EXPECT_EQ(packageOf(opened.value().disc, m_dir / "from-ecm"),
              packageOf(openDisc(m_dir / "game.bin").value().disc, m_dir / "from-bin"));
    // One worker reads it too, front to back.
    EXPECT_EQ(packageOf(opened.value().disc, m_dir / "one-job", 1),
              packageOf(openDisc(m_dir / "game.bin").value().disc, m_dir / "one-job-bin", 1));
}

} // namespace
} // namespace ebf

namespace ebf {
namespace {

/// The first error opening `path` as a disc and reading all of it gives.
std::optional<Error> firstError(const std::filesystem::path &path)
{
    // Some faults show when the disc is opened and others only when the damaged part is read, so
    // both steps count and the earlier error wins.
    auto opened = openDisc(path);
    if (!opened)
        return opened.error();
    const DiscImage &disc = *opened.value().disc;
    std::vector<std::uint8_t> buffer(256 * RAW_SECTOR_SIZE);
    for (std::uint32_t at = 0; at < disc.sectorCount(); at += 256) {
        // The last read is cut to what is left: a disc of 300 sectors is read as 256 and then 44,
        // and one of 40 in a single read. The buffer keeps its full size throughout.
        const std::uint32_t n = std::min<std::uint32_t>(256, disc.sectorCount() - at);
        if (Status st = disc.readSectors(at, n, buffer); !st)
            return st.error();
    }
    return std::nullopt;
}

// Reads eight bytes with the most significant first, the byte order of CHD headers: six zero bytes
// followed by 01 02 give 0x0102, or 258. There is no bounds check, so at + 8 must not pass the end
// of the vector.
std::uint64_t loadBe64(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i)
        v = v << 8 | bytes[at + i];
    return v;
}

// The counterpart of loadBe64 for fields of any width up to eight bytes. With width 4 the value
// 512 becomes 00 00 02 00; bits that do not fit the width are dropped. The vector is not grown, so
// the field must already lie inside it.
void storeBe(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
}

/// The hand-made CHD with its header's field at `at` (`width` bytes) set to `value`.
std::vector<std::uint8_t> withHeaderField(std::size_t at, std::uint64_t value, std::size_t width)
{
    auto bytes = test::handMadeChd([] {
        test::HandMadeChd chd;
        chd.sectors = test::dataTrack(40);
        chd.metadata = {{"CHT2", test::cht2(1, "MODE2_RAW", 40)}};
        return chd;
    }());
    // The field is changed after the file has been laid out, so the map, metadata and data stay
    // those of a sound 40-sector disc and only the header lies about them.
    storeBe(bytes, at, value, width);
    return bytes;
}

/// A hand-made CHD of a 40-sector data track, changed by `change`.
std::vector<std::uint8_t> handMade(const std::function<void(test::HandMadeChd &)> &change)
{
    // The change is made to the description before the file is built, unlike in withHeaderField
    // and fromChdman, which alter finished bytes. The two values of 40 belong together: a change
    // to just one of them makes the metadata contradict the data.
    test::HandMadeChd chd;
    chd.sectors = test::dataTrack(40);
    chd.metadata = {{"CHT2", test::cht2(1, "MODE2_RAW", 40)}};
    change(chd);
    return test::handMadeChd(chd);
}

/// A chdman CHD of a disc whose audio is random, so its hunks are stored
/// as they are (each with its CRC), changed by `change`.
std::vector<std::uint8_t> fromChdman(const std::filesystem::path &dir,
                                     const std::function<void(std::vector<std::uint8_t> &)> &change)
{
    std::filesystem::create_directories(dir / "set");
    const test::CueSet set = test::oneFileWithAudioSet(dir / "set");
    const std::string failure = test::makeChd(set.cue, dir / "made.chd", "cdzl");
    EXPECT_EQ(failure, "");
    auto bytes = test::readFile(dir / "made.chd");
    // The change works on the finished file, so nothing that chdman computed, such as a CRC, is
    // brought up to date with it.
    change(bytes);
    return bytes;
}

TEST(HandMadeChd, ItsOneTrackIsSaidToComeFromTheChd)
{
    test::TempDir dir;
    test::writeFile(dir / "plain.chd", handMade([](test::HandMadeChd &) {}));
    NullProgress silent;
    auto plan = planBuild({dir / "plain.chd"}, {}, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    ASSERT_EQ(plan.value().discs.front().opened.disc->tracks().size(), 1u);
    // An image without any track list also opens as one data track, so the count alone does not
    // tell where the track came from. The source has to name the container.
    EXPECT_EQ(plan.value().discs.front().trackSource, TrackSource::Container);
}

TEST(HandMadeChd, TheUnchangedFileReadsAsItsDisc)
{
    // So every fault below is the row's own.
    test::TempDir dir;
    test::writeFile(dir / "plain.chd", handMade([](test::HandMadeChd &) {}));
    EXPECT_FALSE(firstError(dir / "plain.chd").has_value());
    EXPECT_EQ(test::allSectors(*openDisc(dir / "plain.chd").value().disc), test::dataTrack(40));
}

// One damaged file and the refusal it must meet. make is given the temporary folder, where it may
// leave working files, and returns the bytes to be written under the name in file; says is a part
// of the English message.
struct BadImage {
    const char *name;
    const char *file;
    std::function<std::vector<std::uint8_t>(const std::filesystem::path &)> make;
    ErrorCode code;
    const char *says;
};

class BadDiscContainer : public ::testing::TestWithParam<BadImage> {
protected:
    // Each row has its own folder, so the set and made.chd that fromChdman leaves there do not
    // meet those of another row.
    test::TempDir m_dir;
};

TEST_P(BadDiscContainer, IsRefusedWithItsReason)
{
    const auto path = m_dir / GetParam().file;
    test::writeFile(path, GetParam().make(m_dir.path()));
    const auto error = firstError(path);
    // This has to be an ASSERT: an image that opened and read without error leaves the optional
    // empty, and the lines below dereference it.
    ASSERT_TRUE(error.has_value());
    const std::string said = errorWords(*error, Language::English);
    EXPECT_EQ(error->code, GetParam().code) << said;
    EXPECT_NE(said.find(GetParam().says), std::string::npos) << said;
    // Whatever the fault is, the message must also tell which file was refused.
    EXPECT_NE(said.find(path.string()), std::string::npos) << said;
}

// Rows that damage a chdman file find the map through the eight bytes at header offset 40, because
// its place depends on how well the hunks packed. Flipping one bit keeps every size as it was, so
// only a CRC can notice it; for a hunk the message must also name a sector.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadDiscContainer,
    ::testing::Values(
        BadImage{"chdCutInHalf", "cut.chd",
                 [](const std::filesystem::path &d) {
                     // The map lies behind the hunks in these files, so cutting off the second
                     // half leaves a whole header that points past the new end.
                     return fromChdman(d, [](std::vector<std::uint8_t> &b) { b.resize(b.size() / 2); });
                 },
                 ErrorCode::BadChd, "truncated"},
        BadImage{"huffmanCodeTooLong", "tree.chd",
                 [](const std::filesystem::path &d) {
                     return fromChdman(d, [](std::vector<std::uint8_t> &b) {
                         // The first code length read is 15.
                         b[loadBe64(b, 40) + 16] = 0xF0;
                     });
                 },
                 ErrorCode::BadChd, "its map is damaged"},
        BadImage{"huffmanRunPastTheEnd", "run.chd",
                 [](const std::filesystem::path &d) {
                     return fromChdman(d, [](std::vector<std::uint8_t> &b) {
                         // A run of 18 lengths of 2 for 16 symbols.
                         b[loadBe64(b, 40) + 16] = 0x12;
                         // Code lengths are read four bits at a time. The 1 in 0x12 announces a
                         // run and the 2 is its length value; the F in 0xF0 is the count 15, to
                         // which the format adds 3, giving 18. Without a check the fill would pass
                         // the 16 symbols by two.
                         b[loadBe64(b, 40) + 17] = 0xF0;
                     });
                 },
                 ErrorCode::BadChd, "its map is damaged"},
        BadImage{"mapFailsItsCrc", "map.chd",
                 [](const std::filesystem::path &d) {
                     // Every hunk's kind and fields decode; the map's own CRC then disagrees.
                     return fromChdman(d, [](std::vector<std::uint8_t> &b) { b[loadBe64(b, 40) + 11] ^= 0x01; });
                 },
                 ErrorCode::BadChd, "its map is damaged"},
        BadImage{"hunkFailsItsCrc", "crc.chd",
                 [](const std::filesystem::path &d) {
                     // The last hunk before the map holds random audio, stored as it is.
                     return fromChdman(d, [](std::vector<std::uint8_t> &b) { b[loadBe64(b, 40) - 100] ^= 0x01; });
                 },
                 ErrorCode::BadChd, ", sector "},
        BadImage{"hunkBeyondTheEnd", "far.chd",
                 [](const std::filesystem::path &) {
                     return handMade([](test::HandMadeChd &c) { c.mapEntry = {{4, 1000}}; });
                 },
                 ErrorCode::BadChd, "lies beyond the end"},
        BadImage{"noTrackMetadata", "bare.chd",
                 [](const std::filesystem::path &) {
                     return handMade([](test::HandMadeChd &c) { c.metadata.clear(); });
                 },
                 ErrorCode::BadChd, "no CD track metadata"},
        BadImage{"metadataLongerThanTheData", "long.chd",
                 [](const std::filesystem::path &) {
                     // The track entry claims 400 sectors where the data holds 40.
                     return handMade(
                         [](test::HandMadeChd &c) { c.metadata = {{"CHT2", test::cht2(1, "MODE2_RAW", 400)}}; });
                 },
                 ErrorCode::BadChd, "contradicts the size"},
        BadImage{"cookedTrack", "cooked.chd",
                 [](const std::filesystem::path &) {
                     // In CHD metadata MODE1 without _RAW means sectors of 2,048 bytes, with no
                     // sync, header or ECC kept. The length still agrees with the data, so the
                     // refusal is for the kind of track.
                     return handMade([](test::HandMadeChd &c) { c.metadata = {{"CHT2", test::cht2(1, "MODE1", 40)}}; });
                 },
                 ErrorCode::BadChd, "the PSP needs"},
        BadImage{"dvd", "dvd.chd",
                 [](const std::filesystem::path &) {
                     // Metadata tags are four characters long, hence the blank at the end of the
                     // tag.
                     return handMade([](test::HandMadeChd &c) { c.metadata = {{"DVD ", "x"}}; });
                 },
                 ErrorCode::BadChd, "not a CD"},
        BadImage{"versionFour", "v4.chd",
                 [](const std::filesystem::path &) { return handMade([](test::HandMadeChd &c) { c.version = 4; }); },
                 ErrorCode::BadChd, "version 4"},
        BadImage{"needsItsParent", "child.chd",
                 [](const std::filesystem::path &) { return handMade([](test::HandMadeChd &c) { c.parent = true; }); },
                 ErrorCode::BadChd, "parent"},
        BadImage{"unknownCodec", "avhu.chd",
                 [](const std::filesystem::path &) {
                     return handMade([](test::HandMadeChd &c) { c.firstCodec = chdCodec("avhu"); });
                 },
                 ErrorCode::BadChd, "\"avhu\" is not supported"},
        // A hard disk's units, or units and hunks of one byte, which would
        // size a map of billions of entries.
        BadImage{"unitOfOneByte", "unit.chd",
                 [](const std::filesystem::path &) { return withHeaderField(CHD_UNIT_BYTES_FIELD, 1, 4); },
                 ErrorCode::BadChd, "not a CD"},
        BadImage{"hardDiskUnits", "hd.chd",
                 [](const std::filesystem::path &) { return withHeaderField(CHD_UNIT_BYTES_FIELD, 512, 4); },
                 ErrorCode::BadChd, "not a CD"},
        BadImage{"hunkOfOneByte", "hunk.chd",
                 [](const std::filesystem::path &) { return withHeaderField(CHD_HUNK_BYTES_FIELD, 1, 4); },
                 ErrorCode::BadChd, "damaged"},
        BadImage{"moreHunksThanTheFileHolds", "hunks.chd",
                 [](const std::filesystem::path &) {
                     // This is the largest size a CD may claim, so it passes the limit that the
                     // row hugeClaimedSize runs into. It is refused because the small file cannot
                     // hold so many hunks.
                     return withHeaderField(CHD_LOGICAL_BYTES_FIELD, CHD_MAX_CD_FRAMES * CHD_CD_FRAME_SIZE, 8);
                 },
                 ErrorCode::BadChd, "truncated"},
        BadImage{"metadataListLoops", "loop.chd",
                 [](const std::filesystem::path &) {
                     auto bytes = handMade([](test::HandMadeChd &) {});
                     const std::uint64_t first = loadBe64(bytes, CHD_METADATA_OFFSET_FIELD);
                     // An entry keeps the offset of the next one at its byte 8. Pointing the first
                     // entry at itself gives a list without an end, which a plain walk would
                     // follow forever.
                     storeBe(bytes, static_cast<std::size_t>(first) + 8, first, 8);
                     return bytes;
                 },
                 ErrorCode::BadChd, "metadata"},
        // The metadata's own numbers, whatever order its entries come in.
        BadImage{"trackMissing", "gap.chd",
                 [](const std::filesystem::path &) {
                     return handMade([](test::HandMadeChd &c) {
                         // The entries stand in the order 3, 1, yet the message must say that
                         // track 2 is the one missing, so the numbers are put in order before they
                         // are checked. The lengths add up to 40, which rules out a complaint
                         // about the size.
                         c.metadata = {{"CHT2", test::cht2(3, "AUDIO", 20)}, {"CHT2", test::cht2(1, "MODE2_RAW", 20)}};
                     });
                 },
                 ErrorCode::BadChd, "track 3 where track 2 belongs"},
        BadImage{"trackTwice", "twice.chd",
                 [](const std::filesystem::path &) {
                     return handMade([](test::HandMadeChd &c) {
                         c.metadata = {{"CHT2", test::cht2(1, "MODE2_RAW", 20)}, {"CHT2", test::cht2(1, "AUDIO", 20)}};
                     });
                 },
                 ErrorCode::BadChd, "track 1 where track 2 belongs"},
        BadImage{"hugeClaimedSize", "huge.chd",
                 [](const std::filesystem::path &) {
                     return handMade([](test::HandMadeChd &c) { c.logicalBytes = 1ull << 40; });
                 },
                 ErrorCode::BadChd, "more than a CD holds"},
        BadImage{"ecmCutShort", "cut.bin.ecm",
                 [](const std::filesystem::path &) {
                     auto e = test::ecmEncode(test::dataTrack(40));
                     // 3,000 bytes are more than the end mark and the checksum take, so the sector
                     // data itself stops short.
                     e.resize(e.size() - 3000);
                     return e;
                 },
                 ErrorCode::BadEcm, "truncated"},
        BadImage{"ecmCountPastTheEnd", "count.ecm",
                 [](const std::filesystem::path &) {
                     // 1,000 literal bytes announced, ten there.
                     std::vector<std::uint8_t> e{'E', 'C', 'M', 0, 0x9C, 0x3E};
                     e.resize(e.size() + 10, 1);
                     return e;
                 },
                 ErrorCode::BadEcm, "runs past the end"},
        BadImage{"ecmCountOutOfRange", "range.ecm",
                 [](const std::filesystem::path &) {
                     // The first byte gives five bits of the count, the next three give seven each
                     // and the last gives five, all ones: 31 bits, or 0x7FFFFFFF. The format adds
                     // one, which makes 2,147,483,648.
                     return std::vector<std::uint8_t>{'E', 'C', 'M', 0, 0xFC, 0xFF, 0xFF, 0xFF, 0x1F};
                 },
                 ErrorCode::BadEcm, "out of range"}),
    [](const auto &row) { return std::string(row.param.name); });

// AddressSanitizer reserves a huge range of addresses for its shadow memory, so a program built
// with it cannot live under such a limit.
constexpr bool ADDRESS_SPACE_CAN_BE_LIMITED = !test::UNDER_ADDRESS_SANITIZER;

using NamedFiles = std::vector<std::pair<const char *, std::vector<std::uint8_t>>>;

/// Run in a child, so the limit binds only there: 0 when every file in
/// `dir` was refused as a damaged CHD and nothing ran out of memory.
int refusedUnderLimit(const std::filesystem::path &dir, const NamedFiles &files)
{
    // The limit of 536,870,912 bytes must be in force before the first file is opened. The return
    // values tell the failures apart: 2 for a limit that could not be set, 3 for an exception, 1
    // for a file that was not refused as BadChd.
    if (!test::limitAddressSpace(512u << 20))
        return 2;
    std::size_t refused = 0;
    for (const auto &[name, bytes] : files) {
        try {
            const auto error = firstError(dir / name);
            refused += error && error->code == ErrorCode::BadChd;
        } catch (...) {
            // An allocation beyond the limit throws std::bad_alloc and ends up here, so a reader
            // that believed a false size is told apart from one that gave the wrong answer.
            return 3;
        }
    }
    return refused == files.size() ? 0 : 1;
}

TEST(HostileChd, IsRefusedWithinHalfAGigabyteOfAddressSpace)
{
    if (!ADDRESS_SPACE_CAN_BE_LIMITED)
        GTEST_SKIP() << "address space cannot be limited under a sanitizer";
    if (std::string why; !test::resourceLimitsSupported(&why))
        GTEST_SKIP() << why;
    // Headers that would size maps or walks from their own claims.
    test::TempDir dir;
    const NamedFiles files{
        {"unit.chd", withHeaderField(CHD_UNIT_BYTES_FIELD, 1, 4)},
        {"hunk.chd", withHeaderField(CHD_HUNK_BYTES_FIELD, 1, 4)},
        {"hunks.chd", withHeaderField(CHD_LOGICAL_BYTES_FIELD, CHD_MAX_CD_FRAMES * CHD_CD_FRAME_SIZE, 8)},
        {"huge.chd", handMade([](test::HandMadeChd &c) { c.logicalBytes = 1ull << 40; })},
        {"loop.chd",
         [] {
             auto bytes = handMade([](test::HandMadeChd &) {});
             const std::uint64_t first = loadBe64(bytes, CHD_METADATA_OFFSET_FIELD);
             storeBe(bytes, static_cast<std::size_t>(first) + 8, first, 8);
             return bytes;
         }()},
        // The header alone, 124 bytes, with hunk and unit of one byte.
        {"header.chd",
         [] {
             auto bytes = withHeaderField(CHD_UNIT_BYTES_FIELD, 1, 4);
             storeBe(bytes, CHD_HUNK_BYTES_FIELD, 1, 4);
             // Nothing is left behind the header, so there is no map or metadata to be read,
             // whatever sizes and offsets it gives.
             bytes.resize(124);
             return bytes;
         }()},
    };
    for (const auto &[name, bytes] : files)
        test::writeFile(dir / name, bytes);
    // The files are written by now, so the child only has to read them. _Exit ends it at once with
    // the function's result as its status, without running exit handlers or static destructors
    // under the limit.
    EXPECT_EXIT(std::_Exit(refusedUnderLimit(dir.path(), files)), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace ebf
