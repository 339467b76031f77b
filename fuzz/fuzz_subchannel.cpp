// The .sbi and .lsd readers on any bytes: whatever they accept lists sectors
// at times a disc can have, and the .sbi written for emulators from it reads
// back with the same key; never a crash.
#include "disc/libcrypt.h"
#include "formats/bcd.h"
#include "formats/subchannel.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

std::uint16_t keyOf(const std::vector<ebf::SubchannelRecord> &records)
{
    std::vector<std::uint32_t> frames;
    for (const auto &r : records) {
        if (r.frame > ebf::MAX_MSF_FRAMES)
            std::abort();
        frames.push_back(r.frame);
    }
    std::vector<ebf::LibCryptWarning> warnings;
    return ebf::libCryptKeyOf(frames, warnings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (auto parsed : {ebf::parseSbi(bytes), ebf::parseLsd(bytes)}) {
        if (!parsed)
            continue;
        ebf::LibCrypt protection;
        protection.key = keyOf(parsed.value());
        protection.sectors = parsed.value();
        auto again = ebf::parseSbi(ebf::serializeSbi(ebf::libCryptRecords(protection)));
        if (!again || keyOf(again.value()) != protection.key)
            std::abort();
    }
    return 0;
}
