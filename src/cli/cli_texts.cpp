#include "cli_texts.h"

#include "catalog.h"

#include "error_wording.h"

#include "disc/game_code.h"
#include "eboot/output_folder.h"

namespace ebf::cli {

namespace {

Tongue tongue()
{
    return language() == Language::Chinese ? Tongue::Chinese : Tongue::English;
}

} // namespace

std::string errorText(const Error &error)
{
    // The command line names the option that would replace the files.
    if (error.code == ErrorCode::OutputExists)
        return tr("The file exists (--force replaces it):") + (error.message.empty() ? "" : "\n" + error.message);
    return errorWords(error, tongue());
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
    Error error{ErrorCode::InvalidGameCode, {}};
    error.found = given;
    return errorWords(error, tongue());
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
    const std::string fallback(DEFAULT_GAME_CODE);
    return bootFile ? trf("Warning: the file the disc boots, \"{1}\", holds no valid game code; the default code {2} "
                          "is used.",
                          {printableText(*bootFile), fallback})
                    : trf("Warning: the game code the disc gives, \"{1}\", is not valid; the default code {2} is used.",
                          {printableText(probedCode), fallback});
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
