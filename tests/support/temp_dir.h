#pragma once

#include "common/file_names.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ebf::test {

/// A fresh folder under the system's temporary folder, removed with its
/// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path operator/(const std::string &name) const { return m_path / pathFromUtf8(name); }
    std::filesystem::path operator/(const std::filesystem::path &name) const { return m_path / name; }
    std::filesystem::path operator/(const char *name) const { return m_path / pathFromUtf8(name); }

private:
    std::filesystem::path m_path;
};

std::vector<std::uint8_t> readFile(const std::filesystem::path &path);
/// The whole file at `path` as text; empty when it cannot be read.
std::string readText(const std::filesystem::path &path);
void writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);

/// Names of the entries of `folder`, sorted.
std::vector<std::string> listFolder(const std::filesystem::path &folder);

} // namespace ebf::test
