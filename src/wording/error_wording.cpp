/*
 * Words errors and disc notices in English or Chinese. An error passes through two layers: its
 * code selects a headline, and its reason selects a template from a table generated from
 * reasons.def, filled from the error's fields. errorWords puts the two together and adds the disc
 * number, while bareReason gives the second layer without the file name. File names go through
 * utf8Name, and most values taken from files go through printableValue, before they are filled in.
 * The functions share no state but the constant table, whose rows must stay in the order of the
 * Reason enum.
 */
#include "error_wording.h"
#include "common/file_names.h"
#include "fill.h"
#include "words.h"

#include "game/game_code.h"

#include <zlib.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace ebf {

namespace {

/// The headline for what could not be created, by the file meant.
Words cannotCreate(const std::filesystem::path &path)
{
    // Only the letters a to z are raised, byte by byte and without the locale, so "eboot.pbp"
    // matches while the bytes of a multi-byte UTF-8 character stay untouched. A name that is
    // neither of the two known ones is worded as an image file.
    std::string name = utf8Name(path.filename());
    for (char &c : name)
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (name == "EBOOT.PBP")
        return {"Cannot create EBOOT.PBP!", "无法创建 EBOOT.PBP!"};
    if (name == "DOCUMENT.DAT")
        return {"Cannot create DOCUMENT.DAT!", "无法创建 DOCUMENT.DAT!"};
    return {"Cannot create the image file!", "无法创建 ISO 文件!"};
}

Words notAFile(FileType type)
{
    // Types without words of their own leave the switch for the general sentence, and so does
    // Regular, so the function returns a usable template for every type listed. The {1} in it is
    // left for the caller to fill with the path.
    switch (type) {
    case FileType::Folder:
        return {"This is a folder, not a file: {1}", "这是文件夹, 不是文件: {1}"};
    case FileType::Device:
        return {"This is a device, not a file: {1}", "这是设备, 不是文件: {1}"};
    case FileType::Fifo:
        return {"This is a pipe (FIFO), not a file: {1}", "这是管道 (FIFO), 不是文件: {1}"};
    case FileType::Socket:
    case FileType::Other:
    case FileType::Regular:
        break;
    }
    return {"This is not a regular file: {1}", "这不是普通文件: {1}"};
}

/// A reason's row: its JSON key and its words, in the order of the enum.
struct ReasonRow {
    std::string_view key;
    Words words;
};

// Each EBF_REASON entry of reasons.def becomes one row here. The entry's name is dropped in the
// expansion, so a row is tied to its enumerator by position alone.
constexpr ReasonRow REASON_ROWS[] = {
#define EBF_REASON(name, key, english, chinese) {key, {english, chinese}},
#include "common/reasons.def"
#undef EBF_REASON
};

// Stops the build when rows and enumerators differ in number. Two rows that swapped places would
// still pass, so the order has to be kept by hand wherever it is not generated.
static_assert(std::size(REASON_ROWS) == REASON_COUNT);

// Looks a row up by the enumerator's numeric value, which must be below REASON_COUNT. reasonKey,
// reasonTemplate and errorReason all reach the table through here.
const ReasonRow &rowOf(Reason reason)
{
    const auto index = static_cast<std::size_t>(reason);
    assert(index < REASON_COUNT);
    return REASON_ROWS[index];
}

/// Where in a file: "PATH, line N", "PATH, sector N" or the path alone.
std::string place(const Error &error, Language language)
{
    std::string where = utf8Name(error.path);
    const auto add = [&](Words words, std::uint64_t number) {
        const std::string part = fillValues(words.in(language), {std::to_string(number)});
        where = where.empty() ? part : where + ", " + part;
    };
    if (error.line > 0)
        add({"line {1}", "第 {1} 行"}, error.line);
    // A sector outside the disc is the reason itself, not where it happened.
    if (error.sector && error.reason != Reason::SectorsOutsideDisc)
        add({"sector {1}", "第 {1} 扇区"}, *error.sector);
    return where;
}

/// What zlib's failure code means.
std::string codecWords(int codecError, Language language)
{
    Words words{"", ""};
    switch (codecError) {
    case Z_DATA_ERROR:
        words = {"damaged data", "数据已损坏"};
        break;
    case Z_BUF_ERROR:
        words = {"the data ends too early", "数据提前结束"};
        break;
    case Z_MEM_ERROR:
        words = {"not enough memory", "内存不足"};
        break;
    case Z_STREAM_ERROR:
        words = {"the codec refused the data", "编解码器拒绝了数据"};
        break;
    default:
        words = {"the codec failed", "编解码器出错"};
        break;
    }
    // The number stays beside the words, so codes that share the default words can still be told
    // apart: Z_DATA_ERROR, which is -3, reads "damaged data (zlib -3)".
    return fillValues(Words{"{1} (zlib {2})", "{1} (zlib {2})"}.in(language),
                      {std::string(words.in(language)), std::to_string(codecError)});
}

} // namespace

