/*
 * Builds packages from small cue sets, extracts them again as cue sheets with bin files and
 * compares the result with what went in. The fixture carries the round trip: packageOf opens the
 * sets, builds a package and loads it back, and extract names the output sets with cueSets before
 * extractCueSets writes them. Some tests patch bytes of the built package in between; where the
 * patch touches the TOC they load it again, because a LoadedPackage holds what was parsed earlier.
 * The last two tests stop at planExtraction and look at the planned names and the refusals.
 */
#include "common/file_names.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "eboot/extract_cue.h"
#include "eboot/load_eboot.h"
#include "fixture_tools.h"
#include "plan/extraction_plan.h"

#include "formats/bcd.h"
#include "formats/psiso.h"
#include "io/file.h"

#include "cue_sets.h"
#include "program_runner.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

class ExtractCue : public ::testing::Test {
protected:
    // Goes through the real builder and loader, so a test sees the package as it is on disk. The
    // output base is fixed: a second call in one test would build to the same place. An empty
    // `secondDisc` gives a package of one disc; otherwise the second one gets its own code,
    // SLUS01235.
    LoadedPackage packageOf(const std::filesystem::path &cue, const std::filesystem::path &secondDisc = {})
    {
        BuildRequest r;
        r.disc = openDisc(cue).value().disc;
        if (!secondDisc.empty())
            r.moreDiscs.push_back(BuildDisc{openDisc(secondDisc).value().disc, "SLUS01235"});
        r.outputBase = m_dir / "out";
        r.title = "Set";
        r.gameCode = "SLUS01234";
        NullProgress progress;
        auto built = buildEboot(r, progress);
        EXPECT_TRUE(built.ok()) << (built.ok() ? Error{ErrorCode::InvalidArgument} : built.error());
        return loadEboot(built.value().package).value();
    }
    /// Extracts every disc of `p` as the set(s) of `cue`.
    static Status extract(const LoadedPackage &p, const std::filesystem::path &cue, bool split, bool replace)
    {
        NullProgress progress;
        auto sets = cueSets(p, cue, split);
        // A failure to name the sets comes back through the same Status as a failed extraction,
        // and nothing has been passed to the writing step by then.
        if (!sets)
            return sets.error();
        return extractCueSets(p, sets.value(), replace, progress);
    }
    // Holds the input sets, the package and the extracted files; gtest makes a new fixture object
    // for each test, so tests share no output.
    test::TempDir m_dir;
};

TEST_F(ExtractCue, SplitGivesThePreservationSetBackByteForByte)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::filePerTrackSet(m_dir / "in");
    const LoadedPackage p = packageOf(set.cue);
    // The test does not make "back" itself, so extraction has to create the folder of its target.
    const Status st = extract(p, m_dir / "back" / "Game.cue", true, false);
    ASSERT_TRUE(st.ok()) << st.error();
    for (int t = 1; t <= 3; ++t) {
        // Output names come from the stem of the requested sheet and a two-digit track number, not
        // from the input's names: for t = 2, "Game (Track 02).bin" is held against "Game (Europe)
        // (Track 2).bin".
        EXPECT_EQ(test::readFile(m_dir / "back" / pathFromUtf8("Game (Track 0" + std::to_string(t) + ").bin")),
                  test::readFile(m_dir / "in" / pathFromUtf8("Game (Europe) (Track " + std::to_string(t) + ").bin")))
            << t;
    }
    const auto sheet = test::readFile(m_dir / "back" / "Game.cue");
    // Each audio file begins with its own pregap, so INDEX 00 is at zero and INDEX 01 two seconds
    // in, which is 150 sectors at 75 a second. Times count from the start of each FILE, not of the
    // disc. Line ends are CRLF on all systems.
    EXPECT_EQ(std::string(sheet.begin(), sheet.end()),
              "FILE \"Game (Track 01).bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n"
              "FILE \"Game (Track 02).bin\" BINARY\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:00:00\r\n"
              "    INDEX 01 00:02:00\r\n"
              "FILE \"Game (Track 03).bin\" BINARY\r\n  TRACK 03 AUDIO\r\n    INDEX 00 00:00:00\r\n"
              "    INDEX 01 00:02:00\r\n");
    // Our own reader takes it back as the same disc.
    auto reopened = openDisc(m_dir / "back" / "Game.cue");
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    EXPECT_EQ(reopened.value().disc->tracks(), set.tracks);
    // Nothing but the set is left in the folder.
    EXPECT_EQ(test::listFolder(m_dir / "back").size(), 4u);
}

