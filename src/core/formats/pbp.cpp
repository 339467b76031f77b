#include "formats/pbp.h"

#include "formats/byte_order.h"

#include <cassert>

namespace ebf {

PbpOffsets computePbpOffsets(const AssetLengths &l, std::uint32_t dataPspSize)
{
    PbpOffsets o;
    o.icon0 = PBP_ICON0_POSITION;
    o.icon1 = o.icon0 + l.icon0;
    o.pic0 = o.icon1 + l.icon1;
    o.pic1 = o.pic0 + l.pic0;
    o.snd0 = o.pic1 + l.pic1;
    o.dataPsp = o.snd0 + l.snd0;
    const std::uint32_t pspEnd = o.dataPsp + dataPspSize;
    o.dataPsar = (pspEnd + DATA_PSAR_ALIGNMENT - 1) / DATA_PSAR_ALIGNMENT * DATA_PSAR_ALIGNMENT;
    // Absent sections point at DATA.PSAR so readers see them as empty.
    if (l.icon1 == 0)
        o.icon1 = o.dataPsar;
    if (l.pic0 == 0)
        o.pic0 = o.dataPsar;
    if (l.pic1 == 0)
        o.pic1 = o.dataPsar;
    if (l.snd0 == 0)
        o.snd0 = o.dataPsar;
    return o;
}

bool isSectionPresent(std::uint32_t offset, std::uint32_t dataPsp, std::uint32_t dataPsar)
{
    return offset < dataPsp && offset < dataPsar;
}

std::uint32_t nextSectionOffset(const PbpOffsets &o, std::uint32_t own)
{
    std::uint32_t best = NO_NEXT_SECTION;
    for (std::uint32_t candidate : {o.icon0, o.icon1, o.pic0, o.pic1, o.snd0, o.dataPsp}) {
        if (candidate > own && candidate < best)
            best = candidate;
    }
    return best;
}

PbpOffsets readPbpOffsets(std::span<const std::uint8_t> header)
{
    assert(header.size() >= PBP_HEADER_SIZE);
    PbpOffsets o;
    o.paramSfo = readU32Le(header, PBP_PARAM_SFO_FIELD);
    o.icon0 = readU32Le(header, PBP_ICON0_FIELD);
    o.icon1 = readU32Le(header, PBP_ICON1_FIELD);
    o.pic0 = readU32Le(header, PBP_PIC0_FIELD);
    o.pic1 = readU32Le(header, PBP_PIC1_FIELD);
    o.snd0 = readU32Le(header, PBP_SND0_FIELD);
    o.dataPsp = readU32Le(header, PBP_DATA_PSP_FIELD);
    o.dataPsar = readU32Le(header, PBP_DATA_PSAR_FIELD);
    return o;
}

void storePbpOffsets(std::span<std::uint8_t> header, const PbpOffsets &o)
{
    assert(header.size() >= PBP_HEADER_SIZE);
    writeU32Le(header, PBP_ICON0_FIELD, o.icon0);
    writeU32Le(header, PBP_ICON1_FIELD, o.icon1);
    writeU32Le(header, PBP_PIC0_FIELD, o.pic0);
    writeU32Le(header, PBP_PIC1_FIELD, o.pic1);
    writeU32Le(header, PBP_SND0_FIELD, o.snd0);
    writeU32Le(header, PBP_DATA_PSP_FIELD, o.dataPsp);
    writeU32Le(header, PBP_DATA_PSAR_FIELD, o.dataPsar);
}

} // namespace ebf
