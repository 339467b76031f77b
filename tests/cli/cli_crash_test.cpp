#include "cli_runner.h"
#include "common/file_names.h"

#include "cue_sets.h"
#include "donor_package.h"
#include "iso_maker.h"
#include "libcrypt_files.h"
#include "png_maker.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <regex>
#include <set>

namespace ebf {
namespace {

using Bytes = std::vector<std::uint8_t>;
/// Every file under a folder, hidden ones included, by its path inside it.
using Snapshot = std::map<std::string, Bytes>;

Snapshot snapshot(const std::filesystem::path &folder)
{
    Snapshot files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        Bytes bytes = test::readFile(entry.path());
        // The day a base was stored is the one field two runs write differently.
        if (entry.path().filename() == "base.json") {
            const std::string text = std::regex_replace(std::string(bytes.begin(), bytes.end()),
                                                        std::regex("\"imported\": \"[^\"]*\""), "\"imported\": \"\"");
            bytes.assign(text.begin(), text.end());
        }
        // Named with "/" between the parts on every system.
        const std::u8string name = std::filesystem::relative(entry.path(), folder).generic_u8string();
        files[std::string(name.begin(), name.end())] = std::move(bytes);
    }
    return files;
}

/// One job of the program that writes the user's files, from a fixture it
/// makes itself.
struct Job {
    std::string name;
    /// Makes the files the job starts from in the folder.
    std::function<void(const std::filesystem::path &)> setUp;
    /// The job's arguments, for the folder.
    std::function<std::vector<std::string>(const std::filesystem::path &)> args;
    /// Run after the starting state is taken and before the job: a run of
    /// the job cut off already, whose journal the job must roll back.
    std::string cutOffBefore = {};
};

struct CrashRow {
    std::string job;
    std::string point;
    /// The run again finds the new package already there and changes it in
    /// place, which marks absent sections another way: the same package,
    /// other bytes in the header.
    bool rerunInPlace = false;
};

std::string at(const std::filesystem::path &dir, const std::string &name)
{
    return (dir / pathFromUtf8(name)).string();
}

test::CliRun run(const std::filesystem::path &dir, const std::vector<std::string> &args,
                 const std::string &crashAt = {})
{
    test::CliLimits limits;
    limits.dataHome = at(dir, "data");
    limits.lang = "en_US.UTF-8";
    if (!crashAt.empty())
        limits.environment.push_back("EBOOTFORGE_CRASH_AT=" + crashAt);
    return test::runCli(args, limits);
}

/// What `info` says of a package, but where its sections lie.
nlohmann::json packageSummary(const std::filesystem::path &dir, const std::filesystem::path &package)
{
    const auto info = run(dir, {"info", utf8Name(package), "--json"});
    EXPECT_EQ(info.status, 0) << info.err;
    // Files beside it are named by where they lie, which differs between the two folders.
    // The folder as JSON writes it (a Windows path's "\\" escaped), replaced
    // as text: a path is no pattern.
    std::string text = info.out;
    const std::string quoted = nlohmann::json(utf8Name(dir)).dump();
    const std::string inJson = quoted.substr(1, quoted.size() - 2);
    for (std::size_t at = text.find(inJson); at != std::string::npos; at = text.find(inJson, at + 3))
        text.replace(at, inJson.size(), "DIR");
    nlohmann::json j = nlohmann::json::parse(text);
    j.erase("path");
    for (auto &section : j["sections"])
        section.erase("offset");
    return j;
}

void gameDisc(const std::filesystem::path &dir)
{
    std::filesystem::create_directories(dir);
    test::writeFile(dir / "game.bin", test::makeGameDisc("SLES12345", "GAME"));
    test::writeFile(dir / "game.sbi", test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)));
}

void built(const std::filesystem::path &dir, std::vector<std::string> more = {})
{
    gameDisc(dir);
    std::vector<std::string> args{"build", at(dir, "game.bin"), "-o", at(dir, "out"), "-c", "SLES12345", "-t", "Old"};
    args.insert(args.end(), more.begin(), more.end());
    ASSERT_EQ(run(dir, args).status, 0);
}

