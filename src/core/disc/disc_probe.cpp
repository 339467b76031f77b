/*
 * Finds a disc's title, volume size, boot program and game code by following its ISO 9660
 * structures from sector 16. The sector layout is settled first, because it turns every later
 * sector number into a byte position. The volume descriptor then leads to the root directory, the
 * directory to SYSTEM.CNF, and that text to the boot values. Disc bytes come through one clipped
 * read that gives fewer bytes or none instead of an error, so a stage that comes up short leaves
 * what earlier ones found.
 */
#include "disc/disc_probe.h"

#include "disc/open_disc.h"
#include "formats/byte_order.h"
#include "game/title.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ebf {

namespace {

constexpr std::uint32_t USER_DATA_SIZE = 2048;
constexpr std::uint32_t PVD_SECTOR = 16;
constexpr std::size_t PVD_VOLUME_ID = 40;
constexpr std::size_t PVD_VOLUME_ID_SIZE = 32;
constexpr std::size_t PVD_ROOT_RECORD = 156;
constexpr std::size_t PVD_VOLUME_SPACE_SIZE = 80; ///< little-endian half of a both-endian 32-bit count
constexpr std::size_t RECORD_LENGTH = 0;
constexpr std::size_t RECORD_EXTENT = 2;
constexpr std::size_t RECORD_DATA_LENGTH = 10;
constexpr std::size_t RECORD_NAME = 33;
constexpr std::size_t RECORD_READ = 43; // fixed part and the first ten name bytes
// One sector's worth of user data, so a read of a raw image never runs on into the checksum bytes
// and header between two sectors.
constexpr std::size_t SYSTEM_CNF_MAX = 2048;
/// A root directory of a CD holds a few sectors; this bounds a hostile one.
constexpr std::uint32_t MAX_DIRECTORY_SECTORS = 1024;

/// Where the user data of a logical sector lies in the file.
struct Geometry {
    std::uint32_t sectorSize;
    std::uint32_t dataOffset;
    // The 64-bit parameter keeps the product from wrapping for any 32-bit sector number read from
    // the disc.
    std::uint64_t userData(std::uint64_t sector) const { return sector * sectorSize + dataOffset; }
};

// User data follows 12 sync and 4 header bytes in Mode 1; Mode 2 Form 1 has 8 sub-header bytes
// more, hence 24.
constexpr Geometry RAW_MODE1{2352, 16};
constexpr Geometry RAW_MODE2{2352, 24};
constexpr Geometry COOKED{2048, 0};
/// The mode byte of a raw sector's header.
constexpr std::size_t RAW_MODE_BYTE = 15;

/// Reads what the disc holds at `position`, up to `length` bytes.
std::vector<std::uint8_t> readUpTo(const DiscImage &disc, std::uint64_t position, std::size_t length)
{
    const std::uint64_t size = disc.byteSize();
    if (position >= size)
        return {};
    // Clipping to the byte size keeps the zeros that fill a partial last sector out of the result.
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size - position));
    // The disc is read in 2,352-byte units even when its sectors are cooked. Cooked sector 16
    // starts at byte 32,768, so 2,048 bytes from there need units 13 and 14, and the first 2,192
    // bytes read are skipped.
    const auto first = static_cast<std::uint32_t>(position / RAW_SECTOR_SIZE);
    const auto last = static_cast<std::uint32_t>((position + length - 1) / RAW_SECTOR_SIZE);
    std::vector<std::uint8_t> sectors(std::size_t{last - first + 1} * RAW_SECTOR_SIZE);
    // A read that fails is as if there were nothing there: the probe guesses.
    if (length == 0 || !disc.readSectors(first, last - first + 1, sectors))
        return {};
    const auto skip = static_cast<std::ptrdiff_t>(position - std::uint64_t{first} * RAW_SECTOR_SIZE);
    return std::vector<std::uint8_t>(sectors.begin() + skip,
                                     sectors.begin() + skip + static_cast<std::ptrdiff_t>(length));
}

Geometry geometryOf(const DiscImage &disc)
{
    if (disc.cookedSectors())
        return COOKED;
    // One byte decides the layout for the whole disc; if it cannot be read, or is anything but 1,
    // Mode 2 is assumed.
    const auto mode = readUpTo(disc, std::uint64_t{PVD_SECTOR} * RAW_SECTOR_SIZE + RAW_MODE_BYTE, 1);
    return !mode.empty() && mode[0] == 1 ? RAW_MODE1 : RAW_MODE2;
}

