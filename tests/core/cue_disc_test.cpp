/*
 * A cue sheet and the files it names must open as one continuous disc, and a faulty sheet must be
 * refused with a message that says where the fault is. A set maker writes the files and returns
 * the sheet's path with the tracks and sectors to expect; openDisc is then checked against these,
 * directly or through a package that is built, loaded and extracted again. Further tests cover the
 * notices given for tolerated oddities, and which description counts when an image is opened
 * instead of its sheet. The ECM tests at the end require the same package as from the raw set,
 * with one worker and with two.
 */
#include "common/file_names.h"
#include "disc/cue_disc.h"
#include "disc/disc_probe.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "eboot/extract_eboot.h"
#include "eboot/load_eboot.h"
#include "io/file.h"

#include "cue_sets.h"
#include "temp_dir.h"
#include "test_discs.h"

#include "error_wording.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <functional>

namespace ebf {
namespace {

// The whole disc is asked for in a single call, so one read has to run across all the files and
// gaps of the set. A failed read fails the test, and the buffer still goes back to the caller.
std::vector<std::uint8_t> readAll(const DiscImage &disc)
{
    std::vector<std::uint8_t> bytes(disc.byteSize());
    EXPECT_TRUE(disc.readSectors(0, disc.sectorCount(), bytes).ok());
    return bytes;
}

// make writes a layout into the folder it is given and returns what the disc should look like. The
// name ends up in the gtest name and must be unique.
struct SetCase {
    const char *name;
    std::function<test::CueSet(const std::filesystem::path &)> make;
};

class CueSets : public ::testing::TestWithParam<SetCase> {
protected:
    test::TempDir m_dir;
};

TEST_P(CueSets, ReadAsOneDiscWithTheSheetsTracks)
{
    const test::CueSet set = GetParam().make(m_dir.path());
    auto opened = openDisc(set.cue);
    ASSERT_TRUE(opened.ok()) << opened.error();
    const DiscImage &disc = *opened.value().disc;
    EXPECT_EQ(opened.value().cueSheet, set.cue);
    EXPECT_EQ(disc.tracks(), set.tracks);
    EXPECT_EQ(disc.byteSize(), set.disc.size());
    EXPECT_EQ(readAll(disc), set.disc);
    // Reads that cross from one file into the next or into a gap.
    for (std::uint32_t lba : {0u, 39u, 40u, 189u, 190u, disc.sectorCount() - 3}) {
        // All layouts share this list of sectors, so one that lies past the end of a shorter disc
        // is passed over.
        if (lba >= disc.sectorCount())
            continue;
        std::vector<std::uint8_t> three(3 * RAW_SECTOR_SIZE);
        // Near the end the read is shortened: on a disc of 40 sectors, a read at 39 asks for one
        // sector. The buffer stays three sectors long and only the part that was asked for is
        // compared.
        const std::uint32_t count = std::min(3u, disc.sectorCount() - lba);
        ASSERT_TRUE(disc.readSectors(lba, count, three).ok()) << lba;
        EXPECT_TRUE(std::equal(three.begin(), three.begin() + count * RAW_SECTOR_SIZE,
                               set.disc.begin() + std::ptrdiff_t{lba} * RAW_SECTOR_SIZE))
            << lba;
    }
    // The game code and title are found by way of the disc's file system, so this also shows that
    // it can be read through the assembled sectors.
    EXPECT_EQ(probeDisc(disc).gameCode, "SLUS01234");
    EXPECT_EQ(probeDisc(disc).title, "CUE GAME");
}

TEST_P(CueSets, BuildWritesTheTracksAndExtractionGivesTheSectorsBack)
{
    const test::CueSet set = GetParam().make(m_dir.path());
    auto opened = openDisc(set.cue);
    ASSERT_TRUE(opened.ok()) << opened.error();
    BuildRequest request;
    request.disc = opened.value().disc;
    request.outputBase = m_dir / "out";
    request.title = "Cue Game";
    request.gameCode = "SLUS01234";
    request.assets = AssetSlots::withoutAssets();
    NullProgress progress;
    auto built = buildEboot(request, progress);
    ASSERT_TRUE(built.ok()) << built.error();

    // The package is loaded again from the file on disk, so the checks below see what was written
    // and not what the builder had in memory.
    auto package = loadEboot(built.value().package);
    ASSERT_TRUE(package.ok()) << package.error();
    const DecodedToc &toc = package.value().discs[0].disc;
    EXPECT_EQ(toc.form, TocForm::SilentTail);
    // The silent tail is not part of the count: it must equal the sectors of the source set.
    EXPECT_EQ(toc.sectorCount, set.disc.size() / RAW_SECTOR_SIZE);
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(toc.tracks.size(), set.tracks.size());
    for (std::size_t i = 0; i < set.tracks.size(); ++i) {
        EXPECT_EQ(toc.tracks[i].number, set.tracks[i].number);
        EXPECT_EQ(toc.tracks[i].type, set.tracks[i].type);
        EXPECT_EQ(toc.tracks[i].start, set.tracks[i].start);
    }

    auto extracted =
        extractDiscImage(package.value(), package.value().assets, m_dir / "back.bin", m_dir / "assets", progress);
    ASSERT_TRUE(extracted.ok()) << extracted.error();
    // Exactly the disc's sectors: neither the silent tail nor padding.
    EXPECT_EQ(test::readFile(m_dir / "back.bin"), set.disc);
}

// The ECM layouts run through the same two tests as the raw ones, so reading, probing, building
// and extracting must not show that a file was packed.
INSTANTIATE_TEST_SUITE_P(Layouts, CueSets,
                         ::testing::Values(SetCase{"oneDataTrack", test::oneDataTrackSet},
                                           SetCase{"oneFileWithAudio", test::oneFileWithAudioSet},
                                           SetCase{"filePerTrack", test::filePerTrackSet},
                                           SetCase{"pregapLine", test::pregapLineSet},
                                           SetCase{"motorola", test::motorolaSet}, SetCase{"wave", test::waveSet},
                                           SetCase{"ecmNamed", test::ecmNamedSet},
                                           SetCase{"ecmStandIn", test::ecmStandInSet}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(CueSheetDisc, PartialLastSectorIsPaddedWithANotice)
{
    test::TempDir dir;
    auto data = test::dataTrack(40);
    data.resize(data.size() - 1000);
    test::writeFile(dir / "game.bin", data);
    test::writeText(dir / "game.cue", "FILE game.bin BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\n");
    auto opened = openDisc(dir / "game.cue");
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_EQ(opened.value().notices.size(), 1u);
    EXPECT_EQ(opened.value().notices[0].kind, DiscNotice::Kind::PaddedLastSector);
    EXPECT_EQ(opened.value().notices[0].path, dir / "game.bin");
    // The file has 94,080 - 1,000 = 93,080 bytes. 39 whole sectors take 91,728 of them, and the
    // 1,352 left over are what the notice reports for the last sector.
    EXPECT_EQ(opened.value().notices[0].expected, "1352");
    // The missing 1,000 bytes must read as zeros, which makes 40 full sectors again.
    data.resize(40 * RAW_SECTOR_SIZE, 0);
    EXPECT_EQ(readAll(*opened.value().disc), data);
}

TEST(CueSheetDisc, NamesInAnotherCaseOrWithForeignFoldersAreFound)
{
    test::TempDir dir;
    test::writeFile(dir / "Game.BIN", test::dataTrack(40));
    // The folder C:\Rips belongs to another machine, so only the last part of the name can be
    // looked up beside the sheet, and there the file is spelt Game.BIN.
    test::writeText(dir / "game.cue",
                    "FILE \"C:\\Rips\\game.bin\" BINARY\nTRACK 01 MODE2/2352\nINDEX 01 00:00:00\nVENDOR x\n");
    auto opened = openDisc(dir / "game.cue");
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_EQ(opened.value().notices.size(), 2u);
    EXPECT_EQ(opened.value().notices[0].kind, DiscNotice::Kind::UnknownCueCommand);
    // This is expected before the test asks whether the folder ignores case. Even where game.bin
    // would open directly, the spelling has to be compared with the name that the folder really
    // holds.
    EXPECT_EQ(opened.value().notices[1].kind, DiscNotice::Kind::FileNameCaseDiffers);
    EXPECT_EQ(readAll(*opened.value().disc), test::dataTrack(40));

    // Two files that differ only in case: no guessing. (A folder that
    // finds names in any case holds only one of them.)
    if (folderIgnoresCase(dir.path()))
        return;
    // Now Game.BIN and GAME.bin both match game.bin when case is ignored, and neither matches it
    // exactly, so nothing decides between them.
    test::writeFile(dir / "GAME.bin", test::dataTrack(40));
    auto twice = openDisc(dir / "game.cue");
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error().reason, Reason::CueFileAmbiguous);
    EXPECT_NE(errorWords(twice.error(), Language::English).find("several files"), std::string::npos);
}

TEST(CueSheetDisc, PregapLineAndIndex00TogetherTakeTheFilesPregap)
{
    test::TempDir dir;
    const test::CueSet set = test::oneFileWithAudioSet(dir.path());
    auto text = test::readFile(set.cue);
    std::string sheet(text.begin(), text.end());
    // The text searched for is 18 characters long with its line end. If the set were written
    // differently, find would give npos and replace would throw, so the test cannot go on with an
    // unchanged sheet.
    sheet.replace(sheet.find("  TRACK 02 AUDIO\r\n"), 18, "  TRACK 02 AUDIO\r\n    PREGAP 00:02:00\r\n");
    test::writeText(set.cue, sheet);
    auto opened = openDisc(set.cue);
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_EQ(opened.value().notices.size(), 1u);
    EXPECT_EQ(opened.value().notices[0].kind, DiscNotice::Kind::PregapIgnored);
    // A PREGAP of two seconds would put in 2 * 75 = 150 sectors of silence. The file already holds
    // the pregap, so the disc must be the same as without the added line.
    EXPECT_EQ(readAll(*opened.value().disc), set.disc);
}

TEST(CueSheetDisc, ThePregapOfTrackOneInTheFileIsLeftOutWithANote)
{
    struct Case {
        const char *name;
        const char *indexes;
        // The number of sectors left out, as the notice writes it: 00:02:00 is 2 * 75 = 150 and
        // 00:01:00 is 75. Without a value, no such notice may appear.
        std::optional<std::string> leftOut;
    };
    const Case cases[] = {
        {"INDEX 00 before INDEX 01", "    INDEX 00 00:00:00\r\n    INDEX 01 00:02:00\r\n", "150"},
        {"INDEX 01 past the file's start", "    INDEX 01 00:01:00\r\n", "75"},
        {"INDEX 01 at the start", "    INDEX 01 00:00:00\r\n", std::nullopt},
    };
    for (const Case &c : cases) {
        test::TempDir dir;
        const auto bytes = test::dataTrack(200);
        test::writeFile(dir / "game.bin", bytes);
        test::writeText(dir / "game.cue",
                        std::string("FILE \"game.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n") + c.indexes);
        DiscOpenOptions options;
        // Once the first 75 or 150 sectors are left out, the file system's descriptor is no longer
        // at sector 16 of the disc, where ISO 9660 places it. Opening must therefore not insist on
        // a file system.
        options.acceptNoFileSystem = true;
        auto opened = openDisc(dir / "game.cue", options);
        ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error();
        const auto &notices = opened.value().notices;
        const auto note = std::find_if(notices.begin(), notices.end(), [](const DiscNotice &n) {
            return n.kind == DiscNotice::Kind::FirstPregapLeftOut;
        });
        if (!c.leftOut) {
            EXPECT_EQ(note, notices.end()) << c.name;
            continue;
        }
        // note is dereferenced below, so the test has to stop here when the notice is missing.
        ASSERT_NE(note, notices.end()) << c.name;
        EXPECT_EQ(note->found, *c.leftOut) << c.name;
        EXPECT_EQ(note->path, dir / "game.cue") << c.name;
        // The second line is the TRACK line. The notice points there and not to the INDEX line
        // whose time caused it.
        EXPECT_EQ(note->line, 2u) << c.name;
        EXPECT_EQ(note->track, 1u) << c.name;
        // Of the 200 sectors in the file, 50 remain in the first case and 125 in the second.
        EXPECT_EQ(opened.value().disc->sectorCount(), 200u - std::stoul(*c.leftOut)) << c.name;
    }
}

struct BadSet {
    const char *name;
    /// Writes the files into the folder and returns the cue sheet's text.
    std::function<std::string(const std::filesystem::path &)> make;
    const char *error; ///< what the message holds after "<cue>, "
};

class CueSetRefusal : public ::testing::TestWithParam<BadSet> {
protected:
    test::TempDir m_dir;
};

TEST_P(CueSetRefusal, NamesTheCueSheetAndTheLine)
{
    const auto cue = m_dir / "game.cue";
    const std::string text = GetParam().make(m_dir.path());
    // A row whose make has written game.cue itself returns this mark, so that its file is not
    // overwritten with text.
    if (text != "<keep>")
        test::writeText(cue, text);
    auto opened = openDisc(cue);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, ErrorCode::BadCueSheet);
    const std::string error = GetParam().error;
    std::string expected = cue.string() + (error.starts_with("line ") ? ", " : ": ") + error;
    // "{dir}/" stands for the folder and the system's separator.
    if (const auto at = expected.find("{dir}/"); at != std::string::npos)
        expected.replace(at, 6, ebf::utf8Name(m_dir.path() / ""));
    else if (const auto bare = expected.find("{dir}"); bare != std::string::npos)
        expected.replace(bare, 5, ebf::utf8Name(m_dir.path()));
    // The whole text is compared and not just a part of it, so any change to the wording has to be
    // made in the rows as well.
    EXPECT_EQ(errorReason(opened.error(), Language::English), expected);
}

const std::string TRACK1 = "TRACK 01 MODE2/2352\nINDEX 01 00:00:00\n";

INSTANTIATE_TEST_SUITE_P(
    Sets, CueSetRefusal,
    ::testing::Values(BadSet{"missingFile", [](const auto &) { return "FILE \"gone.bin\" BINARY\n" + TRACK1; },
                             "line 1: file \"gone.bin\" not found in {dir}"},
                      BadSet{"emptyCue", [](const auto &) { return std::string(); }, "no TRACK line: not a cue sheet"},
                      BadSet{"binaryCue",
                             [](const auto &dir) {
                                 test::writeFile(dir / "game.cue", test::dataTrack(40));
                                 return std::string("<keep>");
                             },
                             "binary data, not a cue sheet"},
                      BadSet{"namesItself", [](const auto &) { return "FILE \"game.cue\" BINARY\n" + TRACK1; },
                             "line 1: the cue sheet names itself as a disc file"},
                      BadSet{"waveIn48kHz",
                             [](const auto &dir) {
                                 test::writeFile(dir / "d.bin", test::dataTrack(40));
                                 // Only the rate of 48,000 Hz is wrong here; the two channels are
                                 // as a CD track needs them.
                                 test::writeFile(dir / "a.wav", test::waveFile(test::audioSectors(10, 1), 2, 48000));
                                 return "FILE d.bin BINARY\n" + TRACK1 +
                                        "FILE a.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n";
                             },
                             "line 4: {dir}/a.wav: a CD audio track must be 44,100 Hz 16-bit stereo PCM"},
                      BadSet{"startBeyondTheFile",
                             [](const auto &dir) {
                                 test::writeFile(dir / "d.bin", test::dataTrack(40));
                                 return "FILE d.bin BINARY\n" + TRACK1 + "TRACK 02 AUDIO\nINDEX 01 00:01:00\n";
                             },
                             "line 4: track 2 starts at sector 75, beyond the 40 sectors of its file"},
                      BadSet{"secondSession",
                             [](const auto &dir) {
                                 test::writeFile(dir / "d.bin", test::dataTrack(40));
                                 // REM lines are remarks, but REM SESSION carries a meaning. The
                                 // first session is accepted, and the refusal points at the line
                                 // that opens the second.
                                 return "REM SESSION 01\nFILE d.bin BINARY\n" + TRACK1 + "REM SESSION 02\n";
                             },
                             "line 5: a second session: a PS1 game disc has one"}),
    [](const auto &row) { return std::string(row.param.name); });

// The suite name is shared with the parameterised test above. gtest puts the prefix Sets/ before
// that one's name, so the two do not clash.
TEST(CueSetRefusal, WaveInAnotherFormatSaysWhatItIs)
{
    test::TempDir dir;
    test::writeFile(dir / "d.bin", test::dataTrack(40));
    test::writeFile(dir / "a.wav", test::waveFile(test::audioSectors(10, 1), 1, 22050, 8));
    test::writeText(dir / "g.cue",
                    "FILE d.bin BINARY\n" + TRACK1 + "FILE a.wav WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n");
    auto opened = openDisc(dir / "g.cue");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, ErrorCode::BadCueSheet);
    EXPECT_EQ(opened.error().reason, Reason::WaveNotCdAudio);
    // Two files are involved: path and line lead to the place in the cue sheet, and found holds
    // the WAVE file that it names there.
    EXPECT_EQ(opened.error().path, dir / "g.cue");
    EXPECT_EQ(opened.error().line, 4u);
    EXPECT_EQ(opened.error().found, (dir / "a.wav").string());
}

TEST(CueBesideImage, DescribingCueGivesTheTracksAndASetMemberIsRefused)
{
    test::TempDir dir;
    const test::CueSet one = test::oneFileWithAudioSet(dir.path());
    // The image alone, as a user picks it: the cue sheet beside it describes it.
    auto image = openDisc(dir / "game.bin");
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image.value().disc->tracks(), one.tracks);
    EXPECT_EQ(image.value().cueSheet, one.cue);
    // Without looking beside it, one data track.
    DiscOpenOptions alone;
    // The option also turns off the search for a cue sheet, although its name speaks of a control
    // file.
    alone.ignoreControlFile = true;
    EXPECT_EQ(openDisc(dir / "game.bin", alone).value().disc->tracks().size(), 1u);

