/*
 * Checks how disc images and overrides become a BuildPlan, and how that plan becomes a
 * BuildRequest. The table tests write small images into a temporary folder, call planBuild and
 * compare the title, codes, track source and notices, or the error and its disc number. Further
 * tests follow one plan through closing and reopening its discs, renaming it, and the overrides
 * that turn a refusal into a notice. The last ones check the spelling rules for codes and titles
 * that planning relies on.
 */
#include "plan/build_plan.h"
#include "plan_wording.h"

#include "game/game_code.h"
#include "game/title.h"

#include "cue_sets.h"
#include "iso_maker.h"
#include "temp_dir.h"
#include "test_discs.h"
#include "test_platform.h"

#include <gtest/gtest.h>

#include "error_print.h"
#include <zlib.h>

#include <cstdio>
#include <functional>

namespace ebf {
namespace {

using Kind = PlanNotice::Kind;

/// What a case hands to planBuild.
struct PlanInput {
    std::vector<std::filesystem::path> inputs;
    BuildOverrides overrides = {};
};

// One row of the table. The row cannot hold finished paths, because the temporary folder exists
// only while its test runs; make therefore gets the folder, writes the files there and returns the
// input for planBuild. The other fields are what the plan must show.
struct PlanCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits and underscores only.
    const char *name;
    std::function<PlanInput(const std::filesystem::path &)> make;
    std::string title;
    ValueSource titleSource;
    std::string gameCode;
    ValueSource codeSource;
    std::vector<std::string> discCodes; ///< every disc's stored code, in order
    TrackSource tracksOfDisc1;
    // The whole list is compared, so an extra notice or another order fails the row. Disc 0 marks
    // a notice about the plan as a whole, such as a DAT match or a cut title.
    std::vector<std::pair<Kind, std::size_t>> notices; ///< kind and disc, in order
};

// GoogleTest builds a fresh fixture for each row, so rows can all write an a.bin without meeting
// each other's files.
class BuildPlanRules : public ::testing::TestWithParam<PlanCase> {
protected:
    test::TempDir m_dir;
};

TEST_P(BuildPlanRules, DecideTitleCodesTracksAndNotices)
{
    const PlanCase &c = GetParam();
    const PlanInput input = c.make(m_dir.path());
    NullProgress silent;
    auto plan = planBuild(input.inputs, input.overrides, silent);
    // value() is used right below, so a failed plan has to end the test here.
    ASSERT_TRUE(plan.ok()) << plan.error();
    const BuildPlan &p = plan.value();
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.titleSource, c.titleSource);
    EXPECT_EQ(p.gameCode, c.gameCode);
    EXPECT_EQ(p.codeSource, c.codeSource);
    std::vector<std::string> codes;
    for (const PlannedDisc &disc : p.discs)
        codes.push_back(disc.gameCode);
    EXPECT_EQ(codes, c.discCodes);
    EXPECT_EQ(p.discs.front().trackSource, c.tracksOfDisc1);
    std::vector<std::pair<Kind, std::size_t>> notices;
    for (const PlanNotice &notice : p.notices)
        notices.emplace_back(notice.kind, notice.disc);
    EXPECT_EQ(notices, c.notices);

    // The request builds what the plan shows.
    const BuildRequest request = p.request();
    EXPECT_EQ(request.title, p.title);
    EXPECT_EQ(request.gameCode, p.gameCode);
    // The request keeps disc 1 apart from the others: the plan's discs[1] is moreDiscs[0]. The
    // sizes are asserted first because the loop indexes both lists.
    ASSERT_EQ(request.moreDiscs.size() + 1, p.discs.size());
    for (std::size_t n = 1; n < p.discs.size(); ++n)
        EXPECT_EQ(request.moreDiscs[n - 1].gameCode, p.discs[n].gameCode);
}

// Writes an image of the layout and returns its path. Names are UTF-8 and go through pathFromUtf8,
// since a path made straight from a std::string takes the system's code page on Windows. A layout
// left as it is gives the title MY GAME in the rows below.
std::filesystem::path disc(const std::filesystem::path &dir, const std::string &name, const test::DiscLayout &layout)
{
    test::writeFile(dir / pathFromUtf8(name), test::makeDiscImage(layout));
    return dir / pathFromUtf8(name);
}

// Like disc(), but for a disc that carries a game code and the title LONG QUEST; rows that expect
// these values from ValueSource::Disc get them from here.
std::filesystem::path game(const std::filesystem::path &dir, const std::string &name, const std::string &code)
{
    test::writeFile(dir / pathFromUtf8(name), test::makeGameDisc(code, "LONG QUEST"));
    return dir / pathFromUtf8(name);
}

test::DiscLayout booting(const char *bootLine)
{
    test::DiscLayout layout;
    layout.systemCnf = std::string("BOOT = ") + bootLine + "\r\nTCB = 4\r\n";
    return layout;
}

/// A DAT whose only game lists the one track of `image` by size and CRC-32.
std::filesystem::path datFor(const std::filesystem::path &image, const std::string &gameName)
{
    const auto bytes = test::readFile(image);
    // Eight hex digits and the terminating zero. zlib returns the checksum as an unsigned long,
    // hence the l in the format, but its value stays within 32 bits and so fits the buffer.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08lx", crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    const auto dat = image.parent_path() / "set.dat";
    // The name goes into the XML as it is, so it must hold no quotation mark, ampersand or angle
    // bracket.
    test::writeText(dat, "<?xml version=\"1.0\"?>\n<datafile><game name=\"" + gameName + "\"><rom name=\"" + gameName +
                             ".bin\" size=\"" + std::to_string(bytes.size()) + "\" crc=\"" + crc +
                             "\"/></game></datafile>\n");
    return dat;
}