std::string packageIn(const std::filesystem::path &dir)
{
    return at(dir, "out/SLES12345/EBOOT.PBP");
}

void builtWithAudio(const std::filesystem::path &dir)
{
    std::filesystem::create_directories(dir / "disc");
    const test::CueSet set = test::oneFileWithAudioSet(dir / "disc");
    ASSERT_EQ(run(dir, {"build", set.cue.string(), "-o", at(dir, "out"), "-c", "SLES12345"}).status, 0);
}

/// A package and a smaller icon, which fits the package's room.
void builtWithIcon(const std::filesystem::path &dir)
{
    built(dir);
    test::writeFile(dir / "icon.png", test::makePng(16, 16, 3));
}

std::vector<std::string> updateIcon(const std::filesystem::path &dir)
{
    return {"update", packageIn(dir), "--icon0", at(dir, "icon.png"), "-t", "New"};
}

/// An earlier extraction's files where the job writes its own.
void earlierExtraction(const std::filesystem::path &dir)
{
    std::filesystem::create_directories(dir / "ex");
    test::writeFile(dir / "ex" / "g.bin", test::randomBytes(5000, 3));
    test::writeText(dir / "ex" / "g.cue", "FILE \"g.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");
}

const std::vector<Job> &jobs()
{
    static const std::vector<Job> all = {
        {"build with .sbi and keys.bin", gameDisc,
         [](const auto &d) {
             return std::vector<std::string>{"build", at(d, "game.bin"), "-o", at(d, "out"), "-c", "SLES12345"};
         }},
        {"build --force over a package", [](const auto &d) { built(d); },
         [](const auto &d) {
             return std::vector<std::string>{"build", at(d, "game.bin"), "-o", at(d, "out"), "-c", "SLES12345", "-t",
                                             "New",   "--force"};
         }},
        {"build --force without the key of the package replaced", [](const auto &d) { built(d); },
         [](const auto &d) {
             return std::vector<std::string>{"build",   at(d, "game.bin"), "-o",  at(d, "out"),
                                             "-c",      "SLES12345",       "-t",  "New",
                                             "--force", "--libcrypt-key",  "none"};
         }},
        {"repack",
         [](const auto &d) {
             built(d);
             test::writeFile(d / "big.png", test::makePng(480, 272, 7));
         },
         [](const auto &d) {
             return std::vector<std::string>{"update", packageIn(d), "--pic1", at(d, "big.png"), "-t", "New", "-y"};
         }},
        {"update in place", builtWithIcon, updateIcon},
        {"update in place after one cut off", builtWithIcon, updateIcon, "update-half-written"},
        {"extract raw", [](const auto &d) { built(d); },
         [](const auto &d) {
             return std::vector<std::string>{"extract", packageIn(d), "-o", at(d, "ex/g.bin")};
         }},
        {"extract raw --force",
         [](const auto &d) {
             built(d);
             earlierExtraction(d);
         },
         [](const auto &d) {
             return std::vector<std::string>{"extract", packageIn(d), "-o", at(d, "ex/g.bin"), "--force"};
         }},
        {"extract cue", [](const auto &d) { built(d); },
         [](const auto &d) {
             return std::vector<std::string>{"extract", packageIn(d), "--cue", "-o", at(d, "ex/g.cue")};
         }},
        {"extract cue --force",
         [](const auto &d) {
             built(d);
             earlierExtraction(d);
         },
         [](const auto &d) {
             return std::vector<std::string>{"extract", packageIn(d), "--cue", "-o", at(d, "ex/g.cue"), "--force"};
         }},
        {"extract split --force",
         [](const auto &d) {
             builtWithAudio(d);
             earlierExtraction(d);
         },
         [](const auto &d) {
             return std::vector<std::string>{"extract", packageIn(d),      "--cue",  "--split",
                                             "-o",      at(d, "ex/g.cue"), "--force"};
         }},
        {"manual", [](const auto &d) { test::writeFile(d / "page.png", test::makePng(480, 272, 5)); },
         [](const auto &d) {
             return std::vector<std::string>{"manual", "-c", "SLES12345", "-o", at(d, "out"), at(d, "page.png")};
         }},
        {"manual --force",
         [](const auto &d) {
             test::writeFile(d / "page.png", test::makePng(480, 272, 5));
             test::writeFile(d / "old.png", test::makePng(480, 272, 6));
             ASSERT_EQ(run(d, {"manual", "-c", "SLES12345", "-o", at(d, "out"), at(d, "old.png")}).status, 0);
         },
         [](const auto &d) {
             return std::vector<std::string>{"manual",          "-c",     "SLES12345", "-o", at(d, "out"),
                                             at(d, "page.png"), "--force"};
         }},
        {"base import",
         [](const auto &d) {
             std::filesystem::create_directories(d / "first");
             std::filesystem::create_directories(d / "second");
             test::DonorLayout first;
             test::writeFile(d / "first" / "EBOOT.PBP", test::donorPackage(first));
             test::writeFile(d / "first" / "KEYS.BIN", test::donorKeys());
             ASSERT_EQ(run(d, {"base", "import", at(d, "first/EBOOT.PBP")}).status, 0);
             test::DonorLayout second;
             second.dataPspSize = 50000;
             second.title = "Second Donor";
             test::writeFile(d / "second" / "EBOOT.PBP", test::donorPackage(second));
         },
         [](const auto &d) {
             return std::vector<std::string>{"base", "import", at(d, "second/EBOOT.PBP")};
         }},
    };
    return all;
}

