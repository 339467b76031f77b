#include "error_wording.h"

#include "disc/game_code.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace ebf {

namespace {

/// One text in both languages; every entry of the tables below is one.
struct Words {
    std::string_view english;
    std::string_view chinese;
    std::string_view in(Tongue tongue) const { return tongue == Tongue::Chinese ? chinese : english; }
};

/// `text` with "{1}", "{2}"... replaced by `values` in order.
std::string fill(std::string_view text, std::initializer_list<std::string> values)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < values.size()) {
                out += *(values.begin() + n);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

/// The headline for what could not be created, by the file meant.
Words cannotCreate(const std::filesystem::path &path)
{
    std::string name = path.filename().string();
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

/// The words of a reason; "{1}" is the value found, "{2}" the track, "{3}"
/// the value expected.
Words reasonWords(Reason reason)
{
    switch (reason) {
    case Reason::None:
    case Reason::System:
        break;
    case Reason::CueNoIndex01:
        return {"track {2} has no INDEX 01", "第 {2} 轨没有 INDEX 01"};
    case Reason::CueSecondSession:
        return {"a second session: a PS1 game disc has one", "第二个区段: PS1 游戏光盘只有一个区段"};
    case Reason::CueFileNeedsNameAndType:
        return {"FILE needs a name and a type", "FILE 需要文件名和类型"};
    case Reason::CueQuotesOpen:
        return {"the file name's quotes do not close", "文件名的引号没有闭合"};
    case Reason::CueFileNeedsName:
        return {"FILE needs a name", "FILE 需要文件名"};
    case Reason::CueCompressedAudio:
        return {"file type {1}: compressed audio tracks are not supported", "文件类型 {1}: 不支持压缩的音频轨"};
    case Reason::CueUnknownFileType:
        return {"unknown file type {1}", "未知的文件类型 {1}"};
    case Reason::CueTrackBeforeFile:
        return {"TRACK before any FILE", "TRACK 出现在任何 FILE 之前"};
    case Reason::CueTrackNeedsNumberAndMode:
        return {"TRACK needs a number and a mode", "TRACK 需要编号和模式"};
    case Reason::CueTooManyTracks:
        return {"track {2}: a disc holds at most 99 tracks", "第 {2} 轨: 一张光盘最多 99 条音轨"};
    case Reason::CueTrackOutOfOrder:
        return {"track {2} where track {3} should follow", "此处应为第 {3} 轨, 却是第 {2} 轨"};
    case Reason::CueCookedMode:
        return {"{1}: 2,048-byte sectors keep only the user data; the PSP needs the raw 2,352-byte sectors",
                "{1}: 2048 字节扇区只保留了用户数据; PSP 需要 2352 字节的原始扇区"};
    case Reason::CueMode2336:
        return {"{1}: 2,336-byte sectors lack the sync and header of each sector; use a raw 2,352-byte dump",
                "{1}: 2336 字节扇区缺少每个扇区的同步字段和扇区头; 请使用 2352 字节的原始镜像"};
    case Reason::CueMode2324:
        return {"{1}: 2,324-byte sectors keep only form-2 user data; use a raw 2,352-byte dump",
                "{1}: 2324 字节扇区只保留了 Form 2 用户数据; 请使用 2352 字节的原始镜像"};
    case Reason::CueKaraokeMode:
        return {"{1}: a karaoke track with subcode, which no PS1 disc holds",
                "{1}: 带子码的卡拉 OK 音轨, PS1 光盘没有这种音轨"};
    case Reason::CueUnknownMode:
        return {"unknown track mode {1}", "未知的音轨模式 {1}"};
    case Reason::CueMusicCd:
        return {"track 1 is audio: this is a music CD, not a PS1 game disc",
                "第 1 轨是音频: 这是音乐 CD, 不是 PS1 游戏光盘"};
    case Reason::CueIndexOutsideTrack:
        return {"INDEX outside a track", "INDEX 不在任何音轨中"};
    case Reason::CueIndexNumber:
        return {"INDEX needs a number from 00 to 99", "INDEX 需要 00 到 99 的编号"};
    case Reason::CueBadTime:
        return {"the time \"{1}\" is no mm:ss:ff (ss below 60, ff below 75)",
                "时间 \"{1}\" 不是 mm:ss:ff 格式 (ss 小于 60, ff 小于 75)"};
    case Reason::CueIndex00Twice:
        return {"INDEX 00 given twice", "INDEX 00 出现了两次"};
    case Reason::CueIndex00AfterIndex01:
        return {"INDEX 00 after INDEX 01", "INDEX 00 出现在 INDEX 01 之后"};
    case Reason::CueIndex01Twice:
        return {"INDEX 01 given twice", "INDEX 01 出现了两次"};
    case Reason::CueIndex01BeforeIndex00:
        return {"INDEX 01 lies before INDEX 00", "INDEX 01 位于 INDEX 00 之前"};
    case Reason::CueIndexBeforeTrackStart:
        return {"the index lies before the start of track {2}", "索引位于第 {2} 轨的开始之前"};
    case Reason::CueGapOutsideTrack:
        return {"{1} outside a track", "{1} 不在任何音轨中"};
    case Reason::CuePregapAfterIndex:
        return {"PREGAP after the track's INDEX lines", "PREGAP 出现在音轨的 INDEX 行之后"};
    case Reason::CuePostgapBeforeIndex01:
        return {"POSTGAP before the track's INDEX 01", "POSTGAP 出现在音轨的 INDEX 01 之前"};
    case Reason::CueBinary:
        return {"binary data, not a cue sheet", "二进制数据, 不是 CUE 文件"};
    case Reason::CueNoTrack:
        return {"no TRACK line: not a cue sheet", "没有 TRACK 行: 不是 CUE 文件"};
    case Reason::DiscNoVolume:
        return {"no ISO 9660 volume descriptor (CD001) in sector 16", "第 16 扇区中没有 ISO 9660 卷描述符 (CD001)"};
    case Reason::DiscNoVolumeInDataTrack:
        return {"no ISO 9660 volume descriptor (CD001) in sector 16 of its data track",
                "数据轨的第 16 扇区中没有 ISO 9660 卷描述符 (CD001)"};
    case Reason::DiscIsFolder:
        return {"a folder, not a disc image", "这是文件夹, 不是光盘镜像"};
    case Reason::DiscEmpty:
        return {"the file is empty", "文件是空的"};
    case Reason::DiscCookedSectors:
        return {"2,048-byte sectors", "2048 字节扇区"};
    case Reason::CcdTrackBeyondImage:
        return {"track {2} starts at sector {1}, beyond the image's {3} sectors",
                "第 {2} 轨从第 {1} 扇区开始, 超出了镜像的 {3} 个扇区"};
    case Reason::PlaylistBinary:
        return {"binary data, not a playlist", "二进制数据, 不是播放列表"};
    case Reason::PlaylistEntryMissing:
        return {"{1} does not exist", "{1} 不存在"};
    case Reason::PlaylistListsPlaylist:
        return {"{1}: a playlist cannot list a playlist", "{1}: 播放列表不能列出播放列表"};
    case Reason::PlaylistTooManyDiscs:
        return {"more than {3} discs; a package holds {3}", "超过 {3} 张光盘; 一个 EBOOT.PBP 最多包含 {3} 张"};
    case Reason::PlaylistEmpty:
        return {"it lists no disc", "它没有列出任何光盘"};
    case Reason::PackageTooShort:
        return {"the file has only {1} bytes", "文件只有 {1} 字节"};
    case Reason::CueTooLarge:
        return {"{1} bytes: far too large for a cue sheet", "{1} 字节: 对 CUE 文件来说太大了"};
    case Reason::CueFileNotFound:
        return {"file \"{1}\" not found in {3}", "在 {3} 中找不到文件 \"{1}\""};
    case Reason::CueFileAmbiguous:
        return {"file \"{1}\" matches several files in {3} that differ only in case",
                "文件 \"{1}\" 与 {3} 中几个只有大小写不同的文件都相符"};
    case Reason::CueNamesItself:
        return {"the cue sheet names itself as a disc file", "CUE 文件把自己列为光盘文件"};
    case Reason::CueFileTooLarge:
        return {"{1}: far too large for a CD", "{1}: 对 CD 来说太大了"};
    case Reason::CueTrackBeyondFile:
        return {"track {2} starts at sector {1}, beyond the {3} sectors of its file",
                "第 {2} 轨从第 {1} 扇区开始, 超出了其文件的 {3} 个扇区"};
    case Reason::CueTrackEmpty:
        return {"track {2} holds no sectors", "第 {2} 轨没有扇区"};
    case Reason::CueDiscTooLarge:
        return {"the disc is far too large for a CD", "光盘对 CD 来说太大了"};
    case Reason::CcdNotCloneCd:
        return {"no [CloneCD] section: this is not a CloneCD control file",
                "没有 [CloneCD] 段: 这不是 CloneCD 控制文件"};
    case Reason::CcdNoEntryCount:
        return {"[Disc] gives no TocEntries", "[Disc] 中没有 TocEntries"};
    case Reason::CcdEntryCount:
        return {"TocEntries={1}, where a disc has 1 to 102 entries", "TocEntries={1}, 而一张光盘有 1 到 102 个条目"};
    case Reason::CcdEntryMissing:
        return {"no [Entry {1}], although TocEntries={3}", "没有 [Entry {1}], 但 TocEntries={3}"};
    case Reason::CcdEntryTime:
        return {"[Entry {1}] gives no valid time for point {2}", "[Entry {1}] 没有给出点 {2} 的有效时间"};
    case Reason::CcdTrackTwice:
        return {"track {2} is listed twice", "第 {2} 轨列出了两次"};
    case Reason::CcdNoTrack:
        return {"the table of contents lists no track", "目录中没有列出任何音轨"};
    case Reason::CcdTrackMissing:
        return {"track {2} is missing", "缺少第 {2} 轨"};
    case Reason::CcdTrackOutOfOrder:
        return {"track {2} starts at sector {1}, not after track {3}", "第 {2} 轨从第 {1} 扇区开始, 不在第 {3} 轨之后"};
    case Reason::CcdFirstTrackStart:
        return {"track 1 starts at sector {1}, not 0", "第 1 轨从第 {1} 扇区开始, 而不是 0"};
    case Reason::CcdTooLarge:
        return {"{1} bytes, more than a control file holds (1 MiB)", "{1} 字节, 超过控制文件的大小 (1 MiB)"};
    case Reason::EcmNotEcm:
        return {"not an ECM file", "不是 ECM 文件"};
    case Reason::EcmNoEndMark:
        return {"truncated (the stream ends before its end mark)", "文件不完整 (数据流在结束标记之前就结束了)"};
    case Reason::EcmCutHeader:
        return {"truncated (the stream ends inside a record header)", "文件不完整 (数据流在记录头中间结束)"};
    case Reason::EcmBadCount:
        return {"damaged (a record count out of range)", "文件已损坏 (记录的数量超出范围)"};
    case Reason::EcmCutRecord:
        return {"truncated (a record of {1} runs past the end of the file)",
                "文件不完整 ({1} 个单元的记录超出了文件末尾)"};
    case Reason::EcmTooLarge:
        return {"damaged (it decodes to more than a CD holds)", "文件已损坏 (解码后超过一张 CD 的容量)"};
    case Reason::EcmEmpty:
        return {"the stream holds no data", "数据流中没有数据"};
    case Reason::PackageNoSignature:
        return {"no \\0PBP signature at its start", "文件开头没有 \\0PBP 签名"};
    }
    return {"", ""};
}

/// A value read from a file, safe to show: control bytes and bytes that
/// form no UTF-8 character as \xNN, so a message never carries raw bytes.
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
        const std::size_t length = byte >= 0xF0 && byte < 0xF5 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        bool whole = length > 0 && i + length <= value.size() && !(byte >= 0xE0 && byte < 0xF0 && length != 3);
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(value[i + k]) & 0xC0) == 0x80;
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

/// Where in a file: "PATH, line N" or the path alone.
std::string place(const Error &error, Tongue tongue)
{
    const std::string path = error.path.string();
    if (error.line == 0)
        return path;
    const Words at{"{1}, line {2}", "{1}, 第 {2} 行"};
    const Words atLine{"line {1}", "第 {1} 行"};
    return path.empty() ? fill(atLine.in(tongue), {std::to_string(error.line)})
                        : fill(at.in(tongue), {path, std::to_string(error.line)});
}

} // namespace

