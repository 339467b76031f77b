#include "cli_texts.h"
#include "common/file_names.h"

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
    if (error.code == ErrorCode::OutputExists) {
        const std::string files = errorReason(error, tongue());
        return tr("The file exists (--force replaces it):") + (files.empty() ? "" : "\n" + files);
    }
    return errorWords(error, tongue());
}

std::string reasonText(const Error &error)
{
    if (error.reason == Reason::System)
        return systemErrorWords(error.systemError, tongue());
    Error unnamed = error;
    unnamed.path.clear();
    const std::string reason = errorReason(unnamed, tongue());
    return reason.empty() ? errorHeadline(error, tongue()) : reason;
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

std::string_view reasonKey(Reason reason)
{
    switch (reason) {
    case Reason::None:
        return "none";
    case Reason::System:
        return "system";
    case Reason::CueNoIndex01:
        return "cueNoIndex01";
    case Reason::CueSecondSession:
        return "cueSecondSession";
    case Reason::CueFileNeedsNameAndType:
        return "cueFileNeedsNameAndType";
    case Reason::CueQuotesOpen:
        return "cueQuotesOpen";
    case Reason::CueFileNeedsName:
        return "cueFileNeedsName";
    case Reason::CueCompressedAudio:
        return "cueCompressedAudio";
    case Reason::CueUnknownFileType:
        return "cueUnknownFileType";
    case Reason::CueTrackBeforeFile:
        return "cueTrackBeforeFile";
    case Reason::CueTrackNeedsNumberAndMode:
        return "cueTrackNeedsNumberAndMode";
    case Reason::CueTooManyTracks:
        return "cueTooManyTracks";
    case Reason::CueTrackOutOfOrder:
        return "cueTrackOutOfOrder";
    case Reason::CueCookedMode:
        return "cueCookedMode";
    case Reason::CueMode2336:
        return "cueMode2336";
    case Reason::CueMode2324:
        return "cueMode2324";
    case Reason::CueKaraokeMode:
        return "cueKaraokeMode";
    case Reason::CueUnknownMode:
        return "cueUnknownMode";
    case Reason::CueMusicCd:
        return "cueMusicCd";
    case Reason::CueIndexOutsideTrack:
        return "cueIndexOutsideTrack";
    case Reason::CueIndexNumber:
        return "cueIndexNumber";
    case Reason::CueBadTime:
        return "cueBadTime";
    case Reason::CueIndex00Twice:
        return "cueIndex00Twice";
    case Reason::CueIndex00AfterIndex01:
        return "cueIndex00AfterIndex01";
    case Reason::CueIndex01Twice:
        return "cueIndex01Twice";
    case Reason::CueIndex01BeforeIndex00:
        return "cueIndex01BeforeIndex00";
    case Reason::CueIndexBeforeTrackStart:
        return "cueIndexBeforeTrackStart";
    case Reason::CueGapOutsideTrack:
        return "cueGapOutsideTrack";
    case Reason::CuePregapAfterIndex:
        return "cuePregapAfterIndex";
    case Reason::CuePostgapBeforeIndex01:
        return "cuePostgapBeforeIndex01";
    case Reason::CueBinary:
        return "cueBinary";
    case Reason::CueNoTrack:
        return "cueNoTrack";
    case Reason::DiscNoVolume:
        return "discNoVolume";
    case Reason::DiscNoVolumeInDataTrack:
        return "discNoVolumeInDataTrack";
    case Reason::DiscIsFolder:
        return "discIsFolder";
    case Reason::DiscEmpty:
        return "discEmpty";
    case Reason::DiscCookedSectors:
        return "discCookedSectors";
    case Reason::DiscIsPs2:
        return "discIsPs2";
    case Reason::DiscShorterThanVolume:
        return "discShorterThanVolume";
    case Reason::CcdLeadOutMismatch:
        return "ccdLeadOutMismatch";
    case Reason::CcdTrackBeyondImage:
        return "ccdTrackBeyondImage";
    case Reason::PlaylistBinary:
        return "playlistBinary";
    case Reason::PlaylistEntryMissing:
        return "playlistEntryMissing";
    case Reason::PlaylistListsPlaylist:
        return "playlistListsPlaylist";
    case Reason::PlaylistTooManyDiscs:
        return "playlistTooManyDiscs";
    case Reason::PlaylistEmpty:
        return "playlistEmpty";
    case Reason::PackageTooShort:
        return "packageTooShort";
    case Reason::PackageNoSignature:
        return "packageNoSignature";
    case Reason::CueTooLarge:
        return "cueTooLarge";
    case Reason::CueFileNotFound:
        return "cueFileNotFound";
    case Reason::CueFileAmbiguous:
        return "cueFileAmbiguous";
    case Reason::CueNamesItself:
        return "cueNamesItself";
    case Reason::CueFileTooLarge:
        return "cueFileTooLarge";
    case Reason::CueTrackBeyondFile:
        return "cueTrackBeyondFile";
    case Reason::CueTrackEmpty:
        return "cueTrackEmpty";
    case Reason::CueDiscTooLarge:
        return "cueDiscTooLarge";
    case Reason::CcdNotCloneCd:
        return "ccdNotCloneCd";
    case Reason::CcdNoEntryCount:
        return "ccdNoEntryCount";
    case Reason::CcdEntryCount:
        return "ccdEntryCount";
    case Reason::CcdEntryMissing:
        return "ccdEntryMissing";
    case Reason::CcdEntryTime:
        return "ccdEntryTime";
    case Reason::CcdTrackTwice:
        return "ccdTrackTwice";
    case Reason::CcdNoTrack:
        return "ccdNoTrack";
    case Reason::CcdTrackMissing:
        return "ccdTrackMissing";
    case Reason::CcdTrackOutOfOrder:
        return "ccdTrackOutOfOrder";
    case Reason::CcdFirstTrackStart:
        return "ccdFirstTrackStart";
    case Reason::CcdTooLarge:
        return "ccdTooLarge";
    case Reason::EcmNotEcm:
        return "ecmNotEcm";
    case Reason::EcmNoEndMark:
        return "ecmNoEndMark";
    case Reason::EcmCutHeader:
        return "ecmCutHeader";
    case Reason::EcmBadCount:
        return "ecmBadCount";
    case Reason::EcmCutRecord:
        return "ecmCutRecord";
    case Reason::EcmTooLarge:
        return "ecmTooLarge";
    case Reason::EcmEmpty:
        return "ecmEmpty";
    case Reason::EcmNoEdc:
        return "ecmNoEdc";
    case Reason::EcmEdcMismatch:
        return "ecmEdcMismatch";
    case Reason::SectorsOutsideDisc:
        return "sectorsOutsideDisc";
    case Reason::FileShrank:
        return "fileShrank";
    case Reason::FileEndsEarly:
        return "fileEndsEarly";
    case Reason::FileTooLarge:
        return "fileTooLarge";
    case Reason::WaveNotRiff:
        return "waveNotRiff";
    case Reason::WaveFormatDamaged:
        return "waveFormatDamaged";
    case Reason::WaveNotCdAudio:
        return "waveNotCdAudio";
    case Reason::WaveNoFormat:
        return "waveNoFormat";
    case Reason::WaveNoData:
        return "waveNoData";
    case Reason::ChdNotChd:
        return "chdNotChd";
    case Reason::ChdVersion:
        return "chdVersion";
    case Reason::ChdHeaderDamaged:
        return "chdHeaderDamaged";
    case Reason::ChdCodecUnsupported:
        return "chdCodecUnsupported";
    case Reason::ChdNeedsParent:
        return "chdNeedsParent";
    case Reason::ChdTooLarge:
        return "chdTooLarge";
    case Reason::ChdMapDamaged:
        return "chdMapDamaged";
    case Reason::ChdTruncated:
        return "chdTruncated";
    case Reason::ChdMetadataDamaged:
        return "chdMetadataDamaged";
    case Reason::ChdHunkOutOfRange:
        return "chdHunkOutOfRange";
    case Reason::ChdHunkBeyondEnd:
        return "chdHunkBeyondEnd";
    case Reason::ChdHunkInParent:
        return "chdHunkInParent";
    case Reason::ChdHunkDamaged:
        return "chdHunkDamaged";
    case Reason::ChdDecoderStart:
        return "chdDecoderStart";
    case Reason::ChdTrackMetadata:
        return "chdTrackMetadata";
    case Reason::ChdOldMetadata:
        return "chdOldMetadata";
    case Reason::ChdNotCd:
        return "chdNotCd";
    case Reason::ChdOtherMedium:
        return "chdOtherMedium";
    case Reason::ChdTooManyTracks:
        return "chdTooManyTracks";
    case Reason::ChdTrackNotRaw:
        return "chdTrackNotRaw";
    case Reason::ChdPregapTooLong:
        return "chdPregapTooLong";
    case Reason::ChdTrackBeyondFile:
        return "chdTrackBeyondFile";
    case Reason::ChdTooManySectors:
        return "chdTooManySectors";
    case Reason::ChdNoSectors:
        return "chdNoSectors";
    case Reason::Codec:
        return "codec";
    case Reason::BlockInflatesShort:
        return "blockInflatesShort";
    case Reason::BlockInflatesLong:
        return "blockInflatesLong";
    case Reason::BlockBeyondEnd:
        return "blockBeyondEnd";
    case Reason::BlockChecksum:
        return "blockChecksum";
    case Reason::CompressionLevel:
        return "compressionLevel";
    case Reason::TitleHeaderCut:
        return "titleHeaderCut";
    case Reason::TitleHeaderNoDisc:
        return "titleHeaderNoDisc";
    case Reason::TocNoTrack:
        return "tocNoTrack";
    case Reason::TocTooManyTracks:
        return "tocTooManyTracks";
    case Reason::TocBeyondLastTime:
        return "tocBeyondLastTime";
    case Reason::TocTrackNumber:
        return "tocTrackNumber";
    case Reason::TocTrackBeyondDisc:
        return "tocTrackBeyondDisc";
    case Reason::TocTrackBeyondLastTime:
        return "tocTrackBeyondLastTime";
    case Reason::DatTooLarge:
        return "datTooLarge";
    case Reason::DatNotXml:
        return "datNotXml";
    case Reason::DatNoGames:
        return "datNoGames";
    case Reason::ManualTooLarge:
        return "manualTooLarge";
    case Reason::BuiltInPartsDamaged:
        return "builtInPartsDamaged";
    case Reason::LoaderTooLarge:
        return "loaderTooLarge";
    case Reason::LoaderTooShort:
        return "loaderTooShort";
    case Reason::LoaderNotPspModule:
        return "loaderNotPspModule";
    case Reason::LoaderAttributes:
        return "loaderAttributes";
    case Reason::LoaderDecryptMode:
        return "loaderDecryptMode";
    case Reason::KeysSize:
        return "keysSize";
    case Reason::PackageCutShort:
        return "packageCutShort";
    case Reason::PackageSectionOrder:
        return "packageSectionOrder";
    case Reason::StoredPartsDamaged:
        return "storedPartsDamaged";
    case Reason::PackageSectionTooLarge:
        return "packageSectionTooLarge";
    case Reason::PackagePartBeyondEnd:
        return "packagePartBeyondEnd";
    case Reason::PackageDiscsOverlap:
        return "packageDiscsOverlap";
    case Reason::PackageNoDiscImage:
        return "packageNoDiscImage";
    case Reason::PackageBlocksBeyondEnd:
        return "packageBlocksBeyondEnd";
    case Reason::PackageWarningBeyondEnd:
        return "packageWarningBeyondEnd";
    case Reason::PackageStartDatMisplaced:
        return "packageStartDatMisplaced";
    case Reason::AssetsTooLarge:
        return "assetsTooLarge";
    case Reason::WarningPictureTooLarge:
        return "warningPictureTooLarge";
    case Reason::ImageBlocks:
        return "imageBlocks";
    case Reason::PastPspIndex:
        return "pastPspIndex";
    case Reason::PackagePastOffsets:
        return "packagePastOffsets";
    case Reason::NeedsRepack:
        return "needsRepack";
    case Reason::NoDisc:
        return "noDisc";
    case Reason::NoSuchDisc:
        return "noSuchDisc";
    case Reason::PictureType:
        return "pictureType";
    case Reason::PictureEmpty:
        return "pictureEmpty";
    case Reason::PictureIncomplete:
        return "pictureIncomplete";
    case Reason::PictureUndecodable:
        return "pictureUndecodable";
    case Reason::PictureEncode:
        return "pictureEncode";
    case Reason::PageLines:
        return "pageLines";
    case Reason::PageHeight:
        return "pageHeight";
    case Reason::NoStoredParts:
        return "noStoredParts";
    case Reason::SfoDamaged:
        return "sfoDamaged";
    case Reason::OutOfMemory:
        return "outOfMemory";
    case Reason::UnexpectedFault:
        return "unexpectedFault";
    case Reason::IndexEntryDamaged:
        return "indexEntryDamaged";
    case Reason::IndexLacksDiscSectors:
        return "indexLacksDiscSectors";
    case Reason::TocDamaged:
        return "tocDamaged";
    case Reason::SubchannelNoSignature:
        return "subchannelNoSignature";
    case Reason::SubchannelCut:
        return "subchannelCut";
    case Reason::SubchannelRecordType:
        return "subchannelRecordType";
    case Reason::SubchannelBcd:
        return "subchannelBcd";
    case Reason::SubchannelNoLibCryptSector:
        return "subchannelNoLibCryptSector";
    case Reason::SubchannelSize:
        return "subchannelSize";
    case Reason::SubchannelTooLarge:
        return "subchannelTooLarge";
    case Reason::PageEncodingUnknown:
        return "pageEncodingUnknown";
    case Reason::PageNotInEncoding:
        return "pageNotInEncoding";
    case Reason::UnknownEncoding:
        return "unknownEncoding";
    case Reason::JournalDamaged:
        return "journalDamaged";
    case Reason::JournalOtherFile:
        return "journalOtherFile";
    case Reason::JournalRangesDiffer:
        return "journalRangesDiffer";
    }
    return "unknown";
}

std::string noticeText(const DiscNotice &notice)
{
    return noticeWords(notice, tongue());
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
