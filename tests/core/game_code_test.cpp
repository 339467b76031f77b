#include "common/messages.h"
#include "disc/game_code.h"

#include <gtest/gtest.h>

namespace ebf {
namespace {

struct CodeCase {
    const char *code;
    bool valid;
};

class GameCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(GameCode, FollowsTheCodeRules)
{
    EXPECT_EQ(isValidGameCode(GetParam().code), GetParam().valid) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, GameCode,
    ::testing::Values(CodeCase{"SCUS94476", true}, CodeCase{"SLPSABCDE", true}, CodeCase{"ESPM00001", true},
                      CodeCase{"SLES12345", true}, CodeCase{"SIPS9Z9Z9", true},
                      CodeCase{"scus94476", false},  // prefix is case-sensitive
                      CodeCase{"SCUS9447a", false},  // so are the last five
                      CodeCase{"SCUS_9447", false},  // underscore is no digit
                      CodeCase{"SCUS9447", false},   // eight characters
                      CodeCase{"SCUS944761", false}, // ten characters
                      CodeCase{"", false}, CodeCase{"SCPM12345", false}, // prefix not in the table
                      CodeCase{"SCUS 9447", false}, CodeCase{"SCUS9447\xC3", false}));

TEST(GameCode, EveryTablePrefixIsAccepted)
{
    for (std::string_view prefix : GAME_CODE_PREFIXES)
        EXPECT_TRUE(isValidGameCode(std::string(prefix) + "12345")) << prefix;
}

TEST(GameCode, RefusalTextIsExact)
{
    const std::string expected = "错误的游戏代码, 正确格式: XXXXZZZZZ\r\n XXXX should be one of the following ones:\r\n"
                                 "   SCUS\r\n   SLUS\r\n   SLES\r\n   SCES\r\n   SCED\r\n   SLPS\r\n   SLPM\r\n"
                                 "   SCPS\r\n   SLED\r\n   SLPS\r\n   SIPS\r\n   ESPM\r\n Z 为字母或数字";
    EXPECT_EQ(text::GAME_CODE_REFUSAL, expected);
    EXPECT_EQ(errorText(Error{ErrorCode::InvalidGameCode, {}}), expected);
}

} // namespace
} // namespace ebf