const Job &job(const std::string &name)
{
    for (const Job &j : jobs())
        if (j.name == name)
            return j;
    throw std::invalid_argument(name);
}

/// Each job at each step of its commit sequence it passes. A job without
/// --force is cut off only before its first name is taken: after that, a
/// file of its own stands where it may not replace one, and the run again
/// says so (with --force it completes the set).
const std::vector<CrashRow> ROWS = {
    {"build with .sbi and keys.bin", "commit-flushed"},
    {"build with .sbi and keys.bin", "commit-first-named"},
    {"build --force over a package", "commit-flushed"},
    {"build --force over a package", "commit-old-kept"},
    {"build --force over a package", "commit-first-named"},
    {"build --force over a package", "commit-named"},
    {"build --force without the key of the package replaced", "commit-old-kept"},
    {"build --force without the key of the package replaced", "commit-first-named"},
    {"build --force without the key of the package replaced", "commit-named"},
    {"repack", "commit-flushed"},
    {"repack", "commit-old-kept"},
    {"repack", "commit-named", true},
    {"update in place", "commit-named"},
    {"update in place", "update-journal-committed"},
    {"update in place", "update-half-written"},
    {"update in place", "update-written"},
    {"update in place", "update-journal-removed"},
    {"update in place after one cut off", "rollback-half-restored"},
    {"update in place after one cut off", "rollback-done"},
    {"extract raw", "commit-flushed"},
    {"extract raw --force", "commit-old-kept"},
    {"extract raw --force", "commit-named"},
    {"extract cue", "commit-flushed"},
    {"extract cue --force", "commit-old-kept"},
    {"extract cue --force", "commit-first-named"},
    {"extract cue --force", "commit-named"},
    {"extract split --force", "commit-flushed"},
    {"extract split --force", "commit-first-named"},
    {"extract split --force", "commit-named"},
    {"manual", "commit-flushed"},
    {"manual --force", "commit-old-kept"},
    {"manual --force", "commit-named"},
    {"base import", "commit-flushed"},
    {"base import", "commit-old-kept"},
    {"base import", "commit-first-named"},
    {"base import", "commit-named"},
};

class CrashPoints : public ::testing::TestWithParam<CrashRow> {};

