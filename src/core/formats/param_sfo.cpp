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

std::optional<std::string> readSfoText(std::span<const std::uint8_t> sfo, std::string_view key)
{
    constexpr std::size_t HEADER = 20;
    constexpr std::size_t ENTRY = 16;
    constexpr std::array<std::uint8_t, 4> MAGIC{0x00, 'P', 'S', 'F'};
    if (sfo.size() < HEADER || !std::equal(MAGIC.begin(), MAGIC.end(), sfo.begin()))
        return std::nullopt;
    const std::uint64_t keys = readU32Le(sfo, 8);
    const std::uint64_t data = readU32Le(sfo, 12);
    const std::uint64_t count = readU32Le(sfo, 16);
    if (count > (sfo.size() - HEADER) / ENTRY)
        return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = HEADER + i * ENTRY;
        const std::uint64_t name = keys + readU16Le(sfo, at);
        const std::uint16_t format = readU16Le(sfo, at + 2);
        const std::uint64_t length = readU32Le(sfo, at + 4);
        const std::uint64_t value = data + readU32Le(sfo, at + 12);
        if (name >= sfo.size())
            continue;
        const auto nameBytes = sfo.subspan(static_cast<std::size_t>(name));
        const auto nul = std::find(nameBytes.begin(), nameBytes.end(), 0);
        if (std::string_view(reinterpret_cast<const char *>(nameBytes.data()),
                             static_cast<std::size_t>(nul - nameBytes.begin())) != key)
            continue;
        // 0x0204: UTF-8 with its NUL; 0x0004: UTF-8 without.
        if ((format != 0x0204 && format != 0x0004) || value > sfo.size() || length > sfo.size() - value)
            return std::nullopt;
        std::string text(reinterpret_cast<const char *>(sfo.data() + value), static_cast<std::size_t>(length));
        if (const auto end = text.find('\0'); end != std::string::npos)
            text.resize(end);
        return text;
    }
    return std::nullopt;
}

} // namespace ebf
