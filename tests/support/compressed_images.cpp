/*
 * Makes compressed disc images for tests: CHD files through the chdman program or byte by byte in
 * memory, and ECM streams. ecmEncode gathers the bytes it can't shorten in one literal run and
 * writes that run out before each record of another type, which keeps the stream in disc order.
 * handMadeChd lays out header, metadata, map and hunks in that order and fills in the header's
 * offsets as each part's place becomes known. allSectors gives the other side of a comparison: the
 * bytes an opened disc yields.
 */
#include "compressed_images.h"

#include "disc/disc_image.h"
#include "formats/cd_sector.h"

#include "common/file_names.h"
#include "fixture_tools.h"

#include <algorithm>

namespace ebf::test {

std::string makeChd(const std::filesystem::path &cue, const std::filesystem::path &chd, const std::string &codecs,
                    std::uint32_t hunkBytes)
{
    std::vector<std::string> args{"createcd", "-i", utf8Name(cue), "-o", utf8Name(chd), "-f"};
    std::string label = "chdman createcd";
    if (!codecs.empty()) {
        args.insert(args.end(), {"-c", codecs});
        label += " -c " + codecs;
    }
    if (hunkBytes != 0) {
        args.insert(args.end(), {"-hs", std::to_string(hunkBytes)});
        label += " -hs " + std::to_string(hunkBytes);
    }
    // The sheet and the files beside it that it may name.
    std::vector<std::filesystem::path> inputs{cue};
    std::vector<std::filesystem::path> beside;
    for (const auto &entry : std::filesystem::directory_iterator(cue.parent_path())) {
        // CHD files are left out, since the output of an earlier call would otherwise count as an
        // input.
        if (entry.is_regular_file() && entry.path() != cue && lowerExtension(entry.path()) != ".chd")
            beside.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting gives the same label and input list for the
    // same files.
    std::sort(beside.begin(), beside.end());
    for (const auto &file : beside) {
        label += " " + utf8Name(file.filename());
        inputs.push_back(file);
    }
    const ProgramRun run = fixtureTool("chdman", args, label, inputs, {chd});
    if (run.status == 0 && std::filesystem::exists(chd))
        return {};
    return "chdman (installed by ./test.sh) exited with " + std::to_string(run.status) + ": " + run.out + run.err;
}

namespace {

/// A record header: the type and count - 1, seven bits a byte after the first five.
void putRecord(std::vector<std::uint8_t> &out, std::uint8_t type, std::uint32_t count)
{
    // count must be at least 1. For type 0 and count 2352, n is 2351: its low five bits (15) give
    // 0x3C, the remaining 73 sets the continuation bit, and the bytes are BC 49.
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
    // A count of 0 would wrap round to the very bytes that end the stream.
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
    for (; at + RAW_SECTOR_SIZE <= image.size(); at += RAW_SECTOR_SIZE) {
        const auto sector = std::span(image).subspan(at, RAW_SECTOR_SIZE);
        std::vector<std::uint8_t> rebuilt(sector.begin(), sector.end());
        completeCdSector(rebuilt);
        // A sector can lose its parity only if completeCdSector gives back the same bytes in a
        // copy. A Mode 2 record keeps the sub-header once, so its two copies must also be equal.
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
        // One copy of the sub-header, then the user data: 2,052 bytes for Form 1, 2,328 for Form
        // 2.
        out.insert(out.end(), sector.begin() + 20, sector.begin() + 24 + (form2 ? 2324 : 2048));
    }
    // Bytes past the last whole sector, fewer than 2,352, join any run still waiting.
    literal.insert(literal.end(), image.begin() + static_cast<std::ptrdiff_t>(at), image.end());
    putLiteral(out, literal);
    // The end mark is a type 0 record whose count - 1 is 0xFFFFFFFF: five bits in 0xFC, the other
    // 27 in the next four bytes.
    out.insert(out.end(), {0xFC, 0xFF, 0xFF, 0xFF, 0x3F});
    // The checksum of the decoded image ends the file.
    const std::uint32_t edc = cdEdc(image);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(edc >> (8 * i)));
    return out;
}

namespace {

// Writes in place, so out must already reach at + bytes. 19,584 in four bytes becomes 00 00 4C 80.
void putBe(std::vector<std::uint8_t> &out, std::size_t at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

} // namespace

std::vector<std::uint8_t> handMadeChd(const HandMadeChd &chd)
{
    const std::uint32_t frameBytes = 2448;
    const std::uint32_t hunkBytes = chd.framesPerHunk * frameBytes;
    const std::size_t frames = chd.sectors.size() / RAW_SECTOR_SIZE;
    // Rounded up, so a partly filled last hunk still gets its full size: 20 frames at 8 per hunk
    // make 3 hunks. framesPerHunk must not be 0.
    const std::size_t hunks = (frames + chd.framesPerHunk - 1) / chd.framesPerHunk;
    std::vector<std::uint8_t> out(124, 0);
    const std::string magic = "MComprHD";
    std::copy(magic.begin(), magic.end(), out.begin());
    putBe(out, 8, 124, 4);
    putBe(out, 12, chd.version, 4);
    putBe(out, 16, chd.firstCodec, 4);
    putBe(out, 32, chd.logicalBytes.value_or(std::uint64_t{frames} * frameBytes), 8);
    putBe(out, 56, hunkBytes, 4);
    putBe(out, 60, frameBytes, 4);
    if (chd.parent)
        out[110] = 1;
    // Metadata right after the header, each entry pointing to the next.
    if (!chd.metadata.empty())
        putBe(out, 48, out.size(), 8);
    for (std::size_t i = 0; i < chd.metadata.size(); ++i) {
        const auto &[tag, text] = chd.metadata[i];
        const std::size_t at = out.size();
        // A 16-byte entry header, the text and a closing NUL, which the entry's length counts too.
        out.resize(at + 16 + text.size() + 1, 0);
        for (std::size_t k = 0; k < 4; ++k)
            out[at + k] = static_cast<std::uint8_t>(k < tag.size() ? tag[k] : ' ');
        out[at + 4] = 1;
        putBe(out, at + 5, text.size() + 1, 3);
        std::copy(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(at + 16));
        // out now ends where the next entry will begin; the last entry's link stays 0.
        if (i + 1 < chd.metadata.size())
            putBe(out, at + 8, out.size(), 8);
    }
    // The map, then the hunks from the next multiple of the hunk size on.
    const std::size_t mapAt = out.size();
    putBe(out, 40, mapAt, 8);
    out.resize(mapAt + 4 * hunks, 0);
    // Map entries count in whole hunks, not bytes, so the data must start on a multiple of
    // hunkBytes. With no metadata and 3 hunks of 19,584 bytes, the map ends at byte 136 and the
    // first hunk is number 1.
    const std::size_t firstHunk = (out.size() + hunkBytes - 1) / hunkBytes;
    out.resize(firstHunk * hunkBytes + hunks * hunkBytes, 0);
    for (std::size_t h = 0; h < hunks; ++h) {
        putBe(out, mapAt + 4 * h, firstHunk + h, 4);
        for (std::size_t f = 0; f < chd.framesPerHunk && h * chd.framesPerHunk + f < frames; ++f)
            std::copy_n(chd.sectors.begin() +
                            static_cast<std::ptrdiff_t>((h * chd.framesPerHunk + f) * RAW_SECTOR_SIZE),
                        RAW_SECTOR_SIZE,
                        out.begin() + static_cast<std::ptrdiff_t>((firstHunk + h) * hunkBytes + f * frameBytes));
        // Subcode follows the 2,352 sector bytes of its frame. Only whole 96-byte pieces are
        // copied; a shorter tail is dropped.
        for (std::size_t f = 0; f < chd.framesPerHunk && (h * chd.framesPerHunk + f + 1) * 96 <= chd.subcode.size();
             ++f)
            std::copy_n(chd.subcode.begin() + static_cast<std::ptrdiff_t>((h * chd.framesPerHunk + f) * 96), 96,
                        out.begin() + static_cast<std::ptrdiff_t>((firstHunk + h) * hunkBytes + f * frameBytes +
                                                                  RAW_SECTOR_SIZE));
    }
    // Comes after the loop, which would otherwise overwrite the given value.
    if (chd.mapEntry)
        putBe(out, mapAt + 4 * chd.mapEntry->first, chd.mapEntry->second, 4);
    return out;
}

// For track 2, "AUDIO", 250 frames and a stored pregap of 150, the text has PREGAP:150
// PGTYPE:VAUDIO; the V is what marks the pregap as stored.
std::string cht2(unsigned track, const std::string &type, std::uint32_t frames, std::uint32_t pregap, bool pregapStored)
{
    return "TRACK:" + std::to_string(track) + " TYPE:" + type + " SUBTYPE:NONE FRAMES:" + std::to_string(frames) +
           " PREGAP:" + std::to_string(pregap) + " PGTYPE:" + (pregapStored ? "V" + type : std::string("MODE1")) +
           " PGSUB:NONE POSTGAP:0";
}

std::vector<std::uint8_t> allSectors(const DiscImage &disc)
{
    std::vector<std::uint8_t> bytes(std::size_t{disc.sectorCount()} * RAW_SECTOR_SIZE);
    // No bytes at all on a failure: whatever the caller compares them with differs.
    if (!disc.readSectors(0, disc.sectorCount(), bytes).ok())
        return {};
    return bytes;
}

} // namespace ebf::test
