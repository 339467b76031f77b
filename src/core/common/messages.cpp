#include "common/messages.h"

namespace ebf {

std::string errorText(const Error &error)
{
    std::string_view headline;
    switch (error.code) {
    case ErrorCode::OpenSource:
        headline = text::CANNOT_OPEN_FILE;
        break;
    case ErrorCode::CreateOutput:
        headline = text::CANNOT_CREATE_EBOOT;
        break;
    case ErrorCode::CreateImage:
        headline = text::CANNOT_CREATE_ISO;
        break;
    case ErrorCode::CreateManual:
        headline = text::CANNOT_CREATE_MANUAL;
        break;
    case ErrorCode::EmptyPageList:
        headline = text::EMPTY_PAGE_LIST;
        break;
    case ErrorCode::PageTooLarge:
        headline = text::PAGE_TOO_LARGE;
        break;
    case ErrorCode::BadPackage:
        headline = text::BAD_PACKAGE;
        break;
    case ErrorCode::BackupExists:
        headline = text::BACKUP_EXISTS;
        break;
    case ErrorCode::ReadFailed:
        headline = text::READ_FAILED;
        break;
    case ErrorCode::WriteFailed:
        headline = text::WRITE_FAILED;
        break;
    case ErrorCode::NotADiscImage:
        headline = text::NOT_A_DISC_IMAGE;
        break;
    case ErrorCode::CookedImage:
        headline = text::COOKED_IMAGE;
        break;
    case ErrorCode::BadTrackLayout:
        headline = text::BAD_TRACK_LAYOUT;
        break;
    case ErrorCode::BadControlFile:
        headline = text::BAD_CONTROL_FILE;
        break;
    case ErrorCode::ImageTooLarge:
        headline = text::IMAGE_TOO_LARGE;
        break;
    case ErrorCode::BadPicture:
        headline = text::BAD_PICTURE;
        break;
    case ErrorCode::InvalidGameCode:
        headline = text::GAME_CODE_REFUSAL;
        break;
    case ErrorCode::OutputIsSource:
        headline = text::OUTPUT_IS_SOURCE;
        break;
    case ErrorCode::OutputExists:
        headline = text::OUTPUT_EXISTS;
        break;
    case ErrorCode::Cancelled:
        headline = text::CANCELLED;
        break;
    case ErrorCode::InvalidArgument:
        headline = text::INVALID_INPUT;
        break;
    case ErrorCode::Compression:
    case ErrorCode::Decompression:
        // The codec's own text ("data error") is what the user sees.
        return error.message;
    }
    std::string out(headline);
    if (!error.message.empty()) {
        out += '\n';
        out += error.message;
    }
    return out;
}

std::string buildSuccessText(const std::string &folder)
{
    std::string out(text::BUILD_SUCCESS_BEFORE_FOLDER);
    out += folder;
    out += text::BUILD_SUCCESS_AFTER_FOLDER;
    return out;
}

} // namespace ebf
