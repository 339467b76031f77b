/*
 * Checks that the English and Chinese wording tables say the same things with the same fields. The
 * method is shared: fill a typed outcome with values that can be told apart, word it in both
 * languages, and compare which of those values turn up in each text. expectFilledAlike does this
 * for notices, warnings, faults, batch results and headlines, while the reason table has its own
 * loop over filledReason. Most enum loops run from 0 to a named enumerator, so a kind added after
 * that one is not covered until the bound moves. The placeholder filler and the batch failure cell
 * are tested against exact strings instead.
 */
#include "batch_wording.h"
#include "error_wording.h"
#include "fill.h"
#include "libcrypt_wording.h"
#include "package_wording.h"
#include "plan_wording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <set>
#include <string>

namespace ebf {
namespace {

TEST(Fill, NamedFieldsPositionsAndTextThatIsNoPlaceholder)
{
    struct Case {
        std::string_view text;
        std::string expected;
    };
    // Only a known name directly between braces is replaced. An unknown name, spaces inside the
    // braces, empty braces and an unclosed brace all stay in the text as they are.
    const Case cases[] = {
        {"track {track} of {found}", "track 7 of x.bin"},
        {"{found}{found}", "x.binx.bin"},
        {"{unknown} stays", "{unknown} stays"},
        {"{ found } and {} and {", "{ found } and {} and {"},
        {"end {track", "end {track"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fillFields(c.text, {{"track", "7"}, {"found", "x.bin"}}), c.expected) << c.text;
    // Positions count from 1, so {2} takes "b" and {1} takes "a"; {3} lies past the two values and
    // stays as written.
    EXPECT_EQ(fillValues("{2} then {1}, {3} absent", {"a", "b"}), "b then a, {3} absent");
    // A value that looks like a placeholder is not filled again.
    EXPECT_EQ(fillFields("{found}", {{"found", "{track}"}, {"track", "7"}}), "{track}");
}

/// The reason's words filled from an Error whose every field holds a value
/// of its own, so which field a text took shows in what it says.
std::string filledReason(Reason reason, Language language)
{
    // The numbers below have four different digits at the end, so finding 7002 in a text can only
    // mean the block was used, not the track or the sector.
    Error error{ErrorCode::BadCueSheet, reason};
    error.found = "found-value";
    error.expected = "expected-value";
    error.track = 7001;
    error.block = 7002;
    error.sector = 7003;
    error.codecError = -3;
    return errorReason(error, language);
}

TEST(ReasonTable, EveryRowIsFilledFromTheSameFieldsInBothLanguages)
{
    const std::set<std::string_view> names{"found", "expected", "track", "block", "sector", "codec"};
    // These must match the values set in filledReason. A marker that no longer matches would be
    // missing from both languages, and the comparison below would pass without checking anything.
    const std::string_view markers[] = {"found-value", "expected-value", "7001", "7002", "7003", "zlib -3"};
    std::set<std::string_view> keys;
    for (std::size_t i = 0; i < REASON_COUNT; ++i) {
        const auto reason = static_cast<Reason>(i);
        SCOPED_TRACE(std::string(reasonKey(reason)));
        // insert() reports false in second when the key is already in the set, which is how a
        // repeated key is caught.
        EXPECT_TRUE(keys.insert(reasonKey(reason)).second) << "a JSON key used twice";
        const std::string_view english = reasonTemplate(reason, Language::English);
        const std::string_view chinese = reasonTemplate(reason, Language::Chinese);
        // These two reasons have no template in either language, so they must skip the checks
        // below, which demand text.
        if (reason == Reason::None || reason == Reason::System) {
            EXPECT_TRUE(english.empty() && chinese.empty());
            continue;
        }
        ASSERT_FALSE(english.empty());
        ASSERT_FALSE(chinese.empty());
        // The raw templates are checked before filling, so a misspelt field is reported by its
        // name and not only as a leftover brace.
        for (std::string_view text : {english, chinese})
            for (std::string_view name : placeholdersOf(text))
                EXPECT_TRUE(names.contains(name)) << "no field is called {" << name << "}: " << text;
        const std::string inEnglish = filledReason(reason, Language::English);
        const std::string inChinese = filledReason(reason, Language::Chinese);
        EXPECT_EQ(inEnglish.find('{'), std::string::npos) << inEnglish;
        EXPECT_EQ(inChinese.find('{'), std::string::npos) << inChinese;
        // Both sides ask whether the marker is absent, so the row passes when both texts hold it
        // or both lack it. If English shows 7001 and Chinese does not, the two answers differ and
        // the row fails.
        for (std::string_view marker : markers)
            EXPECT_EQ(inEnglish.find(marker) == std::string::npos, inChinese.find(marker) == std::string::npos)
                << "the languages fill different fields:\n"
                << inEnglish << "\n"
                << inChinese;
    }
}

/// The values every field of a typed outcome holds in the tables' test:
/// each its own, so what a text says shows which field it took.
constexpr std::string_view FOUND = "found-value";
constexpr std::string_view EXPECTED = "expected-value";
constexpr std::string_view CODE = "SLUS76543";
constexpr std::string_view PATH = "PATH-value.bin";
constexpr std::string_view BOOT = "BOOT-value";

/// Checks one row: filled in both languages, no placeholder is left, and
/// both languages took the same fields (`markers`).
void expectFilledAlike(const std::string &what, const std::function<std::string(Language)> &words,
                       std::initializer_list<std::string_view> markers)
{
    // Matches named and numbered placeholders alike, such as {track} or {2}. It is static so that
    // the many calls share one compiled pattern.
    static const std::regex PLACEHOLDER(R"(\{[A-Za-z0-9_]+\})");
    const std::string english = words(Language::English);
    const std::string chinese = words(Language::Chinese);
    EXPECT_FALSE(english.empty()) << what;
    EXPECT_FALSE(chinese.empty()) << what;
    // A row copied over untranslated fails here, so a row may not read the same in both languages.
    EXPECT_NE(english, chinese) << what << ": the Chinese row is the English one";
    EXPECT_FALSE(std::regex_search(english, PLACEHOLDER)) << what << ": " << english;
    EXPECT_FALSE(std::regex_search(chinese, PLACEHOLDER)) << what << ": " << chinese;
    // With an empty marker list this loop does nothing, and only the checks above apply.
    for (std::string_view marker : markers)
        EXPECT_EQ(english.find(marker) == std::string::npos, chinese.find(marker) == std::string::npos)
            << what << ": the languages fill different fields:\n"
            << english << "\n"
            << chinese;
}

TEST(WordingTables, EveryPlanNoticeIsFilledFromTheSameFieldsInBothLanguages)
{
    for (int k = 0; k <= static_cast<int>(PlanNotice::Kind::TrackInsideFileSystem); ++k) {
        // Both a first and a later disc are tried, as the words may depend on the number. Only 37
        // is a marker, since a lone 1 could easily appear in a text for another reason.
        for (std::size_t disc : {1u, 37u}) {
            PlanNotice notice{static_cast<PlanNotice::Kind>(k)};
            notice.disc = disc;
            // Every field is set whatever the kind, including the nested notice and warning, so a
            // kind that words one of those has values to show.
            notice.discNotice = DiscNotice{DiscNotice::Kind::PregapIgnored, std::string(PATH), 4, 7};
            notice.bootFile = std::string(BOOT);
            notice.found = FOUND;
            notice.expected = EXPECTED;
            notice.code = CODE;
            notice.path = std::string(PATH);
            notice.libCryptWarning = LibCryptWarning{LibCryptWarning::Kind::NotEightBits, {}, std::string(FOUND)};
            expectFilledAlike("plan notice " + std::to_string(k) + " of disc " + std::to_string(disc),
                              [&](Language l) { return planNoticeWords(notice, l); },
                              {FOUND, EXPECTED, CODE, PATH, BOOT, "37"});
        }
    }
}

TEST(WordingTables, EveryDiscNoticeAndLibCryptWarningIsFilledAlike)
{
    for (int k = 0; k <= static_cast<int>(DiscNotice::Kind::FirstPregapLeftOut); ++k) {
        const DiscNotice notice{
            static_cast<DiscNotice::Kind>(k), std::string(PATH), 4, 7, std::string(FOUND), std::string(EXPECTED)};
        // The space in " 7" keeps the marker from matching a 7 inside a longer number. It also
        // means that if one language puts a space before this number, the other must too.
        expectFilledAlike("disc notice " + std::to_string(k), [&](Language l) { return noticeWords(notice, l); },
                          {FOUND, EXPECTED, PATH, " 7"});
    }
    for (int k = 0; k <= static_cast<int>(LibCryptWarning::Kind::TypedKeyDiffers); ++k) {
        // One bit and two bits are both tried. The marker 11 is only in the second list, so a
        // language that names just the first bit is found out there.
        for (std::vector<unsigned> bits : {std::vector<unsigned>{5}, std::vector<unsigned>{5, 11}}) {
            const LibCryptWarning warning{static_cast<LibCryptWarning::Kind>(k), bits, std::string(FOUND),
                                          std::string(EXPECTED)};
            expectFilledAlike("LibCrypt warning " + std::to_string(k),
                              [&](Language l) { return libCryptWarningWords(warning, l); }, {FOUND, EXPECTED, "11"});
        }
    }
}

TEST(WordingTables, EveryFaultAndBatchResultIsWordedInBothLanguages)
{
    for (int k = 0; k <= static_cast<int>(TocFault::LeadOutPastBlocks); ++k)
        expectFilledAlike("TOC fault " + std::to_string(k),
                          [&](Language l) { return tocFaultWords(static_cast<TocFault>(k), l); }, {});
    for (int k = 0; k <= static_cast<int>(SectorFault::Ecc); ++k)
        expectFilledAlike("sector fault " + std::to_string(k),
                          [&](Language l) { return sectorFaultWords(static_cast<SectorFault>(k), l); }, {});
    for (int k = 0; k <= static_cast<int>(BatchGameOutcome::Kind::NotBuilt); ++k) {
        BatchGameOutcome outcome;
        outcome.kind = static_cast<BatchGameOutcome::Kind>(k);
        outcome.keysFile = KeysFile::KeptExisting;
        outcome.rawBlocks = 4321;
        expectFilledAlike("batch result " + std::to_string(k),
                          [&](Language l) { return batchResultWords(outcome.kind, l); }, {});
        for (bool defaultCode : {false, true}) {
            // Joins the separate detail lines into one string, the form expectFilledAlike takes.
            const auto details = [&](Language l) {
                std::string joined;
                for (const std::string &d : batchOutcomeDetails(outcome, defaultCode, std::string(PATH), l))
                    joined += d + "\n";
                return joined;
            };
            // An outcome may have no details, and expectFilledAlike rejects empty text, so such
            // outcomes are passed over. English decides: if it has details and Chinese has none,
            // the check fails.
            if (!details(Language::English).empty())
                expectFilledAlike("batch details " + std::to_string(k), details, {PATH, "4321"});
        }
    }
}

TEST(BatchFailureCell, LeavesOutOnlyTheRowsOwnFileAndOnlyWhenAReasonFollows)
{
    Error notADisc{ErrorCode::NotADiscImage, Reason::DiscNoVolume, "NOT.BIN"};
    // Reason::None means no reason follows the headline, which is the case where the row's own
    // file has to stay in the cell.
    Error changed{ErrorCode::SourceChanged, Reason::None, "NOT.BIN"};
    Error track{ErrorCode::NotADiscImage, Reason::DiscNoVolume, "track 2.bin"};
    struct Case {
        const Error &error;
        std::string expected;
    };
    const Case cases[] = {
        {notADisc, "This is not a PS1 disc image! no ISO 9660 volume descriptor (CD001) in sector 16"},
        // The headline points to the file: it stays.
        {changed, "The file changed after it was read; nothing was made from it: NOT.BIN"},
        // Another file than the row's: it is named, on one line.
        {track, "This is not a PS1 disc image! track 2.bin: no ISO 9660 volume descriptor (CD001) in sector 16"},
    };
    for (const Case &c : cases) {
        const std::string words = errorWords(c.error, Language::English);
        // Makes sure the input really spans several lines; otherwise the one-line results expected
        // below would prove nothing about joining them.
        ASSERT_NE(words.find('\n'), std::string::npos) << words;
        EXPECT_EQ(batchFailureCell(c.error, "NOT.BIN", words, Language::English), c.expected);
    }
    // With empty words the cell still comes out whole, in the language asked for.
    EXPECT_EQ(batchFailureCell(notADisc, "NOT.BIN", "", Language::Chinese),
              "这不是 PS1 光盘镜像! 第 16 扇区中没有 ISO 9660 卷描述符 (CD001)");
}

TEST(WordingTables, EveryErrorHeadlineIsFilledAlike)
{
    for (int code = 0; code <= static_cast<int>(ErrorCode::Internal); ++code) {
        Error error{static_cast<ErrorCode>(code), Reason::None, std::string(PATH)};
        // Neither digit occurs in PATH, so a 7 or 5 in the headline cannot have come from the file
        // name.
        error.found = "7";
        error.expected = "5";
        error.disc = 2;
        expectFilledAlike("error " + std::to_string(code), [&](Language l) { return errorHeadline(error, l); },
                          {PATH, "7", "5"});
    }
}

} // namespace
} // namespace ebf
