/*
 * Reads a disc as a run of bytes on top of an interface that hands out whole sectors.
 * readDiscBytes takes any position and length, and DiscStream::read adds a position that moves on
 * with each successful read.
 */
#include "disc/disc_image.h"

#include <algorithm>
#include <vector>

namespace ebf {

Result<std::size_t> readDiscBytes(const DiscImage &disc, std::uint64_t position, std::span<std::uint8_t> out)
{
    const std::uint64_t size = disc.byteSize();
    if (position >= size)
        return std::size_t{0};
    // Cut at the disc's end, so a short count is no error. The check above keeps the subtraction
    // from wrapping.
    const auto total = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), size - position));
    std::size_t done = 0;
    std::vector<std::uint8_t> sector;
    // With 2,352-byte sectors, 3,000 bytes from position 2,000 take 352 from sector 0, all of
    // sector 1 directly, and 296 from sector 2.
    while (done < total) {
        const std::uint64_t at = position + done;
        const auto lba = static_cast<std::uint32_t>(at / RAW_SECTOR_SIZE);
        const auto skip = static_cast<std::size_t>(at % RAW_SECTOR_SIZE);
        const std::size_t left = total - done;
        if (skip == 0 && left >= RAW_SECTOR_SIZE) {
            // Whole sectors go straight into the caller's buffer.
            const auto count = static_cast<std::uint32_t>(left / RAW_SECTOR_SIZE);
            if (Status st = disc.readSectors(lba, count, out.subspan(done, std::size_t{count} * RAW_SECTOR_SIZE)); !st)
                return st.error();
            done += std::size_t{count} * RAW_SECTOR_SIZE;
            continue;
        }
        sector.resize(RAW_SECTOR_SIZE);
        if (Status st = disc.readSectors(lba, 1, sector); !st)
            return st.error();
        const std::size_t n = std::min(left, RAW_SECTOR_SIZE - skip);
        std::copy_n(sector.begin() + static_cast<std::ptrdiff_t>(skip), n,
                    out.begin() + static_cast<std::ptrdiff_t>(done));
        done += n;
    }
    return total;
}

Result<std::size_t> DiscStream::read(std::span<std::uint8_t> out)
{
    auto got = readDiscBytes(*m_disc, m_position, out);
    // After a failure the position stays, though `out` may already be partly filled.
    if (got)
        m_position += got.value();
    return got;
}

} // namespace ebf
