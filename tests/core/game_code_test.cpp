#include "game/game_code.h"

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
                      CodeCase{"", false}, CodeCase{"SCAJ20001", true}, CodeCase{"PBPX95001", true},
                      CodeCase{"SCPM12345", true}, CodeCase{"SLAX12345", false}, // prefix not in the table
                      CodeCase{"PSX.EXE;1", false}, CodeCase{"SCUS 9447", false}, CodeCase{"SCUS9447\xC3", false}));

TEST(GameCode, EveryTablePrefixIsAccepted)
{
    for (std::string_view prefix : GAME_CODE_PREFIXES)
        EXPECT_TRUE(isValidGameCode(std::string(prefix) + "12345")) << prefix;
}

} // namespace
} // namespace ebf