// Copies `value` while keeping it on one line and free of control bytes: ASCII control characters
// become escapes, so a line feed shows as \x0A, and multi-byte UTF-8 characters pass through
// unchanged so that Chinese names stay readable. Bytes that form no complete character are escaped
// one at a time.
std::string printableValue(std::string_view value)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string shown;
    const auto escape = [&](unsigned char byte) {
        shown += "\\x";
        shown += HEX[byte >> 4];
        shown += HEX[byte & 0xF];
    };
    for (std::size_t i = 0; i < value.size();) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F)
                escape(byte);
            else
                shown += static_cast<char>(byte);
            ++i;
            continue;
        }
        // The lead byte tells how long the character should be. A stray continuation byte (80 to
        // BF), C0 and C1 get length 0 and are escaped.
        const std::size_t length = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        // The length must be compared with what is left before the loop below reads ahead, or a
        // character cut off at the end of the value would be read past it.
        bool whole = length > 0 && i + length <= value.size() && !(byte >= 0xE0 && byte < 0xF0 && length != 3);
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(value[i + k]) & 0xC0) == 0x80;
        // Only the lead byte is consumed, and the next one is judged afresh. E4 41 42 therefore
        // shows as \xE4AB: the two letters after the broken lead are not lost.
        if (!whole) {
            escape(byte);
            ++i;
            continue;
        }
        shown.append(value.substr(i, length));
        i += length;
    }
    return shown;
}

// A game of one disc gets its text back unchanged, since a number would tell the user nothing.
// `disc` is printed as given, so it must already count from 1.
std::string discPrefixed(Language language, std::size_t disc, std::size_t discCount, const std::string &text)
{
    return discCount > 1 ? sayf(language, {"Disc {1}: {2}", "第 {1} 张光盘: {2}"}, {std::to_string(disc), text}) : text;
}

std::string_view reasonKey(Reason reason)
{
    return rowOf(reason).key;
}

std::string_view reasonTemplate(Reason reason, Language language)
{
    return rowOf(reason).words.in(language);
}

