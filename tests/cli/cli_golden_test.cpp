#include "cli_runner.h"

#include "disc_images.h"
#include "iso_maker.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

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
    const std::string dir = m_dir.path().string();
    // The shell only changes into the folder; the program gets the arguments as they are.
    std::vector<std::string> args{"-c", "cd \"$0\" && exec \"$@\"", dir, EBF_CLI};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::CliLimits limits;
    limits.lang = std::string(language) == std::string("zh") ? "zh_CN.UTF-8" : "en_US.UTF-8";
    const auto run = test::runProgram("/bin/sh", args, limits);
    const std::string got = "exit " + std::to_string(run.status) + "\n--- stdout\n" + replaceAll(run.out, dir, "$DIR") +
                            "--- stderr\n" + replaceAll(run.err, dir, "$DIR");
    const auto file = GOLDEN / (std::string(c.name) + "_" + language + ".txt");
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
                                         GoldenCase{"batch", {"batch", ".", "-o", "out", "-q"}}),
                       ::testing::Values("en", "zh")),
    [](const auto &info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param); });

} // namespace
} // namespace ebf
