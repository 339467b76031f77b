// The ECM reader on any bytes: what it accepts reads to the end without a
// crash; reading past the disc is refused.
#include "disc/ecm_file.h"
#include "disc/raw_image.h"
#include "fuzz_file.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ebf::fuzz::MemoryFile file(data, size);
    auto ecm = ebf::EcmFile::open(file.path());
    if (!ecm)
        return 0;
    const auto disc = ebf::RawImageDisc::over(std::move(ecm).value());
    const ebf::DiscImage &d = *disc;
    if (d.byteSize() == 0)
        std::abort();
    std::vector<std::uint8_t> sectors(16 * ebf::RAW_SECTOR_SIZE);
    for (std::uint32_t at = 0; at < d.sectorCount() && at < 4096; at += 16) {
        const std::uint32_t n = std::min<std::uint32_t>(16, d.sectorCount() - at);
        if (!d.readSectors(at, n, sectors))
            std::abort(); // an opened stream reads to its end
    }
    if (d.readSectors(d.sectorCount(), 1, sectors))
        std::abort();
    return 0;
}
