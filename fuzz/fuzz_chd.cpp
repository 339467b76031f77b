// The CHD reader on any bytes: header, map, metadata and every hunk; what
// it accepts reads to the end without a crash, and a refusal is an error.
#include "disc/chd_disc.h"
#include "fuzz_file.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ebf::fuzz::MemoryFile file(data, size);
    // The hunks themselves, whatever the metadata says.
    if (auto chd = ebf::ChdFile::open(file.path())) {
        ebf::ChdHunkDecoder decoder;
        std::vector<std::uint8_t> hunk(chd.value()->hunkBytes());
        for (std::uint32_t h = 0; h < chd.value()->hunkCount() && h < 64; ++h)
            (void)chd.value()->readHunk(h, hunk, decoder);
    }
    auto disc = ebf::ChdDisc::open(file.path());
    if (!disc)
        return 0;
    const ebf::DiscImage &d = *disc.value();
    if (d.tracks().empty() || d.tracks().front().start != 0 || d.sectorCount() == 0)
        std::abort();
    std::vector<std::uint8_t> sectors(64 * ebf::RAW_SECTOR_SIZE);
    for (std::uint32_t at = 0; at < d.sectorCount() && at < 4096; at += 64) {
        const std::uint32_t n = std::min<std::uint32_t>(64, d.sectorCount() - at);
        if (!d.readSectors(at, n, sectors))
            break;
    }
    return 0;
}
