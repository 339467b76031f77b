#include "error_wording.h"
#include "fill.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    const Case cases[] = {
        {"track {track} of {found}", "track 7 of x.bin"},
        {"{found}{found}", "x.binx.bin"},
        {"{unknown} stays", "{unknown} stays"},
        {"{ found } and {} and {", "{ found } and {} and {"},
        {"end {track", "end {track"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fillFields(c.text, {{"track", "7"}, {"found", "x.bin"}}), c.expected) << c.text;
    EXPECT_EQ(fillValues("{2} then {1}, {3} absent", {"a", "b"}), "b then a, {3} absent");
    // A value that looks like a placeholder is not filled again.
    EXPECT_EQ(fillFields("{found}", {{"found", "{track}"}, {"track", "7"}}), "{track}");
}

/// The reason's words filled from an Error whose every field holds a value
/// of its own, so which field a text took shows in what it says.
std::string filledReason(Reason reason, Language language)
{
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
    const std::string_view markers[] = {"found-value", "expected-value", "7001", "7002", "7003", "zlib -3"};
    std::set<std::string_view> keys;
    for (std::size_t i = 0; i < REASON_COUNT; ++i) {
        const auto reason = static_cast<Reason>(i);
        SCOPED_TRACE(std::string(reasonKey(reason)));
        EXPECT_TRUE(keys.insert(reasonKey(reason)).second) << "a JSON key used twice";
        const std::string_view english = reasonTemplate(reason, Language::English);
        const std::string_view chinese = reasonTemplate(reason, Language::Chinese);
        if (reason == Reason::None || reason == Reason::System) {
            EXPECT_TRUE(english.empty() && chinese.empty());
            continue;
        }
        ASSERT_FALSE(english.empty());
        ASSERT_FALSE(chinese.empty());
        for (std::string_view text : {english, chinese})
            for (std::string_view name : placeholdersOf(text))
                EXPECT_TRUE(names.contains(name)) << "no field is called {" << name << "}: " << text;
        const std::string inEnglish = filledReason(reason, Language::English);
        const std::string inChinese = filledReason(reason, Language::Chinese);
        EXPECT_EQ(inEnglish.find('{'), std::string::npos) << inEnglish;
        EXPECT_EQ(inChinese.find('{'), std::string::npos) << inChinese;
        for (std::string_view marker : markers)
            EXPECT_EQ(inEnglish.find(marker) == std::string::npos, inChinese.find(marker) == std::string::npos)
                << "the languages fill different fields:\n"
                << inEnglish << "\n"
                << inChinese;
    }
}

} // namespace
} // namespace ebf
