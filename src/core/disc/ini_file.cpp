#include "disc/ini_file.h"

#include <limits>

namespace ebf {

namespace {

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

} // namespace

std::optional<std::int32_t> parseIniInteger(std::string_view text)
{
    text = trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char c : text) {
        const int d = digitValue(c);
        if (d >= base)
            return std::nullopt;
        magnitude = magnitude * base + d;
        // Beyond 32 bits the value cannot be one; stop before int64 overflows.
        if (magnitude > std::int64_t{std::numeric_limits<std::uint32_t>::max()})
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

IniFile IniFile::parse(std::string_view text)
{
    IniFile ini;
    std::string section;
    ini.m_sections[section];
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos) {
                section = lower(trim(line.substr(1, close - 1)));
                ini.m_sections[section];
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string key = lower(trim(line.substr(0, eq)));
        if (!key.empty())
            ini.m_sections[section].emplace(key, std::string(trim(line.substr(eq + 1))));
    }
    return ini;
}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const
{
    const auto s = m_sections.find(lower(section));
    if (s == m_sections.end())
        return std::nullopt;
    const auto k = s->second.find(lower(key));
    if (k == s->second.end())
        return std::nullopt;
    return k->second;
}

std::int32_t IniFile::intValue(std::string_view section, std::string_view key, std::int32_t fallback) const
{
    const auto raw = value(section, key);
    if (!raw)
        return fallback;
    return parseIniInteger(*raw).value_or(fallback);
}

bool IniFile::hasSection(std::string_view section) const
{
    return m_sections.count(lower(section)) != 0;
}

} // namespace ebf
