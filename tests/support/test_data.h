#pragma once

#include "common/file_names.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace ebf::test {

/// The folder of tests/data: $EBF_TEST_DATA when set (a test run on
/// another system, where the source folder has another name), else the
/// source folder the tests were built from.
inline std::filesystem::path dataFolder()
{
    if (const char *folder = std::getenv("EBF_TEST_DATA"); folder != nullptr && folder[0] != 0)
        return pathFromUtf8(folder);
    return pathFromUtf8(EBF_TEST_DATA);
}

/// The file `name` of tests/data.
inline std::filesystem::path dataFile(std::string_view name)
{
    return dataFolder() / pathFromUtf8(name);
}

} // namespace ebf::test