// Works in two passes over the kind: the first switch picks the headline, the second the template
// of the detail line. A new kind needs a case in both, or one of its lines comes out empty.
std::string noticeWords(const DiscNotice &notice, Language language)
{
    Words headline{"", ""};
    switch (notice.kind) {
    case DiscNotice::Kind::LeadOutMismatch:
        headline = {"Warning: the CCD file gives another disc length than the image file; the image file's counts.",
                    "警告: CCD 文件给出的光盘长度与镜像文件不符, 以镜像文件为准。"};
        break;
    case DiscNotice::Kind::PaddedLastSector:
        headline = {"Warning: the file size is not a multiple of 2,352 bytes; the last sector was padded with zeros "
                    "(common in older images).",
                    "警告: 文件大小不是 2352 字节的整数倍, 最后一个扇区已用零补齐 (较早的镜像常有此情况)。"};
        break;
    case DiscNotice::Kind::FileNameCaseDiffers:
        headline = {"Note: a file name in the cue sheet differs in letter case from the file found:",
                    "注意: CUE 文件中的文件名与找到的文件大小写不同:"};
        break;
    case DiscNotice::Kind::PregapIgnored:
        headline = {"Warning: a track has both PREGAP and INDEX 00; the pregap in the file counts:",
                    "警告: 音轨同时有 PREGAP 和 INDEX 00, 以文件中的前间隙为准:"};
        break;
    case DiscNotice::Kind::EcmStandsIn:
        headline = {"Note: a file the cue sheet names is missing; its ECM file beside it is read instead:",
                    "注意: CUE 文件中列出的文件不存在, 已改为读取旁边的 ECM 文件:"};
        break;
    case DiscNotice::Kind::AudioTrackHoldsData:
        headline = {"Warning: a track declared audio holds data sectors; the track list may not belong to this image:",
                    "警告: 声明为音频的音轨中有数据扇区; 音轨表可能不属于此镜像:"};
        break;
    case DiscNotice::Kind::UnknownCueCommand:
        headline = {"Warning: the cue sheet holds commands this program does not know; they were skipped:",
                    "警告: CUE 文件中有无法识别的命令, 已跳过:"};
        break;
    case DiscNotice::Kind::FirstPregapLeftOut:
        headline = {"Note: the file holds the first track's pregap before its INDEX 01; a disc begins at that "
                    "INDEX 01, so the pregap is left out of the package and an extracted image will lack it:",
                    "注意: 文件在第一轨的 INDEX 01 之前存有其前间隙; 光盘从该 INDEX 01 开始, 因此前间隙不会存入 "
                    "EBOOT.PBP, 提取出的镜像也不会有它:"};
        break;
    }
    std::string where = utf8Name(notice.path);
    if (notice.line > 0)
        where = fillValues(Words{"{1}, line {2}", "{1}, 第 {2} 行"}.in(language), {where, std::to_string(notice.line)});
    // All templates share one argument list: {1} the place, {2} found, {3} expected, {4} the
    // track. What found and expected hold depends on the kind. For PaddedLastSector they are the
    // file size and the bytes left over: 4,804 bytes are two sectors of 2,352 and 100 more, so {2}
    // is 4804 and {3} is 100.
    Words words{"", ""};
    switch (notice.kind) {
    case DiscNotice::Kind::LeadOutMismatch:
        words = {"{1}: {2} sectors; the image: {3} sectors", "{1}: {2} 个扇区; 镜像文件: {3} 个扇区"};
        break;
    case DiscNotice::Kind::PaddedLastSector:
        words = {"{1}: {2} bytes, {3} beyond its last whole sector",
                 "{1}: {2} 字节, 最后一个完整扇区之后还有 {3} 字节"};
        break;
    case DiscNotice::Kind::FileNameCaseDiffers:
    case DiscNotice::Kind::EcmStandsIn:
        words = {"{1}: \"{2}\" is {3}", "{1}: \"{2}\" 即 {3}"};
        break;
    case DiscNotice::Kind::PregapIgnored:
    case DiscNotice::Kind::AudioTrackHoldsData:
        words = {"{1}: track {4}", "{1}: 第 {4} 轨"};
        break;
    case DiscNotice::Kind::UnknownCueCommand:
        words = {"{1}: {2}", "{1}: {2}"};
        break;
    case DiscNotice::Kind::FirstPregapLeftOut:
        words = {"{1}: track {4}, {2} sectors", "{1}: 第 {4} 轨, {2} 个扇区"};
        break;
    }
    return std::string(headline.in(language)) + "\n" +
           fillValues(words.in(language), {where, printableValue(notice.found), printableValue(notice.expected),
                                           std::to_string(notice.track)});
}

// The prefixes are read from GAME_CODE_PREFIXES and joined by spaces, so a prefix added to that
// table shows up in the rule without a change to these words.
std::string gameCodeRule(Language language)
{
    std::string prefixes;
    for (std::string_view prefix : GAME_CODE_PREFIXES)
        prefixes += (prefixes.empty() ? "" : " ") + std::string(prefix);
    const Words rule{"A game code is one of {1}, then five letters or digits (such as SLES12345).",
                     "游戏代码由 {1} 之一加五个字母或数字组成 (如 SLES12345)。"};
    return fillValues(rule.in(language), {prefixes});
}

