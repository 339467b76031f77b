#include "eboot/libcrypt_sidecar.h"

#include "common/file_names.h"
#include "formats/psiso.h"
#include "formats/subchannel.h"
#include "io/file.h"

#include <algorithm>
#include <string>

namespace ebf {

namespace {

/// The names the side file of disc `disc` may have beside `package`:
/// lower-case ".sbi" first, then with the case of the package's extension.
std::vector<std::filesystem::path> spellings(const std::filesystem::path &package, std::size_t disc,
                                             std::size_t discCount)
{
    const std::filesystem::path plain = sbiBesidePackage(package, disc, discCount);
    std::vector<std::filesystem::path> names{plain};
    const std::string extension = utf8Name(package.extension());
    const bool upper = extension.size() > 1 &&
                       std::none_of(extension.begin(), extension.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (upper)
        names.push_back(plain.parent_path() / pathFromUtf8(utf8Name(plain.stem()) + ".SBI"));
    return names;
}

/// Every file in `folder` whose name is `name` but for letter case.
std::vector<std::filesystem::path> filesNamedAnyCase(const std::filesystem::path &folder, const std::string &name)
{
    std::vector<std::filesystem::path> found;
    const std::string wanted = lowerAscii(name);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (lowerAscii(utf8Name(it->path().filename())) == wanted && it->is_regular_file(ec))
            found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::filesystem::path sbiBesidePackage(const std::filesystem::path &package, std::size_t disc, std::size_t discCount)
{
    std::string name = utf8Name(package.stem());
    if (discCount > 1)
        name += "_" + std::to_string(disc + 1);
    return package.parent_path() / pathFromUtf8(name + ".sbi");
}

StoredLibCrypt storedLibCrypt(const std::filesystem::path &package, std::uint32_t word, std::size_t disc,
                              std::size_t discCount)
{
    StoredLibCrypt stored;
    stored.key = libCryptKeyOfWord(word);
    if (libCryptWordHoldsNoKey(word))
        stored.damagedWord = word;
    stored.sbi = findSbiBesidePackage(package, disc, discCount);
    stored.sbiExpected = sbiBesidePackage(package, disc, discCount);
    return stored;
}

std::optional<std::filesystem::path> findSbiBesidePackage(const std::filesystem::path &package, std::size_t disc,
                                                          std::size_t discCount)
{
    const std::filesystem::path wanted = sbiBesidePackage(package, disc, discCount);
    const std::filesystem::path folder = package.has_parent_path() ? package.parent_path() : ".";
    return fileNamedInFolder(folder, utf8Name(wanted.filename()));
}

SidecarPlan planSbiSidecars(const std::filesystem::path &package, const std::vector<const LibCrypt *> &discs)
{
    SidecarPlan plan;
    const std::filesystem::path folder = package.has_parent_path() ? package.parent_path() : ".";
    const bool oneSpelling = folderIgnoresCase(folder);
    for (std::size_t i = 0; i < discs.size(); ++i) {
        const std::filesystem::path plain = sbiBesidePackage(package, i, discs.size());
        if (discs[i] == nullptr || !discs[i]->present()) {
            for (auto &present : filesNamedAnyCase(folder, utf8Name(plain.filename())))
                plan.removals.push_back(std::move(present));
            continue;
        }
        const std::vector<std::uint8_t> bytes = serializeSbi(libCryptRecords(*discs[i]));
        if (oneSpelling) {
            // One file serves every spelling; the one there keeps its name.
            const auto present = findSbiBesidePackage(package, i, discs.size());
            plan.writes.push_back({present.value_or(plain), bytes});
            continue;
        }
        for (auto &name : spellings(package, i, discs.size()))
            plan.writes.push_back({std::move(name), bytes});
    }
    return plan;
}

} // namespace ebf
