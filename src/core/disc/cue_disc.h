#pragma once

#include "common/result.h"
#include "disc/cue_sheet.h"
#include "disc/disc_image.h"
#include "io/file.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace ebf {

/// A disc described by a cue sheet: its files, in track order, and the
/// PREGAP and POSTGAP runs that no file holds, read as one run of sectors.
/// Nothing is copied or merged; each read goes to the file that holds it.
class CueSheetDisc final : public DiscImage {
public:
    /// Opens the cue sheet at `cue` and every file it names.
    ///
    /// A name is looked up relative to the cue sheet's folder ("\" read as
    /// "/"); when it is not found as written, the file of that name in any
    /// case in the same folder is taken (a notice says so), and for a name
    /// with folders that do not exist here, the file of its last part
    /// beside the cue sheet. Track 1 starts at sector 0 of the disc: the
    /// sectors of its file before its INDEX 01 are not stored. Every later
    /// track stores its PREGAP as zero sectors, then the sectors of its file
    /// from INDEX 00 (or from the file's start, for the first track of a
    /// file without INDEX 00), its data up to the next track's INDEX 00 or
    /// INDEX 01 in the same file (else the file's end) and its POSTGAP as
    /// zero sectors. MOTOROLA audio tracks are read with the bytes of each
    /// sample swapped; a WAVE file is read from its data chunk.
    ///
    /// Fails with BadCueSheet, the message naming the cue sheet and its
    /// line: the parse errors of parseCueSheet; a cue sheet larger than
    /// MAX_CUE_SHEET_SIZE; a file that is missing, or found in several
    /// cases; the cue sheet naming itself; a WAVE file that is not 44.1 kHz
    /// 16-bit stereo PCM; a track that starts beyond the end of its file or
    /// holds no sectors. SourceNotFound or CannotOpen when the cue sheet cannot be read.
    /// `notices` receives what the user should hear of (padded last
    /// sectors, names found in another case, ignored PREGAPs, unknown
    /// commands).
    static Result<std::shared_ptr<CueSheetDisc>> open(const std::filesystem::path &cue,
                                                      std::vector<DiscNotice> &notices);

    const std::filesystem::path &path() const override { return m_path; }
    const std::vector<DiscTrack> &tracks() const override { return m_tracks; }
    std::uint64_t byteSize() const override { return std::uint64_t{m_sectors} * RAW_SECTOR_SIZE; }
    Status readSectors(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) const override;

    /// The files the disc reads, in the cue sheet's order.
    std::vector<std::filesystem::path> filePaths() const;

    /// A run of disc sectors from one place: a file or zeros.
    struct Segment {
        std::uint32_t first = 0;         ///< disc sector of the run's first sector
        std::uint32_t count = 0;         ///< sectors in the run
        std::optional<std::size_t> file; ///< index into the opened files; none: zeros
        std::uint64_t offset = 0;        ///< byte of the file where the run starts
        bool swapSamples = false;        ///< a MOTOROLA audio track
    };

private:
    struct Source {
        File file;
        std::uint64_t end = 0; ///< bytes past this read as zero (a partial last sector, a WAVE's chunks after its data)
    };
    CueSheetDisc() = default;

    std::filesystem::path m_path;
    std::vector<Source> m_sources;
    std::vector<Segment> m_segments;
    std::vector<DiscTrack> m_tracks;
    std::uint32_t m_sectors = 0;
};

/// The path a cue sheet in `folder` means by `name`, looked up as
/// CueSheetDisc::open does; `caseDiffers` is set when it was found under
/// another case. Fails with BadCueSheet when there is no such file or
/// several in different cases.
Result<std::filesystem::path> resolveCueFileName(const std::filesystem::path &folder, const std::string &name,
                                                 bool &caseDiffers);

/// The cue sheets in the folder of `image` that name it, found by reading
/// every .cue file there (at most a few hundred, each at most
/// MAX_CUE_SHEET_SIZE; ones that do not parse are passed over).
struct CueSheetsNaming {
    /// A cue sheet that names `image` and no other file; the one of the same
    /// name as the image when there are several.
    std::optional<std::filesystem::path> describing;
    /// A cue sheet that names `image` among other files.
    std::optional<std::filesystem::path> setOf;
};
CueSheetsNaming findCueSheetsNaming(const std::filesystem::path &image);

} // namespace ebf
