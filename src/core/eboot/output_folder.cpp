#include "eboot/output_folder.h"

#include "common/file_names.h"

#include <utility>

namespace ebf {

std::filesystem::path outputFolder(const std::filesystem::path &base, std::string_view code)
{
    std::filesystem::path folder = base / pathFromUtf8(code);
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
    const bool existed = std::filesystem::is_directory(base / pathFromUtf8(code), ec);
    m_path = outputFolder(base, code);
    m_made = !existed && m_path == base / pathFromUtf8(code);
}

MadeFolder::MadeFolder(const std::filesystem::path &folder) : m_path(folder)
{
    std::error_code ec;
    const bool existed = std::filesystem::is_directory(folder, ec);
    std::filesystem::create_directories(folder, ec);
    m_made = !existed && std::filesystem::is_directory(folder, ec);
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
    std::string text = utf8Name(shown.lexically_normal());
    if (text.empty() || text.back() != std::filesystem::path::preferred_separator)
        text += std::filesystem::path::preferred_separator;
    return text;
}

std::string flatPackageName(std::string_view title, std::string_view code)
{
    std::string name;
    for (char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        const bool refused =
            byte < 0x20 || byte == 0x7F || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
        name.push_back(refused ? '_' : c);
    }
    // Windows drops dots and blanks at the end of a name; FAT32 refuses them.
    const auto trimEnd = [&name] {
        while (!name.empty() && (name.back() == '.' || name.back() == ' '))
            name.pop_back();
    };
    trimEnd();
    constexpr std::size_t MAX_TITLE_BYTES = 200 - 16; // " [SLES12345].pbp"
    if (name.size() > MAX_TITLE_BYTES) {
        std::size_t cut = MAX_TITLE_BYTES;
        // Not inside a character: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
        trimEnd();
    }
    if (name.empty())
        name = "Game";
    return name + " [" + std::string(code) + "].pbp";
}

std::filesystem::path packagePathIn(const std::filesystem::path &base, std::string_view code, std::string_view title,
                                    OutputLayout layout)
{
    if (layout == OutputLayout::Flat)
        return base / pathFromUtf8(flatPackageName(title, code));
    return base / pathFromUtf8(code) / "EBOOT.PBP";
}

namespace {

/// The folder in `folder` named `name`, compared without case.
std::optional<std::filesystem::path> folderNamed(const std::filesystem::path &folder, std::string_view name)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lowerAscii(utf8Name(it->path().filename())) == name && it->is_directory(ec))
            return it->path();
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path packageBaseFor(const std::filesystem::path &folder, OutputLayout layout)
{
    if (layout == OutputLayout::Flat)
        return folder;
    const auto psp = folderNamed(folder, "psp");
    if (!psp)
        return folder;
    // The stick's own spelling of GAME when it has one.
    return folderNamed(*psp, "game").value_or(*psp / "GAME");
}

bool isPspLayoutPackage(const std::filesystem::path &package)
{
    return lowerAscii(utf8Name(package.filename())) == "eboot.pbp";
}

bool isGameFolderOnStick(const std::filesystem::path &folder)
{
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(folder, ec).lexically_normal();
    // A trailing separator leaves an empty last name.
    const std::filesystem::path game = whole.has_filename() ? whole : whole.parent_path();
    return lowerAscii(utf8Name(game.parent_path().filename())) == "game" &&
           lowerAscii(utf8Name(game.parent_path().parent_path().filename())) == "psp";
}

} // namespace ebf
