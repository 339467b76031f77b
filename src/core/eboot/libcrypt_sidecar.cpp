#include "eboot/libcrypt_sidecar.h"

#include "formats/subchannel.h"
#include "io/file.h"

#include <string>

namespace ebf {

std::filesystem::path sbiBesidePackage(const std::filesystem::path &package, std::size_t disc, std::size_t discCount)
{
    std::string name = package.stem().string();
    if (discCount > 1)
        name += "_" + std::to_string(disc + 1);
    return package.parent_path() / (name + ".sbi");
}

std::optional<std::filesystem::path> findSbiBesidePackage(const std::filesystem::path &package, std::size_t disc,
                                                          std::size_t discCount)
{
    const std::filesystem::path wanted = sbiBesidePackage(package, disc, discCount);
    const std::filesystem::path folder = package.has_parent_path() ? package.parent_path() : ".";
    return fileNamedInFolder(folder, wanted.filename().string());
}

SidecarOutcome writeSbiSidecars(const std::filesystem::path &package, const std::vector<const LibCrypt *> &discs)
{
    SidecarOutcome outcome;
    for (std::size_t i = 0; i < discs.size(); ++i) {
        if (discs[i] == nullptr || !discs[i]->present()) {
            if (auto present = findSbiBesidePackage(package, i, discs.size()))
                outcome.leftAlone.push_back(*present);
            continue;
        }
        const std::filesystem::path path =
            findSbiBesidePackage(package, i, discs.size()).value_or(sbiBesidePackage(package, i, discs.size()));
        if (Status st = writeFileAtomically(path, serializeSbi(libCryptRecords(*discs[i]))); st)
            outcome.written.push_back(path);
        else
            outcome.failures.push_back(st.error());
    }
    return outcome;
}

} // namespace ebf