TEST_F(ExtractCue, OneFileHoldsExactlyTheSectorsAndTheCueItsTracks)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneFileWithAudioSet(m_dir / "in");
    const LoadedPackage p = packageOf(set.cue);
    // Without the split the sheet gets one bin file beside it, named after the sheet's stem.
    ASSERT_TRUE(extract(p, m_dir / "back" / "Game.cue", false, false).ok());
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game.bin"), set.disc); // no block padding
    {
        // Closed again before the files are replaced: Windows replaces no
        // file that is open.
        auto reopened = openDisc(m_dir / "back" / "Game.cue");
        ASSERT_TRUE(reopened.ok()) << reopened.error();
        EXPECT_EQ(reopened.value().disc->tracks(), set.tracks);
    }

    // A second time: refused unless replacing, and the package itself never.
    const Status again = extract(p, m_dir / "back" / "Game.cue", false, false);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error().code, ErrorCode::OutputExists);
    // Same target and same package as the refused call; only the replace flag differs.
    const Status replaced = extract(p, m_dir / "back" / "Game.cue", false, true);
    EXPECT_TRUE(replaced.ok()) << replaced.error();
    const auto onPackage = p.path.parent_path() / "EBOOT.cue";
    // The set of "EBOOT.cue" has "EBOOT.bin" as its data file, so under this new name the package
    // sits exactly where the output would go.
    std::filesystem::rename(p.path, p.path.parent_path() / "EBOOT.bin");
    LoadedPackage moved = p;
    // The loaded package finds its file by this path, so it has to follow the rename; `p` still
    // carries the old one.
    moved.path = p.path.parent_path() / "EBOOT.bin";
    // Replacing is allowed here, which shows that the permission does not extend to the file being
    // read.
    const Status self = extract(moved, onPackage, false, true);
    ASSERT_FALSE(self.ok());
    EXPECT_EQ(self.error().code, ErrorCode::OutputIsSource);
}

TEST_F(ExtractCue, OneTrackSplitIsTheTrackItself)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneDataTrackSet(m_dir / "in");
    ASSERT_TRUE(extract(packageOf(set.cue), m_dir / "back" / "One.cue", true, false).ok());
    // A lone track still gets the "(Track 01)" suffix when splitting, and its file equals the
    // whole disc.
    EXPECT_EQ(test::readFile(m_dir / "back" / "One (Track 01).bin"), set.disc);
    const auto sheet = test::readFile(m_dir / "back" / "One.cue");
    EXPECT_EQ(std::string(sheet.begin(), sheet.end()),
              "FILE \"One (Track 01).bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n");
}

TEST_F(ExtractCue, AnAllZeroTocKeepsThePaddingAndClaimsOneTrack)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneFileWithAudioSet(m_dir / "in");
    const LoadedPackage built = packageOf(set.cue);
    {
        // As packages of other tools have it: no TOC at all.
        auto file = File::openReadWrite(built.path).value();
        // Clears the whole table, room for the maximum number of entries, and not just the ones
        // this disc uses, so no entry is left to be read.
        ASSERT_TRUE(file.writeAt(std::uint64_t{built.offsets.dataPsar} + PSISO_TOC_FIELD,
                                 std::vector<std::uint8_t>(PSISO_TOC_MAX_ENTRIES * TocEntry::SIZE, 0))
                        .ok());
    }
    // Loaded again because `built` was parsed while the TOC was still there.
    const LoadedPackage p = loadEboot(built.path).value();
    ASSERT_TRUE(extract(p, m_dir / "back" / "Game.cue", true, false).ok());
    // Nothing tells where the disc ends: every stored sector (the silent
    // tail too), and no track the TOC does not name.
    std::vector<std::uint8_t> padded = set.disc;
    const auto sectors = static_cast<std::uint32_t>(padded.size() / RAW_SECTOR_SIZE);
    // blocksFor gives the number of blocks a package stores for that many sectors. Growing the
    // disc to that many whole blocks adds the zeros that extraction cannot tell from content
    // without a TOC.
    padded.resize(blocksFor(sectors) * ISO_BLOCK_SIZE, 0);
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game (Track 01).bin"), padded);
    const auto sheet = test::readFile(m_dir / "back" / "Game.cue");
    EXPECT_EQ(std::string(sheet.begin(), sheet.end()),
              "FILE \"Game (Track 01).bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n    INDEX 01 00:00:00\r\n");
}

