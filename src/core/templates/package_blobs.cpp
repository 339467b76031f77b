#include "templates/package_blobs.h"

#include "formats/byte_order.h"
#include "formats/startdat.h"
#include "templates/template_set.h"

#include <algorithm>
#include <cstdio>

namespace ebf {

namespace {

constexpr std::string_view PSP_MAGIC = "~PSP";
constexpr std::size_t ATTRIBUTE_FIELD = 0x04;
constexpr std::uint16_t ATTRIBUTE_MS_PRIVILEGE = 0x0200;
constexpr std::size_t DECRYPT_MODE_FIELD = 0x7C;
constexpr std::uint8_t DECRYPT_MODE_PS1_LOADER = 0x14;
constexpr std::size_t TAG_FIELD = 0xD0;
constexpr std::array<std::uint32_t, 2> PS1_LOADER_TAGS{0x0DAA06F0, 0x0DAA10F0};
constexpr std::size_t CONTENT_ID_FIELD = 0x560;
constexpr std::size_t CONTENT_ID_SIZE = 0x30;
constexpr std::array<std::uint8_t, 4> PGD_MAGIC{0x00, 'P', 'G', 'D'};

Error bad(const std::string &why)
{
    return Error{ErrorCode::BadBase, why};
}

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix)
{
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

} // namespace

Result<PackageBlobs> PackageBlobs::embedded()
{
    PackageBlobs blobs;
    const auto psp = TemplateSet::dataPspBlob();
    const auto pgd = TemplateSet::pgdBlob();
    const auto keys = TemplateSet::keysBlob();
    if (!startsWith(psp, std::span(reinterpret_cast<const std::uint8_t *>(PSP_MAGIC.data()), PSP_MAGIC.size())))
        return bad("the built-in DATA.PSP does not begin with ~PSP");
    if (pgd.size() != PGD_SIZE || !startsWith(pgd, PGD_MAGIC))
        return bad("the built-in PGD block is not " + std::to_string(PGD_SIZE) + " bytes beginning 00 50 47 44");
    if (keys.size() != 16)
        return bad("the built-in keys are " + std::to_string(keys.size()) + " bytes, not 16");
    blobs.dataPsp.assign(psp.begin(), psp.end());
    blobs.pgd.assign(pgd.begin(), pgd.end());
    blobs.keys.emplace();
    std::copy(keys.begin(), keys.end(), blobs.keys->begin());
    blobs.placeholders = true;
    return blobs;
}

Result<DataPspInfo> checkDataPsp(std::span<const std::uint8_t> dataPsp)
{
    if (dataPsp.size() > MAX_DATA_PSP_SIZE)
        return bad("DATA.PSP of " + std::to_string(dataPsp.size()) + " bytes: far larger than a PS1 loader");
    if (dataPsp.size() < CONTENT_ID_FIELD + CONTENT_ID_SIZE)
        return bad("DATA.PSP of " + std::to_string(dataPsp.size()) + " bytes: too short for a PS1 loader");
    if (!startsWith(dataPsp, std::span(reinterpret_cast<const std::uint8_t *>(PSP_MAGIC.data()), PSP_MAGIC.size())))
        return bad("DATA.PSP does not begin with ~PSP: not an encrypted PSP module");
    const std::uint16_t attributes = readU16Le(dataPsp, ATTRIBUTE_FIELD);
    if ((attributes & ATTRIBUTE_MS_PRIVILEGE) == 0)
        return bad("DATA.PSP's attribute word at 0x04 is " + hex(attributes, 4) +
                   ", without the 0x0200 bit a PS1 loader has");
    if (dataPsp[DECRYPT_MODE_FIELD] != DECRYPT_MODE_PS1_LOADER)
        return bad("DATA.PSP's byte at 0x7C is " + hex(dataPsp[DECRYPT_MODE_FIELD], 2) +
                   ", not 0x14 (the decrypt mode of PS1 loaders)");
    DataPspInfo info;
    info.tag = readU32Le(dataPsp, TAG_FIELD);
    info.knownTag = std::find(PS1_LOADER_TAGS.begin(), PS1_LOADER_TAGS.end(), info.tag) != PS1_LOADER_TAGS.end();
    for (std::size_t i = 0; i < CONTENT_ID_SIZE; ++i) {
        const auto c = static_cast<char>(dataPsp[CONTENT_ID_FIELD + i]);
        if (c == '\0')
            break;
        info.contentId += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return info;
}

} // namespace ebf