// Translates the errno values listed below and falls back for the others. The value must be an
// errno, not a native Windows error code, because the cases are the errno macros.
std::string systemErrorWords(int systemError, Language language)
{
    // The system's own text is English; the reasons a user meets are worded here.
    Words words{"", ""};
    switch (systemError) {
    case ENOENT:
        words = {"no such file or folder", "文件或文件夹不存在"};
        break;
    case EACCES:
    case EPERM:
        words = {"permission denied", "没有权限"};
        break;
    case ENOSPC:
        words = {"no space left on the device", "设备上没有剩余空间"};
        break;
#ifdef EDQUOT // no disk quotas on Windows
    case EDQUOT:
        words = {"the disk quota is used up", "磁盘配额已用完"};
        break;
#endif
    case EBUSY:
        words = {"the file is in use by another program", "文件正被其他程序使用"};
        break;
    case EROFS:
        words = {"the device is read-only", "设备是只读的"};
        break;
    case EISDIR:
        words = {"this is a folder", "这是文件夹"};
        break;
    case ENOTDIR:
        words = {"a part of the path is not a folder", "路径中的某一部分不是文件夹"};
        break;
    case EIO:
        words = {"input/output error (the device may be failing or was removed)",
                 "输入/输出错误 (设备可能已损坏或被拔出)"};
        break;
    case EFBIG:
        words = {"the file is too large for this file system", "文件对此文件系统来说过大"};
        break;
    case ENAMETOOLONG:
        words = {"the name is too long", "名称过长"};
        break;
    case EMFILE:
    case ENFILE:
        words = {"too many open files", "打开的文件过多"};
        break;
    default:
        // An unlisted error still says something: English takes the C library's text, and Chinese
        // gives the bare number, since strerror would put foreign text into the sentence.
        if (language == Language::English)
            return std::strerror(systemError);
        return fillValues("系统错误 {1}", {std::to_string(systemError)});
    }
    return std::string(words.in(language));
}