    // The second set joins the first in the same folder, so the search has to find the sheet that
    // names the chosen file and not just any sheet lying there.
    const test::CueSet set = test::filePerTrackSet(dir.path());
    for (const char *track : {"Game (Europe) (Track 1).bin", "Game (Europe) (Track 2).bin"}) {
        auto member = openDisc(dir / track);
        ASSERT_FALSE(member.ok()) << track;
        EXPECT_EQ(member.error().code, ErrorCode::PartOfDiscSet);
        // The error's path is the cue sheet, which is what has to be opened instead of the single
        // track file.
        EXPECT_EQ(member.error().path, set.cue);
    }
}

TEST(CueBesideImage, ControlFileKeepsPriority)
{
    test::TempDir dir;
    const test::CueSet set = test::oneFileWithAudioSet(dir.path());
    // The control file describes a single track and the cue sheet more than one, so the track
    // count at the end shows which of the two was used.
    test::writeText(dir / "game.ccd",
                    test::cloneCdText({DiscTrack{}}, static_cast<std::uint32_t>(set.disc.size() / RAW_SECTOR_SIZE)));
    auto opened = openDisc(dir / "game.bin");
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_TRUE(opened.value().controlFile.has_value());
    EXPECT_FALSE(opened.value().cueSheet.has_value());
    EXPECT_EQ(opened.value().disc->tracks().size(), 1u);
}

} // namespace
} // namespace ebf

