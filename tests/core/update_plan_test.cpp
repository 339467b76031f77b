/*
 * Checks how a wished-for update is turned into a plan before anything is written. planUpdate
 * takes the loaded package and optional title, code, assets and keys folder, fills what was left
 * out from the package, and returns the request with its notices, the way to update and the place
 * for keys.bin. Bad input is refused with the text as it was typed. One test carries a plan out
 * with runUpdate, then plans again from the reloaded package.
 */
#include "plan/update_plan.h"

#include "package_fixture.h"
#include "package_reader.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

// Loads one small package for planning. A failed ASSERT in SetUp keeps the test body from running
// on an empty record.
class UpdatePlanning : public test::PackageFixture {
protected:
    void SetUp() override
    {
        m_path = build(test::mixedImage(3 * ISO_BLOCK_SIZE, 4), fullAssets());
        auto loaded = loadEboot(m_path);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        m_loaded = std::move(loaded).value();
    }
    std::filesystem::path m_path;
    LoadedPackage m_loaded;
};

// One row of typed input and expected result. An input left as nullopt was not given; an empty
// storedTitle or storedCode means the package's own value must be kept.
struct FieldCase {
    const char *name;
    std::optional<std::string> title;
    std::optional<std::string> code;
    std::string storedTitle;
    std::string storedCode;
    std::vector<PlanNotice::Kind> notices;
};

class UpdatePlanFields : public UpdatePlanning, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(UpdatePlanFields, NormaliseTitleAndCodeWithTheirNotices)
{
    const FieldCase &c = GetParam();
    auto plan = planUpdate(m_loaded, {c.title, c.code, std::nullopt, std::nullopt});
    ASSERT_TRUE(plan.ok()) << plan.error();
    EXPECT_EQ(plan.value().request.title, c.storedTitle.empty() ? m_loaded.title : c.storedTitle);
    EXPECT_EQ(plan.value().request.gameCode, c.storedCode.empty() ? m_loaded.gameCode : c.storedCode);
    std::vector<PlanNotice::Kind> kinds;
    for (const PlanNotice &n : plan.value().notices)
        kinds.push_back(n.kind);
    // The vectors are compared in order, so the notice about control characters has to come before
    // the one about cutting.
    EXPECT_EQ(kinds, c.notices);
    // Nothing grew: the update fits where it is, and keys.bin stays beside.
    EXPECT_EQ(plan.value().way, UpdateWay::InPlace);
    EXPECT_EQ(plan.value().keysFolder, std::filesystem::absolute(m_path).parent_path());
}

// The code loses its dash and dot and gains capitals: slus-123.45 becomes SLUS12345. In the last
// row the tab turns into a space, giving the three characters "A B", and 124 of the 200 y's fill
// the title up to 127.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdatePlanFields,
    ::testing::Values(
        FieldCase{"nothingGiven", std::nullopt, std::nullopt, "", "", {}},
        FieldCase{"codeAsWritten", std::nullopt, "slus-123.45", "", "SLUS12345", {}},
        FieldCase{"controlCharacters", "Two\nLines", std::nullopt, "Two Lines", "", {PlanNotice::Kind::TitleControls}},
        FieldCase{
            "tooLong", std::string(200, 'x'), std::nullopt, std::string(127, 'x'), "", {PlanNotice::Kind::TitleCut}},
        FieldCase{"both",
                  "A\tB" + std::string(200, 'y'),
                  std::nullopt,
                  "A B" + std::string(124, 'y'),
                  "",
                  {PlanNotice::Kind::TitleControls, PlanNotice::Kind::TitleCut}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(UpdatePlanning, ABlankTitleOrABadCodeIsRefusedWithWhatWasTyped)
{
    // Spaces and a tab are something typed, but no title. This is an error, unlike a title not
    // given at all, which keeps the old one.
    auto blank = planUpdate(m_loaded, {" \t ", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_FALSE(blank.ok());
    EXPECT_EQ(blank.error().code, ErrorCode::EmptyTitle);
    // Typed in a terminal of another encoding (GBK's "说明").
    auto garbled = planUpdate(m_loaded, {"\xCB\xB5\xC3\xF7", std::nullopt, std::nullopt, std::nullopt});
    ASSERT_FALSE(garbled.ok());
    EXPECT_EQ(garbled.error().reason, Reason::TitleNotUtf8);
    EXPECT_EQ(garbled.error().found, "\xCB\xB5\xC3\xF7");
    NullProgress silent;
    BuildOverrides typed;
    // The byte FF never occurs in UTF-8. The escape ends before the U because that is no hex
    // digit. Planning a build must refuse such a title for the same reason as planning an update.
    typed.title = "Bad\xFFUTF8";
    auto build = planBuild({m_path}, typed, silent);
    ASSERT_FALSE(build.ok());
    EXPECT_EQ(build.error().reason, Reason::TitleNotUtf8);
    // The title is good here, so the refusal can only come from the code.
    auto code = planUpdate(m_loaded, {"Fine", "ABCD-1", std::nullopt, std::nullopt});
    ASSERT_FALSE(code.ok());
    EXPECT_EQ(code.error().code, ErrorCode::InvalidGameCode);
    EXPECT_EQ(code.error().found, "ABCD-1");
}

TEST_F(UpdatePlanning, GrownPicturesNeedARepackWhoseKeysGoWhereAsked)
{
    AssetSlots larger = m_loaded.assets;
    larger.pic1 = test::makePng(480, 272, 5);
    // This folder does not exist yet, which lets the test see whether planning creates anything.
    const std::filesystem::path base = m_dir / "stick";
    auto plan = planUpdate(m_loaded, {std::nullopt, "SCUS94476", larger, base});
    ASSERT_TRUE(plan.ok()) << plan.error();
    EXPECT_EQ(plan.value().way, UpdateWay::NeedsRepack);
    EXPECT_EQ(plan.value().grown, std::vector<AssetSlot>{AssetSlot::Pic1});
    // The folder is named after the new code in the request, not the one the package still
    // carries.
    EXPECT_EQ(plan.value().keysFolder, base / "SCUS94476");
    EXPECT_FALSE(plan.value().keysThere);
    // Planning made nothing; running makes the game's folder and puts keys.bin there.
    EXPECT_FALSE(std::filesystem::exists(base));
    NullProgress progress;
    auto done = runUpdate(m_loaded, plan.value(), progress);
    ASSERT_TRUE(done.ok()) << done.error();
    ASSERT_TRUE(done.value().repack);
    EXPECT_EQ(done.value().repack->keys.parent_path(), base / "SCUS94476");
    EXPECT_EQ(done.value().repack->reloaded.gameCode, "SCUS94476");

    // A keys.bin already there is known to the next plan, and kept.
    test::writeFile(base / "SCUS94476" / "keys.bin", std::vector<std::uint8_t>(16, 7));
    larger.pic0 = test::makePng(310, 180, 6);
    // No code is given this time. The reloaded package already carries SCUS94476, so the plan
    // arrives at the same folder and finds the file there.
    auto again = planUpdate(done.value().repack->reloaded, {std::nullopt, std::nullopt, larger, base});
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(again.value().keysThere);
}

} // namespace
} // namespace ebf