// Most cases only choose `words` and leave the switch for the common fill at the end. Cases whose
// placeholders mean something other than the found value fill their own template and return from
// inside the switch.
std::string errorHeadline(const Error &error, Language language)
{
    Words words{"", ""};
    switch (error.code) {
    case ErrorCode::SourceNotFound:
    case ErrorCode::CannotOpen:
        words = {"Cannot open the file!", "无法打开文件!"};
        break;
    case ErrorCode::CannotCreate:
        // The headline depends on the path here, so the error must still carry it; with an empty
        // path the words would speak of an image file.
        words = cannotCreate(error.path);
        break;
    case ErrorCode::NoPages:
        words = {"The list holds no files!", "列表中没有文件!"};
        break;
    case ErrorCode::PageTooLarge:
        words = {"A text page is too long; please split the text into several files!",
                 "文本页面过长, 请把文本分成几个文件!"};
        break;
    case ErrorCode::BadPackage:
        words = {"Cannot read this EBOOT.PBP: the file is damaged or of a kind this program cannot read!",
                 "无法读取此 EBOOT.PBP: 文件已损坏或不是本程序能读取的格式!"};
        break;
    case ErrorCode::BackupExists:
        words = {"Cannot repack: the backup file (.OLD) exists; move or delete it first!",
                 "无法重新打包: 备份文件 (.OLD) 已存在, 请先移走或删除它!"};
        break;
    case ErrorCode::ReadFailed:
        words = {"Reading the file failed!", "读取文件失败!"};
        break;
    case ErrorCode::WriteFailed:
        words = {"Writing the file failed!", "写入文件失败!"};
        break;
    case ErrorCode::NoRoom:
        words = {"The disk is full!", "磁盘空间不足!"};
        break;
    case ErrorCode::NotADiscImage:
        words = {"This is not a PS1 disc image!", "这不是 PS1 光盘镜像!"};
        break;
    case ErrorCode::CookedImage:
        words = {"This is an ISO image of 2,048-byte sectors: it lost the raw sector data the PSP needs, and an "
                 "EBOOT.PBP made from it will not boot. Please use the .bin file and its .cue.",
                 "这是 2048 字节扇区的 ISO 镜像: 它已丢失 PSP 所需的原始扇区数据, 由它生成的 EBOOT.PBP "
                 "无法启动。请使用 .bin 文件及其 .cue。"};
        break;
    case ErrorCode::BadTrackLayout:
        words = {"The disc's tracks cannot be written into a table of contents!", "光盘的音轨无法写入目录!"};
        break;
    case ErrorCode::BadPlaylist:
        words = {"The M3U playlist is wrong!", "M3U 播放列表有误!"};
        break;
    case ErrorCode::BadBase:
        words = {"The official parts cannot be used!", "官方文件无法使用!"};
        break;
    case ErrorCode::BadCueSheet:
        words = {"The cue sheet is wrong!", "CUE 文件有误!"};
        break;
    case ErrorCode::BlockDamaged:
        words = {"EBOOT.PBP is damaged: a block does not match its checksum!",
                 "EBOOT.PBP 已损坏: 一个数据块与其校验和不符!"};
        break;
    case ErrorCode::BadChd:
        words = {"Cannot read the CHD file!", "CHD 文件无法读取!"};
        break;
    case ErrorCode::BadEcm:
        words = {"Cannot read the ECM file!", "ECM 文件无法读取!"};
        break;
    case ErrorCode::BadSubchannelFile:
        words = {"Cannot use the LibCrypt file!", "LibCrypt 文件无法使用!"};
        break;
    case ErrorCode::BadPageText:
        words = {"Cannot read the text page!", "无法读取文本页!"};
        break;
    case ErrorCode::BadDat:
        words = {"Cannot read the DAT file!", "DAT 文件无法读取!"};
        break;
    case ErrorCode::PartOfDiscSet:
        // Ends in a colon because errorReason puts the paths on the lines below when the error has
        // no reason of its own. The other headlines ending in a colon work the same way.
        words = {"This file is only one track of a disc and cannot be converted alone. Please choose the cue sheet "
                 "that describes the whole disc:",
                 "这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:"};
        break;
    case ErrorCode::BadControlFile:
        words = {"The CCD file is wrong!", "CCD 文件有误!"};
        break;
    case ErrorCode::ImageTooLarge:
        words = {"The image is too large for a package!", "镜像文件对 EBOOT.PBP 来说过大!"};
        break;
    case ErrorCode::WrongFileKind:
        words = {"This file cannot serve there!", "此文件不能用于这里!"};
        break;
    case ErrorCode::BadPicture:
        words = {"Cannot read the picture!", "无法读取图片!"};
        break;
    case ErrorCode::InvalidGameCode:
        // Without the rejected text the headline drops the quotes, which would otherwise enclose
        // nothing.
        if (error.found.empty())
            return std::string(Words{"Wrong game code!", "游戏代码有误!"}.in(language));
        words = {"Wrong game code \"{1}\"!", "游戏代码 \"{1}\" 有误!"};
        break;
    case ErrorCode::OutputIsSource:
        words = {"The output file cannot be EBOOT.PBP itself!", "输出文件不能是 EBOOT.PBP 本身!"};
        break;
    case ErrorCode::OutputExists:
        words = {"The file exists:", "文件已存在:"};
        break;
    case ErrorCode::OutputAppeared:
        words = {"Another file took this name while the work ran; it was left as it is and nothing was written:",
                 "工作期间另一个文件占用了此名称; 它保持原样, 没有写入任何文件:"};
        break;
    case ErrorCode::SourceChanged:
        words = {"The file changed after it was read; nothing was made from it:",
                 "文件在读取之后被改动了, 没有用它制作任何文件:"};
        break;
    case ErrorCode::InterruptedUpdate:
        words = {"An interrupted update; run update again!", "更新曾被中断, 请再运行一次更新!"};
        break;
    case ErrorCode::BadJournal:
        words = {"The journal of an interrupted update cannot be used!", "被中断的更新的日志无法使用!"};
        break;
    case ErrorCode::Cancelled:
        words = {"Cancelled!", "操作已取消!"};
        break;
    case ErrorCode::InvalidArgument:
        words = {"Invalid input!", "无效的输入!"};
        break;
    case ErrorCode::Compression:
        words = {"Compressing a block failed!", "压缩数据块失败!"};
        break;
    case ErrorCode::Decompression:
        words = {"EBOOT.PBP is damaged: a block does not inflate!", "EBOOT.PBP 已损坏: 一个数据块无法解压!"};
        break;
    case ErrorCode::NotRegularFile:
        return fillValues(notAFile(error.fileType).in(language), {utf8Name(error.path)});
    case ErrorCode::TooManyDiscs:
        words = {"{1} discs; a package holds at most {2}!", "{1} 张光盘; 一个 EBOOT.PBP 最多包含 {2} 张!"};
        // {1} is the number of discs given and {2} the limit, both carried as text: found "7" and
        // expected "5" read "7 discs; a package holds at most 5!".
        return fillValues(words.in(language), {error.found, error.expected});
    case ErrorCode::PlaylistNotAlone:
        return fillValues(Words{"A playlist must be the only input: {1}", "播放列表必须是唯一的输入: {1}"}.in(language),
                          {utf8Name(error.path)});
    case ErrorCode::DiscListedTwice:
        // The disc's number is already part of this sentence, which is why errorWords leaves this
        // code out when it adds its prefix.
        return fillValues(
            Words{"Disc {1} is the same file as an earlier disc: {2}", "第 {1} 张光盘与前面的某张光盘是同一个文件: {2}"}
                .in(language),
            {std::to_string(error.disc), utf8Name(error.path)});
    case ErrorCode::EmptyTitle:
        words = {"The game title cannot be empty!", "游戏标题不能为空!"};
        break;
    case ErrorCode::ControlFileForSeveralDiscs:
        words = {"A CCD file describes one disc only!", "CCD 文件只能用于一张光盘!"};
        break;
    case ErrorCode::Internal:
        words = {"The work had to stop!", "工作不得不中止!"};
        break;
    }
    // Of the templates that get here only the one for InvalidGameCode has a {1}; the others pass
    // through unchanged. The rejected code is user input, so it goes through printableValue first.
    return fillValues(words.in(language), {printableValue(error.found)});
}