TEST_F(ExtractCue, APackageOfEarlierVersionsExtractsAsBefore)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneFileWithAudioSet(m_dir / "in");
    const LoadedPackage built = packageOf(set.cue);
    {
        // Its lead-out as earlier versions wrote it: the sectors in bytes
        // 7-9, nothing in 3-5.
        const auto sectors = static_cast<std::uint32_t>(set.disc.size() / RAW_SECTOR_SIZE);
        const Msf count = framesToMsf(sectors);
        auto file = File::openReadWrite(built.path).value();
        // The third TOC entry, from its byte 3 on: four zeros cover bytes 3 to 6, then minute,
        // second and frame fill bytes 7 to 9.
        ASSERT_TRUE(file.writeAt(std::uint64_t{built.offsets.dataPsar} + PSISO_TOC_FIELD + 2 * TocEntry::SIZE + 3,
                                 std::vector<std::uint8_t>{0, 0, 0, 0, count.minute, count.second, count.frame})
                        .ok());
    }
    const LoadedPackage p = loadEboot(built.path).value();
    EXPECT_EQ(p.discs[0].disc.form, TocForm::Standard);
    // The loader has to find the count in the older position. Without it the end of the disc would
    // be unknown and the image below would come out with its padding, as in the test before.
    EXPECT_EQ(p.discs[0].disc.sectorCount, set.disc.size() / RAW_SECTOR_SIZE);
    ASSERT_TRUE(extract(p, m_dir / "back" / "Game.cue", false, false).ok());
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game.bin"), set.disc);
}

TEST_F(ExtractCue, ASecondReaderCutsTheSameTracks)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneFileWithAudioSet(m_dir / "in");
    ASSERT_TRUE(extract(packageOf(set.cue), m_dir / "back" / "Game.cue", false, false).ok());
    // bchunk writes each track from its INDEX 01 to the next track's
    // first index (its pregap, INDEX 00, belongs to neither): data raw with
    // -r, audio as it is stored.
    const auto run = test::fixtureTool(
        "bchunk",
        {"-r", utf8Name(m_dir / "back" / "Game.bin"), utf8Name(m_dir / "back" / "Game.cue"), utf8Name(m_dir / "track")},
        "bchunk -r", {m_dir / "back" / "Game.bin", m_dir / "back" / "Game.cue"},
        {m_dir / "track01.iso", m_dir / "track02.cdr", m_dir / "track03.cdr"});
    ASSERT_EQ(run.status, 0) << "bchunk (installed by ./test.sh): " << run.out << run.err;
    // bchunk picks the suffix by track type: iso for the data track, cdr for audio.
    const char *names[] = {"track01.iso", "track02.cdr", "track03.cdr"};
    for (std::size_t t = 0; t < set.tracks.size(); ++t) {
        // Works out the bytes bchunk should have cut. If a track starts at sector 300 and the next
        // one at 600 with a pregap of 150, the piece runs from sector 300 up to 450, which is
        // bytes 705600 to 1058400. The last track has no successor and runs to the end of the
        // disc.
        const std::size_t from = std::size_t{set.tracks[t].start} * 2352;
        const std::size_t to = t + 1 < set.tracks.size()
                                   ? std::size_t{set.tracks[t + 1].start - set.tracks[t + 1].pregap} * 2352
                                   : set.disc.size();
        const std::vector<std::uint8_t> expected(set.disc.begin() + static_cast<std::ptrdiff_t>(from),
                                                 set.disc.begin() + static_cast<std::ptrdiff_t>(to));
        EXPECT_EQ(test::readFile(m_dir / names[t]), expected) << names[t];
    }
}