// The caller passes the first ten name bytes only, so a version suffix as in "SYSTEM.CNF;1" does
// not hinder the match. A zero byte ends the name early.
bool isSystemCnf(std::span<const std::uint8_t> name)
{
    static constexpr char WANTED[] = "system.cnf";
    std::size_t length = 0;
    while (length < name.size() && name[length] != 0)
        ++length;
    if (length != sizeof WANTED - 1)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        char c = static_cast<char>(name[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != WANTED[i])
            return false;
    }
    return true;
}

std::optional<std::string> trimmedVolumeId(std::span<const std::uint8_t> id)
{
    auto blank = [](std::uint8_t b) { return b <= 0x20; };
    auto first = std::find_if_not(id.begin(), id.end(), blank);
    // For an identifier of blanks alone, `first` is the end and `last` the beginning, which the
    // next test turns into no title.
    auto last = std::find_if_not(id.rbegin(), id.rend(), blank).base();
    if (first >= last)
        return std::nullopt;
    return sanitizeUtf8(std::string(first, last));
}

/// Walks the root directory sector by sector; returns the SYSTEM.CNF record.
std::optional<std::array<std::uint8_t, RECORD_READ>> findSystemCnf(const DiscImage &file, const Geometry &g,
                                                                   std::uint32_t extent, std::uint32_t length)
{
    // Rounds up to whole sectors: a length of 5,000 gives 3. Since `s` stays below this count, the
    // subtraction further down cannot wrap; for the third sector it leaves 904 bytes.
    const auto sectors = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(MAX_DIRECTORY_SECTORS, (std::uint64_t{length} + USER_DATA_SIZE - 1) / USER_DATA_SIZE));
    for (std::uint32_t s = 0; s < sectors; ++s) {
        const auto data = readUpTo(file, g.userData(std::uint64_t{extent} + s), USER_DATA_SIZE);
        if (data.empty())
            break; // the end of the file ends the walk
        const std::size_t usable = static_cast<std::size_t>(
            std::min<std::uint64_t>(data.size(), std::uint64_t{length} - std::uint64_t{s} * USER_DATA_SIZE));
        std::size_t at = 0;
        // Records never span a sector; a zero length byte ends this sector's records.
        while (at < usable && data[at + RECORD_LENGTH] != 0) {
            const std::size_t recordLength = data[at + RECORD_LENGTH];
            // The fixed part and ten name bytes must lie within the data read; a shorter record at
            // its very end is stepped over.
            if (at + RECORD_READ <= data.size() && isSystemCnf(std::span(data).subspan(at + RECORD_NAME, 10))) {
                std::array<std::uint8_t, RECORD_READ> record{};
                std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), RECORD_READ, record.begin());
                return record;
            }
            // The loop condition has ruled out a zero length, so every step moves forward.
            at += recordLength;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> gameCodeFromSystemCnf(const std::string &text)
{
    // Starting at the drive name passes over any "." in earlier lines.
    const std::size_t drive = text.find("cdrom:");
    const std::size_t dot = text.find('.', drive == std::string::npos ? 0 : drive);
    if (dot == std::string::npos)
        return std::nullopt;
    // Positions are counted from 1 as in the boot line's own rule: a piece
    // that would start before the text starts at its first character.
    const long p = static_cast<long>(dot) + 1;
    auto piece = [&text](long start1, std::size_t count) {
        const std::size_t from = static_cast<std::size_t>(std::max(start1, 1L) - 1);
        return from < text.size() ? text.substr(from, count) : std::string();
    };
    // For "cdrom:\SLUS_012.34;1" the three pieces are "SLUS", "012" and "34", giving SLUS01234;
    // the "_" falls between the first two. A short text gives a shorter code, so callers must
    // check the result with isValidGameCode.
    std::string code = piece(p - 8, 4) + piece(p - 3, 3) + piece(p + 1, 2);
    for (char &c : code) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return code;
}

std::optional<std::string> bootFileFromSystemCnf(const std::string &text)
{
    return systemCnfValue(text, "BOOT");
}

