#pragma once

#include "common/result.h"
#include "disc/cue_sheet.h"
#include "disc/segmented_disc.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace ebf {

/// A disc described by a cue sheet: its files, in track order, and the
/// PREGAP and POSTGAP runs that no file holds, read as one run of sectors.
/// Nothing is copied or merged; each read goes to the file that holds it.
class CueSheetDisc final : public SegmentedDisc {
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
    /// sample swapped; a WAVE file is read from its data chunk; an ECM file
    /// (".ecm") as the file it stands for. A file that is missing while the
    /// same name with ".ecm" lies beside it is read from that (a notice
    /// says so).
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

    /// The files the disc reads, in the cue sheet's order.
    std::vector<std::filesystem::path> filePaths() const;

private:
    using SegmentedDisc::SegmentedDisc;
};

/// The file a cue sheet means by one of its FILE names.
struct ResolvedCueFile {
    std::filesystem::path path;
    bool caseDiffers = false; ///< found under a name that differs in case
    bool ecmStandIn = false;  ///< the name was missing; `path` is its ".ecm" beside it
};

/// The file a cue sheet in `folder` means by `name`, looked up as
/// CueSheetDisc::open does. Fails with BadCueSheet when there is no such
/// file (nor its ".ecm") or several in different cases; with NotRegularFile
/// for a folder, a device or a FIFO under the name.
Result<ResolvedCueFile> resolveCueFileName(const std::filesystem::path &folder, const std::string &name);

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

/// The files the cue sheet `cue` takes in, each looked up as
/// resolveCueFileName does; names that cannot be found are left out, and a
/// sheet that cannot be read or parsed takes in nothing.
std::vector<std::filesystem::path> filesOfCueSheet(const std::filesystem::path &cue);

} // namespace ebf
