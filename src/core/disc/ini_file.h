#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ebf {

/// A small reader of INI text: [sections] and key=value lines. Section and
/// key names match without regard to ASCII case, blanks around names and
/// values are dropped, lines starting with ';' or '#' are comments, and the
/// first of repeated keys counts. Lines before any section belong to the
/// section "".
class IniFile {
public:
    /// Parses `text`; never fails (lines that fit no form are ignored).
    static IniFile parse(std::string_view text);

    /// The raw value of `key` in `section`, if present.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    /// The value as a signed 32-bit integer, decimal or with a 0x/0X prefix
    /// in hexadecimal, with an optional sign; `fallback` when the key is
    /// missing or its value is no such number (also when out of range).
    std::int32_t intValue(std::string_view section, std::string_view key, std::int32_t fallback) const;

    /// True when `section` exists.
    bool hasSection(std::string_view section) const;

private:
    std::map<std::string, std::map<std::string, std::string>> m_sections; ///< lower-case names
};

/// Parses a signed 32-bit integer as IniFile::intValue does.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

} // namespace ebf