TEST_P(CrashPoints, LeaveEveryFileOldOrNewAndTheJobRunsAgain)
{
    const CrashRow &row = GetParam();
    const Job &j = job(row.job);
    // The same start twice: one run goes to its end for the new files, the
    // other is cut off at the point.
    test::TempDir reference, cut;
    for (const auto *dir : {&reference, &cut}) {
        j.setUp(dir->path());
        if (::testing::Test::HasFatalFailure())
            return;
    }
    const Snapshot old = snapshot(cut.path());
    for (const auto *dir : {&reference, &cut}) {
        if (!j.cutOffBefore.empty()) {
            ASSERT_EQ(run(dir->path(), j.args(dir->path()), j.cutOffBefore).status, test::KILLED_STATUS);
        }
    }
    const auto done = run(reference.path(), j.args(reference.path()));
    ASSERT_EQ(done.status, 0) << done.err;
    const Snapshot fresh = snapshot(reference.path());

    const auto killed = run(cut.path(), j.args(cut.path()), row.point);
    ASSERT_EQ(killed.status, test::KILLED_STATUS) << "the job never reached " << row.point << ":\n" << killed.err;

    // Every file the job writes is old or new, byte for byte; its own
    // temporaries may lie about, hidden, for the next run to remove.
    const Snapshot now = snapshot(cut.path());
    std::set<std::string> names;
    for (const auto *s : {&old, &fresh, &now})
        for (const auto &[name, bytes] : *s)
            names.insert(name);
    std::vector<std::string> neither;
    for (const std::string &name : names) {
        const std::string file = std::filesystem::path(name).filename().string();
        if (file.starts_with(".ebf-") || file.ends_with(".ebf-journal"))
            continue;
        const auto find = [&name](const Snapshot &s) -> std::optional<Bytes> {
            const auto it = s.find(name);
            return it == s.end() ? std::nullopt : std::optional<Bytes>(it->second);
        };
        if (find(now) != find(old) && find(now) != find(fresh))
            neither.push_back(name);
    }
    if (!neither.empty()) {
        // Only a package written in place may be neither, with its journal
        // beside it: readers say so, and rolling back gives the old bytes.
        const std::filesystem::path package = packageIn(cut.path());
        ASSERT_TRUE(std::filesystem::exists(package.parent_path() / ".EBOOT.PBP.ebf-journal"))
            << row.point << ": " << neither.front();
        const auto verify = run(cut.path(), {"verify", package.string(), "--json"});
        EXPECT_EQ(verify.status, 1);
        const auto report = nlohmann::json::parse(verify.out);
        EXPECT_EQ(report["sound"], false);
        EXPECT_EQ(report["error"]["kind"], "interruptedUpdate");
        ASSERT_EQ(run(cut.path(), j.args(cut.path()), "rollback-done").status, test::KILLED_STATUS);
        EXPECT_EQ(test::readFile(package), old.at("out/SLES12345/EBOOT.PBP"));
    }

    // The same job again completes it, and leaves nothing hidden or extra.
    const auto again = run(cut.path(), j.args(cut.path()));
    ASSERT_EQ(again.status, 0) << again.err;
    const Snapshot after = snapshot(cut.path());
    std::vector<std::string> afterNames, freshNames;
    for (const auto &[name, bytes] : after)
        afterNames.push_back(name);
    for (const auto &[name, bytes] : fresh)
        freshNames.push_back(name);
    ASSERT_EQ(afterNames, freshNames);
    for (const auto &[name, bytes] : fresh) {
        if (row.rerunInPlace && name.ends_with(".PBP"))
            EXPECT_EQ(packageSummary(cut.path(), cut.path() / pathFromUtf8(name)),
                      packageSummary(reference.path(), reference.path() / pathFromUtf8(name)));
        else
            EXPECT_TRUE(after.at(name) == bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, CrashPoints, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<CrashRow> &row) {
                             std::string name = row.param.job + "_at_" + row.param.point;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name + "_" + std::to_string(row.index);
                         });

TEST(CrashPoints, EveryPointHasARow)
{
    const auto listed = run(std::filesystem::temp_directory_path(), {"info", "x"}, "help");
    ASSERT_EQ(listed.status, 0);
    std::set<std::string> used;
    for (const CrashRow &row : ROWS)
        used.insert(row.point);
    std::istringstream lines(listed.out);
    std::size_t count = 0;
    for (std::string point; std::getline(lines, point); ++count)
        EXPECT_TRUE(used.contains(point)) << point << " is in no row";
    EXPECT_GE(count, 10u);
}

} // namespace
} // namespace ebf
