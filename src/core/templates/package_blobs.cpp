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

Error bad(Reason why, std::string found = {})
{
    Error error{ErrorCode::BadBase, why};
    error.found = std::move(found);
    return error;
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
        return bad(Reason::BuiltInPartsDamaged);
    if (pgd.size() != PGD_SIZE || !startsWith(pgd, PGD_MAGIC))
        return bad(Reason::BuiltInPartsDamaged);
    if (keys.size() != 16)
        return bad(Reason::BuiltInPartsDamaged);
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
        return bad(Reason::LoaderTooLarge, std::to_string(dataPsp.size()));
    if (dataPsp.size() < CONTENT_ID_FIELD + CONTENT_ID_SIZE)
        return bad(Reason::LoaderTooShort, std::to_string(dataPsp.size()));
    if (!startsWith(dataPsp, std::span(reinterpret_cast<const std::uint8_t *>(PSP_MAGIC.data()), PSP_MAGIC.size())))
        return bad(Reason::LoaderNotPspModule);
    const std::uint16_t attributes = readU16Le(dataPsp, ATTRIBUTE_FIELD);
    if ((attributes & ATTRIBUTE_MS_PRIVILEGE) == 0)
        return bad(Reason::LoaderAttributes, hex(attributes, 4));
    if (dataPsp[DECRYPT_MODE_FIELD] != DECRYPT_MODE_PS1_LOADER)
        return bad(Reason::LoaderDecryptMode, hex(dataPsp[DECRYPT_MODE_FIELD], 2));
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
