#include "libcrypt_files.h"

#include "disc/libcrypt.h"
#include "formats/bcd.h"

#include <algorithm>

namespace ebf::test {

std::vector<std::uint32_t> framesOfKey(std::uint16_t key, bool spare)
{
    std::vector<std::uint32_t> frames;
    for (const auto *table : {&LIBCRYPT_PAIRS, &LIBCRYPT_SPARE_PAIRS}) {
        if (table == &LIBCRYPT_SPARE_PAIRS && !spare)
            break;
        for (std::size_t m = 0; m < 16; ++m) {
            if (key & (1u << (15 - m))) {
                frames.push_back((*table)[m]);
                frames.push_back((*table)[m] + LIBCRYPT_PAIR_DISTANCE);
            }
        }
    }
    return frames;
}

SubchannelQData modifiedQ(std::uint32_t frame)
{
    SubchannelQData q = dataTrackQ(frame - 150);
    q[4] ^= 0x01;
    q[8] ^= 0x01;
    return q;
}

std::vector<std::uint8_t> sbiOf(const std::vector<std::uint32_t> &frames, std::uint8_t type)
{
    std::vector<std::uint8_t> sbi{'S', 'B', 'I', 0};
    for (std::uint32_t frame : frames) {
        const Msf t = framesToMsf(frame);
        sbi.insert(sbi.end(), {t.minute, t.second, t.frame, type});
        const SubchannelQData q = modifiedQ(frame);
        if (type == 1)
            sbi.insert(sbi.end(), q.begin(), q.end());
        else if (type == 2)
            sbi.insert(sbi.end(), q.begin() + 3, q.begin() + 6);
        else
            sbi.insert(sbi.end(), q.begin() + 7, q.begin() + 10);
    }
    return sbi;
}

std::vector<std::uint8_t> subchannelFile(std::uint32_t sectors, std::uint16_t key, Pattern pattern,
                                         SubcodeLayout layout)
{
    const std::vector<std::uint32_t> spoilt = framesOfKey(key, true);
    std::vector<std::uint8_t> sub(std::size_t{sectors} * SUBCODE_SIZE, 0);
    for (std::uint32_t lba = 0; lba < sectors; ++lba) {
        SubchannelQData q = dataTrackQ(lba);
        std::uint16_t crc = subchannelQCrc(q);
        if (std::find(spoilt.begin(), spoilt.end(), lba + 150) != spoilt.end()) {
            if (pattern != Pattern::UnchangedRecomputed) {
                q[4] ^= 0x01;
                q[8] ^= 0x01;
            }
            crc = pattern == Pattern::FlippedOriginalCrc ? crc ^ 0x8001 : subchannelQCrc(q) ^ 0x0080;
        }
        SubchannelQ whole{};
        std::copy(q.begin(), q.end(), whole.begin());
        whole[10] = static_cast<std::uint8_t>(crc >> 8);
        whole[11] = static_cast<std::uint8_t>(crc);
        std::uint8_t *record = sub.data() + std::size_t{lba} * SUBCODE_SIZE;
        if (layout == SubcodeLayout::Sequential) {
            std::copy(whole.begin(), whole.end(), record + SUBCODE_Q_OFFSET);
        } else {
            for (std::size_t bit = 0; bit < SUBCODE_SIZE; ++bit)
                record[bit] = static_cast<std::uint8_t>((whole[bit / 8] >> (7 - bit % 8) & 1) << 6);
        }
    }
    return sub;
}

} // namespace ebf::test
