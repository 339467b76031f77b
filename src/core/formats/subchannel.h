#pragma once

#include "common/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ebf {

// The Q subchannel of a CD sector and the files that keep it beside an
// image. Q is 12 bytes: control/ADR, track, index, the time within the
// track, a zero, the absolute time (all BCD), then a CRC over the first ten.
// A drive ignores a Q whose CRC fails, which is what LibCrypt relies on.

inline constexpr std::size_t SUBCHANNEL_Q_SIZE = 12;
/// Q0-Q9: what the CRC covers and what an .sbi's type-1 record stores.
inline constexpr std::size_t SUBCHANNEL_Q_DATA_SIZE = 10;
inline constexpr std::size_t SUBCHANNEL_Q_ABSOLUTE_TIME = 7; ///< Q7-Q9
inline constexpr std::size_t SUBCHANNEL_Q_TRACK_TIME = 3;    ///< Q3-Q5
/// The subcode of one sector: channels P to W, 12 bytes each, one after
/// the other (CloneCD's .sub), or interleaved one bit per channel per byte.
inline constexpr std::size_t SUBCODE_SIZE = 96;
/// Where Q lies in a subcode record whose channels follow one another.
inline constexpr std::size_t SUBCODE_Q_OFFSET = 12;

using SubchannelQ = std::array<std::uint8_t, SUBCHANNEL_Q_SIZE>;
using SubchannelQData = std::array<std::uint8_t, SUBCHANNEL_Q_DATA_SIZE>;

/// CRC-16/CCITT (polynomial 0x1021, start 0) of Q0-Q9, inverted: what
/// Q10 (high byte) and Q11 hold on a sector that is as pressed.
std::uint16_t subchannelQCrc(std::span<const std::uint8_t, SUBCHANNEL_Q_DATA_SIZE> data);

/// Whether `q`'s Q10-Q11 hold the CRC of its Q0-Q9.
bool subchannelQValid(const SubchannelQ &q);

/// The Q0-Q9 a data sector of track 1 at file sector `lba` reads as
/// pressed (control 0x41, index 1, track time = lba, absolute = lba + 150).
SubchannelQData dataTrackQ(std::uint32_t lba);

/// How the channels lie in a 96-byte subcode record.
enum class SubcodeLayout {
    Sequential,  ///< P, Q, ... W, 12 bytes each (CloneCD .sub)
    Interleaved, ///< one bit per channel in each byte, Q in bit 6
};

/// The Q of one 96-byte subcode record.
SubchannelQ subchannelQOf(std::span<const std::uint8_t, SUBCODE_SIZE> subcode, SubcodeLayout layout);

/// The absolute frame (minutes * 4,500 + seconds * 75 + frames) spelled by
/// three BCD bytes; nullopt when they are no such time.
std::optional<std::uint32_t> absoluteFrameOf(std::span<const std::uint8_t, 3> msf);

// A .sbi file: "SBI\0", then records to the end of the file: a 3-byte BCD
// absolute time, a type byte and the Q bytes the type names (1: Q0-Q9,
// 2: Q3-Q5, 3: Q7-Q9). Emulators list each sector as having a bad Q.
inline constexpr std::string_view SBI_SIGNATURE{"SBI\0", 4};
inline constexpr std::uint8_t SBI_TYPE_WHOLE_Q = 1;
inline constexpr std::uint8_t SBI_TYPE_TRACK_TIME = 2;
inline constexpr std::uint8_t SBI_TYPE_ABSOLUTE_TIME = 3;
// A .lsd file: records of 15 bytes to the end, a 3-byte BCD absolute time
// and the 12 Q bytes as read, CRC included.
inline constexpr std::size_t LSD_RECORD_SIZE = 3 + SUBCHANNEL_Q_SIZE;
/// Files of more bytes than this are no subchannel list (a whole disc's
/// list of sectors with a bad Q would be far smaller).
inline constexpr std::size_t MAX_SUBCHANNEL_LIST_BYTES = 1 << 20;

/// One sector of a .sbi or .lsd list.
struct SubchannelRecord {
    std::uint32_t frame = 0; ///< absolute: file sector + 150
    std::uint8_t type = SBI_TYPE_WHOLE_Q;
    /// Type 1: Q0-Q9 as listed; types 2 and 3: the sector's pressed Q with
    /// the listed bytes put in their place.
    SubchannelQData q{};
    /// Of a .lsd record: Q10-Q11 hold the CRC of its Q0-Q9, so a drive
    /// reads the sector as pressed. A .sbi keeps no CRC: false.
    bool crcHolds = false;
    bool operator==(const SubchannelRecord &) const = default;
};

/// The records of a .sbi file's bytes. Fails with BadSubchannelFile:
/// SubchannelNoSignature, SubchannelCut (a record cut short: `found` the
/// bytes left, `expected` the record's size), SubchannelRecordType (`found`
/// the type), SubchannelBcd (`found` the time's bytes in hex).
Result<std::vector<SubchannelRecord>> parseSbi(std::span<const std::uint8_t> bytes);

/// The records of a .lsd file's bytes (each of type 1, its CRC checked
/// into `crcHolds`); fails as parseSbi does, bar the signature and the type.
Result<std::vector<SubchannelRecord>> parseLsd(std::span<const std::uint8_t> bytes);

/// A .sbi file of type-1 records, the only type every emulator reads.
std::vector<std::uint8_t> serializeSbi(std::span<const SubchannelRecord> records);

} // namespace ebf
