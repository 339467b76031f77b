#include "templates/template_set.h"

#include "formats/param_sfo.h"
#include "formats/pbp.h"
#include "formats/psiso.h"
#include "formats/startdat.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace ebf::embedded {
extern const unsigned char pbp_head_data[];
extern const std::size_t pbp_head_size;
extern const unsigned char data_psp_data[];
extern const std::size_t data_psp_size;
extern const unsigned char psar_head_prefix_data[];
extern const std::size_t psar_head_prefix_size;
extern const unsigned char startdat_head_data[];
extern const std::size_t startdat_head_size;
extern const unsigned char pgd_data[];
extern const std::size_t pgd_size;
extern const unsigned char doc_head_data[];
extern const std::size_t doc_head_size;
extern const unsigned char keys_data[];
extern const std::size_t keys_size;
extern const unsigned char default_icon0_data[];
extern const std::size_t default_icon0_size;
extern const unsigned char default_pic0_data[];
extern const std::size_t default_pic0_size;
extern const unsigned char default_pic1_data[];
extern const std::size_t default_pic1_size;
extern const unsigned char default_warning_data[];
extern const std::size_t default_warning_size;
extern const unsigned char default_pic0_en_data[];
extern const std::size_t default_pic0_en_size;
extern const unsigned char default_warning_en_data[];
extern const std::size_t default_warning_en_size;
} // namespace ebf::embedded

namespace ebf {

namespace {
std::span<const std::uint8_t> bytes(const unsigned char *data, std::size_t size)
{
    return {reinterpret_cast<const std::uint8_t *>(data), size};
}
} // namespace

std::span<const std::uint8_t> TemplateSet::pbpHeadTemplate()
{
    assert(embedded::pbp_head_size == PBP_HEAD_SIZE);
    return bytes(embedded::pbp_head_data, embedded::pbp_head_size);
}

std::span<const std::uint8_t> TemplateSet::dataPspBlob()
{
    assert(embedded::data_psp_size == DATA_PSP_SIZE);
    return bytes(embedded::data_psp_data, embedded::data_psp_size);
}

std::vector<std::uint8_t> TemplateSet::psarHeadTemplate()
{
    // Only the template's non-zero prefix is stored; the rest of the 1 MiB,
    // the block index, is zero.
    assert(embedded::psar_head_prefix_size <= PSISO_INDEX_FIELD);
    std::vector<std::uint8_t> header(PSISO_HEADER_SIZE, 0);
    std::copy_n(embedded::psar_head_prefix_data, embedded::psar_head_prefix_size, header.begin());
    return header;
}

std::span<const std::uint8_t> TemplateSet::startDatHead()
{
    assert(embedded::startdat_head_size == STARTDAT_HEAD_SIZE);
    return bytes(embedded::startdat_head_data, embedded::startdat_head_size);
}

std::span<const std::uint8_t> TemplateSet::pgdBlob()
{
    assert(embedded::pgd_size == PGD_SIZE);
    return bytes(embedded::pgd_data, embedded::pgd_size);
}

std::span<const std::uint8_t> TemplateSet::keysBlob()
{
    assert(embedded::keys_size == KEYS_SIZE);
    return bytes(embedded::keys_data, embedded::keys_size);
}

std::span<const std::uint8_t> TemplateSet::docHeadTemplate()
{
    assert(embedded::doc_head_size == 132);
    return bytes(embedded::doc_head_data, embedded::doc_head_size);
}

std::span<const std::uint8_t> TemplateSet::emptyIconMarker()
{
    return EMPTY_ICON_MARKER;
}

std::span<const std::uint8_t> TemplateSet::defaultIcon0()
{
    return bytes(embedded::default_icon0_data, embedded::default_icon0_size);
}

std::span<const std::uint8_t> TemplateSet::defaultPic0(PictureLanguage language)
{
    if (language == PictureLanguage::English)
        return bytes(embedded::default_pic0_en_data, embedded::default_pic0_en_size);
    return bytes(embedded::default_pic0_data, embedded::default_pic0_size);
}

std::span<const std::uint8_t> TemplateSet::defaultPic1()
{
    return bytes(embedded::default_pic1_data, embedded::default_pic1_size);
}

std::span<const std::uint8_t> TemplateSet::defaultWarning(PictureLanguage language)
{
    if (language == PictureLanguage::English)
        return bytes(embedded::default_warning_en_data, embedded::default_warning_en_size);
    return bytes(embedded::default_warning_data, embedded::default_warning_size);
}

bool hasTemplateSfoLayout(std::span<const std::uint8_t> head)
{
    if (head.size() < PBP_HEAD_SIZE)
        return false;
    const auto templ = TemplateSet::pbpHeadTemplate();
    const std::size_t from = PBP_PARAM_SFO_POSITION;
    const std::size_t to = PBP_PARAM_SFO_POSITION + SFO_DATA_TABLE_OFFSET;
    for (std::size_t i = from; i < to; ++i) {
        const bool titleLength = i >= SFO_TITLE_LENGTH_POSITION && i < SFO_TITLE_LENGTH_POSITION + 4;
        if (!titleLength && head[i] != templ[i])
            return false;
    }
    return true;
}

} // namespace ebf
