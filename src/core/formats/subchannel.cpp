#include "formats/subchannel.h"

#include "formats/bcd.h"
#include "formats/toc.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace ebf {

namespace {

Error badList(Reason why, std::string found = {}, std::string expected = {})
{
    Error error{ErrorCode::BadSubchannelFile, why};
    error.found = std::move(found);
    error.expected = std::move(expected);
    return error;
}

std::string hexTime(std::span<const std::uint8_t, 3> msf)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X", msf[0], msf[1], msf[2]);
    return text;
}

/// The absolute frame of a record's first three bytes, or the error that
/// names them.
Result<std::uint32_t> recordFrame(std::span<const std::uint8_t> record)
{
    const auto msf = record.first<3>();
    const auto frame = absoluteFrameOf(msf);
    if (!frame)
        return badList(Reason::SubchannelBcd, hexTime(msf));
    return *frame;
}

} // namespace

std::uint16_t subchannelQCrc(std::span<const std::uint8_t, SUBCHANNEL_Q_DATA_SIZE> data)
{
    std::uint16_t crc = 0;
    for (std::uint8_t byte : data) {
        crc ^= static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return static_cast<std::uint16_t>(~crc);
}

bool subchannelQValid(const SubchannelQ &q)
{
    const std::uint16_t crc = subchannelQCrc(std::span(q).first<SUBCHANNEL_Q_DATA_SIZE>());
    return q[10] == (crc >> 8) && q[11] == (crc & 0xFF);
}

SubchannelQData dataTrackQ(std::uint32_t lba)
{
    const Msf track = framesToMsf(lba);
    const Msf absolute = framesToMsf(lba + TOC_TWO_SECONDS);
    return {TOC_CONTROL_DATA, 0x01,          0x01, track.minute, track.second, track.frame, 0x00, absolute.minute,
            absolute.second,  absolute.frame};
}

SubchannelQ subchannelQOf(std::span<const std::uint8_t, SUBCODE_SIZE> subcode, SubcodeLayout layout)
{
    SubchannelQ q{};
    if (layout == SubcodeLayout::Sequential) {
        std::copy_n(subcode.begin() + SUBCODE_Q_OFFSET, SUBCHANNEL_Q_SIZE, q.begin());
        return q;
    }
    for (std::size_t i = 0; i < SUBCHANNEL_Q_SIZE; ++i) {
        std::uint8_t byte = 0;
        for (std::size_t bit = 0; bit < 8; ++bit)
            byte = static_cast<std::uint8_t>(byte << 1 | (subcode[i * 8 + bit] >> 6 & 1));
        q[i] = byte;
    }
    return q;
}

std::optional<std::uint32_t> absoluteFrameOf(std::span<const std::uint8_t, 3> msf)
{
    return msfToFrames(Msf{msf[0], msf[1], msf[2]});
}

Result<std::vector<SubchannelRecord>> parseSbi(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < SBI_SIGNATURE.size() ||
        !std::equal(SBI_SIGNATURE.begin(), SBI_SIGNATURE.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
        return badList(Reason::SubchannelNoSignature);
    std::vector<SubchannelRecord> records;
    std::size_t at = SBI_SIGNATURE.size();
    while (at < bytes.size()) {
        constexpr std::size_t HEAD = 4; // time and type
        if (bytes.size() - at < HEAD)
            return badList(Reason::SubchannelCut, std::to_string(bytes.size() - at), std::to_string(HEAD));
        const auto head = bytes.subspan(at, HEAD);
        const std::uint8_t type = head[3];
        std::size_t length = 0;
        std::size_t into = 0; // where the listed bytes go in Q0-Q9
        switch (type) {
        case SBI_TYPE_WHOLE_Q:
            length = SUBCHANNEL_Q_DATA_SIZE;
            break;
        case SBI_TYPE_TRACK_TIME:
            length = 3;
            into = SUBCHANNEL_Q_TRACK_TIME;
            break;
        case SBI_TYPE_ABSOLUTE_TIME:
            length = 3;
            into = SUBCHANNEL_Q_ABSOLUTE_TIME;
            break;
        default:
            return badList(Reason::SubchannelRecordType, std::to_string(type));
        }
        auto frame = recordFrame(head);
        if (!frame)
            return frame.error();
        if (bytes.size() - at - HEAD < length)
            return badList(Reason::SubchannelCut, std::to_string(bytes.size() - at), std::to_string(HEAD + length));
        SubchannelRecord record{frame.value(), type, {}};
        if (type != SBI_TYPE_WHOLE_Q && frame.value() >= TOC_TWO_SECONDS)
            record.q = dataTrackQ(frame.value() - TOC_TWO_SECONDS);
        const auto listed = bytes.subspan(at + HEAD, length);
        std::copy(listed.begin(), listed.end(), record.q.begin() + static_cast<std::ptrdiff_t>(into));
        records.push_back(record);
        at += HEAD + length;
    }
    return records;
}

Result<std::vector<SubchannelRecord>> parseLsd(std::span<const std::uint8_t> bytes)
{
    std::vector<SubchannelRecord> records;
    for (std::size_t at = 0; at < bytes.size(); at += LSD_RECORD_SIZE) {
        if (bytes.size() - at < LSD_RECORD_SIZE)
            return badList(Reason::SubchannelCut, std::to_string(bytes.size() - at), std::to_string(LSD_RECORD_SIZE));
        const auto record = bytes.subspan(at, LSD_RECORD_SIZE);
        auto frame = recordFrame(record);
        if (!frame)
            return frame.error();
        SubchannelRecord r{frame.value(), SBI_TYPE_WHOLE_Q, {}};
        std::copy_n(record.begin() + 3, SUBCHANNEL_Q_DATA_SIZE, r.q.begin());
        SubchannelQ whole{};
        std::copy_n(record.begin() + 3, SUBCHANNEL_Q_SIZE, whole.begin());
        r.crcHolds = subchannelQValid(whole);
        records.push_back(r);
    }
    return records;
}

std::vector<std::uint8_t> serializeSbi(std::span<const SubchannelRecord> records)
{
    std::vector<std::uint8_t> bytes(SBI_SIGNATURE.begin(), SBI_SIGNATURE.end());
    for (const SubchannelRecord &r : records) {
        const Msf time = framesToMsf(r.frame);
        bytes.insert(bytes.end(), {time.minute, time.second, time.frame, SBI_TYPE_WHOLE_Q});
        bytes.insert(bytes.end(), r.q.begin(), r.q.end());
    }
    return bytes;
}

} // namespace ebf