std::string gameCodeRule(Tongue tongue)
{
    std::string prefixes;
    for (std::string_view prefix : GAME_CODE_PREFIXES)
        prefixes += (prefixes.empty() ? "" : " ") + std::string(prefix);
    const Words rule{"A game code is one of {1}, then five letters or digits (such as SLES12345).",
                     "游戏代码由 {1} 之一加五个字母或数字组成 (如 SLES12345)。"};
    return fill(rule.in(tongue), {prefixes});
}

std::string systemErrorWords(int systemError, Tongue tongue)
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
    case EDQUOT:
        words = {"the disk quota is used up", "磁盘配额已用完"};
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
        if (tongue == Tongue::English)
            return std::strerror(systemError);
        return fill("系统错误 {1}", {std::to_string(systemError)});
    }
    return std::string(words.in(tongue));
}

std::string errorHeadline(const Error &error, Tongue tongue)
{
    Words words{"", ""};
    switch (error.code) {
    case ErrorCode::SourceNotFound:
    case ErrorCode::CannotOpen:
        words = {"Cannot open the file!", "无法打开文件!"};
        break;
    case ErrorCode::CannotCreate:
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
    case ErrorCode::BadDat:
        words = {"Cannot read the DAT file!", "DAT 文件无法读取!"};
        break;
    case ErrorCode::PartOfDiscSet:
        words = {"This file is only one track of a disc and cannot be converted alone. Please choose the cue sheet "
                 "that describes the whole disc:",
                 "这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:"};
        break;
    case ErrorCode::BadControlFile:
        words = {"The CCD file is wrong!", "CCD 文件有误!"};
        break;
    case ErrorCode::ImageTooLarge:
        words = {"The image is too large: at most 32,255 blocks (1,213,820,160 bytes)!",
                 "镜像文件过大: 最多 32255 块 (1213820160 字节)!"};
        break;
    case ErrorCode::BadPicture:
        words = {"Cannot read the picture!", "无法读取图片!"};
        break;
    case ErrorCode::InvalidGameCode:
        if (error.found.empty())
            return std::string(Words{"Wrong game code!", "游戏代码有误!"}.in(tongue));
        words = {"Wrong game code \"{1}\"!", "游戏代码 \"{1}\" 有误!"};
        break;
    case ErrorCode::OutputIsSource:
        words = {"The output file cannot be EBOOT.PBP itself!", "输出文件不能是 EBOOT.PBP 本身!"};
        break;
    case ErrorCode::OutputExists:
        words = {"The file exists:", "文件已存在:"};
        break;
    case ErrorCode::Cancelled:
        words = {"Cancelled!", "操作已取消!"};
        break;
    case ErrorCode::InvalidArgument:
        words = {"Invalid input!", "无效的输入!"};
        break;
    case ErrorCode::Compression:
    case ErrorCode::Decompression:
        // The codec's own text ("data error") is what the user sees.
        return error.message;
    case ErrorCode::NotRegularFile:
        return fill(notAFile(error.fileType).in(tongue), {error.path.string()});
    case ErrorCode::TooManyDiscs:
        words = {"{1} discs; a package holds at most {2}!", "{1} 张光盘; 一个 EBOOT.PBP 最多包含 {2} 张!"};
        return fill(words.in(tongue), {error.found, error.expected});
    case ErrorCode::PlaylistNotAlone:
        return fill(Words{"A playlist must be the only input: {1}", "播放列表必须是唯一的输入: {1}"}.in(tongue),
                    {error.path.string()});
    case ErrorCode::DiscListedTwice:
        return fill(
            Words{"Disc {1} is the same file as an earlier disc: {2}", "第 {1} 张光盘与前面的某张光盘是同一个文件: {2}"}
                .in(tongue),
            {std::to_string(error.disc), error.path.string()});
    case ErrorCode::EmptyTitle:
        words = {"The game title cannot be empty!", "游戏标题不能为空!"};
        break;
    case ErrorCode::ControlFileForSeveralDiscs:
        words = {"A CCD file describes one disc only!", "CCD 文件只能用于一张光盘!"};
        break;
    }
    return fill(words.in(tongue), {printableValue(error.found)});
}

