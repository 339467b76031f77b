/*
 * Gives each test a folder of its own and simple helpers to read, write and list files. TempDir
 * creates the folder when constructed and deletes the whole tree when destroyed. Files are opened
 * in binary mode, so line ends stay as stored. readFile and writeFile throw when they fail, while
 * readText returns an empty string.
 */
#include "temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <random>
#include <stdexcept>

namespace ebf::test {

TempDir::TempDir()
{
    // A fresh name made by hand: Windows has no mkdtemp.
    static std::random_device seed;
    static std::mt19937_64 random(seed());
    // The generator is shared by the whole process and is not thread-safe, so each draw happens
    // under this lock.
    static std::mutex guard;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t n;
        {
            const std::lock_guard lock(guard);
            n = random();
        }
        const std::filesystem::path candidate = base / pathFromUtf8("ebf-test-" + std::to_string(n % 1000000000000u));
        std::error_code ec;
        // An existing folder makes this return false, so a name already taken leads to another
        // draw, and success means that this object made the folder.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
}

TempDir::~TempDir()
{
    // Errors are collected here instead of thrown, since an exception leaving a destructor would
    // end the program.
    std::error_code ec;
    // Tests make folders read-only; give the owner its rights back first.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The rights are added before the iterator steps into the folder, which it could not list
        // without them.
        if (it->is_directory(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(m_path, ec);
}

std::vector<std::uint8_t> readFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> listFolder(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace ebf::test
