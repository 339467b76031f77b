#pragma once

#include "common/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ebf {

// PARAM.SFO as every package of this program carries it: 944 bytes at file
// offset 40, nine entries, always in the template's layout, so the title and
// game code sit at fixed places of the file.

inline constexpr std::array<std::uint8_t, 4> SFO_SIGNATURE{0x00, 'P', 'S', 'F'};
inline constexpr std::uint32_t SFO_VERSION = 0x00000101;
inline constexpr std::size_t SFO_SIZE = 944;
inline constexpr std::uint32_t SFO_KEY_TABLE_OFFSET = 164;
inline constexpr std::uint32_t SFO_DATA_TABLE_OFFSET = 256;
inline constexpr std::uint32_t SFO_ENTRY_COUNT = 9;
inline constexpr std::size_t SFO_ENTRY_TABLE_OFFSET = 20;
inline constexpr std::size_t SFO_ENTRY_SIZE = 16;

// Fields of one 16-byte SfoEntry.
inline constexpr std::size_t SFO_ENTRY_KEY_OFFSET = 0;
inline constexpr std::size_t SFO_ENTRY_FORMAT = 2;
inline constexpr std::size_t SFO_ENTRY_LENGTH = 4;
inline constexpr std::size_t SFO_ENTRY_ROOM = 8;
inline constexpr std::size_t SFO_ENTRY_DATA_OFFSET = 12;
inline constexpr std::uint16_t SFO_FORMAT_TEXT = 0x0204;
inline constexpr std::uint16_t SFO_FORMAT_U32 = 0x0404;
/// UTF-8 without its NUL, as some tools store text.
inline constexpr std::uint16_t SFO_FORMAT_TEXT_RAW = 0x0004;

// Fixed places in the package file (PARAM.SFO starts at 40).
inline constexpr std::size_t SFO_TITLE_LENGTH_POSITION = 192;
inline constexpr std::size_t SFO_DISC_ID_POSITION = 304;
inline constexpr std::size_t SFO_DISC_ID_ROOM = 16;
inline constexpr std::size_t SFO_TITLE_POSITION = 856;
inline constexpr std::size_t SFO_TITLE_ROOM = 128;
inline constexpr std::size_t SFO_KEY_TABLE_POSITION = 40 + SFO_KEY_TABLE_OFFSET;

/// Longest title stored: the room less its NUL.
inline constexpr std::size_t TITLE_BYTES_MAX = 127;
/// Length of a game code (SCUS94476).
inline constexpr std::size_t GAME_CODE_LENGTH = 9;

/// Writes the title length word at 192, the title and a NUL at 856 and the
/// game code and a NUL at 304 into a 984-byte package head (header plus
/// PARAM.SFO). `titleBytes` holds at most 127 bytes and `code` 9 characters.
/// Bytes of the title room after the NUL are left as they are.
void patchParamSfo(std::span<std::uint8_t> pbpHead, std::string_view titleBytes, std::string_view code);

} // namespace ebf

namespace ebf {

/// One entry of a PARAM.SFO: a key, how its value is stored, the room kept
/// for it and the value's bytes (as many as its length field counts).
struct SfoEntry {
    std::string key;
    std::uint16_t format = SFO_FORMAT_TEXT;
    std::uint32_t room = 0;
    std::vector<std::uint8_t> value;

    bool operator==(const SfoEntry &) const = default;
};

/// A PARAM.SFO as its fields: parsed from any file's bytes, serialized in
/// the layout every reader takes (header, entries, keys padded to four
/// bytes, each value in its room). The template only supplies defaults.
struct ParamSfo {
    std::vector<SfoEntry> entries;

    /// Reads `bytes`; every offset is checked against them. Fails with
    /// BadPackage for bytes that are no PARAM.SFO or whose entries point
    /// outside them.
    static Result<ParamSfo> parse(std::span<const std::uint8_t> bytes);
    /// The bytes of the file.
    std::vector<std::uint8_t> serialize() const;

    /// The text of `key`: nullopt when missing or no text.
    std::optional<std::string> text(std::string_view key) const;
    /// Sets `key` to `value` stored with its NUL (format 0x0204), keeping
    /// the entry's room when the text fits it; adds the entry when missing.
    void setText(std::string_view key, std::string_view value);

    bool operator==(const ParamSfo &) const = default;
};

/// The text value of `key` in any PARAM.SFO (not only the template's
/// layout): nullopt when the bytes are no PARAM.SFO, the key is missing or
/// its value is not text. Every offset is checked against `sfo`.
std::optional<std::string> readSfoText(std::span<const std::uint8_t> sfo, std::string_view key);

} // namespace ebf