// Only the key in the text is turned into capitals, so `wanted` must be passed in capitals. An
// empty value is returned as an empty string, distinct from a missing line.
std::optional<std::string> systemCnfValue(const std::string &text, std::string_view wanted)
{
    auto trim = [](std::string_view v) {
        const auto first = v.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return std::string_view{};
        return v.substr(first, v.find_last_not_of(" \t") - first + 1);
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            const std::string_view key = trim(line.substr(0, equals));
            // Comparing the sizes first keeps BOOT from matching a BOOT2 line and keeps std::equal
            // within `wanted`.
            if (key.size() == wanted.size() && std::equal(key.begin(), key.end(), wanted.begin(), [](char a, char b) {
                    return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
                }))
                return std::string(trim(line.substr(equals + 1)));
        }
        // After "\r\n" this lands on the "\n", which yields an empty line without "=" and is
        // passed over.
        at = end + 1;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> volumeSectorsOfRawPvd(std::span<const std::uint8_t> sector)
{
    static constexpr std::uint8_t PRIMARY_DESCRIPTOR[] = {1, 'C', 'D', '0', '0', '1'};
    if (sector.size() < RAW_SECTOR_SIZE)
        return std::nullopt;
    const Geometry g = sector[RAW_MODE_BYTE] == 1 ? RAW_MODE1 : RAW_MODE2;
    const auto user = sector.subspan(g.dataOffset, USER_DATA_SIZE);
    // The type byte 1 is compared along with "CD001", so other volume descriptors are turned down.
    if (!std::equal(std::begin(PRIMARY_DESCRIPTOR), std::end(PRIMARY_DESCRIPTOR), user.begin()))
        return std::nullopt;
    return readU32Le(user, PVD_VOLUME_SPACE_SIZE);
}

ProbeResult probeDiscImage(const std::filesystem::path &image)
{
    DiscOpenOptions options;
    options.acceptEverything();
    // The probe reads by byte position and never looks at the tracks, so a control file would add
    // nothing but a way for opening to fail.
    options.ignoreControlFile = true;
    auto opened = openDisc(image, options);
    if (!opened)
        return {};
    return probeDisc(*opened.value().disc);
}

ProbeResult probeDisc(const DiscImage &file)
{
    ProbeResult result;
    result.cookedSectors = file.cookedSectors();
    const Geometry g = geometryOf(file);

    const auto pvd = readUpTo(file, g.userData(PVD_SECTOR), USER_DATA_SIZE);
    if (pvd.size() >= PVD_VOLUME_ID + PVD_VOLUME_ID_SIZE)
        result.title = trimmedVolumeId(std::span(pvd).subspan(PVD_VOLUME_ID, PVD_VOLUME_ID_SIZE));
    // The size is reported only beside a title; a blank identifier leaves both out.
    if (pvd.size() >= PVD_VOLUME_SPACE_SIZE + 4 && result.title)
        result.volumeSectors = readU32Le(pvd, PVD_VOLUME_SPACE_SIZE);
    // The root record's extent and length end at byte 170 of the descriptor; with fewer bytes
    // there is no directory to follow.
    if (pvd.size() < PVD_ROOT_RECORD + RECORD_DATA_LENGTH + 4)
        return result;

    const std::uint32_t rootExtent = readU32Le(pvd, PVD_ROOT_RECORD + RECORD_EXTENT);
    const std::uint32_t rootLength = readU32Le(pvd, PVD_ROOT_RECORD + RECORD_DATA_LENGTH);
    const auto record = findSystemCnf(file, g, rootExtent, rootLength);
    if (!record)
        return result;

    const std::uint32_t extent = readU32Le(*record, RECORD_EXTENT);
    const std::uint32_t length = readU32Le(*record, RECORD_DATA_LENGTH);
    const std::size_t wanted = std::min<std::size_t>(length, SYSTEM_CNF_MAX);
    const auto bytes = readUpTo(file, g.userData(extent), wanted);
    // Compared with the capped length, so a file longer than 2,048 bytes does not count as cut
    // short. A failed read gives no bytes and does count.
    result.systemCnfPastEnd = bytes.size() < wanted;
    const std::string text(bytes.begin(), bytes.end());
    result.gameCode = gameCodeFromSystemCnf(text);
    result.bootFile = bootFileFromSystemCnf(text);
    // A disc naming both programs is not marked as PS2.
    result.ps2Disc = !result.bootFile && systemCnfValue(text, "BOOT2").has_value();
    return result;
}

} // namespace ebf
