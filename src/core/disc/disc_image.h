#pragma once

#include "common/result.h"
#include "formats/subchannel.h"
#include "formats/toc.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ebf {

/// Checks what a disc's files carry over all their bytes (an ECM stream's
/// final EDC) while the disc is read once, front to back.
class DiscCheck {
public:
    virtual ~DiscCheck() = default;
    /// Sectors from `firstSector` on, in disc order; the last may be partial.
    virtual void add(std::uint32_t firstSector, std::span<const std::uint8_t> sectors) = 0;
    /// After the last sectors: the first file's error whose checksum fails.
    virtual Status finish() = 0;
};

/// A disc as the package stores it: one run of raw 2,352-byte sectors from
/// file sector 0, with its tracks. Every input format opens to this, so the
/// probe, the builder and the table of contents never look at files.
///
/// Implementations are immutable after opening and their reads may run on
/// any thread.
class DiscImage {
public:
    virtual ~DiscImage() = default;

    /// The file the user chose (an image, a control file, a cue sheet).
    virtual const std::filesystem::path &path() const = 0;
    /// The tracks, numbered from 1, in disc order; at least one.
    virtual const std::vector<DiscTrack> &tracks() const = 0;
    /// Bytes of the disc as one stream. A raw image whose size is no whole
    /// number of sectors keeps its last partial sector, so the package holds
    /// exactly the user's bytes.
    virtual std::uint64_t byteSize() const = 0;
    /// Reads sectors [lba, lba + count) into the first count * 2,352 bytes
    /// of `out`. The bytes of a partial last sector that the file lacks read
    /// as zero. Fails with InvalidArgument beyond the last sector and with
    /// ReadFailed when the underlying file fails or has become shorter.
    virtual Status readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const = 0;
    /// An image of 2,048-byte sectors opened on request: its bytes are
    /// stored as they are, and sector n's user data lies at n * 2,048.
    virtual bool cookedSectors() const { return false; }
    /// A check for a front-to-back read of the whole disc; none when its
    /// files carry nothing to check.
    virtual std::unique_ptr<DiscCheck> startCheck() const { return nullptr; }
    /// Reads the subcode the container keeps for sector `lba` (< sectorCount())
    /// into `out`: false when it keeps none there (every image but a CHD's).
    /// Fails as readSectors does.
    virtual Result<bool> readSubcode(std::uint32_t lba, std::span<std::uint8_t, SUBCODE_SIZE> out) const
    {
        (void)lba;
        (void)out;
        return false;
    }

    /// InvalidArgument, naming the disc, when sectors [lba, lba + count)
    /// lie outside it or `out` cannot hold them; what every readSectors
    /// checks first.
    Status checkSectorRange(std::uint32_t lba, std::uint32_t count, std::span<const std::uint8_t> out) const
    {
        if (std::uint64_t{lba} + count <= sectorCount() && out.size() >= std::size_t{count} * RAW_SECTOR_SIZE)
            return {};
        Error error{ErrorCode::InvalidArgument, Reason::SectorsOutsideDisc, path()};
        error.sector = lba;
        error.found = std::to_string(count);
        error.expected = std::to_string(sectorCount());
        return error;
    }

    /// Sectors of the disc, a partial last one included.
    std::uint32_t sectorCount() const
    {
        return static_cast<std::uint32_t>((byteSize() + RAW_SECTOR_SIZE - 1) / RAW_SECTOR_SIZE);
    }
};

/// Something about an opened disc the user should hear of; the disc is
/// usable as it is.
struct DiscNotice {
    enum class Kind {
        /// The control file ends the disc elsewhere than the image does
        /// (opened only with acceptControlFileMismatch); the image's size counts.
        LeadOutMismatch,
        /// A file of the disc ends inside a sector; the sector is padded
        /// with zeros.
        PaddedLastSector,
        /// A cue sheet's file was found under a name that differs in case.
        FileNameCaseDiffers,
        /// A track has both PREGAP and INDEX 00; the pregap in the file counts.
        PregapIgnored,
        /// A cue sheet holds a command this reader does not know; it is skipped.
        UnknownCueCommand,
        /// A cue sheet's file is missing; the ".ecm" of the same name beside
        /// it is read instead.
        EcmStandsIn,
        /// Track `track` is declared audio, but sectors of it begin with a
        /// data sector's sync: the cue sheet or control file (`path`) does
        /// not describe this image.
        AudioTrackHoldsData,
        /// The cue sheet (`path`, `line`) stores `found` sectors of track
        /// 1's pregap (INDEX 00, or sectors before INDEX 01) in the file; a
        /// disc begins at track 1's INDEX 01, so they are left out of the
        /// package and an extracted image lacks them.
        FirstPregapLeftOut,
    };
    Kind kind;
    /// The file it concerns: the cue sheet, the control file, or the
    /// track file padded.
    std::filesystem::path path = {};
    unsigned line = 0;  ///< of the cue sheet, from 1; 0: none
    unsigned track = 0; ///< PregapIgnored, AudioTrackHoldsData, FirstPregapLeftOut: the track
    /// UnknownCueCommand: the command; FirstPregapLeftOut: the sectors left
    /// out; FileNameCaseDiffers, EcmStandsIn: the name as
    /// written; PaddedLastSector: the file's bytes; LeadOutMismatch: the
    /// control file's sectors.
    std::string found = {};
    /// FileNameCaseDiffers, EcmStandsIn: the file found; PaddedLastSector: the bytes
    /// beyond the last whole sector; LeadOutMismatch: the image's sectors.
    std::string expected = {};
};

} // namespace ebf