// Builds the text under the headline in one of four ways: the rule for a wrong game code, the path
// with the system's words, the reason's filled template behind its place, or the bare list of
// files. A note about a kept old file can follow all but the first.
std::string errorReason(const Error &error, Language language)
{
    if (error.code == ErrorCode::InvalidGameCode)
        return gameCodeRule(language);
    std::string text;
    if (error.reason == Reason::System) {
        text = utf8Name(error.path) + ": " + systemErrorWords(error.systemError, language);
    } else if (error.reason != Reason::None) {
        // Every field is worded before the template is looked at, so an unset block or sector
        // becomes "0" and a codec text is made even for other reasons. That shows only if the
        // template asks for the field.
        std::string why =
            fillFields(rowOf(error.reason).words.in(language), {{"found", printableValue(error.found)},
                                                                {"expected", printableValue(error.expected)},
                                                                {"track", std::to_string(error.track)},
                                                                {"block", std::to_string(error.block.value_or(0))},
                                                                {"sector", std::to_string(error.sector.value_or(0))},
                                                                {"codec", codecWords(error.codecError, language)}});
        // A codec's failure is one block's, where the block is known.
        const bool blockUnnamed = error.reason == Reason::Codec || error.reason == Reason::BlockInflatesShort ||
                                  error.reason == Reason::BlockInflatesLong;
        // Tests whether a block is set, not its value, because block 0 is a real block. The block
        // goes in front of the reason before the place does, giving "FILE: block 12: REASON".
        if (blockUnnamed && error.block)
            why = fillValues(Words{"block {1}: {2}", "数据块 {1}: {2}"}.in(language),
                             {std::to_string(*error.block), why});
        const std::string where = place(error, language);
        text = where.empty() ? why : where + ": " + why;
    } else {
        // The code says what; the files say which.
        text = utf8Name(error.path);
        for (const auto &more : error.morePaths)
            text += "\n" + utf8Name(more);
    }
    // Tells the user where the old file is, on a line of its own. The newline is left out when
    // nothing precedes it, so the text does not begin with an empty line.
    if (!error.keptAt.empty()) {
        const Words kept{"The old file is kept as {1}.", "旧文件保存为 {1}。"};
        text += (text.empty() ? "" : "\n") + fillValues(kept.in(language), {utf8Name(error.keptAt)});
    }
    return text;
}

std::string bareReason(const Error &error, Language language)
{
    // Handled apart because errorReason puts the path and a colon in front of system words without
    // checking for an empty path; going that way would leave a leading ": ".
    if (error.reason == Reason::System)
        return systemErrorWords(error.systemError, language);
    // Clearing the path in a copy makes errorReason leave the file out while line and sector
    // remain.
    Error unnamed = error;
    unnamed.path.clear();
    const std::string reason = errorReason(unnamed, language);
    // The headline is taken from the untouched error, since some headlines are worded from the
    // path: from the copy, "Cannot create EBOOT.PBP!" would turn into the sentence for an image
    // file.
    return reason.empty() ? errorHeadline(error, language) : reason;
}

std::string printableAscii(std::string_view said)
{
    std::string shown;
    for (char c : said)
        shown += c >= 0x20 && c < 0x7F ? c : '?';
    return shown;
}

std::string errorWords(const Error &error, Language language)
{
    std::string text = errorHeadline(error, language);
    if (const std::string reason = errorReason(error, language); !reason.empty())
        text += "\n" + reason;
    // Which disc of a game failed, where the failure is one disc's.
    if (error.disc > 0 && error.code != ErrorCode::DiscListedTwice)
        text =
            fillValues(Words{"Disc {1}: {2}", "第 {1} 张光盘: {2}"}.in(language), {std::to_string(error.disc), text});
    return text;
}

} // namespace ebf
