#include "compressed_images.h"

#include "formats/cd_sector.h"

#include "program_runner.h"

#include <algorithm>

namespace ebf::test {

std::string makeChd(const std::filesystem::path &cue, const std::filesystem::path &chd, const std::string &codecs,
                    std::uint32_t hunkBytes)
{
    std::vector<std::string> args{"createcd", "-i", cue.string(), "-o", chd.string(), "-f"};
    if (!codecs.empty())
        args.insert(args.end(), {"-c", codecs});
    if (hunkBytes != 0)
        args.insert(args.end(), {"-hs", std::to_string(hunkBytes)});
    const ProgramRun run = runProgram("chdman", args);
    if (run.status == 0 && std::filesystem::exists(chd))
        return {};
    return "chdman (installed by ./test.sh) exited with " + std::to_string(run.status) + ": " + run.out + run.err;
}

namespace {

/// A record header: the type and count - 1, seven bits a byte after the first five.
void putRecord(std::vector<std::uint8_t> &out, std::uint8_t type, std::uint32_t count)
{
    std::uint32_t n = count - 1;
    std::uint8_t first = static_cast<std::uint8_t>(type | (n & 0x1F) << 2);
    n >>= 5;
    if (n != 0)
        first |= 0x80;
    out.push_back(first);
    while (n != 0) {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n != 0)
            b |= 0x80;
        out.push_back(b);
    }
}

void putLiteral(std::vector<std::uint8_t> &out, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    putRecord(out, 0, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

} // namespace

std::vector<std::uint8_t> ecmEncode(const std::vector<std::uint8_t> &image)
{
    std::vector<std::uint8_t> out{'E', 'C', 'M', 0};
    std::vector<std::uint8_t> literal;
    std::size_t at = 0;
    for (; at + CD_SECTOR_SIZE <= image.size(); at += CD_SECTOR_SIZE) {
        const auto sector = std::span(image).subspan(at, CD_SECTOR_SIZE);
        std::vector<std::uint8_t> rebuilt(sector.begin(), sector.end());
        completeCdSector(rebuilt);
        const bool exact = std::equal(rebuilt.begin(), rebuilt.end(), sector.begin()) &&
                           std::equal(sector.begin() + 16, sector.begin() + 20, sector.begin() + 20);
        const std::uint8_t mode = sector[CD_MODE_FIELD];
        if (!exact || (mode != 1 && mode != 2)) {
            literal.insert(literal.end(), sector.begin(), sector.end());
            continue;
        }
        if (mode == 1) {
            putLiteral(out, literal);
            literal.clear();
            putRecord(out, 1, 1);
            out.insert(out.end(), sector.begin() + 12, sector.begin() + 15);
            out.insert(out.end(), sector.begin() + 16, sector.begin() + 16 + 2048);
            continue;
        }
        // Sync and header stay as bytes; the rest is a Mode 2 record.
        literal.insert(literal.end(), sector.begin(), sector.begin() + 16);
        putLiteral(out, literal);
        literal.clear();
        const bool form2 = (sector[18] & CD_SUBMODE_FORM2) != 0;
        putRecord(out, form2 ? 3 : 2, 1);
        out.insert(out.end(), sector.begin() + 20, sector.begin() + 24 + (form2 ? 2324 : 2048));
    }
    literal.insert(literal.end(), image.begin() + static_cast<std::ptrdiff_t>(at), image.end());
    putLiteral(out, literal);
    out.insert(out.end(), {0xFC, 0xFF, 0xFF, 0xFF, 0x3F});
    // The checksum of the decoded image ends the file.
    const std::uint32_t edc = cdEdc(image);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(edc >> (8 * i)));
    return out;
}

} // namespace ebf::test
