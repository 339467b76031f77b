/*
 * Turns error codes, notices and results into the text a user reads. Fixed wording comes from the
 * constants in namespace `text`; the functions here choose among them and add the variable part,
 * such as a path, a code or a list of prefixes. They share no state and return owned strings, so a
 * result does not depend on the lifetime of the arguments. Some build on others: errorText uses
 * gameCodeRefusalText, and repackSuccessText uses buildSuccessText.
 */
#include "common/messages.h"

#include "disc/game_code.h"
#include "eboot/output_folder.h"

namespace ebf {

std::string errorText(const Error &error)
{
    std::string_view headline;
    // Holds a headline that is put together at run time. It lives outside the switch because
    // `headline` is only a view, and a string local to a case would be gone before the view is
    // copied into `out`.
    std::string composed;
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
    case ErrorCode::BadPlaylist:
        headline = text::BAD_PLAYLIST;
        break;
    case ErrorCode::BadBase:
        headline = text::BAD_BASE;
        break;
    case ErrorCode::BadCueSheet:
        headline = text::BAD_CUE_SHEET;
        break;
    case ErrorCode::BlockDamaged:
        headline = text::BLOCK_DAMAGED;
        break;
    case ErrorCode::BadChd:
        headline = text::BAD_CHD;
        break;
    case ErrorCode::BadDat:
        headline = text::BAD_DAT;
        break;
    case ErrorCode::BadEcm:
        headline = text::BAD_ECM;
        break;
    case ErrorCode::PartOfDiscSet:
        headline = text::PART_OF_DISC_SET;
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
        // The list of prefixes is built on each call, so there is no constant to point at;
        // `composed` keeps it alive for the view.
        composed = gameCodeRefusalText();
        headline = composed;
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
    // These two skip the shared ending below, so no headline precedes the message.
    case ErrorCode::Compression:
    case ErrorCode::Decompression:
        // The codec's own text ("data error") is what the user sees.
        return error.message;
    }
    std::string out(headline);
    // The line break is added only with a message behind it, so an error without context stays
    // free of a trailing empty line.
    if (!error.message.empty()) {
        out += '\n';
        out += error.message;
    }
    return out;
}

std::string noticeText(const DiscNotice &notice)
{
    std::string_view headline;
    switch (notice.kind) {
    case DiscNotice::Kind::LeadOutMismatch:
        headline = text::LEAD_OUT_MISMATCH;
        break;
    case DiscNotice::Kind::PaddedLastSector:
        headline = text::PADDED_LAST_SECTOR;
        break;
    case DiscNotice::Kind::FileNameCaseDiffers:
        headline = text::FILE_NAME_CASE_DIFFERS;
        break;
    case DiscNotice::Kind::PregapIgnored:
        headline = text::PREGAP_IGNORED;
        break;
    case DiscNotice::Kind::UnknownCueCommand:
        headline = text::UNKNOWN_CUE_COMMAND;
        break;
    }
    // Unlike errorText, this puts in the line break whether or not `detail` is empty.
    return std::string(headline) + "\n" + notice.detail;
}

std::string gameCodeRefusalText()
{
    // Lines end in \r\n here, while errorText joins its message with a plain \n, so an invalid
    // game code that carries a message shows both kinds.
    std::string out = "错误的游戏代码, 正确格式: XXXXZZZZZ\r\n XXXX should be one of the following ones:\r\n";
    for (std::string_view prefix : GAME_CODE_PREFIXES) {
        out += "   ";
        out += prefix;
        out += "\r\n";
    }
    out += " Z 为字母或数字";
    return out;
}

std::string invalidDiscCodeWarning(const std::optional<std::string> &bootFile, std::string_view probedCode)
{
    auto printable = [](std::string_view said) {
        std::string shown;
        // Bytes from 0x80 up become '?' whether char is signed or not: as negative values they
        // fail the first test, as positive ones the second.
        for (char c : said)
            shown += c >= 0x20 && c < 0x7F ? c : '?';
        return shown;
    };
    // A known boot file takes precedence, and `probedCode` is then left out of the text. Both
    // wordings end just before the default code, which is appended for either.
    std::string out = bootFile
                          ? "警告: 光盘启动的文件 \"" + printable(*bootFile) + "\" 不含有效的游戏代码, 使用默认代码 "
                          : "警告: 光盘给出的游戏代码 \"" + printable(probedCode) + "\" 无效, 使用默认代码 ";
    out += DEFAULT_GAME_CODE;
    out += "。";
    return out;
}

std::string buildSuccessText(const std::string &folder)
{
    // The folder goes between the two constants unchanged, so the sentence reads correctly only if
    // the caller has already put it in display form.
    std::string out(text::BUILD_SUCCESS_BEFORE_FOLDER);
    out += folder;
    out += text::BUILD_SUCCESS_AFTER_FOLDER;
    return out;
}

} // namespace ebf

namespace ebf {

std::string notPngWarning(std::string_view section)
{
    // The view is copied into a string first because a string literal and a string_view cannot be
    // joined with +.
    return "警告: " + std::string(section) + " 不是 PNG 图片, PSP 不会显示它。";
}

std::string repackSuccessText(const std::filesystem::path &package, const std::filesystem::path &keysFolder)
{
    std::error_code ec;
    // Both paths are made absolute and then canonical, so that different spellings of one folder
    // compare equal. With the working directory at /games, "a/../b/EBOOT.PBP" and the keys folder
    // "b" both give /games/b. weakly_canonical also accepts a path whose last parts do not exist.
    const auto packageFolder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(package, ec), ec).parent_path();
    const auto keys = std::filesystem::weakly_canonical(std::filesystem::absolute(keysFolder, ec), ec);
    // Beside each other, one folder describes both files, and the ordinary build message already
    // names both.
    if (packageFolder == keys)
        return buildSuccessText(folderForDisplay(keys));
    // With separate folders each file gets its own line: the package with its full path, keys.bin
    // with its folder. The closing advice to copy to the memory stick is shared with
    // buildSuccessText.
    std::string out = "EBOOT.PBP 已重新打包: ";
    out += std::filesystem::absolute(package, ec).string();
    out += "\nkeys.bin 创建于 ";
    out += folderForDisplay(keysFolder);
    out += text::BUILD_SUCCESS_AFTER_FOLDER;
    return out;
}

} // namespace ebf
