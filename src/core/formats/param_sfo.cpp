#include "formats/param_sfo.h"

#include "formats/byte_order.h"
#include "formats/pbp.h"

#include <algorithm>
#include <cassert>

namespace ebf {

void patchParamSfo(std::span<std::uint8_t> head, std::string_view titleBytes, std::string_view code)
{
    assert(head.size() >= PBP_HEAD_SIZE);
    assert(titleBytes.size() <= TITLE_BYTES_MAX);
    assert(code.size() == GAME_CODE_LENGTH);

    // The length word counts the NUL, as the template's own value does.
    writeU32Le(head, SFO_TITLE_LENGTH_POSITION, static_cast<std::uint32_t>(titleBytes.size() + 1));
    std::copy(titleBytes.begin(), titleBytes.end(), head.begin() + SFO_TITLE_POSITION);
    head[SFO_TITLE_POSITION + titleBytes.size()] = 0;

    std::copy(code.begin(), code.end(), head.begin() + SFO_DISC_ID_POSITION);
    head[SFO_DISC_ID_POSITION + code.size()] = 0;
}

} // namespace ebf

#include "templates/template_set.h"

namespace ebf {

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
