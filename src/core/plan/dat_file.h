#pragma once

#include "common/result.h"
#include "eboot/track_digests.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// The largest DAT file read; the biggest published for one system are a
/// few tens of MB.
inline constexpr std::uint64_t MAX_DAT_SIZE = 128ull << 20;

/// One file of a game as a DAT lists it.
struct DatRom {
    std::string name;
    std::uint64_t size = 0;
    std::optional<std::uint32_t> crc32;
    std::optional<std::array<std::uint8_t, 16>> md5;
    std::optional<std::array<std::uint8_t, 20>> sha1;
};

struct DatGame {
    std::string name;
    std::vector<DatRom> roms;
};

/// A Logiqx XML DAT file, as preservation projects publish them.
struct DatFile {
    std::string name; ///< the header's name, if any
    std::vector<DatGame> games;
};

/// Reads the DAT at `path`. Fails with SourceNotFound or CannotOpen when it cannot be read;
/// with BadDat for a file larger than MAX_DAT_SIZE, one that is not XML,
/// or one without any <game> (or <machine>) holding a <rom>.
Result<DatFile> readDatFile(const std::filesystem::path &path);

/// How a DAT game compares with a dump's tracks.
struct DatMatch {
    const DatGame *game = nullptr;
    /// Per track: the index of the game's .bin rom it equals, if any.
    std::vector<std::optional<std::size_t>> tracks;
    bool complete = false; ///< the game has exactly these tracks, each equal
};

/// The game whose .bin files equal `tracks` one for one, in order (size and
/// SHA-1, or CRC-32 where the DAT gives no SHA-1); else the game with the
/// most equal tracks (complete false); nullopt when no track equals any.
std::optional<DatMatch> matchDat(const DatFile &dat, const std::vector<TrackDigests> &tracks);

} // namespace ebf
