/*
 * Builds small media files in memory: a header that readers can recognise, then noise that depends
 * on the seed. The RIFF file is put together inside out, because its header states the length of
 * the body that follows.
 */
#include "media_files.h"

#include "disc_images.h"

#include <cassert>
#include <string_view>

namespace ebf::test {

namespace {

// Least significant byte first, as RIFF stores its sizes: 5 becomes 05 00 00 00.
void putU32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putId(std::vector<std::uint8_t> &out, std::string_view id)
{
    out.insert(out.end(), id.begin(), id.end());
}

} // namespace

std::vector<std::uint8_t> pmfFile(std::size_t size, std::uint32_t seed)
{
    assert(size >= 8);
    std::vector<std::uint8_t> bytes = randomBytes(size, seed);
    const std::string_view head = "PSMF0012";
    std::copy(head.begin(), head.end(), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> atracWave(std::size_t dataSize, std::uint32_t seed, std::uint16_t formatTag,
                                    bool chunkBeforeFmt)
{
    std::vector<std::uint8_t> body;
    putId(body, "WAVE");
    if (chunkBeforeFmt) {
        // An odd-sized chunk: its pad byte must be skipped too.
        putId(body, "LIST");
        // The size counts the five bytes of "INFOx" but not the pad byte after them.
        putU32(body, 5);
        putId(body, "INFOx");
        body.push_back(0);
    }
    putId(body, "fmt ");
    putU32(body, 32);
    // Fields not set below stay zero, the sample rate among them.
    std::vector<std::uint8_t> fmt(32, 0);
    fmt[0] = static_cast<std::uint8_t>(formatTag & 0xFF);
    fmt[1] = static_cast<std::uint8_t>(formatTag >> 8);
    fmt[2] = 2; // channels
    body.insert(body.end(), fmt.begin(), fmt.end());
    putId(body, "data");
    putU32(body, static_cast<std::uint32_t>(dataSize));
    const std::vector<std::uint8_t> data = randomBytes(dataSize, seed);
    body.insert(body.end(), data.begin(), data.end());
    std::vector<std::uint8_t> file;
    putId(file, "RIFF");
    // The size leaves out "RIFF" and itself: 100 data bytes without the LIST chunk give 4 + 8 + 32
    // + 8 + 100 = 152.
    putU32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace ebf::test
