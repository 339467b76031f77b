#include "cli_runner.h"
#include "common/file_names.h"

#include "disc_images.h"
#include "iso_maker.h"
#include "temp_dir.h"

#include "cli_texts.h"
#include "error_wording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace ebf {
namespace {

/// A command, run in the test's folder with its arguments relative to it
/// (so nothing it prints depends on where that folder is); "$DIR" stands
/// for the folder in what it prints.
struct GoldenCase {
    const char *name;
    std::vector<std::string> args;
};

const std::filesystem::path GOLDEN = EBF_GOLDEN_DIR;

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/// `text` with the folder `dir` written "$DIR", and the paths under it
/// and those relative to the working folder with "/" between their parts
/// whatever the system's separator: the recorded texts serve every system.
std::string inFolder(std::string text, const std::string &dir)
{
    text = replaceAll(std::move(text), dir, "$DIR");
    const auto slashes = [&text](std::size_t from) {
        for (std::size_t i = from; i < text.size() && text[i] != ' ' && text[i] != '\n' && text[i] != '"'; ++i) {
            if (text[i] == '\\')
                text[i] = '/';
        }
    };
    for (std::size_t at = text.find("$DIR"); at != std::string::npos; at = text.find("$DIR", at + 4))
        slashes(at + 4);
    // Names relative to the working folder (".\\GAME.BIN" on Windows).
    for (std::size_t at = text.find(".\\"); at != std::string::npos; at = text.find(".\\", at + 2)) {
        if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n' || text[at - 1] == '"')
            slashes(at);
    }
    return text;
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CliGolden : public ::testing::TestWithParam<std::tuple<GoldenCase, const char *>> {
protected:
    void SetUp() override
    {
        test::writeFile(m_dir / "GAME.BIN", test::makeDiscImage(test::DiscLayout{}));
        test::writeFile(m_dir / "NOT.BIN", test::randomBytes(40000, 5));
    }
    test::TempDir m_dir;
};

// The output of a command with a stable interface, exactly: a changed text
// is a changed file here, seen in review. EBF_UPDATE_GOLDEN=1 rewrites them.
TEST_P(CliGolden, PrintsExactlyTheRecordedText)
{
    const auto &[c, language] = GetParam();
    const std::string dir = utf8Name(m_dir.path());
    test::CliLimits limits;
    limits.lang = std::string(language) == std::string("zh") ? "zh_CN.UTF-8" : "en_US.UTF-8";
    limits.workingFolder = m_dir.path();
    const auto run = test::runCli(c.args, limits);
    const std::string got = "exit " + std::to_string(run.status) + "\n--- stdout\n" + inFolder(run.out, dir) +
                            "--- stderr\n" + inFolder(run.err, dir);
    const auto file = GOLDEN / pathFromUtf8(std::string(c.name) + "_" + language + ".txt");
    if (std::getenv("EBF_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(file, std::ios::binary) << got;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << file << " is missing; EBF_UPDATE_GOLDEN=1 writes it";
    EXPECT_EQ(got, readText(file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliGolden,
    ::testing::Combine(::testing::Values(GoldenCase{"help", {"--help"}}, GoldenCase{"build_help", {"build", "--help"}},
                                         GoldenCase{"batch_help", {"batch", "--help"}},
                                         GoldenCase{"build", {"build", "GAME.BIN", "-o", "out", "-q"}},
                                         GoldenCase{"probe", {"probe", "GAME.BIN"}},
                                         GoldenCase{"missing_file", {"build", "NONE.BIN", "-o", "out"}},
                                         GoldenCase{"not_a_disc", {"build", "NOT.BIN", "-o", "out"}},
                                         GoldenCase{"bad_code", {"build", "GAME.BIN", "-c", "XYZW12345", "-o", "out"}},
                                         GoldenCase{"not_a_package", {"info", "NOT.BIN"}},
                                         GoldenCase{"batch", {"batch", ".", "-o", "out", "-q"}},
                                         GoldenCase{"bad_level", {"build", "GAME.BIN", "-l", "13", "-o", "out"}},
                                         GoldenCase{"bad_jobs", {"build", "GAME.BIN", "-j", "many", "-o", "out"}},
                                         GoldenCase{"no_command", {}}),
                       ::testing::Values("en", "zh")),
    [](const auto &row) { return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param); });

} // namespace
} // namespace ebf

namespace ebf {
namespace {

/// Whether `text` holds English prose: three Latin words in lower case in a
/// row, not counting names in capitals and numbers between them, and no
/// word of an option or a path (file names, format names and codes are the
/// same in every language).
bool holdsEnglishProse(const std::string &text)
{
    int run = 0;
    std::string word;
    const auto endWord = [&](char next) {
        const bool prose =
            word.size() >= 2 &&
            std::all_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }) &&
            std::any_of(word.begin(), word.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
        // Names in capitals and numbers (ISO, 9660, CD001) stand inside prose
        // as well as outside it: they neither count nor break a run.
        run = prose ? run + 1 : run;
        word.clear();
        // A path or an option goes on through these; prose stops at them.
        if (next == '/' || next == '.' || next == '-' || next == '_' || next == '\\')
            run = 0;
        return run >= 3;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        // A word glued to a path or an option is part of it.
        if ((c == '/' || c == '.' || c == '-' || c == '_' || c == '\\' || c == ':') && !word.empty() &&
            i + 1 < text.size() && std::isalnum(static_cast<unsigned char>(text[i + 1]))) {
            while (i + 1 < text.size() && !std::isspace(static_cast<unsigned char>(text[i + 1])))
                ++i;
            word = "x0";
        }
        if (endWord(c))
            return true;
        // Anything not Latin (Chinese text, a line end) breaks a run.
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\n')
            run = 0;
    }
    return endWord(' ');
}

TEST(ChineseOutput, TheProseScanFindsEnglish)
{
    EXPECT_TRUE(holdsEnglishProse("无法打开文件!\nNONE.BIN: cannot open: No such file or directory"));
    EXPECT_TRUE(holdsEnglishProse("CUE 文件有误!\nline 2: track 1 holds no sectors"));
    EXPECT_TRUE(holdsEnglishProse("这不是 PS1 光盘镜像!\nNOT.BIN: no ISO 9660 volume descriptor (CD001) in sector 16"));
    EXPECT_FALSE(holdsEnglishProse("无法打开文件!\nNONE.BIN: 文件或文件夹不存在"));
    EXPECT_FALSE(holdsEnglishProse("请先用 \"ebootforge-cli base import 官方游戏/EBOOT.PBP\" 导入"));
    EXPECT_FALSE(holdsEnglishProse("./NOT.BIN   -          Playstation Game  -        失败"));
    EXPECT_FALSE(holdsEnglishProse("时间 \"1:2\" 不是 mm:ss:ff 格式"));
}

TEST(ChineseOutput, GoldenRunsHoldNoEnglishProse)
{
    std::size_t scanned = 0;
    for (const auto &entry : std::filesystem::directory_iterator(GOLDEN)) {
        const std::string name = entry.path().filename().string();
        // Help lists the option names, which stay as they are typed.
        if (!name.ends_with("_zh.txt") || name.find("help") != std::string::npos)
            continue;
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(holdsEnglishProse(text.str())) << name << ":\n" << text.str();
        ++scanned;
    }
    EXPECT_GE(scanned, 7u);
}

TEST(ChineseOutput, EveryErrorWordedByTheSharedTableIsChinese)
{
    // What the window and the command line show for each kind and reason.
    for (int code = 0; code <= static_cast<int>(ErrorCode::Internal); ++code) {
        for (std::size_t reason = 0; reason < REASON_COUNT; ++reason) {
            Error error{static_cast<ErrorCode>(code), {}, "GAME.BIN"};
            error.reason = static_cast<Reason>(reason);
            error.line = 3;
            error.track = 2;
            error.found = "MODE1/2048";
            error.expected = "5";
            error.block = 7;
            error.sector = 9;
            error.codecError = -3;
            error.morePaths = {"PIC1.PNG"};
            const std::string words = errorWords(error, Language::Chinese);
            EXPECT_FALSE(holdsEnglishProse(words)) << code << "/" << reason << ": " << words;
        }
    }
}

TEST(ChineseOutput, EveryNoticeIsChinese)
{
    using Kind = DiscNotice::Kind;
    for (Kind kind :
         {Kind::LeadOutMismatch, Kind::PaddedLastSector, Kind::FileNameCaseDiffers, Kind::PregapIgnored,
          Kind::UnknownCueCommand, Kind::EcmStandsIn, Kind::AudioTrackHoldsData, Kind::FirstPregapLeftOut}) {
        const DiscNotice notice{kind, "GAME.CUE", 4, 2, "game.bin", "GAME.BIN"};
        const std::string words = noticeWords(notice, Language::Chinese);
        EXPECT_FALSE(holdsEnglishProse(words)) << words;
        EXPECT_NE(words.find("GAME.CUE"), std::string::npos) << words;
    }
}

} // namespace
} // namespace ebf
