#include "formats/pstitle.h"

#include "formats/byte_order.h"
#include "formats/psiso.h"

#include <algorithm>
#include <cassert>

namespace ebf {

std::vector<std::uint8_t> makeTitleHeader(std::span<const std::uint32_t> discOffsets, std::string_view code,
                                          std::uint32_t startDatOffset)
{
    assert(!discOffsets.empty() && discOffsets.size() <= PSTITLE_MAX_DISCS);
    std::vector<std::uint8_t> header(PSTITLE_HEADER_SIZE, 0);
    std::copy(PSTITLE_SIGNATURE.begin(), PSTITLE_SIGNATURE.end(), header.begin());
    writeU32Le(header, PSTITLE_STARTDAT_OFFSET_FIELD, startDatOffset);
    for (std::size_t i = 0; i < discOffsets.size(); ++i)
        writeU32Le(header, PSTITLE_DISC_TABLE_FIELD + 4 * i, discOffsets[i]);
    const std::string tag = discTag(code);
    std::copy(tag.begin(), tag.end(), header.begin() + PSTITLE_GAME_ID_FIELD);
    return header;
}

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
