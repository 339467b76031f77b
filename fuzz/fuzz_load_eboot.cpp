// The package loader on any bytes: never crashes, hangs or allocates
// without bound; what it accepts it reads the same way twice.
#include "eboot/load_eboot.h"
#include "eboot/update_eboot.h"
#include "fuzz_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ebf::fuzz::MemoryFile file(data, size);
    auto first = ebf::loadEboot(file.path());
    auto second = ebf::loadEboot(file.path());
    if (first.ok() != second.ok())
        std::abort();
    if (!first.ok())
        return 0;
    const ebf::LoadedPackage &a = first.value();
    const ebf::LoadedPackage &b = second.value();
    if (!(a.offsets == b.offsets) || !(a.assets == b.assets) || a.title != b.title || a.gameCode != b.gameCode ||
        a.discs.size() != b.discs.size() || a.discs.empty())
        std::abort();
    for (std::size_t d = 0; d < a.discs.size(); ++d)
        if (!(a.discs[d].header == b.discs[d].header) || a.discs[d].section != b.discs[d].section)
            std::abort();
    // Whatever was read stays within the file.
    if (a.assets.warning.size() > size)
        std::abort();
    for (const ebf::LoadedDisc &d : a.discs)
        if (d.header.blockCount() >= ebf::PSISO_INDEX_ENTRIES)
            std::abort();
    (void)ebf::updateWayFor(a, a.assets);
    return 0;
}