TEST_F(ExtractCue, ADamagedBlockOfTheSecondDiscLeavesNoneOfTheSets)
{
    std::filesystem::create_directories(m_dir / "one");
    std::filesystem::create_directories(m_dir / "two");
    const test::CueSet one = test::oneDataTrackSet(m_dir / "one");
    const test::CueSet two = test::oneFileWithAudioSet(m_dir / "two");
    const LoadedPackage p = packageOf(one.cue, two.cue);
    ASSERT_EQ(p.discs.size(), 2u);
    {
        // A reserved block type as the first bits of disc 2's first block.
        auto file = File::openReadWrite(p.path).value();
        // Each disc has a section of its own, placed relative to the data.psar start, with its own
        // header and index.
        const std::uint64_t psar = std::uint64_t{p.offsets.dataPsar} + p.discs[1].section;
        std::vector<std::uint8_t> header(PSISO_HEADER_SIZE);
        ASSERT_TRUE(file.readExactAt(psar, header).ok());
        const IsoIndexEntry first = loadIndexEntry(header, 0);
        // Entry offsets count from the end of the section's header. Deflate reads the lowest bits
        // first, so 0xFF gives a final-block bit of 1 and then block type 3, which the format
        // reserves.
        ASSERT_TRUE(file.writeAt(psar + PSISO_HEADER_SIZE + first.offset, std::vector<std::uint8_t>{0xFF}).ok());
    }
    std::filesystem::create_directories(m_dir / "back");
    // Two known bytes stand in the target folder beforehand, so that cleaning up too much would
    // show as well as cleaning up too little.
    test::writeFile(m_dir / "back" / "Game (Disc 1).bin", {7, 7});
    const Status st = extract(p, m_dir / "back" / "Game.cue", true, true);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, ErrorCode::Decompression);
    // Blocks count from 0 within their disc, while discs count from 1: this is block 0 of
    // `discs[1]`, reported as disc 2.
    EXPECT_EQ(st.error().block, 0u) << st.error();
    EXPECT_EQ(st.error().disc, 2u) << st.error();
    // Disc 1's set was complete, yet nothing of it is left; the file it
    // would have replaced is as it was.
    EXPECT_EQ(test::listFolder(m_dir / "back"), std::vector<std::string>{"Game (Disc 1).bin"});
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game (Disc 1).bin"), (std::vector<std::uint8_t>{7, 7}));

    // Raw images with their pictures, and cue sets with them: all or nothing.
    for (const bool cue : {false, true}) {
        LoadedPackage withPictures = p;
        // A few bytes are enough to make the slot non-empty, so that a picture belongs to the job.
        withPictures.assets.pic1 = {0x89, 'P', 'N', 'G', 1, 2, 3};
        ExtractionRequest request;
        request.target = m_dir / "raw" / (cue ? "img.cue" : "img.bin");
        request.cue = cue;
        request.assetsFolder = m_dir / "raw" / "pictures";
        auto plan = planExtraction(withPictures, request);
        ASSERT_TRUE(plan.ok()) << plan.error();
        NullProgress progress;
        auto outcome = runExtraction(withPictures, plan.value(), false, progress, 2);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().disc, 2u) << outcome.error();
        // The folder did not exist before the job, so it has to go again along with the images and
        // the pictures in it.
        EXPECT_FALSE(std::filesystem::exists(m_dir / "raw")) << "cue " << cue;
    }
}

// With no target in the request the names come from the package's game code, which is file content
// and may hold separators or dots. Such a code must not steer the path: the names fall back to
// "game" and stay in the package's folder.
TEST_F(ExtractCue, ATagThatIsNoCodeNeverNamesTheSheet)
{
    std::filesystem::create_directories(m_dir / "one");
    LoadedPackage p = packageOf(test::oneDataTrackSet(m_dir / "one").cue);
    for (const char *tag : {"_../.X./abc", "../../etc", "SLUS01234/.."}) {
        p.gameCode = tag;
        ExtractionRequest request;
        request.cue = true;
        auto plan = planExtraction(p, request);
        ASSERT_TRUE(plan.ok()) << plan.error();
        for (const auto &file : plan.value().files) {
            EXPECT_EQ(file.parent_path(), std::filesystem::absolute(p.path).parent_path()) << file;
            EXPECT_TRUE(file.filename().string().starts_with("game")) << file;
        }
    }
    // The counterpart: a proper code does name the sheet. The sheet is the last file of the plan,
    // after its data.
    p.gameCode = "SLUS01234";
    ExtractionRequest request;
    request.cue = true;
    EXPECT_EQ(planExtraction(p, request).value().files.back().filename(), "SLUS01234.cue");
}

TEST_F(ExtractCue, EveryRefusalOfThePlanCarriesItsReason)
{
    std::filesystem::create_directories(m_dir / "one");
    const LoadedPackage p = packageOf(test::oneDataTrackSet(m_dir / "one").cue);
    struct Case {
        const char *name;
        ExtractionRequest request;
        Reason reason;
    };
    ExtractionRequest splitAlone;
    splitAlone.split = true;
    // A target is given so that the missing sheet is the only thing wrong with this request.
    splitAlone.target = m_dir / "back.bin";
    ExtractionRequest secondDisc;
    secondDisc.cue = true;
    // Discs count from 1 and this package has one, so 2 is the first number out of range.
    secondDisc.disc = 2;
    const Case cases[] = {{"split without a cue sheet", splitAlone, Reason::SplitNeedsCue},
                          {"a disc the package lacks", secondDisc, Reason::NoSuchDisc},
                          {"a raw image without a name", ExtractionRequest{}, Reason::NoImageTarget}};
    for (const Case &c : cases) {
        auto plan = planExtraction(p, c.request);
        ASSERT_FALSE(plan.ok()) << c.name;
        // The code is the same for all three cases; only the reason tells them apart.
        EXPECT_EQ(plan.error().code, ErrorCode::InvalidArgument) << c.name;
        EXPECT_EQ(plan.error().reason, c.reason) << c.name;
    }
}

} // namespace
} // namespace ebf
