// The disc probe on any bytes: bounded, and the same answer twice.
#include "disc/disc_probe.h"
#include "fuzz_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ebf::fuzz::MemoryFile file(data, size);
    const ebf::ProbeResult a = ebf::probeDiscImage(file.path());
    const ebf::ProbeResult b = ebf::probeDiscImage(file.path());
    if (a.title != b.title || a.gameCode != b.gameCode || a.cookedSectors != b.cookedSectors)
        std::abort();
    if (a.title && a.title->size() > 32 * 3)
        std::abort();
    if (a.gameCode && a.gameCode->size() > 9)
        std::abort();
    return 0;
}
