#include "formats/pstitle.h"

#include "formats/byte_order.h"

#include <algorithm>
#include <cassert>

namespace ebf {

bool isTitleHeader(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= PSTITLE_SIGNATURE.size() &&
           std::equal(PSTITLE_SIGNATURE.begin(), PSTITLE_SIGNATURE.end(), bytes.begin());
}

Result<std::vector<std::uint32_t>> titleHeaderDiscs(std::span<const std::uint8_t> header)
{
    if (header.size() < PSTITLE_HEADER_SIZE)
        return Error{ErrorCode::BadPackage, Reason::TitleHeaderCut};
    std::vector<std::uint32_t> discs;
    for (std::size_t i = 0; i < PSTITLE_MAX_DISCS; ++i) {
        const std::uint32_t offset = readU32Le(header, PSTITLE_DISC_TABLE_FIELD + 4 * i);
        if (offset == 0)
            break;
        discs.push_back(offset);
    }
    if (discs.empty())
        return Error{ErrorCode::BadPackage, Reason::TitleHeaderNoDisc};
    return discs;
}

} // namespace ebf
