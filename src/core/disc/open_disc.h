#pragma once

#include "common/result.h"
#include "disc/disc_image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// How a disc is opened.
struct DiscOpenOptions {
    /// Take the tracks from this CloneCD control file instead of the one
    /// beside the image.
    std::optional<std::filesystem::path> controlFile;
    /// Do not look for a control file beside the image.
    bool ignoreControlFile = false;
    /// Open an image without an ISO 9660 volume (an empty file too) as raw
    /// sectors anyway, for users who know.
    bool acceptNoFileSystem = false;
    /// Open an image of 2,048-byte sectors, though the PSP cannot boot it.
    bool acceptCookedSectors = false;
    /// Lay a control file's tracks over an image whose length it does not
    /// give (the image's length counts).
    bool acceptControlFileMismatch = false;

    /// Every override above: what the user's --force asks for.
    void acceptEverything()
    {
        acceptNoFileSystem = true;
        acceptCookedSectors = true;
        acceptControlFileMismatch = true;
    }
};

/// A disc and what was noticed opening it.
struct OpenedDisc {
    std::shared_ptr<const DiscImage> disc;
    std::optional<std::filesystem::path> controlFile; ///< the control file whose tracks were taken
    std::optional<std::filesystem::path> cueSheet;    ///< the cue sheet that describes the disc
    std::vector<DiscNotice> notices;
};

/// Opens the disc at `path`: a raw image, with the tracks of the CloneCD
/// control file beside it (or the one the options name).
///
/// Fails, with the path in the message, with SourceNotFound or CannotOpen when the file is
/// missing or unreadable; NotADiscImage for a folder, an empty file or a
/// raw image without an ISO 9660 volume descriptor in sector 16;
/// CookedImage for an image of 2,048-byte sectors (both only when the
/// options do not accept any bytes); BadControlFile when the control file
/// is no such file or lists tracks the image does not hold.
Result<OpenedDisc> openDisc(const std::filesystem::path &path, const DiscOpenOptions &options = {});

} // namespace ebf
