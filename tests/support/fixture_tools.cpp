#include "fixture_tools.h"

#include "common/digest.h"
#include "common/file_names.h"
#include "temp_dir.h"
#include "test_platform.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

namespace ebf::test {

namespace {

std::string keyOf(const std::string &label, const std::vector<std::filesystem::path> &inputs)
{
    std::vector<std::uint8_t> all(label.begin(), label.end());
    for (const auto &input : inputs) {
        const auto bytes = readFile(input);
        const auto digest = sha1(bytes);
        all.push_back(0);
        all.insert(all.end(), digest.begin(), digest.end());
    }
    const auto digest = sha1(all);
    std::string key;
    for (std::uint8_t b : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", b);
        key += pair;
    }
    return key;
}

void writeText(const std::filesystem::path &path, const std::string &text)
{
    writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

} // namespace

ProgramRun fixtureTool(const std::string &program, const std::vector<std::string> &args, const std::string &label,
                       const std::vector<std::filesystem::path> &inputs,
                       const std::vector<std::filesystem::path> &outputs)
{
    const char *store = std::getenv("EBF_FIXTURE_DIR");
    const std::filesystem::path folder =
        store != nullptr && store[0] != 0 ? pathFromUtf8(store) / pathFromUtf8(keyOf(label, inputs)) : "";
    std::error_code ec;
    if (!folder.empty() && std::filesystem::exists(folder / "done", ec)) {
        for (std::size_t i = 0; i < outputs.size(); ++i)
            std::filesystem::copy_file(folder / pathFromUtf8(std::to_string(i)), outputs[i],
                                       std::filesystem::copy_options::overwrite_existing);
        return ProgramRun{0, readText(folder / "out"), readText(folder / "err")};
    }
    if (!linuxToolsRunHere())
        return ProgramRun{127, "", program + ": no fixture made on Linux for " + label + " (EBF_FIXTURE_DIR)"};
    ProgramRun run = runProgram(program, args);
    if (run.status != 0 || folder.empty())
        return run;
    // Made beside the store and renamed into it: tests running side by side
    // may make the same fixture.
    std::random_device seed;
    const std::filesystem::path making =
        folder.parent_path() / pathFromUtf8("." + utf8Name(folder.filename()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(making);
    for (std::size_t i = 0; i < outputs.size(); ++i)
        std::filesystem::copy_file(outputs[i], making / pathFromUtf8(std::to_string(i)));
    writeText(making / "out", run.out);
    writeText(making / "err", run.err);
    writeText(making / "done", label);
    std::filesystem::rename(making, folder, ec);
    if (ec)
        std::filesystem::remove_all(making, ec);
    return run;
}

} // namespace ebf::test
