#pragma once

#include "common/progress.h"
#include "common/result.h"
#include "eboot/disc_stream.h"
#include "eboot/load_eboot.h"
#include "eboot/track_digests.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ebf {

/// What verifying found on one disc of a package.
struct DiscVerification {
    std::uint32_t blocks = 0;
    TocForm tocForm = TocForm::Empty;
    /// The stored blocks against the sectors the TOC counts; none when it
    /// counts none.
    std::optional<IndexAgainstToc> index;
    /// The index lacks blocks the TOC counts, or holds whole blocks past them.
    bool tocDisagrees() const { return index && index->disagrees(); }
    /// Where the TOC contradicts itself or the stored blocks.
    std::vector<TocFault> tocFaults;
    DiscInspection inspection; ///< damaged blocks, faulty data sectors, checksums seen
    std::vector<TrackDigests> tracks;
    /// Per split asked for (verifyEboot's `splits`), the digests of its files.
    std::vector<std::vector<TrackDigests>> splitTracks;
    /// The sectors the first data track's ISO 9660 volume says it spans,
    /// when sector 16 holds a volume descriptor.
    std::optional<std::uint32_t> volumeSectors;
    /// The sectors the package stores of its first data track.
    std::uint32_t firstDataTrackSectors = 0;

    /// The stored data track ends before its file system does (an image cut
    /// short before it was packed); a 2-second gap is allowed, as building does.
    bool shorterThanVolume() const;

    /// The LibCrypt key the disc's header stores; nullopt: none, or a word
    /// that holds no key.
    std::optional<std::uint16_t> libCryptKey;
    /// The header's key word as stored, when it holds no 16-bit key
    /// (damage, or another tool's): neither the PSP nor extraction can use it.
    std::optional<std::uint32_t> libCryptWordDamaged;
    /// The .sbi that emulators find beside the package for this disc.
    std::optional<std::filesystem::path> sbi;
    /// Where this disc's .sbi belongs beside the package.
    std::filesystem::path sbiExpected;
    /// What that file says: its key, or why it cannot be read.
    std::optional<std::uint16_t> sbiKey;
    std::optional<Error> sbiError;
    /// The .sbi beside the package cannot be read, or gives another key
    /// than the package holds: emulators and the PSP would see different
    /// protections.
    bool sbiDisagrees() const { return sbi && (sbiError || sbiKey.value_or(0) != libCryptKey.value_or(0)); }
    /// The disc has a key and no .sbi lies beside the package: PC emulators
    /// would run it unprotected, and the game would fail its check.
    bool sbiMissing() const { return libCryptKey && !sbi; }

    bool sound() const
    {
        return !tocDisagrees() && tocFaults.empty() && !shorterThanVolume() && !sbiDisagrees() && !sbiMissing() &&
               !libCryptWordDamaged && inspection.blocks.empty() && inspection.sectors.empty();
    }
};

/// What verifying found on a package.
struct Verification {
    std::vector<DiscVerification> discs;
    /// A package named as the PSP wants it (EBOOT.PBP) without keys.bin
    /// beside it: the keys.bin that should be there.
    std::optional<std::filesystem::path> keysMissing;
    bool sound() const
    {
        if (keysMissing)
            return false;
        for (const DiscVerification &d : discs)
            if (!d.sound())
                return false;
        return true;
    }
};

/// The keys.bin a package named EBOOT.PBP (in any case) needs beside it,
/// when none lies there in any case of its name; nullopt for a package of
/// another name (the flat layout, which emulators load without it).
std::optional<std::filesystem::path> keysMissingBeside(const std::filesystem::path &package);

/// Neighbouring sectors with the same fault, reported as one problem.
struct SectorRun {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    SectorFault fault = SectorFault::None;
};

/// `findings` (in disc order) joined into runs.
std::vector<SectorRun> sectorRuns(const std::vector<SectorFinding> &findings);

/// Checks every disc of `package` (loaded, so its container and sections
/// are bounded): every block inflates to 37,632 bytes and matches its
/// recorded checksum, the TOC agrees with the number of blocks, every
/// sector of a data track has the right sync, address, mode, EDC and ECC;
/// and computes CRC-32, MD5 and SHA-1 of every track as trackSpans cuts
/// them; an .sbi beside the package must give the key the disc stores. Blocks are inflated and sectors checked on
/// `jobs` workers (0: one per hardware thread). Fails only when the file cannot be read or the user cancels; what is
/// wrong with the package is in the result.
/// `splits` holds, per disc, further ways to cut it into track files (file
/// starts, one per track, the first 0), whose digests go to splitTracks.
Result<Verification> verifyEboot(const LoadedPackage &package, ProgressSink &progress, unsigned jobs = 0,
                                 std::span<const std::vector<std::vector<std::uint32_t>>> splits = {});

} // namespace ebf
