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
                      CodeCase{"", false}, CodeCase{"SCAJ20001", true}, CodeCase{"PBPX95001", true},
                      CodeCase{"SCPM12345", true}, CodeCase{"SLAX12345", false}, // prefix not in the table
                      CodeCase{"PSX.EXE;1", false}, CodeCase{"SCUS 9447", false}, CodeCase{"SCUS9447\xC3", false}));

TEST(GameCode, EveryTablePrefixIsAccepted)
{
    for (std::string_view prefix : GAME_CODE_PREFIXES)
        EXPECT_TRUE(isValidGameCode(std::string(prefix) + "12345")) << prefix;
}

TEST(GameCode, RefusalListsEveryPrefixOnceInTableOrder)
{
    const std::string refusal = errorText(Error{ErrorCode::InvalidGameCode, {}});
    EXPECT_EQ(refusal, gameCodeRefusalText());
    EXPECT_TRUE(refusal.starts_with("错误的游戏代码, 正确格式: XXXXZZZZZ\r\n")) << refusal;
    EXPECT_TRUE(refusal.ends_with("\r\n Z 为字母或数字")) << refusal;
    std::size_t last = 0;
    for (std::string_view prefix : GAME_CODE_PREFIXES) {
        const std::string line = "\r\n   " + std::string(prefix) + "\r\n";
        const std::size_t at = refusal.find(line);
        ASSERT_NE(at, std::string::npos) << prefix;
        EXPECT_EQ(refusal.find(line, at + 1), std::string::npos) << prefix << " listed twice";
        EXPECT_GT(at, last) << prefix << " out of order";
        last = at;
    }
}

TEST(GameCode, InvalidDiscCodeWarningNamesWhatTheDiscSaidPrintably)
{
    EXPECT_EQ(invalidDiscCodeWarning("cdrom:\\PSX.EXE;1", "ROM:PSXEX"),
              "警告: 光盘启动的文件 \"cdrom:\\PSX.EXE;1\" 不含有效的游戏代码, 使用默认代码 SCUS94476。");
    EXPECT_EQ(invalidDiscCodeWarning(std::nullopt, std::string("AB\x01\n\xC3", 5)),
              "警告: 光盘给出的游戏代码 \"AB???\" 无效, 使用默认代码 SCUS94476。");
}

} // namespace
} // namespace ebf
