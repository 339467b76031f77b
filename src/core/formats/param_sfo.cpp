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

namespace ebf {

Result<ParamSfo> ParamSfo::parse(std::span<const std::uint8_t> bytes)
{
    const Error bad{ErrorCode::BadPackage, Reason::SfoDamaged};
    if (bytes.size() < SFO_ENTRY_TABLE_OFFSET || !std::equal(SFO_SIGNATURE.begin(), SFO_SIGNATURE.end(), bytes.begin()))
        return bad;
    const std::uint64_t keys = readU32Le(bytes, 8);
    const std::uint64_t data = readU32Le(bytes, 12);
    const std::uint64_t count = readU32Le(bytes, 16);
    if (count > (bytes.size() - SFO_ENTRY_TABLE_OFFSET) / SFO_ENTRY_SIZE || keys > bytes.size() || data > bytes.size())
        return bad;
    ParamSfo sfo;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = SFO_ENTRY_TABLE_OFFSET + i * SFO_ENTRY_SIZE;
        const std::uint64_t name = keys + readU16Le(bytes, at + SFO_ENTRY_KEY_OFFSET);
        const std::uint64_t length = readU32Le(bytes, at + SFO_ENTRY_LENGTH);
        const std::uint32_t room = readU32Le(bytes, at + SFO_ENTRY_ROOM);
        const std::uint64_t value = data + readU32Le(bytes, at + SFO_ENTRY_DATA_OFFSET);
        if (name >= bytes.size() || value > bytes.size() || length > room || room > bytes.size() - value)
            return bad;
        const auto nameBytes = bytes.subspan(static_cast<std::size_t>(name));
        const auto nul = std::find(nameBytes.begin(), nameBytes.end(), 0);
        if (nul == nameBytes.end())
            return bad;
        SfoEntry entry;
        entry.key.assign(nameBytes.begin(), nul);
        entry.format = readU16Le(bytes, at + SFO_ENTRY_FORMAT);
        entry.room = room;
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(value);
        entry.value.assign(from, from + static_cast<std::ptrdiff_t>(length));
        sfo.entries.push_back(std::move(entry));
    }
    return sfo;
}

std::vector<std::uint8_t> ParamSfo::serialize() const
{
    std::vector<std::uint8_t> keyTable;
    std::vector<std::uint8_t> dataTable;
    std::vector<std::uint8_t> entryTable(entries.size() * SFO_ENTRY_SIZE, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SfoEntry &e = entries[i];
        assert(e.value.size() <= e.room);
        const std::size_t at = i * SFO_ENTRY_SIZE;
        writeU16Le(entryTable, at + SFO_ENTRY_KEY_OFFSET, static_cast<std::uint16_t>(keyTable.size()));
        writeU16Le(entryTable, at + SFO_ENTRY_FORMAT, e.format);
        writeU32Le(entryTable, at + SFO_ENTRY_LENGTH, static_cast<std::uint32_t>(e.value.size()));
        writeU32Le(entryTable, at + SFO_ENTRY_ROOM, e.room);
        writeU32Le(entryTable, at + SFO_ENTRY_DATA_OFFSET, static_cast<std::uint32_t>(dataTable.size()));
        keyTable.insert(keyTable.end(), e.key.begin(), e.key.end());
        keyTable.push_back(0);
        dataTable.insert(dataTable.end(), e.value.begin(), e.value.end());
        dataTable.resize(dataTable.size() + (e.room - e.value.size()), 0);
    }
    // Readers expect the data table on a four-byte boundary.
    keyTable.resize((keyTable.size() + 3) / 4 * 4, 0);
    const std::size_t keysAt = SFO_ENTRY_TABLE_OFFSET + entryTable.size();
    const std::size_t dataAt = keysAt + keyTable.size();
    std::vector<std::uint8_t> out(SFO_ENTRY_TABLE_OFFSET, 0);
    std::copy(SFO_SIGNATURE.begin(), SFO_SIGNATURE.end(), out.begin());
    writeU32Le(out, 4, SFO_VERSION);
    writeU32Le(out, 8, static_cast<std::uint32_t>(keysAt));
    writeU32Le(out, 12, static_cast<std::uint32_t>(dataAt));
    writeU32Le(out, 16, static_cast<std::uint32_t>(entries.size()));
    out.insert(out.end(), entryTable.begin(), entryTable.end());
    out.insert(out.end(), keyTable.begin(), keyTable.end());
    out.insert(out.end(), dataTable.begin(), dataTable.end());
    return out;
}

std::optional<std::string> ParamSfo::text(std::string_view key) const
{
    for (const SfoEntry &e : entries) {
        if (e.key != key)
            continue;
        // 0x0204: UTF-8 with its NUL; 0x0004: UTF-8 without.
        if (e.format != SFO_FORMAT_TEXT && e.format != SFO_FORMAT_TEXT_RAW)
            return std::nullopt;
        std::string text(e.value.begin(), e.value.end());
        if (const auto end = text.find('\0'); end != std::string::npos)
            text.resize(end);
        return text;
    }
    return std::nullopt;
}

void ParamSfo::setText(std::string_view key, std::string_view value)
{
    auto it = std::find_if(entries.begin(), entries.end(), [key](const SfoEntry &e) { return e.key == key; });
    if (it == entries.end()) {
        entries.push_back(SfoEntry{std::string(key), SFO_FORMAT_TEXT, 0, {}});
        it = entries.end() - 1;
    }
    it->format = SFO_FORMAT_TEXT;
    it->value.assign(value.begin(), value.end());
    it->value.push_back(0);
    // Rooms are kept to multiples of four, as readers lay them.
    if (it->room < it->value.size())
        it->room = static_cast<std::uint32_t>((it->value.size() + 3) / 4 * 4);
}

std::optional<std::string> readSfoText(std::span<const std::uint8_t> sfo, std::string_view key)
{
    auto parsed = ParamSfo::parse(sfo);
    return parsed ? parsed.value().text(key) : std::nullopt;
}

} // namespace ebf
