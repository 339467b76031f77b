#include "cli_texts.h"
#include "common/file_names.h"

#include "catalog.h"

#include "error_wording.h"

#include "disc/game_code.h"
#include "eboot/output_folder.h"

namespace ebf::cli {

std::string errorText(const Error &error)
{
    // The command line names the option that would replace the files.
    if (error.code == ErrorCode::OutputExists) {
        const std::string files = errorReason(error, language());
        return tr("The file exists (--force replaces it):") + (files.empty() ? "" : "\n" + files);
    }
    return errorWords(error, language());
}

std::string reasonText(const Error &error)
{
    if (error.reason == Reason::System)
        return systemErrorWords(error.systemError, language());
    Error unnamed = error;
    unnamed.path.clear();
    const std::string reason = errorReason(unnamed, language());
    return reason.empty() ? errorHeadline(error, language()) : reason;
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
    case ErrorCode::BadSubchannelFile:
        return "badSubchannelFile";
    case ErrorCode::BadPageText:
        return "badPageText";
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
    case ErrorCode::OutputAppeared:
        return "outputAppeared";
    case ErrorCode::InterruptedUpdate:
        return "interruptedUpdate";
    case ErrorCode::BadJournal:
        return "badJournal";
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
    case ErrorCode::Internal:
        return "internal";
    }
    return "unknown";
}

std::string_view tocFaultKey(TocFault fault)
{
    switch (fault) {
    case TocFault::FirstTrackDisagrees:
        return "firstTrack";
    case TocFault::LastTrackDisagrees:
        return "lastTrack";
    case TocFault::TrackOrder:
        return "trackOrder";
    case TocFault::LeadOutPastBlocks:
        return "leadOutPastBlocks";
    }
    return "unknown";
}

std::string tocFaultText(TocFault fault)
{
    switch (fault) {
    case TocFault::FirstTrackDisagrees:
        return tr("the TOC names another first track than it lists");
    case TocFault::LastTrackDisagrees:
        return tr("the TOC names another last track than it lists");
    case TocFault::TrackOrder:
        return tr("the TOC lists tracks out of order or outside the disc");
    case TocFault::LeadOutPastBlocks:
        return tr("the TOC's lead-out lies past the stored blocks");
    }
    return {};
}

std::string noticeText(const DiscNotice &notice)
{
    return noticeWords(notice, language());
}

std::string gameCodeRefusalText(std::string_view given)
{
    Error error{ErrorCode::InvalidGameCode, {}};
    error.found = given;
    return errorWords(error, language());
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
               {utf8Name(std::filesystem::absolute(package, ec)), folderForDisplay(keysFolder)});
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

std::string indexAgainstTocText(const IndexAgainstToc &index)
{
    const std::string stored = std::to_string(index.storedBlocks);
    const std::string needed = std::to_string(index.neededBlocks);
    if (!index.lacksBlocks())
        return trf("the index holds {1} blocks, but the {2} sectors the TOC counts fill {3}",
                   {stored, std::to_string(index.discSectors), needed});
    if (index.discSectorsMissing() == 0)
        return trf("the index holds {1} of the {2} blocks the TOC counts: the silent tail after the disc's {3} "
                   "sectors is missing",
                   {stored, needed, std::to_string(index.discSectors)});
    return trf("the index holds {1} of the {2} blocks the TOC counts: sectors {3}-{4} of the disc are missing",
               {stored, needed, std::to_string(index.firstMissingSector()), std::to_string(index.discSectors - 1)});
}

} // namespace ebf::cli
