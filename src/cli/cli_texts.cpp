#include "cli_texts.h"

#include "catalog.h"

#include "disc/game_code.h"
#include "eboot/output_folder.h"

#include <algorithm>
#include <cctype>

namespace ebf::cli {

namespace {

/// The headline for what could not be created, by the file meant.
std::string cannotCreate(const std::filesystem::path &path)
{
    std::string name = path.filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (name == "EBOOT.PBP")
        return tr("Cannot create EBOOT.PBP!");
    if (name == "DOCUMENT.DAT")
        return tr("Cannot create DOCUMENT.DAT!");
    return tr("Cannot create the image file!");
}

/// The headline for a path that is no regular file, by what it is.
std::string notAFileText(FileType type, const std::filesystem::path &path)
{
    switch (type) {
    case FileType::Folder:
        return trf("This is a folder, not a file: {1}", {path.string()});
    case FileType::Device:
        return trf("This is a device, not a file: {1}", {path.string()});
    case FileType::Fifo:
        return trf("This is a pipe (FIFO), not a file: {1}", {path.string()});
    case FileType::Socket:
    case FileType::Other:
    case FileType::Regular:
        break;
    }
    return trf("This is not a regular file: {1}", {path.string()});
}

} // namespace

std::string errorText(const Error &error)
{
    std::string headline;
    switch (error.code) {
    case ErrorCode::SourceNotFound:
    case ErrorCode::CannotOpen:
        headline = tr("Cannot open the file!");
        break;
    case ErrorCode::CannotCreate:
        headline = cannotCreate(error.path);
        break;
    case ErrorCode::NoPages:
        headline = tr("The list holds no files!");
        break;
    case ErrorCode::PageTooLarge:
        headline = tr("A text page is too long; please split the text into several files!");
        break;
    case ErrorCode::BadPackage:
        headline = tr("Cannot read this EBOOT.PBP: the file is damaged or of a kind this program cannot read!");
        break;
    case ErrorCode::BackupExists:
        headline = tr("Cannot repack: the backup file (.OLD) exists; move or delete it first!");
        break;
    case ErrorCode::ReadFailed:
        headline = tr("Reading the file failed!");
        break;
    case ErrorCode::WriteFailed:
        headline = tr("Writing the file failed!");
        break;
    case ErrorCode::NoRoom:
        headline = tr("The disk is full!");
        break;
    case ErrorCode::NotADiscImage:
        headline = tr("This is not a PS1 disc image!");
        break;
    case ErrorCode::CookedImage:
        headline = tr("This is an ISO image of 2,048-byte sectors: it lost the raw sector data the PSP needs, and an "
                      "EBOOT.PBP made from it will not boot. Please use the .bin file and its .cue.");
        break;
    case ErrorCode::BadTrackLayout:
        headline = tr("The disc's tracks cannot be written into a table of contents!");
        break;
    case ErrorCode::BadPlaylist:
        headline = tr("The M3U playlist is wrong!");
        break;
    case ErrorCode::BadBase:
        headline = tr("The official parts cannot be used!");
        break;
    case ErrorCode::BadCueSheet:
        headline = tr("The cue sheet is wrong!");
        break;
    case ErrorCode::BlockDamaged:
        headline = tr("EBOOT.PBP is damaged: a block does not match its checksum!");
        break;
    case ErrorCode::BadChd:
        headline = tr("Cannot read the CHD file!");
        break;
    case ErrorCode::BadEcm:
        headline = tr("Cannot read the ECM file!");
        break;
    case ErrorCode::BadDat:
        headline = tr("Cannot read the DAT file!");
        break;
    case ErrorCode::PartOfDiscSet:
        headline = tr("This file is only one track of a disc and cannot be converted alone. Please choose the cue "
                      "sheet that describes the whole disc:");
        break;
    case ErrorCode::BadControlFile:
        headline = tr("The CCD file is wrong!");
        break;
    case ErrorCode::ImageTooLarge:
        headline = tr("The image is too large: at most 32,255 blocks (1,213,820,160 bytes)!");
        break;
    case ErrorCode::BadPicture:
        headline = tr("Cannot read the picture!");
        break;
    case ErrorCode::InvalidGameCode:
        headline = gameCodeRefusalText(error.found);
        break;
    case ErrorCode::NotRegularFile:
        headline = notAFileText(error.fileType, error.path);
        break;
    case ErrorCode::TooManyDiscs:
        headline = trf("{1} discs; a package holds at most {2}!", {error.found, error.expected});
        break;
    case ErrorCode::PlaylistNotAlone:
        headline = trf("A playlist must be the only input: {1}", {error.path.string()});
        break;
    case ErrorCode::DiscListedTwice:
        headline =
            trf("Disc {1} is the same file as an earlier disc: {2}", {std::to_string(error.disc), error.path.string()});
        break;
    case ErrorCode::EmptyTitle:
        headline = tr("The game title cannot be empty!");
        break;
    case ErrorCode::ControlFileForSeveralDiscs:
        headline = tr("--ccd names the control file of one disc; give several discs without it");
        break;
    case ErrorCode::OutputIsSource:
        headline = tr("The output file cannot be EBOOT.PBP itself!");
        break;
    case ErrorCode::OutputExists:
        headline = tr("The file exists (--force replaces it):");
        break;
    case ErrorCode::Cancelled:
        headline = tr("Cancelled!");
        break;
    case ErrorCode::InvalidArgument:
        headline = tr("Invalid input!");
        break;
    case ErrorCode::Compression:
    case ErrorCode::Decompression:
        // The codec's own text ("data error") is what the user sees.
        return error.message;
    }
    if (!error.message.empty())
        headline += "\n" + error.message;
    // Which disc of a game failed, where the failure is one disc's.
    if (error.disc > 0 && error.code != ErrorCode::DiscListedTwice)
        headline = trf("Disc {1}: {2}", {std::to_string(error.disc), headline});
    return headline;
}

std::string_view errorKey(ErrorCode code)
{
    switch (code) {
    case ErrorCode::SourceNotFound:
        return "sourceNotFound";
    case ErrorCode::CannotOpen:
        return "cannotOpen";
    case ErrorCode::CannotCreate:
        return "cannotCreate";
    case ErrorCode::NoPages:
        return "noPages";
    case ErrorCode::PageTooLarge:
        return "pageTooLarge";
    case ErrorCode::BadPackage:
        return "badPackage";
    case ErrorCode::BackupExists:
        return "backupExists";
    case ErrorCode::ReadFailed:
        return "readFailed";
    case ErrorCode::WriteFailed:
        return "writeFailed";
    case ErrorCode::NoRoom:
        return "noRoom";
    case ErrorCode::Compression:
        return "compression";
    case ErrorCode::Decompression:
        return "decompression";
    case ErrorCode::BlockDamaged:
        return "blockDamaged";
    case ErrorCode::BadControlFile:
        return "badControlFile";
    case ErrorCode::BadCueSheet:
        return "badCueSheet";
    case ErrorCode::PartOfDiscSet:
        return "partOfDiscSet";
    case ErrorCode::BadPlaylist:
        return "badPlaylist";
    case ErrorCode::BadBase:
        return "badBase";
    case ErrorCode::BadChd:
        return "badChd";
    case ErrorCode::BadEcm:
        return "badEcm";
    case ErrorCode::BadDat:
        return "badDat";
    case ErrorCode::NotADiscImage:
        return "notADiscImage";
    case ErrorCode::CookedImage:
        return "cookedImage";
    case ErrorCode::BadTrackLayout:
        return "badTrackLayout";
    case ErrorCode::ImageTooLarge:
        return "imageTooLarge";
    case ErrorCode::BadPicture:
        return "badPicture";
    case ErrorCode::InvalidGameCode:
        return "invalidGameCode";
    case ErrorCode::InvalidArgument:
        return "invalidArgument";
    case ErrorCode::OutputIsSource:
        return "outputIsSource";
    case ErrorCode::OutputExists:
        return "outputExists";
    case ErrorCode::Cancelled:
        return "cancelled";
    case ErrorCode::NotRegularFile:
        return "notRegularFile";
    case ErrorCode::TooManyDiscs:
        return "tooManyDiscs";
    case ErrorCode::PlaylistNotAlone:
        return "playlistNotAlone";
    case ErrorCode::DiscListedTwice:
        return "discListedTwice";
    case ErrorCode::EmptyTitle:
        return "emptyTitle";
    case ErrorCode::ControlFileForSeveralDiscs:
        return "controlFileForSeveralDiscs";
    }
    return "unknown";
}

std::string noticeText(const DiscNotice &notice)
{
    std::string headline;
    switch (notice.kind) {
    case DiscNotice::Kind::LeadOutMismatch:
        headline = tr("Warning: the CCD file gives another disc length than the image file; the image file's counts.");
        break;
    case DiscNotice::Kind::PaddedLastSector:
        headline = tr("Warning: the file size is not a multiple of 2,352 bytes; the last sector was padded with "
                      "zeros (common in older images).");
        break;
    case DiscNotice::Kind::FileNameCaseDiffers:
        headline = tr("Note: a file name in the cue sheet differs in letter case from the file found:");
        break;
    case DiscNotice::Kind::PregapIgnored:
        headline = tr("Warning: a track has both PREGAP and INDEX 00; the pregap in the file counts:");
        break;
    case DiscNotice::Kind::UnknownCueCommand:
        headline = tr("Warning: the cue sheet holds commands this program does not know; they were skipped:");
        break;
    }
    return headline + "\n" + notice.detail;
}

std::string gameCodeRefusalText(std::string_view given)
{
    std::string prefixes;
    for (std::string_view prefix : GAME_CODE_PREFIXES)
        prefixes += (prefixes.empty() ? "" : " ") + std::string(prefix);
    const std::string rule =
        trf("A game code is one of {1}, then five letters or digits (such as SLES12345).", {prefixes});
    if (given.empty())
        return tr("Wrong game code!") + '\n' + rule;
    return trf("Wrong game code \"{1}\"!", {printableText(given)}) + '\n' + rule;
}

std::string printableText(std::string_view said)
{
    std::string shown;
    for (char c : said)
        shown += c >= 0x20 && c < 0x7F ? c : '?';
    return shown;
}

std::string invalidDiscCodeWarning(const std::optional<std::string> &bootFile, std::string_view probedCode)
{
    const auto printable = printableText;
    const std::string fallback(DEFAULT_GAME_CODE);
    return bootFile ? trf("Warning: the file the disc boots, \"{1}\", holds no valid game code; the default code {2} "
                          "is used.",
                          {printable(*bootFile), fallback})
                    : trf("Warning: the game code the disc gives, \"{1}\", is not valid; the default code {2} is used.",
                          {printable(probedCode), fallback});
}

std::string buildSuccessText(const std::filesystem::path &folder)
{
    return trf("EBOOT.PBP and keys.bin were created in {1}; copy them to the Memory Stick and play!",
               {folderForDisplay(folder)});
}

std::string repackSuccessText(const std::filesystem::path &package, const std::filesystem::path &keysFolder)
{
    if (isFolderOf(keysFolder, package))
        return buildSuccessText(keysFolder);
    // Both places, so nobody looks for the package where only keys.bin is.
    std::error_code ec;
    return trf("EBOOT.PBP was repacked: {1}\nkeys.bin was created in {2}; copy them to the Memory Stick and play!",
               {std::filesystem::absolute(package, ec).string(), folderForDisplay(keysFolder)});
}

std::string noBaseHint()
{
    return tr("Note: this EBOOT.PBP runs in emulators; to boot it on a PSP, first import the DATA.PSP and KEYS.BIN "
              "of an official PS1 game you own with \"ebootforge-cli base import OFFICIAL_GAME/EBOOT.PBP\".");
}

std::string baseWithoutKeys()
{
    return tr("Note: the imported official parts have no KEYS.BIN, so no keys.bin was written; the PSP needs it "
              "(after the official game has run once on the PSP, the custom firmware writes KEYS.BIN into the "
              "game's folder).");
}

std::string notPngWarning(std::string_view section)
{
    return trf("Warning: {1} is not a PNG picture; the PSP will not show it.", {std::string(section)});
}

} // namespace ebf::cli
