#include "disc/ccd_import.h"

#include "io/file.h"

#include <string>

namespace ebf {

namespace {

constexpr std::uint64_t MAX_CCD_SIZE = 1 << 20;
constexpr std::uint8_t POINT_DISC_TYPE = 0xA0;

std::uint8_t low8(std::int32_t v)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFF);
}

/// 0-99 as binary-coded decimal; anything else keeps its low eight bits.
std::uint8_t bcd(std::int32_t v)
{
    if (v >= 0 && v <= 99)
        return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10));
    return low8(v);
}

} // namespace

std::optional<std::filesystem::path> findCcdFor(const std::filesystem::path &image)
{
    const std::string text = image.string();
    const std::string stem = text.substr(0, text.size() - std::min<std::size_t>(3, text.size()));
    std::error_code ec;
    for (const char *ending : {"ccd", "CCD"}) {
        const std::filesystem::path candidate = stem + ending;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

Result<std::vector<TocEntry>> tocFromCcd(const IniFile &ccd)
{
    const std::int32_t count = ccd.intValue("Disc", "TocEntries", 0);
    if (count < 0)
        return Error{ErrorCode::BadControlFile, "TocEntries = " + std::to_string(count)};
    if (static_cast<std::size_t>(count) > PSISO_TOC_MAX_ENTRIES)
        return Error{ErrorCode::TooManyTocEntries, "the control file lists " + std::to_string(count) + " entries"};

    std::vector<TocEntry> toc;
    toc.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string section = "Entry " + std::to_string(i);
        auto get = [&](const char *key, std::int32_t fallback) { return ccd.intValue(section, key, fallback); };
        const std::int32_t point = get("Point", 0);
        TocEntry e;
        e.adrControl = static_cast<std::uint8_t>((get("ADR", 1) & 0x0F) | ((get("Control", 0) & 0x0F) << 4));
        e.trackNo = low8(get("TrackNo", 0));
        e.point = point >= 1 && point <= 99 ? bcd(point) : low8(point);
        e.aMin = bcd(get("AMin", 0));
        e.aSec = bcd(get("ASec", 0));
        e.aFrame = bcd(get("AFrame", 0));
        e.zero = low8(get("Zero", 0));
        e.pMin = bcd(get("PMin", 0));
        e.pSec = low8(point) == POINT_DISC_TYPE ? low8(get("PSec", 0)) : bcd(get("PSec", 0));
        e.pFrame = bcd(get("PFrame", 0));
        toc.push_back(e);
    }
    return toc;
}

Result<std::vector<TocEntry>> importCcdToc(const std::filesystem::path &ccdPath)
{
    auto bytes = readWholeFile(ccdPath, MAX_CCD_SIZE);
    if (!bytes)
        return std::vector<TocEntry>{};
    const std::string text(bytes.value().begin(), bytes.value().end());
    return tocFromCcd(IniFile::parse(text));
}

} // namespace ebf