namespace ebf {
namespace {

/// The package a disc makes with `jobs` workers, as bytes.
std::vector<std::uint8_t> packageBytes(const std::filesystem::path &input, const std::filesystem::path &out,
                                       unsigned jobs)
{
    auto opened = openDisc(input);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? Error{ErrorCode::InvalidArgument} : opened.error());
    // Without a disc there is nothing to build, so the function stops after recording the failure.
    // The caller then compares an empty vector.
    if (!opened)
        return {};
    BuildRequest request;
    request.disc = opened.value().disc;
    request.outputBase = out;
    request.title = "Cue Game";
    request.gameCode = "SLUS01234";
    request.jobs = jobs;
    NullProgress progress;
    auto built = buildEboot(request, progress);
    EXPECT_TRUE(built.ok()) << (built.ok() ? Error{ErrorCode::InvalidArgument} : built.error());
    return built.ok() ? test::readFile(built.value().package) : std::vector<std::uint8_t>{};
}

// A way to reach a disc packed as ECM: how the set is laid out, and which of its files is opened.
struct EcmWay {
    const char *name;
    std::function<test::CueSet(const std::filesystem::path &)> make;
    const char *chosen; ///< the file the user picks; nullptr: the cue sheet
};

class EcmSets : public ::testing::TestWithParam<EcmWay> {
protected:
    test::TempDir m_dir;
};

TEST_P(EcmSets, KeepEveryTrackAndMakeTheRawSetsPackage)
{
    // The two sets need folders of their own. The raw set holds a game.bin, and beside the ECM
    // file that would be the very file it stands in for.
    std::filesystem::create_directories(m_dir / "raw");
    std::filesystem::create_directories(m_dir / "ecm");
    const test::CueSet raw = test::oneFileWithAudioSet(m_dir / "raw");
    const test::CueSet set = GetParam().make(m_dir / "ecm");
    const auto input = GetParam().chosen ? m_dir / "ecm" / GetParam().chosen : set.cue;

    auto opened = openDisc(input);
    ASSERT_TRUE(opened.ok()) << opened.error();
    // The audio tracks come from the cue sheet; the ECM file is no disc of one data track.
    EXPECT_EQ(opened.value().cueSheet, set.cue);
    // The comparison is with the tracks of the raw set, so packing must change neither their
    // number nor their places.
    EXPECT_EQ(opened.value().disc->tracks(), raw.tracks);
    // One worker and two must both give the raw set's package. The worker count is part of the
    // output name, so no build writes over the file of another.
    for (unsigned jobs : {1u, 2u})
        EXPECT_EQ(packageBytes(input, m_dir / pathFromUtf8("from-ecm-" + std::to_string(jobs)), jobs),
                  packageBytes(raw.cue, m_dir / pathFromUtf8("from-raw-" + std::to_string(jobs)), jobs))
            << jobs << " jobs";
}

// Two layouts, with the sheet naming either the ECM file or the .bin it replaces, are each opened
// through the sheet and through the ECM file itself.
INSTANTIATE_TEST_SUITE_P(Ways, EcmSets,
                         ::testing::Values(EcmWay{"cueNamesTheEcm", test::ecmNamedSet, nullptr},
                                           EcmWay{"cueNamesTheBin", test::ecmStandInSet, nullptr},
                                           EcmWay{"ecmChosenWithItsCue", test::ecmStandInSet, "game.bin.ecm"},
                                           EcmWay{"ecmChosenNamedByItsCue", test::ecmNamedSet, "game.bin.ecm"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(EcmSets, TheStandInIsSaid)
{
    test::TempDir dir;
    const test::CueSet set = test::ecmStandInSet(dir.path());
    auto opened = openDisc(set.cue);
    ASSERT_TRUE(opened.ok()) << opened.error();
    ASSERT_EQ(opened.value().notices.size(), 1u);
    const DiscNotice &notice = opened.value().notices.front();
    EXPECT_EQ(notice.kind, DiscNotice::Kind::EcmStandsIn);
    EXPECT_EQ(notice.path, set.cue);
    EXPECT_EQ(notice.line, 1u);
    // found is the name as the cue sheet gives it, and expected is the full path of the file that
    // was read in its place. The user is told of the exchange, and the disc opens all the same.
    EXPECT_EQ(notice.found, "game.bin");
    EXPECT_EQ(notice.expected, (dir / "game.bin.ecm").string());
}

} // namespace
} // namespace ebf