std::string errorReason(const Error &error, Tongue tongue)
{
    if (error.code == ErrorCode::InvalidGameCode)
        return gameCodeRule(tongue);
    if (error.reason == Reason::System)
        return error.path.string() + ": " + systemErrorWords(error.systemError, tongue);
    if (error.reason != Reason::None) {
        const std::string why =
            fill(reasonWords(error.reason).in(tongue),
                 {printableValue(error.found), std::to_string(error.track), printableValue(error.expected)});
        const std::string where = place(error, tongue);
        return where.empty() ? why : where + ": " + why;
    }
    return error.message;
}

std::string errorWords(const Error &error, Tongue tongue)
{
    std::string text = errorHeadline(error, tongue);
    // Codec errors are their own text, with nothing under it.
    if (error.code != ErrorCode::Compression && error.code != ErrorCode::Decompression) {
        const std::string reason = errorReason(error, tongue);
        if (!reason.empty())
            text += "\n" + reason;
    }
    // Which disc of a game failed, where the failure is one disc's.
    if (error.disc > 0 && error.code != ErrorCode::DiscListedTwice)
        text = fill(Words{"Disc {1}: {2}", "第 {1} 张光盘: {2}"}.in(tongue), {std::to_string(error.disc), text});
    return text;
}

} // namespace ebf
