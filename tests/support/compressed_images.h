#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ebf {
class DiscImage;
}

namespace ebf::test {

/// Makes `chd` from the cue sheet `cue` with chdman (Debian's mame-tools,
/// which ./test.sh installs), using `codecs` ("cdlz", "cdzl,cdfl", "none";
/// empty: chdman's default) and hunks of `hunkBytes` (0: the default).
/// Returns chdman's output when it fails, else an empty string.
std::string makeChd(const std::filesystem::path &cue, const std::filesystem::path &chd, const std::string &codecs = {},
                    std::uint32_t hunkBytes = 0);

/// What handMadeChd writes: a CHD v5 with an uncompressed map, each hunk
/// stored as it is, so tests can give it any fault.
struct HandMadeChd {
    std::uint32_t version = 5;
    std::uint32_t firstCodec = 0; ///< a FourCC in slot 0 (which makes the map compressed, in name)
    bool parent = false;          ///< a parent SHA-1 that is not zero
    std::vector<std::pair<std::string, std::string>> metadata; ///< tag and text of each entry
    std::vector<std::uint8_t> sectors;                         ///< 2,352-byte sectors
    std::vector<std::uint8_t> subcode; ///< 96 bytes per frame from the first; zeros for frames past its end
    std::uint32_t framesPerHunk = 8;
    std::optional<std::uint64_t> logicalBytes;                     ///< the frames' bytes unless given
    std::optional<std::pair<std::size_t, std::uint32_t>> mapEntry; ///< hunk number and the value its entry gets
};

/// The bytes of `chd` as a CHD file.
std::vector<std::uint8_t> handMadeChd(const HandMadeChd &chd);

/// Every sector of `disc`, as its opener gives them; none when a read fails.
std::vector<std::uint8_t> allSectors(const DiscImage &disc);

/// A CHT2 entry as chdman writes it.
std::string cht2(unsigned track, const std::string &type, std::uint32_t frames, std::uint32_t pregap = 0,
                 bool pregapStored = false);

/// `image` as an ECM stream: Mode 1 and Mode 2 sectors whose EDC and ECC are
/// right lose them (and their sync, headers), everything else stays as it is.
std::vector<std::uint8_t> ecmEncode(const std::vector<std::uint8_t> &image);

} // namespace ebf::test
