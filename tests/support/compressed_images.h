#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ebf::test {

/// Makes `chd` from the cue sheet `cue` with chdman (Debian's mame-tools,
/// which ./test.sh installs), using `codecs` ("cdlz", "cdzl,cdfl", "none";
/// empty: chdman's default) and hunks of `hunkBytes` (0: the default).
/// Returns chdman's output when it fails, else an empty string.
std::string makeChd(const std::filesystem::path &cue, const std::filesystem::path &chd, const std::string &codecs = {},
                    std::uint32_t hunkBytes = 0);

/// `image` as an ECM stream: Mode 1 and Mode 2 sectors whose EDC and ECC are
/// right lose them (and their sync, headers), everything else stays as it is.
std::vector<std::uint8_t> ecmEncode(const std::vector<std::uint8_t> &image);

} // namespace ebf::test