// Each character takes three bytes in UTF-8, so the title has 150 bytes. Of the 127 bytes a title
// may have, 42 whole characters fill 126; a 43rd would need 129. That is why the rows expect
// substr(0, 126).
const std::string LONG_TITLE = [] {
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "星";
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildPlanRules,
    ::testing::Values(
        PlanCase{"fromTheDisc",
                 [](const auto &d) { return PlanInput{{game(d, "a.bin", "SLES12345")}}; },
                 "LONG QUEST",
                 ValueSource::Disc,
                 "SLES12345",
                 ValueSource::Disc,
                 {"SLES12345"},
                 TrackSource::None,
                 {}},
        PlanCase{"codeLessFirstDisc",
                 [](const auto &d) {
                     test::DiscLayout layout;
                     // No SYSTEM.CNF at all: the title still comes from the disc, while the code
                     // falls back to the default and a notice says so.
                     layout.systemCnf.reset();
                     return PlanInput{{disc(d, "a.bin", layout)}};
                 },
                 "MY GAME",
                 ValueSource::Disc,
                 "SCUS94476",
                 ValueSource::Default,
                 {"SCUS94476"},
                 TrackSource::None,
                 {{Kind::CodeDefaulted, 1}}},
        PlanCase{"firstDiscBootsPsxExe",
                 [](const auto &d) { return PlanInput{{disc(d, "a.bin", booting("cdrom:\\PSX.EXE;1"))}}; },
                 "MY GAME",
                 ValueSource::Disc,
                 "SCUS94476",
                 ValueSource::Default,
                 {"SCUS94476"},
                 TrackSource::None,
                 {{Kind::CodeDefaulted, 1}}},
        PlanCase{"noAutoTakesTheDefaultsQuietly",
                 [](const auto &d) {
                     PlanInput in{{game(d, "a.bin", "SLES12345")}};
                     // The disc offers both a title and a code, and neither is used. No
                     // CodeDefaulted notice is expected either, since the default was asked for
                     // here.
                     in.overrides.noAuto = true;
                     return in;
                 },
                 "Playstation Game",
                 ValueSource::Default,
                 "SCUS94476",
                 ValueSource::Default,
                 {"SCUS94476"},
                 TrackSource::None,
                 {}},
        PlanCase{"furtherDiscWithAnInvalidCode",
                 [](const auto &d) {
                     // Disc 2 yields no code and takes over that of disc 1, not the general
                     // default SCUS94476. The notice carries number 2, so the user learns which
                     // disc it was.
                     return PlanInput{{game(d, "1.bin", "SLUS00001"), disc(d, "2.bin", booting("cdrom:\\PSX.EXE;1"))}};
                 },
                 "LONG QUEST",
                 ValueSource::Disc,
                 "SLUS00001",
                 ValueSource::Disc,
                 {"SLUS00001", "SLUS00001"},
                 TrackSource::None,
                 {{Kind::CodeDefaulted, 2}}},
        PlanCase{"furtherDiscsKeepTheirCodes",
                 [](const auto &d) {
                     // The numbers 867, 10867 and 20867 lie whole ten thousands apart, which
                     // counts as one game; so there is no DifferentGames notice and each disc
                     // keeps its code.
                     return PlanInput{
                         {game(d, "1.bin", "SCES00867"), game(d, "2.bin", "SCES10867"), game(d, "3.bin", "SCES20867")}};
                 },
                 "LONG QUEST",
                 ValueSource::Disc,
                 "SCES00867",
                 ValueSource::Disc,
                 {"SCES00867", "SCES10867", "SCES20867"},
                 TrackSource::None,
                 {}},
        PlanCase{"discsOfDifferentGames",
                 [](const auto &d) {
                     // Different games are no refusal: both codes stay as they are, and the notice
                     // names the disc that does not match.
                     return PlanInput{{game(d, "1.bin", "SLUS00001"), game(d, "2.bin", "SCES04000")}};
                 },
                 "LONG QUEST",
                 ValueSource::Disc,
                 "SLUS00001",
                 ValueSource::Disc,
                 {"SLUS00001", "SCES04000"},
                 TrackSource::None,
                 {{Kind::DifferentGames, 2}}},
        PlanCase{"noticesOfDisc2",
                 [](const auto &d) {
                     auto second = test::makeGameDisc("SLUS00002", "LONG QUEST");
                     // 100 bytes less leave the last sector incomplete. Read through a cue sheet
                     // this shows as a notice of Kind::Disc, whereas a plain image cut in this way
                     // gets PartialSector, as a later test shows.
                     second.resize(second.size() - 100);
                     test::writeFile(d / "2.bin", second);
                     test::writeText(d / "2.cue",
                                     "FILE \"2.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
                     return PlanInput{{game(d, "1.bin", "SLUS00001"), d / "2.cue"}};
                 },
                 "LONG QUEST",
                 ValueSource::Disc,
                 "SLUS00001",
                 ValueSource::Disc,
                 {"SLUS00001", "SLUS00002"},
                 TrackSource::None,
                 {{Kind::Disc, 2}}},
        PlanCase{"ccdBesideTheImage",
                 [](const auto &d) {
                     const auto image = game(d, "game.bin", "SLES12345");
                     // The audio track the control file declares holds no data sectors.
                     auto bytes = test::readFile(image);
                     // A raw data sector opens with 12 bytes of sync pattern. Overwriting them in
                     // sectors 26 to 31 leaves nothing there that marks a data sector, so the
                     // audio track that starts at 26 agrees with the image.
                     for (std::size_t s = 26; s < 32; ++s)
                         std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(s * RAW_SECTOR_SIZE), 12, 0x11);
                     test::writeFile(image, bytes);
                     // The input names only the image; the control file is found because it lies
                     // beside it under the same name.
                     test::writeText(d / "game.ccd",
                                     test::cloneCdText({DiscTrack{}, DiscTrack{2, TrackType::Audio, 26, 26}}, 32));
                     return PlanInput{{image}};
                 },
                 "LONG QUEST",
                 ValueSource::Disc,
                 "SLES12345",
                 ValueSource::Disc,
                 {"SLES12345"},
                 TrackSource::ControlFile,
                 {}},
        PlanCase{"cueBesideTheImage",
                 [](const auto &d) {
                     const auto image = game(d, "game.bin", "SLES12345");
                     // Found by its name beside the image, as with the control file, but the plan
                     // must report the cue sheet as the source of the tracks.
                     test::writeText(d / "game.cue",
                                     "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
                     return PlanInput{{image}};
                 },
                 "LONG QUEST",
                 ValueSource::Disc,
                 "SLES12345",
                 ValueSource::Disc,
                 {"SLES12345"},
                 TrackSource::CueSheet,
                 {}},
        PlanCase{"datNamesTheDump",
                 [](const auto &d) {
                     // The image has to be written first, because datFor reads it back for its
                     // size and checksum.
                     PlanInput in{{game(d, "a.bin", "SLES12345")}};
                     // The DAT's name wins over the title on the disc, while the code still comes
                     // from the disc. The match itself is reported as a notice of the whole plan.
                     in.overrides.dat = datFor(in.inputs.front(), "Long Quest (Europe)");
                     return in;
                 },
                 "Long Quest (Europe)",
                 ValueSource::Dat,
                 "SLES12345",
                 ValueSource::Disc,
                 {"SLES12345"},
                 TrackSource::None,
                 {{Kind::DatMatch, 0}}},
        PlanCase{"optionsAsPeopleWriteThem",
                 [](const auto &d) {
                     PlanInput in{{game(d, "a.bin", "SLES12345")}};
                     // An option beats what the disc says. It is stored in capitals and without
                     // separators: slus-123.45 becomes SLUS12345.
                     in.overrides.gameCode = "slus-123.45";
                     // The tab turns into a space and raises the notice. The blanks at both ends
                     // are dropped as well, but on their own they would raise none.
                     in.overrides.title = "  Long\tQuest  ";
                     return in;
                 },
                 "Long Quest",
                 ValueSource::Option,
                 "SLUS12345",
                 ValueSource::Option,
                 {"SLUS12345"},
                 TrackSource::None,
                 {{Kind::TitleControls, 0}}},
        PlanCase{"longTitleIsCut",
                 [](const auto &d) {
                     PlanInput in{{game(d, "a.bin", "SLES12345")}};
                     in.overrides.title = LONG_TITLE;
                     return in;
                 },
                 LONG_TITLE.substr(0, 126),
                 ValueSource::Option,
                 "SLES12345",
                 ValueSource::Disc,
                 {"SLES12345"},
                 TrackSource::None,
                 {{Kind::TitleCut, 0}}}),
    [](const auto &row) { return std::string(row.param.name); });

// One row of inputs that cannot be planned. As in PlanCase, make writes the files when the test
// runs; code and disc are what the error must carry.
struct PlanRefusal {
    const char *name;
    std::function<PlanInput(const std::filesystem::path &)> make;
    ErrorCode code;
    // In these rows 0 stands where the error belongs to the inputs as a whole or to the only disc;
    // with several discs the count starts at 1.
    std::size_t disc; ///< the error's disc number
};

class BuildPlanRefusals : public ::testing::TestWithParam<PlanRefusal> {
protected:
    test::TempDir m_dir;
};

TEST_P(BuildPlanRefusals, NameWhatIsWrong)
{
    // Rows that need a FIFO are known by the end of their name alone. A new one has to end in
    // Fifo, or it fails on systems that have none. The check comes before make, which would
    // already try to create it.
    if (std::string_view(GetParam().name).ends_with("Fifo") && !test::fifosExist())
        GTEST_SKIP() << "no FIFOs on this system";
    const PlanInput input = GetParam().make(m_dir.path());
    NullProgress silent;
    auto plan = planBuild(input.inputs, input.overrides, silent);
    ASSERT_FALSE(plan.ok());
    EXPECT_EQ(plan.error().code, GetParam().code) << plan.error();
    EXPECT_EQ(plan.error().disc, GetParam().disc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildPlanRefusals,
    ::testing::Values(PlanRefusal{"playlistAmongDiscs",
                                  [](const auto &d) {
                                      test::writeText(d / "g.m3u", "a.bin\n");
                                      // A playlist has to be the only input; beside another disc
                                      // it is refused, here even though it lists that very disc.
                                      return PlanInput{{game(d, "a.bin", "SLES12345"), d / "g.m3u"}};
                                  },
                                  ErrorCode::PlaylistNotAlone, 0},
                      PlanRefusal{"sameDiscTwice",
                                  [](const auto &d) {
                                      game(d, "a.bin", "SLES12345");
                                      // The two lines differ as text but lead to one file, so
                                      // comparing the written names would not be enough. The error
                                      // carries 2, the place of the repetition.
                                      test::writeText(d / "g.m3u", "a.bin\n./a.bin\n");
                                      return PlanInput{{d / "g.m3u"}};
                                  },
                                  ErrorCode::DiscListedTwice, 2},
                      PlanRefusal{"oneDiscByItsCueSheetAndItsImage",
                                  [](const auto &d) {
                                      game(d, "a.bin", "SLES12345");
                                      test::writeText(d / "a.cue", "FILE \"a.bin\" BINARY\n  TRACK 01 MODE2/2352\n"
                                                                   "    INDEX 01 00:00:00\n");
                                      // The inputs are two different files, yet the sheet reads
                                      // the very image given next. The repetition has to be found
                                      // in the files that the discs read.
                                      return PlanInput{{d / "a.cue", d / "a.bin"}};
                                  },
                                  ErrorCode::DiscListedTwice, 2},
                      PlanRefusal{"sixDiscs",
                                  [](const auto &d) {
                                      PlanInput in;
                                      // Six separate files that share one code: no file is
                                      // repeated and no game differs, so only their count can be
                                      // the reason.
                                      for (int n = 1; n <= 6; ++n)
                                          in.inputs.push_back(game(d, std::to_string(n) + ".bin", "SLES12345"));
                                      return in;
                                  },
                                  ErrorCode::TooManyDiscs, 0},
                      PlanRefusal{"invalidCodeOption",
                                  [](const auto &d) {
                                      PlanInput in{{game(d, "a.bin", "SLES12345")}};
                                      // The shape is right, four letters and five digits, so it is
                                      // the letters that are refused. The valid code on the disc
                                      // does not step in for a wrong option.
                                      in.overrides.gameCode = "XYZW12345";
                                      return in;
                                  },
                                  ErrorCode::InvalidGameCode, 0},
                      PlanRefusal{"blankTitle",
                                  [](const auto &d) {
                                      PlanInput in{{game(d, "a.bin", "SLES12345")}};
                                      // Nothing remains once the tab and the blanks are gone. The
                                      // title on the disc is not taken instead, because the user
                                      // did give one.
                                      in.overrides.title = " \t ";
                                      return in;
                                  },
                                  ErrorCode::EmptyTitle, 0},
                      PlanRefusal{"controlFileForTwoDiscs",
                                  [](const auto &d) {
                                      PlanInput in{{game(d, "1.bin", "SLES12345"), game(d, "2.bin", "SLES12346")}};
                                      // One control file describes one disc, so with two inputs it
                                      // is unclear which is meant. The file is not even written
                                      // here: the refusal depends on the number of discs alone.
                                      in.overrides.open.controlFile = d / "1.ccd";
                                      return in;
                                  },
                                  ErrorCode::ControlFileForSeveralDiscs, 0},
                      PlanRefusal{"secondDiscIsAFifo",
                                  [](const auto &d) {
                                      // EXPECT and not ASSERT, because a failing ASSERT returns
                                      // without a value and this lambda must return one. Opening a
                                      // FIFO for reading normally waits for a writer, so the kind
                                      // of file has to be checked before it is opened.
                                      EXPECT_TRUE(test::makeNonFile(d / "2.bin"));
                                      return PlanInput{{game(d, "1.bin", "SLES12345"), d / "2.bin"}};
                                  },
                                  ErrorCode::NotRegularFile, 2},
                      PlanRefusal{"secondDiscIsAPs2Disc",
                                  [](const auto &d) {
                                      test::DiscLayout ps2;
                                      // BOOT2 in place of BOOT is how the SYSTEM.CNF of a PS2 disc
                                      // names its program. The image is otherwise built like the
                                      // others, so this line alone decides.
                                      ps2.systemCnf = "BOOT2 = cdrom0:\\SLUS_201.27;1\r\nVER = 1.00\r\n";
                                      test::writeFile(d / "2.bin", test::makeDiscImage(ps2));
                                      return PlanInput{{game(d, "1.bin", "SLES12345"), d / "2.bin"}};
                                  },
                                  ErrorCode::NotADiscImage, 2},
                      PlanRefusal{"cueFileIsAFolder",
                                  [](const auto &d) {
                                      // The name in the sheet exists but is a folder. This has to
                                      // be told apart from a missing file, which a case further
                                      // down expects as BadCueSheet.
                                      std::filesystem::create_directories(d / "game.bin");
                                      test::writeText(
                                          d / "game.cue",
                                          "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
                                      return PlanInput{{d / "game.cue"}};
                                  },
                                  ErrorCode::NotRegularFile, 0}),
    [](const auto &row) { return std::string(row.param.name); });

/// Checks that `override` alone lets `input` be planned and that every
/// other override together does not: each refusal has its own.
void expectOnlyItsOwnOverride(const std::filesystem::path &input, bool BuildOverrides::*override)
{
    NullProgress silent;
    BuildOverrides alone;
    // The pointer to member lets one helper switch whichever bool of BuildOverrides the caller
    // names.
    alone.*override = true;
    EXPECT_TRUE(planBuild({input}, alone, silent).ok());
    BuildOverrides others;
    others.acceptEverything();
    // Has to follow acceptEverything(), which would otherwise switch the override on again.
    others.*override = false;
    EXPECT_FALSE(planBuild({input}, others, silent).ok());
}

TEST(BuildPlan, TheSettingsMakeTheRequestAndNameThePackageItWouldReplace)
{
    test::TempDir dir;
    test::writeFile(dir / "game.bin", test::makeDiscImage({}));
    NullProgress silent;
    auto plan = planBuild({dir / "game.bin"}, {}, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    BuildSettings settings;
    settings.outputBase = dir / "out";
    settings.layout = OutputLayout::Flat;
    settings.assets = AssetSlots::defaults(PictureLanguage::English);
    settings.compression = {true, 3, DeflateEncoder::Zlib};
    settings.jobs = 2;
    settings.replaceExisting = true;
    const BuildRequest request = plan.value().request(settings);
    EXPECT_EQ(request.outputBase, settings.outputBase);
    EXPECT_EQ(request.layout, OutputLayout::Flat);
    EXPECT_EQ(request.assets.pic0, settings.assets.pic0);
    EXPECT_EQ(request.jobs, 2u);
    EXPECT_TRUE(request.replaceExisting);
    // The request holds the setting as it was, not the settings it came from.
    settings.compression.level = 9;
    ASSERT_TRUE(request.compression);
    // The compression is something to call, which is why it was first checked for being set. If it
    // only referred to the settings, the level changed to 9 above would show here in place of 3.
    EXPECT_EQ(request.compression().level, 3);
    EXPECT_EQ(request.compression().encoder, DeflateEncoder::Zlib);

    // Where the build would go in either layout, what lies there is named.
    EXPECT_FALSE(plan.value().packageToReplace(settings));
    for (OutputLayout layout : {OutputLayout::Flat, OutputLayout::PspFolders}) {
        // In the second round the package of the flat layout still lies in the folder, so the
        // answer has to follow the layout asked for and not whatever happens to be there.
        settings.layout = layout;
        const auto target = packagePathIn(settings.outputBase, plan.value().gameCode, plan.value().title, layout);
        std::filesystem::create_directories(target.parent_path());
        test::writeFile(target, std::vector<std::uint8_t>(64, 1));
        // The settings have replaceExisting switched on, and still the package is named: the call
        // reports what would be replaced and does not depend on the permission to do so.
        const auto existing = plan.value().packageToReplace(settings);
        ASSERT_TRUE(existing);
        EXPECT_EQ(existing->path, target);
    }
}

/// What becomes of a disc between closing a plan's discs and opening them again.
struct ReopenCase {
    const char *name;
    // Runs while the plan's discs are closed and works on the folder's files only, never on the
    // plan.
    std::function<void(const std::filesystem::path &dir)> change;
    std::optional<ErrorCode> refusal; ///< none: the discs open again
    std::size_t disc = 0;             ///< the refusal's disc number
    // For a disc read through a cue sheet this is the sheet, even when it is the image that has
    // gone.
    const char *file = "";            ///< the refusal's path, in the folder
};

class ClosedPlan : public ::testing::TestWithParam<ReopenCase> {
protected:
    test::TempDir m_dir;
};

TEST_P(ClosedPlan, OpensAgainOnlyTheDiscsItWasMadeOf)
{
    const ReopenCase &c = GetParam();
    const std::filesystem::path &d = m_dir.path();
    test::writeFile(d / "one.bin", test::makeGameDisc("SLUS00001", "DISC ONE"));
    // Disc 2 has several tracks and a sheet of its own, so reopening has to compare a track list
    // as well as data; disc 1 is a bare image.
    test::oneFileWithAudioSet(d);
    test::writeText(d / "game.m3u", "one.bin\ngame.cue\n");
    NullProgress silent;
    auto planned = planBuild({d / "game.m3u"}, {}, silent);
    ASSERT_TRUE(planned.ok()) << planned.error();
    // Moved out of the result, because closing and reopening change the plan itself.
    BuildPlan plan = std::move(planned).value();
    // Copied, along with the first two sectors below, before the discs are closed; they are the
    // only record of what the plan saw when it was made.
    const std::vector<DiscTrack> tracks = plan.discs[1].opened.disc->tracks();
    std::vector<std::uint8_t> firstSectors(2 * RAW_SECTOR_SIZE);
    ASSERT_TRUE(plan.discs[1].opened.disc->readSectors(0, 2, firstSectors).ok());

    // Nothing else holds the discs, so their files are closed now.
    plan.closeDiscs();
    EXPECT_FALSE(plan.discsOpen());
    // Has to run between closing and reopening. Some systems do not let an open file be replaced
    // or removed.
    c.change(d);
    const Status reopened = plan.reopenDiscs();
    if (c.refusal) {
        ASSERT_FALSE(reopened.ok());
        EXPECT_EQ(reopened.error().code, *c.refusal);
        EXPECT_EQ(reopened.error().disc, c.disc);
        EXPECT_EQ(reopened.error().path.filename(), c.file);
        // Reopening is all or nothing: when disc 2 fails, disc 1 must not stay open, even if its
        // own file is unchanged.
        EXPECT_FALSE(plan.discsOpen());
        return;
    }
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    ASSERT_TRUE(plan.discsOpen());
    // Made only after reopening, since the request takes its discs from the plan. Its moreDiscs[0]
    // is the disc that was discs[1] above.
    const BuildRequest after = plan.request();
    EXPECT_EQ(after.moreDiscs[0].disc->tracks(), tracks);
    std::vector<std::uint8_t> again(firstSectors.size());
    ASSERT_TRUE(after.moreDiscs[0].disc->readSectors(0, 2, again).ok());
    EXPECT_EQ(again, firstSectors);
}

INSTANTIATE_TEST_SUITE_P(
    BuildPlan, ClosedPlan,
    ::testing::Values(ReopenCase{"Unchanged", [](const std::filesystem::path &) {}, std::nullopt},
                      ReopenCase{"AnotherDumpOfTheSameSize",
                                 [](const std::filesystem::path &d) {
                                     const auto size = std::filesystem::file_size(d / "one.bin");
                                     test::writeFile(d / "one.bin", test::makeGameDisc("SLUS00777", "ANOTHER GAME"));
                                     // Only what the disc holds tells it apart.
                                     ASSERT_EQ(std::filesystem::file_size(d / "one.bin"), size);
                                 },
                                 ErrorCode::SourceChanged, 1, "one.bin"},
                      ReopenCase{"ASectorMore",
                                 [](const std::filesystem::path &d) {
                                     auto bytes = test::readFile(d / "one.bin");
                                     // Grows by one whole sector of zeros, so no partial sector
                                     // comes into play: the old bytes are untouched and only the
                                     // length gives the change away.
                                     bytes.resize(bytes.size() + RAW_SECTOR_SIZE);
                                     test::writeFile(d / "one.bin", bytes);
                                 },
                                 ErrorCode::SourceChanged, 1, "one.bin"},
                      ReopenCase{"ATrackLessInTheSheet",
                                 [](const std::filesystem::path &d) {
                                     const std::string sheet = test::readText(d / "game.cue");
                                     // What remains is a sheet that still reads well, with the
                                     // tracks before 03, over an unchanged image. The result is
                                     // therefore SourceChanged and not BadCueSheet, and the error
                                     // names the sheet.
                                     test::writeText(d / "game.cue", sheet.substr(0, sheet.find("  TRACK 03")));
                                 },
                                 ErrorCode::SourceChanged, 2, "game.cue"},
                      ReopenCase{"Removed",
                                 [](const std::filesystem::path &d) { std::filesystem::remove(d / "game.bin"); },
                                 ErrorCode::BadCueSheet, 2, "game.cue"}),
    [](const ::testing::TestParamInfo<ReopenCase> &reopen) { return std::string(reopen.param.name); });

TEST(BuildPlan, PlanningOneDiscFailsWithThatDiscsOwnErrorAndNumbersItsNotices)
{
    test::TempDir dir;
    test::DiscLayout ps2;
    ps2.systemCnf = "BOOT2 = cdrom0:\\SLUS_201.27;1\r\nVER = 1.00\r\n";
    test::writeFile(dir / "ps2.bin", test::makeDiscImage(ps2));
    test::DiscLayout layout;
    layout.sectors = 400;
    auto half = test::makeDiscImage(layout);
    // The volume still states 400 sectors while the file now ends after 200, on a sector boundary.
    half.resize(200 * RAW_SECTOR_SIZE);
    test::writeFile(dir / "half.bin", half);
    test::writeFile(dir / "keyed.bin", test::makeDiscImage({}));
    // Two bytes after the four of the head are too few for an entry, so the file counts as cut.
    // The planned image itself is whole: the file beside it is enough to refuse the disc.
    test::writeFile(dir / "keyed.sbi", std::vector<std::uint8_t>{'S', 'B', 'I', 0, 1, 2});
    struct Case {
        const char *name;
        std::filesystem::path input;
        ErrorCode code;
        Reason reason;
    };
    const Case cases[] = {
        {"a missing file", dir / "none.bin", ErrorCode::SourceNotFound, Reason::None},
        {"a PS2 disc", dir / "ps2.bin", ErrorCode::NotADiscImage, Reason::DiscIsPs2},
        {"a disc cut short", dir / "half.bin", ErrorCode::NotADiscImage, Reason::DiscShorterThanVolume},
        {"a damaged .sbi beside it", dir / "keyed.bin", ErrorCode::BadSubchannelFile, Reason::SubchannelCut},
    };
    for (const Case &c : cases) {
        std::vector<PlanNotice> notices;
        // Called with number 2, yet the error is expected with disc 0 below. planDisc leaves the
        // number out and planBuild adds it, as the refusals with disc 2 above show.
        auto disc = planDisc(c.input, 2, {}, notices);
        ASSERT_FALSE(disc.ok()) << c.name;
        EXPECT_EQ(disc.error().code, c.code) << c.name << ": " << disc.error();
        // None in the table means that the reason is not compared, not that the error must have
        // none.
        if (c.reason != Reason::None) {
            EXPECT_EQ(disc.error().reason, c.reason) << c.name << ": " << disc.error();
        }
        EXPECT_EQ(disc.error().disc, 0u) << c.name << ": the plan says which disc";
    }
    // A disc that plans gives its number to the disc and to its notices.
    auto cut = test::makeDiscImage({});
    // Less than one raw sector of 2352 bytes is taken away, so only the last sector suffers. The
    // list must then hold exactly one notice, with the number 3 handed in.
    cut.resize(cut.size() - 1000);
    test::writeFile(dir / "cut.bin", cut);
    std::vector<PlanNotice> notices;
    auto disc = planDisc(dir / "cut.bin", 3, {}, notices);
    ASSERT_TRUE(disc.ok()) << disc.error();
    EXPECT_EQ(disc.value().number, 3u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.front().kind, PlanNotice::Kind::PartialSector);
    EXPECT_EQ(notices.front().disc, 3u);
}

TEST(BuildPlan, APs2DiscBuildsOnlyWhenForcedAndIsWarnedOf)
{
    test::TempDir dir;
    test::DiscLayout ps2;
    // The same kind of disc that was refused as disc 2 in the table above; here it stands alone,
    // to follow what happens when it is forced.
    ps2.systemCnf = "BOOT2 = cdrom0:\\SLUS_201.27;1\r\nVER = 1.00\r\n";
    test::writeFile(dir / "ps2.bin", test::makeDiscImage(ps2));
    NullProgress silent;
    auto refused = planBuild({dir / "ps2.bin"}, {}, silent);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().reason, Reason::DiscIsPs2);
    BuildOverrides forced;
    forced.acceptEverything();
    auto plan = planBuild({dir / "ps2.bin"}, forced, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    // Searches the list for the kind, so other notices may stand beside it without failing the
    // test.
    EXPECT_TRUE(std::any_of(plan.value().notices.begin(), plan.value().notices.end(),
                            [](const PlanNotice &n) { return n.kind == PlanNotice::Kind::Ps2Disc; }));
    // The forced plan had everything switched on, so it does not show which switch counted; this
    // call does.
    expectOnlyItsOwnOverride(dir / "ps2.bin", &BuildOverrides::acceptPs2Disc);
}

TEST(BuildPlan, AWholeImageUnderAnotherImagesTrackListNamesTheListAndTheTrack)
{
    // A whole 400-sector volume; the track list beside it or chosen starts
    // its audio at sector 150, where the file system's sectors lie.
    struct Case {
        const char *name;
        const char *listName;
        std::string list;
        bool chooseList;
        ErrorCode code;
        // Where the list ends the data part, counted in sectors at 75 to the second. INDEX 01 at
        // 00:02:00 gives 150. In the sheet with an INDEX 00 at 00:01:00 it is 75, because the gap
        // already belongs to the audio track, although INDEX 01 comes only at 00:03:00.
        const char *dataSectors;
    };
    const std::vector<DiscTrack> stale{DiscTrack{}, DiscTrack{2, TrackType::Audio, 150, 0}};
    const Case cases[] = {
        {"a control file beside the image", "game.ccd", test::cloneCdText(stale, 400), false, ErrorCode::BadControlFile,
         "150"},
        {"a cue sheet beside the image", "game.cue",
         "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n    INDEX 01 00:03:00\n",
         false, ErrorCode::BadCueSheet, "75"},
        {"the cue sheet chosen", "game.cue",
         "FILE \"game.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n"
         "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n",
         true, ErrorCode::BadCueSheet, "150"},
    };
    for (const Case &c : cases) {
        // A new folder for each case: a list left over from the case before would lie beside
        // game.bin and be read too.
        test::TempDir dir;
        test::DiscLayout layout;
        layout.sectors = 400;
        test::writeFile(dir / "game.bin", test::makeDiscImage(layout));
        test::writeText(dir / c.listName, c.list);
        // The list is reached in two ways, found beside the image or given as the input itself. In
        // both, the error has to name the list and not the image.
        const auto input = c.chooseList ? dir / c.listName : dir / "game.bin";
        NullProgress silent;
        auto refused = planBuild({input}, {}, silent);
        ASSERT_FALSE(refused.ok()) << c.name;
        EXPECT_EQ(refused.error().code, c.code) << c.name << ": " << refused.error();
        EXPECT_EQ(refused.error().reason, Reason::TrackInsideFileSystem) << c.name << ": " << refused.error();
        EXPECT_EQ(refused.error().path, dir / c.listName) << c.name;
        EXPECT_EQ(refused.error().track, 2u) << c.name;
        EXPECT_EQ(refused.error().found, c.dataSectors) << c.name;
        EXPECT_EQ(refused.error().expected, "400") << c.name;
        BuildOverrides forced;
        // The same override lets an image that is really cut through, so the notice checked below
        // is what keeps the two situations apart.
        forced.acceptCutImage = true;
        auto plan = planBuild({input}, forced, silent);
        ASSERT_TRUE(plan.ok()) << c.name << ": " << plan.error();
        const auto &notices = plan.value().notices;
        const auto notice = std::find_if(notices.begin(), notices.end(), [](const PlanNotice &n) {
            return n.kind == PlanNotice::Kind::TrackInsideFileSystem;
        });
        // Has to stop the test when nothing was found, since the iterator is read right after.
        ASSERT_NE(notice, notices.end()) << c.name;
        EXPECT_EQ(notice->path, dir / c.listName) << c.name;
        EXPECT_EQ(notice->track, 2u) << c.name;
        EXPECT_FALSE(std::any_of(notices.begin(), notices.end(),
                                 [](const PlanNotice &n) { return n.kind == PlanNotice::Kind::ShorterThanVolume; }))
            << c.name << ": the image is whole";
    }
}

TEST(BuildPlan, ADiscCutShortIsRefusedAndAPartialSectorWarned)
{
    // Half of a 400-sector volume, as an interrupted download leaves it.
    test::TempDir dir;
    test::DiscLayout layout;
    layout.sectors = 400;
    auto image = test::makeDiscImage(layout);
    image.resize(200 * RAW_SECTOR_SIZE);
    test::writeFile(dir / "half.bin", image);
    NullProgress silent;
    auto refused = planBuild({dir / "half.bin"}, {}, silent);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().reason, Reason::DiscShorterThanVolume);
    // Both figures are sector counts: what the file holds and what its volume states.
    EXPECT_EQ(refused.error().found, "200");
    EXPECT_EQ(refused.error().expected, "400");
    BuildOverrides forced;
    forced.acceptEverything();
    auto plan = planBuild({dir / "half.bin"}, forced, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    // Holds plan by reference, so it looks at whichever plan was assigned last. The final check of
    // this test relies on that after two more plans have taken the place of this one.
    const auto has = [&](PlanNotice::Kind kind) {
        return std::any_of(plan.value().notices.begin(), plan.value().notices.end(),
                           [kind](const PlanNotice &n) { return n.kind == kind; });
    };
    EXPECT_TRUE(has(PlanNotice::Kind::ShorterThanVolume));
    // The file ends exactly after sector 200, so it is short but has no broken sector; the two
    // notices must not be mixed up.
    EXPECT_FALSE(has(PlanNotice::Kind::PartialSector));
    expectOnlyItsOwnOverride(dir / "half.bin", &BuildOverrides::acceptCutImage);

    // Cut before SYSTEM.CNF's bytes: the code is missing, not the file.
    image = test::makeDiscImage(layout);
    // Early enough to lose the contents of SYSTEM.CNF but late enough to keep the directory that
    // lists it. Only then can the plan tell a file out of reach from one that does not exist.
    image.resize(22 * RAW_SECTOR_SIZE);
    test::writeFile(dir / "early.bin", image);
    plan = planBuild({dir / "early.bin"}, forced, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    const auto code = std::find_if(plan.value().notices.begin(), plan.value().notices.end(),
                                   [](const PlanNotice &n) { return n.kind == PlanNotice::Kind::CodeDefaulted; });
    ASSERT_NE(code, plan.value().notices.end());
    EXPECT_TRUE(code->systemCnfPastEnd);
    // The flag has to reach the wording too. Telling the user that the disc has no SYSTEM.CNF
    // would send them looking for the wrong cause.
    const std::string words = planNoticeWords(*code, Language::English);
    EXPECT_NE(words.find("past the end of the image"), std::string::npos) << words;
    EXPECT_EQ(words.find("no SYSTEM.CNF"), std::string::npos) << words;

    // A whole volume whose file ends inside a sector builds, with a warning.
    image = test::makeDiscImage(layout);
    image.resize(image.size() - 1000);
    test::writeFile(dir / "cut.bin", image);
    plan = planBuild({dir / "cut.bin"}, {}, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    // Planned without overrides, unlike the half image: a partial sector alone is a warning and no
    // refusal.
    EXPECT_TRUE(has(PlanNotice::Kind::PartialSector));
}

TEST(BuildPlan, WhatNoPackageHoldsIsRefusedEvenWhenForced)
{
    test::TempDir dir;
    NullProgress silent;
    BuildOverrides forced;
    forced.acceptEverything();
    struct Case {
        // The first size lies past 99:59:74, which is frame (99 * 60 + 59) * 75 + 74 = 449,999.
        // The second lies past that time too but expects the reason of the index, so the block
        // count has to be checked before the time. At 16 sectors to a block, 520,000 sectors make
        // 32,500 blocks.
        const char *name;
        std::uint64_t sectors;
        ErrorCode code;
        Reason reason;
    };
    // Sparse files: the test writes next to nothing.
    const Case cases[] = {
        {"past 99:59:74", 460000, ErrorCode::ImageTooLarge, Reason::TocBeyondLastTime},
        {"past the index's blocks", 520000, ErrorCode::ImageTooLarge, Reason::ImageBlocks},
    };
    for (const Case &c : cases) {
        test::writeFile(dir / "long.bin", test::makeDiscImage({}));
        // Growing the file adds zeros behind the small image, whose file system stays readable at
        // the start. So the input still passes as a disc and its length is the only thing wrong.
        std::filesystem::resize_file(dir / "long.bin", c.sectors * RAW_SECTOR_SIZE);
        auto plan = planBuild({dir / "long.bin"}, forced, silent);
        ASSERT_FALSE(plan.ok()) << c.name;
        EXPECT_EQ(plan.error().code, c.code) << c.name << ": " << plan.error();
        EXPECT_EQ(plan.error().reason, c.reason) << c.name << ": " << plan.error();
        EXPECT_EQ(plan.error().path, dir / "long.bin") << c.name;
    }
}

TEST(BuildPlan, ADiscLongerThanThePspReadsIsRefusedUnlessForced)
{
    test::TempDir dir;
    // 359,851 sectors and the silent tail need block 22,501; the file is
    // sparse, so the test writes next to nothing.
    test::writeFile(dir / "long.bin", test::makeDiscImage({}));
    std::filesystem::resize_file(dir / "long.bin", std::uint64_t{359851} * RAW_SECTOR_SIZE);
    NullProgress silent;
    auto refused = planBuild({dir / "long.bin"}, {}, silent);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::ImageTooLarge);
    EXPECT_EQ(refused.error().reason, Reason::PastPspIndex);
    // A block holds 16 sectors, so 22,500 blocks hold 360,000. With the silent tail of 150 sectors
    // the disc has 360,001, one more than fits, and needs another block.
    EXPECT_EQ(refused.error().found, "22501");
    EXPECT_EQ(refused.error().expected, "22500");
    BuildOverrides forced;
    forced.acceptEverything();
    auto plan = planBuild({dir / "long.bin"}, forced, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    EXPECT_TRUE(plan.value().pastPspLimit);
    // The mark has to travel on to the request, since that is what the build is given.
    EXPECT_TRUE(plan.value().request().pastPspLimit);
    EXPECT_TRUE(std::any_of(plan.value().notices.begin(), plan.value().notices.end(),
                            [](const PlanNotice &n) { return n.kind == PlanNotice::Kind::PastPspLimit; }));
    // Has to come before the file is shortened below, as it plans the same path twice more.
    expectOnlyItsOwnOverride(dir / "long.bin", &BuildOverrides::acceptPastPspLimit);
    // One sector less fits.
    std::filesystem::resize_file(dir / "long.bin", std::uint64_t{359850} * RAW_SECTOR_SIZE);
    // 359,850 sectors and 150 of tail make 360,000, exactly 22,500 blocks, so the plan succeeds
    // without an override.
    EXPECT_TRUE(planBuild({dir / "long.bin"}, {}, silent).ok());
}

TEST(BuildPlan, TheRefusedCodeIsKeptAsTyped)
{
    test::TempDir dir;
    BuildOverrides overrides;
    overrides.gameCode = "slus 1234";
    NullProgress silent;
    auto plan = planBuild({game(dir.path(), "a.bin", "SLES12345")}, overrides, silent);
    ASSERT_FALSE(plan.ok());
    // The check works on the tidied code, but the error keeps the lower case and the blank, so the
    // user recognises what they entered.
    EXPECT_EQ(plan.error().found, "slus 1234");
}

TEST(BuildPlan, RenamingKeepsWhatIsUnchangedAndChecksWhatIsTyped)
{
    test::TempDir dir;
    NullProgress silent;
    // Disc 2 has no code of its own and shares the game's.
    auto plan = planBuild({disc(dir.path(), "1.bin", booting("cdrom:\\PSX.EXE;1")),
                           disc(dir.path(), "2.bin", booting("cdrom:\\PSX.EXE;1"))},
                          {}, silent);
    ASSERT_TRUE(plan.ok()) << plan.error();
    // Counts the notices of discs without a code; their number is what shows how a rename treats
    // each disc.
    const auto defaulted = [](const BuildPlan &p) {
        return std::count_if(p.notices.begin(), p.notices.end(),
                             [](const PlanNotice &n) { return n.kind == Kind::CodeDefaulted; });
    };
    ASSERT_EQ(defaulted(plan.value()), 2);

    // The fields as the plan filled them: nothing changes, the warning stays.
    auto same = renamePlan(plan.value(), plan.value().title, plan.value().gameCode, false);
    ASSERT_TRUE(same.ok());
    // Handing back the same code must not turn a default into a choice of the user, or the warning
    // about it would be lost.
    EXPECT_EQ(same.value().codeSource, ValueSource::Default);
    EXPECT_EQ(defaulted(same.value()), 2);

    // A code typed in: disc 1 takes it as the user's, disc 2 shares it.
    auto typed = renamePlan(plan.value(), "Misty\tValley", "slus-007.07", false);
    ASSERT_TRUE(typed.ok()) << typed.error();
    EXPECT_EQ(typed.value().gameCode, "SLUS00707");
    EXPECT_EQ(typed.value().codeSource, ValueSource::Option);
    // Disc 2 follows because it had only borrowed its code; the rename has to reach discs that
    // share the game's code as well as the game itself.
    EXPECT_EQ(typed.value().discs[1].gameCode, "SLUS00707");
    EXPECT_EQ(typed.value().titleSource, ValueSource::Option);
    // The code of disc 1 is now the user's and its notice goes. Disc 2 still has none of its own,
    // so one notice remains.
    ASSERT_EQ(defaulted(typed.value()), 1);
    // Disc 2 again, as the request sees it: the new code must not stop at the plan's own fields.
    EXPECT_EQ(typed.value().request().moreDiscs.at(0).gameCode, "SLUS00707");
    EXPECT_TRUE(std::any_of(typed.value().notices.begin(), typed.value().notices.end(),
                            [](const PlanNotice &n) { return n.kind == Kind::TitleControls; }));

    // renamePlan returns a new plan or an error and leaves the one passed in as it was, so each
    // attempt here starts from the same plan.
    auto blank = renamePlan(plan.value(), "   ", "SLUS00707", false);
    ASSERT_FALSE(blank.ok());
    EXPECT_EQ(blank.error().code, ErrorCode::EmptyTitle);
    auto wrong = renamePlan(plan.value(), "Title", "slus 1234", false);
    ASSERT_FALSE(wrong.ok());
    // A typed code goes through the same check as the command-line option, and a valid title does
    // not rescue a wrong one.
    EXPECT_EQ(wrong.error().code, ErrorCode::InvalidGameCode);
    EXPECT_EQ(wrong.error().found, "slus 1234");
}

struct CodeSpelling {
    const char *written;
    const char *stored;
};

class GameCodeSpelling : public ::testing::TestWithParam<CodeSpelling> {};

// normalizeGameCode only tidies: it makes capitals and drops blanks, hyphens, underscores and
// dots. It does not judge, so SLES1234! comes back with its wrong last character, for the later
// check to refuse.
TEST_P(GameCodeSpelling, IsStoredInOneForm)
{
    EXPECT_EQ(normalizeGameCode(GetParam().written), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, GameCodeSpelling,
    ::testing::Values(CodeSpelling{"sles12345", "SLES12345"}, CodeSpelling{"SLES-12345", "SLES12345"},
                      CodeSpelling{"SLES 12345", "SLES12345"}, CodeSpelling{"SLES_123.45", "SLES12345"},
                      CodeSpelling{" scus-944.76 ", "SCUS94476"}, CodeSpelling{"SLES1234!", "SLES1234!"}));

TEST(DiscCodes, OfOneGameAreCloseOrCountTenThousands)
{
    // The numbers are 2 apart, close enough for discs numbered one after another.
    EXPECT_TRUE(codesOfOneGame("SCUS94163", "SCUS94165"));
    // The difference is 20,000, two whole ten thousands, the other way in which the discs of one
    // game are numbered.
    EXPECT_TRUE(codesOfOneGame("SCES00867", "SCES20867"));
    // Neighbouring numbers do not help when the letters differ.
    EXPECT_FALSE(codesOfOneGame("SCUS94163", "SLUS94164"));
    // 899 apart is neither close nor a multiple of ten thousand.
    EXPECT_FALSE(codesOfOneGame("SLUS00001", "SLUS00900"));
}

struct TitleCase {
    const char *name;
    std::string given;
    std::string stored;
    // True when a control character such as a tab or line break was replaced; trimming plain
    // blanks does not set it.
    bool controls;
    // True only when the length forced something off, not when blanks at the ends were dropped.
    bool cut;
};

class TitleNormalization : public ::testing::TestWithParam<TitleCase> {};

// The rows include two edges. Blanks alone give an empty text without an error, which planBuild
// and renamePlan then refuse. And 126 letters followed by " yz" make 129 bytes: the cut at 127
// would end in the blank, which is dropped, so 126 remain.
TEST_P(TitleNormalization, ControlsBecomeSpacesAndLongTitlesAreCutWhole)
{
    const NormalizedTitle title = normalizeTitle(GetParam().given);
    EXPECT_EQ(title.text, GetParam().stored);
    EXPECT_EQ(title.controlsReplaced, GetParam().controls);
    EXPECT_EQ(title.cut, GetParam().cut);
    // size() counts bytes and not characters, which is why a title of 50 characters can be too
    // long.
    EXPECT_LE(title.text.size(), 127u);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleNormalization,
    ::testing::Values(TitleCase{"plain", "Iron Tide", "Iron Tide", false, false},
                      TitleCase{"lineBreak", "IRON\nTIDE", "IRON TIDE", true, false},
                      TitleCase{"onlyBlanks", " \t\r\n ", "", true, false},
                      TitleCase{"trimmed", "  Iron Tide  ", "Iron Tide", false, false},
                      TitleCase{"cutAtACharacter", LONG_TITLE, LONG_TITLE.substr(0, 126), false, true},
                      TitleCase{"cutBlankDropped", std::string(126, 'x') + " yz", std::string(126, 'x'), false, true}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
