#pragma once

#include "common/result.h"
#include "eboot/load_eboot.h"
#include "eboot/track_digests.h"
#include "eboot/verify_eboot.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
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

/// A way a DAT game cuts a disc into the files of a split set. A package
/// keeps each track's INDEX 01 only, so its own split assumes 2-second
/// pregaps; a DAT's file sizes give the real ones.
struct DatSplit {
    const DatGame *game = nullptr;
    std::vector<std::uint32_t> fileStarts; ///< one per track, the first 0
};

/// At most this many games' splits are tried on one disc (each costs a
/// set of checksums while the disc is read).
inline constexpr std::size_t MAX_DAT_SPLITS = 8;

/// The games of `dat` whose .bin files, laid end to end one per track,
/// could be the files of the disc with `tracks` and `sectors` sectors: as
/// many as the tracks, each a whole number of sectors, together the disc's
/// sectors, each later track's INDEX 01 inside its own file. In the DAT's
/// order, at most MAX_DAT_SPLITS.
std::vector<DatSplit> datSplits(const DatFile &dat, std::span<const DiscTrack> tracks, std::uint32_t sectors);

/// datSplits of disc `disc` (from 0) of `package`: its TOC's tracks, its
/// sectors as a split extraction counts them (trackSpans). None for a disc
/// the package does not hold.
std::vector<DatSplit> datSplitsOfDisc(const DatFile &dat, const LoadedPackage &package, std::size_t disc);

/// The first of `splits` whose files' digests (`digests[i]` for
/// `splits[i]`) equal its game's .bin files one for one.
std::optional<std::size_t> matchingSplit(std::span<const DatSplit> splits,
                                         std::span<const std::vector<TrackDigests>> digests);

/// A package verified against a DAT: per disc, the game it matches best.
struct DatVerification {
    Verification verification;
    std::vector<std::optional<DatMatch>> matches; ///< one per disc
};

/// Verifies `package` as verifyEboot does and compares each disc with the
/// games of `dat` (which must outlive the result): cut as one of its games'
/// files would cut it (datSplits) when such a cut equals that game file for
/// file, whose digests then stand as the disc's tracks; else cut as the
/// package implies (matchDat). Fails as verifyEboot does.
Result<DatVerification> verifyAgainstDat(const LoadedPackage &package, const DatFile &dat, ProgressSink &progress,
                                         unsigned jobs = 0);

} // namespace ebf
