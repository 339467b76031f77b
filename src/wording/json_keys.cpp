/*
 * Translates enum values into fixed text tokens with one switch per enum; the functions keep no
 * state and don't call each other. The results are views of string literals, so they stay valid
 * for the whole run and need no copy. A value that matches no case falls through to a return after
 * the switch: "unknown" for errors, TOC faults and LibCrypt warnings, "none" for sector faults and
 * LibCrypt sources, "not built" for batch results. Programs compare these tokens literally, so
 * changing a spelling changes the output format.
 */
#include "json_keys.h"

namespace ebf {

// The key is the enumerator's name with its first letter in lower case, so NotADiscImage gives
// "notADiscImage". The table is written out by hand: renaming an enumerator leaves its key as it
// was, and a new one needs its own case here.
std::string_view errorKey(ErrorCode code)
{
    // There is no default label, which lets a compiler that checks enum switches point out an
    // enumerator without a case.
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
    case ErrorCode::WrongFileKind:
        return "wrongFileKind";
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
    case ErrorCode::SourceChanged:
        return "sourceChanged";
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
    // Reached by a value outside the cases, such as a number cast to the enum. Running off the end
    // without a return would be undefined behaviour.
    return "unknown";
}

// These keys are shorter than the enumerators: FirstTrackDisagrees gives "firstTrack",
// LastTrackDisagrees "lastTrack". They can't be derived from the names by lowering a letter as in
// errorKey.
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

std::string_view sectorFaultKey(SectorFault fault)
{
    switch (fault) {
    case SectorFault::Sync:
        return "sync";
    case SectorFault::Address:
        return "address";
    case SectorFault::Mode:
        return "mode";
    case SectorFault::Edc:
        return "edc";
    case SectorFault::Ecc:
        return "ecc";
    // None leaves the switch and shares the final return, so a value with no case also reads as
    // "none" and not as "unknown".
    case SectorFault::None:
        break;
    }
    return "none";
}

std::string_view libCryptSourceKey(LibCryptSource source)
{
    switch (source) {
    case LibCryptSource::None:
        return "none";
    case LibCryptSource::Option:
        return "option";
    case LibCryptSource::Sbi:
        return "sbi";
    case LibCryptSource::Lsd:
        return "lsd";
    case LibCryptSource::Sub:
        return "sub";
    case LibCryptSource::Chd:
        return "chd";
    }
    // The same word as the None case above, so a reader of the output can't tell a source without
    // a case from no source at all.
    return "none";
}

// Takes the kind alone. The bits and the found and expected values of a warning are not part of
// the key and have to be output beside it if a program needs them.
std::string_view libCryptWarningKey(LibCryptWarning::Kind kind)
{
    switch (kind) {
    case LibCryptWarning::Kind::OneSectorOfPair:
        return "oneSectorOfPair";
    case LibCryptWarning::Kind::SpareDisagrees:
        return "spareDisagrees";
    case LibCryptWarning::Kind::NotEightBits:
        return "notEightBits";
    case LibCryptWarning::Kind::SubMisaligned:
        return "subMisaligned";
    case LibCryptWarning::Kind::SectorsOutside:
        return "sectorsOutside";
    case LibCryptWarning::Kind::DiscEndsBeforeKey:
        return "discEndsBeforeKey";
    case LibCryptWarning::Kind::TypedKeyDiffers:
        return "typedKeyDiffers";
    }
    return "unknown";
}

std::string_view batchResultKey(BatchGameOutcome::Kind kind)
{
    switch (kind) {
    case BatchGameOutcome::Kind::Built:
        return "built";
    case BatchGameOutcome::Kind::Failed:
        return "failed";
    case BatchGameOutcome::Kind::Skipped:
        return "skipped";
    // NotBuilt takes the return after the switch, so a kind without a case is reported as not
    // built too.
    case BatchGameOutcome::Kind::NotBuilt:
        break;
    }
    // This key holds a space, unlike the joined words of the other keys here; programs must match
    // it exactly so.
    return "not built";
}

} // namespace ebf
