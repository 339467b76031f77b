#include "eboot/output_folder.h"

#include <utility>

namespace ebf {

std::filesystem::path outputFolder(const std::filesystem::path &base, std::string_view code)
{
    const std::filesystem::path folder = base / std::string(code);
    std::error_code ec;
    // A failure here is answered by the test below, not reported: the base
    // folder is the fallback.
    std::filesystem::create_directories(folder, ec);
    if (std::filesystem::is_directory(folder, ec))
        return folder;
    return base;
}

MadeFolder::MadeFolder(const std::filesystem::path &base, std::string_view code)
{
    std::error_code ec;
    const bool existed = std::filesystem::is_directory(base / std::string(code), ec);
    m_path = outputFolder(base, code);
    m_made = !existed && m_path == base / std::string(code);
}

MadeFolder::MadeFolder(MadeFolder &&other) noexcept
    : m_path(std::move(other.m_path)), m_made(std::exchange(other.m_made, false))
{
}

MadeFolder::~MadeFolder()
{
    if (!m_made)
        return;
    // remove() takes a folder only when it is empty: whatever the user or
    // another run put there meanwhile stays.
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
}

bool isFolderOf(const std::filesystem::path &folder, const std::filesystem::path &file)
{
    std::error_code ec;
    const auto fileFolder = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec).parent_path();
    return fileFolder == std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
}

std::string folderForDisplay(const std::filesystem::path &folder)
{
    std::error_code ec;
    std::filesystem::path shown = std::filesystem::absolute(folder, ec);
    if (ec)
        shown = folder;
    std::string text = shown.lexically_normal().string();
    if (text.empty() || text.back() != std::filesystem::path::preferred_separator)
        text += std::filesystem::path::preferred_separator;
    return text;
}

} // namespace ebf
