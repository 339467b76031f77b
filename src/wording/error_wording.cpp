#include "error_wording.h"
#include "common/file_names.h"

#include "disc/game_code.h"

#include <zlib.h>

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
    case Reason::DiscShorterThanVolume:
        return {"its data track holds {1} sectors, but its file system spans {3}: the image is cut short",
                "其数据轨只有 {1} 个扇区, 但文件系统占 {3} 个: 镜像不完整"};
    case Reason::DiscIsPs2:
        return {"a PS2 disc, which the PSP cannot play", "这是 PS2 光盘, PSP 无法运行"};
    case Reason::CcdLeadOutMismatch:
        return {"it ends the disc at sector {1}, the image at sector {3}: it describes another image",
                "它在第 {1} 扇区结束光盘, 镜像却在第 {3} 扇区结束: 它描述的是另一个镜像"};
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
    case Reason::EcmNoEdc:
        return {"it ends without the checksum of its contents", "文件结尾缺少其内容的校验码"};
    case Reason::EcmEdcMismatch:
        return {"its contents do not match the checksum it ends with", "其内容与结尾的校验码不符"};
    case Reason::SectorsOutsideDisc:
        return {"sectors from {5} ({1} of them) lie outside the disc's {3}",
                "从第 {5} 扇区起的 {1} 个扇区超出了光盘的 {3} 个扇区"};
    case Reason::FileShrank:
        return {"the file became shorter while it was read", "读取过程中文件变短了"};
    case Reason::FileEndsEarly:
        return {"the file ends early", "文件提前结束"};
    case Reason::FileTooLarge:
        return {"{1} bytes, more than the {3} read from such a file", "{1} 字节, 超过此类文件可读取的 {3} 字节"};
    case Reason::WaveNotRiff:
        return {"{1}: not a RIFF WAVE file", "{1}: 不是 RIFF WAVE 文件"};
    case Reason::WaveFormatDamaged:
        return {"{1}: its format chunk is damaged", "{1}: 格式块已损坏"};
    case Reason::WaveNotCdAudio:
        return {"{1}: a CD audio track must be 44,100 Hz 16-bit stereo PCM",
                "{1}: CD 音轨必须是 44100 Hz 16 位立体声 PCM"};
    case Reason::WaveNoFormat:
        return {"{1}: no format chunk before the data", "{1}: 数据之前没有格式块"};
    case Reason::WaveNoData:
        return {"{1}: no data chunk", "{1}: 没有数据块"};
    case Reason::ChdNotChd:
        return {"not a CHD file", "不是 CHD 文件"};
    case Reason::ChdVersion:
        return {"CHD version {1} is not supported (only 5; \"chdman copy\" makes one)",
                "不支持 CHD 版本 {1} (仅支持版本 5; 可用 \"chdman copy\" 转换)"};
    case Reason::ChdHeaderDamaged:
        return {"damaged or truncated header", "文件头已损坏或不完整"};
    case Reason::ChdCodecUnsupported:
        return {"compression \"{1}\" is not supported", "不支持压缩方式 \"{1}\""};
    case Reason::ChdNeedsParent:
        return {"a difference file that needs its parent CHD", "这是需要父 CHD 文件的差异文件"};
    case Reason::ChdTooLarge:
        return {"damaged header ({1} bytes, more than a CD holds)", "文件头已损坏 ({1} 字节, 超过一张 CD 的容量)"};
    case Reason::ChdMapDamaged:
        return {"its map is damaged", "映射表已损坏"};
    case Reason::ChdTruncated:
        return {"truncated (a part lies beyond the end of the file)", "文件不完整 (部分数据超出了文件末尾)"};
    case Reason::ChdMetadataDamaged:
        return {"its metadata is damaged", "元数据已损坏"};
    case Reason::ChdHunkOutOfRange:
        return {"hunk {4} does not exist", "数据块 {4} 不存在"};
    case Reason::ChdHunkBeyondEnd:
        return {"truncated (hunk {4} lies beyond the end of the file)", "文件不完整 (数据块 {4} 超出了文件末尾)"};
    case Reason::ChdHunkInParent:
        return {"hunk {4} lies in a parent CHD", "数据块 {4} 位于父 CHD 文件中"};
    case Reason::ChdHunkDamaged:
        return {"hunk {4} is damaged", "数据块 {4} 已损坏"};
    case Reason::ChdDecoderStart:
        return {"cannot start the {1} decoder", "无法启动 {1} 解码器"};
    case Reason::ChdTrackMetadata:
        return {"track metadata does not parse: \"{1}\"", "音轨元数据无法解析: \"{1}\""};
    case Reason::ChdOldMetadata:
        return {"old CD metadata (\"chdman copy\" rewrites it)", "旧式 CD 元数据 (可用 \"chdman copy\" 重写)"};
    case Reason::ChdNotCd:
        return {"not a CD (no CD track metadata)", "不是 CD (没有 CD 音轨元数据)"};
    case Reason::ChdOtherMedium:
        return {"not a CD (a DVD or GD-ROM CHD)", "不是 CD (这是 DVD 或 GD-ROM 的 CHD)"};
    case Reason::ChdTooManyTracks:
        return {"more than 99 tracks", "超过 99 条音轨"};
    case Reason::ChdTrackNotRaw:
        return {"track {2} is {1}: not raw 2,352-byte sectors, which the PSP needs",
                "第 {2} 轨是 {1}: 不是 PSP 所需的 2352 字节原始扇区"};
    case Reason::ChdPregapTooLong:
        return {"track {2}: a pregap of {1} frames in a track of {3}", "第 {2} 轨: {1} 帧的前间隙, 但音轨只有 {3} 帧"};
    case Reason::ChdTrackBeyondFile:
        return {"track {2} ends at frame {1} of a file of {3}: the metadata contradicts the size",
                "第 {2} 轨结束于第 {1} 帧, 但文件只有 {3} 帧: 元数据与大小不符"};
    case Reason::ChdTooManySectors:
        return {"more sectors than a CD holds", "扇区数超过一张 CD 的容量"};
    case Reason::ChdNoSectors:
        return {"the tracks hold no sectors", "音轨中没有扇区"};
    case Reason::Codec:
        return {"{6}", "{6}"};
    case Reason::BlockInflatesShort:
        return {"the block inflates to fewer bytes than a block holds", "数据块解压后的字节数少于一个块"};
    case Reason::BlockInflatesLong:
        return {"the block inflates to more bytes than a block holds", "数据块解压后的字节数多于一个块"};
    case Reason::BlockBeyondEnd:
        return {"block {4} lies beyond the end of the file", "数据块 {4} 超出了文件末尾"};
    case Reason::BlockChecksum:
        return {"block {4} does not match its checksum", "数据块 {4} 与其校验和不符"};
    case Reason::CompressionLevel:
        return {"compression level {1} is not within 1-{3}", "压缩级别 {1} 不在 1-{3} 范围内"};
    case Reason::TitleHeaderCut:
        return {"the title header is cut short", "标题头不完整"};
    case Reason::TitleHeaderNoDisc:
        return {"the title header lists no disc", "标题头中没有列出光盘"};
    case Reason::TocNoTrack:
        return {"a disc needs at least one track", "光盘至少需要一条音轨"};
    case Reason::TocTooManyTracks:
        return {"{1} tracks; a disc has at most 99", "{1} 条音轨; 一张光盘最多 99 条"};
    case Reason::TocBeyondLastTime:
        return {"{1} sectors; a table of contents reaches 99:59:74 at most", "{1} 个扇区; 目录最多到 99:59:74"};
    case Reason::TocTrackNumber:
        return {"track {2} where track {3} belongs", "第 {3} 轨的位置上是第 {2} 轨"};
    case Reason::TocTrackBeyondDisc:
        return {"track {2} starts at sector {1}, beyond the disc's {3} sectors",
                "第 {2} 轨从第 {1} 扇区开始, 超出了光盘的 {3} 个扇区"};
    case Reason::TocTrackBeyondLastTime:
        return {"track {2} starts beyond 99:59:74", "第 {2} 轨的起点超出了 99:59:74"};
    case Reason::DatTooLarge:
        return {"larger than {1} MB, no DAT file", "大于 {1} MB, 不是 DAT 文件"};
    case Reason::DatNotXml:
        return {"not an XML DAT file (an error at byte {1})", "不是 XML 格式的 DAT 文件 (第 {1} 字节处有误)"};
    case Reason::DatNoGames:
        return {"no game with files in it", "其中没有含文件的游戏"};
    case Reason::ManualTooLarge:
        return {"the manual would pass 4 GiB", "说明书将超过 4 GiB"};
    case Reason::BuiltInPartsDamaged:
        return {"the built-in parts of this program are damaged; please reinstall it",
                "本程序自带的文件已损坏, 请重新安装"};
    case Reason::LoaderTooLarge:
        return {"a DATA.PSP of {1} bytes is far larger than a PS1 loader", "{1} 字节的 DATA.PSP 远大于 PS1 加载器"};
    case Reason::LoaderTooShort:
        return {"a DATA.PSP of {1} bytes is too short for a PS1 loader", "{1} 字节的 DATA.PSP 对 PS1 加载器来说太短"};
    case Reason::LoaderNotPspModule:
        return {"DATA.PSP does not begin with ~PSP: not an encrypted PSP module",
                "DATA.PSP 不以 ~PSP 开头: 不是加密的 PSP 模块"};
    case Reason::LoaderAttributes:
        return {"DATA.PSP's attribute word at 0x04 is {1}, without the 0x0200 bit a PS1 loader has",
                "DATA.PSP 在 0x04 处的属性字为 {1}, 缺少 PS1 加载器具有的 0x0200 位"};
    case Reason::LoaderDecryptMode:
        return {"DATA.PSP's byte at 0x7C is {1}, not 0x14 (the decrypt mode of PS1 loaders)",
                "DATA.PSP 在 0x7C 处的字节为 {1}, 而不是 0x14 (PS1 加载器的解密模式)"};
    case Reason::KeysSize:
        return {"{1} bytes; a keys file holds 16", "{1} 字节; 密钥文件应为 16 字节"};
    case Reason::PackageCutShort:
        return {"DATA.PSAR at {1} lies beyond the file's {3} bytes (a cut copy?)",
                "DATA.PSAR 位于 {1}, 超出了文件的 {3} 字节 (复制不完整?)"};
    case Reason::PackageSectionOrder:
        return {"the section offsets are out of order", "各部分的偏移顺序有误"};
    case Reason::StoredPartsDamaged:
        return {"the stored official parts are damaged ({1})", "保存的官方文件已损坏 ({1})"};
    case Reason::PackageSectionTooLarge:
        return {"a section of {1} bytes, more than a picture or sound can be",
                "{1} 字节的部分, 超过图片或声音的大小上限"};
    case Reason::PackagePartBeyondEnd:
        return {"{1} lies beyond the end of the file", "{1} 超出了文件末尾"};
    case Reason::PackageDiscsOverlap:
        return {"the disc overlaps what comes before it", "光盘与前面的数据重叠"};
    case Reason::PackageNoDiscImage:
        return {"no PSISOIMG0000 disc image", "没有 PSISOIMG0000 光盘镜像"};
    case Reason::PackageBlocksBeyondEnd:
        return {"the disc's blocks run past the end of the file", "光盘的数据块超出了文件末尾"};
    case Reason::PackageWarningBeyondEnd:
        return {"the warning picture runs past the end of the file", "警告图片超出了文件末尾"};
    case Reason::PackageStartDatMisplaced:
        return {"the STARTDAT part does not follow the disc image", "STARTDAT 部分不在光盘镜像之后"};
    case Reason::AssetsTooLarge:
        return {"the icon, pictures and sound add up to {1} bytes, too many for a package",
                "图标、图片和声音共 {1} 字节, 超过一个 EBOOT.PBP 的容量"};
    case Reason::WarningPictureTooLarge:
        return {"the warning picture of {1} bytes is too large", "{1} 字节的警告图片过大"};
    case Reason::ImageBlocks:
        return {"{1} bytes need {3} blocks", "{1} 字节需要 {3} 个数据块"};
    case Reason::PastPspIndex:
        return {"the disc needs {1} blocks; the PSP's emulator reads no more than {3} (80 minutes)",
                "光盘需要 {1} 个数据块; PSP 的模拟器最多读取 {3} 个 (80 分钟)"};
    case Reason::PackagePastOffsets:
        return {"{1} discs could make a package of {3} bytes; offsets end at 4 GiB",
                "{1} 张光盘可能生成 {3} 字节的 EBOOT.PBP; 偏移最多到 4 GiB"};
    case Reason::NeedsRepack:
        return {"the new pictures do not fit the package; it must be repacked",
                "新的图片放不进 EBOOT.PBP, 必须重新打包"};
    case Reason::NoDisc:
        return {"no disc to build from", "没有可用的光盘"};
    case Reason::NoSuchDisc:
        return {"disc {1}: the package holds {3}", "第 {1} 张光盘: 此 EBOOT.PBP 只有 {3} 张"};
    case Reason::PictureType:
        return {"pictures of type \"{1}\" cannot be imported (use PNG, BMP, JPEG or ICO)",
                "无法导入 \"{1}\" 类型的图片 (请使用 PNG、BMP、JPEG 或 ICO)"};
    case Reason::PictureEmpty:
        return {"the file is empty", "文件是空的"};
    case Reason::PictureIncomplete:
        return {"not a complete PNG picture", "不是完整的 PNG 图片"};
    case Reason::PictureUndecodable:
        return {"the picture does not decode", "图片无法解码"};
    case Reason::PictureEncode:
        return {"the picture cannot be encoded as PNG", "图片无法编码为 PNG"};
    case Reason::PageLines:
        return {"{1} lines", "{1} 行"};
    case Reason::PageHeight:
        return {"the text needs more than {3} pixels", "文本需要超过 {3} 像素的高度"};
    case Reason::NoStoredParts:
        return {"no official parts here (base.json or EBOOT.PBP)", "这里没有官方文件 (base.json 或 EBOOT.PBP)"};
    case Reason::SfoDamaged:
        return {"its PARAM.SFO is damaged", "其中的 PARAM.SFO 已损坏"};
    case Reason::OutOfMemory:
        return {"memory ran out", "内存不足"};
    case Reason::UnexpectedFault:
        return {"unexpected fault: {1}", "意外故障: {1}"};
    case Reason::IndexEntryDamaged:
        return {"its index entry is damaged", "其索引项已损坏"};
    case Reason::IndexLacksDiscSectors:
        return {"its index ends at sector {1} of the {3} its table of contents counts: the rest of the disc is missing",
                "其索引止于扇区 {1}, 但目录 (TOC) 记录了 {3} 个扇区: 光盘的其余部分缺失"};
    case Reason::TocDamaged:
        return {"its table of contents contradicts itself or its blocks", "其目录 (TOC) 自相矛盾或与数据块不符"};
    case Reason::SubchannelNoSignature:
        return {"no \"SBI\" signature at its start", "文件开头没有 \"SBI\" 签名"};
    case Reason::SubchannelCut:
        return {"a record is cut short: {1} bytes left of {3}", "记录不完整: 只剩 {1} 字节, 应为 {3} 字节"};
    case Reason::SubchannelRecordType:
        return {"a record of unknown type {1}", "记录类型 {1} 未知"};
    case Reason::SubchannelBcd:
        return {"a record's time {1} is no minute:second:frame in BCD", "记录的时间 {1} 不是 BCD 格式的 分:秒:帧"};
    case Reason::SubchannelNoLibCryptSector:
        return {"none of its {1} sectors is one that LibCrypt uses", "其 {1} 个扇区中没有一个是 LibCrypt 使用的扇区"};
    case Reason::SubchannelSize:
        return {"it holds {1} bytes, but the image needs {3} (96 per sector)",
                "文件有 {1} 字节, 但镜像需要 {3} 字节 (每扇区 96 字节)"};
    case Reason::PageEncodingUnknown:
        return {"its encoding cannot be told; name it", "无法判断其编码; 请指定编码"};
    case Reason::PageNotInEncoding:
        return {"it holds bytes that are no characters in {1}", "其中有不属于 {1} 编码的字节"};
    case Reason::UnknownEncoding:
        return {"no encoding is called {1}", "没有名为 {1} 的编码"};
    case Reason::JournalDamaged:
        return {"the update's journal is damaged or cut short; it was not applied", "更新日志已损坏或不完整, 未予应用"};
    case Reason::JournalOtherFile:
        return {"the update's journal was written for another file of this name; it was not applied",
                "更新日志属于同名的另一个文件, 未予应用"};
    case Reason::JournalRangesDiffer:
        return {"the package holds neither the old nor the new bytes the journal records; it was not applied",
                "文件内容既不是日志记录的旧数据也不是新数据, 未予应用"};
    case Reason::SubchannelTooLarge:
        return {"it is far larger than a list of one disc's sectors", "文件远大于一张光盘的扇区列表"};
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

/// Where in a file: "PATH, line N", "PATH, sector N" or the path alone.
std::string place(const Error &error, Tongue tongue)
{
    std::string where = utf8Name(error.path);
    const auto add = [&](Words words, std::uint64_t number) {
        const std::string part = fill(words.in(tongue), {std::to_string(number)});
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
std::string codecWords(int codecError, Tongue tongue)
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
    return fill(Words{"{1} (zlib {2})", "{1} (zlib {2})"}.in(tongue),
                {std::string(words.in(tongue)), std::to_string(codecError)});
}

} // namespace

std::string noticeWords(const DiscNotice &notice, Tongue tongue)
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
    }
    std::string where = utf8Name(notice.path);
    if (notice.line > 0)
        where = fill(Words{"{1}, line {2}", "{1}, 第 {2} 行"}.in(tongue), {where, std::to_string(notice.line)});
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
    }
    return std::string(headline.in(tongue)) + "\n" +
           fill(words.in(tongue),
                {where, printableValue(notice.found), printableValue(notice.expected), std::to_string(notice.track)});
}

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
    case ErrorCode::OutputAppeared:
        words = {"Another file took this name while the work ran; it was left as it is and nothing was written:",
                 "工作期间另一个文件占用了此名称; 它保持原样, 没有写入任何文件:"};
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
        return fill(notAFile(error.fileType).in(tongue), {utf8Name(error.path)});
    case ErrorCode::TooManyDiscs:
        words = {"{1} discs; a package holds at most {2}!", "{1} 张光盘; 一个 EBOOT.PBP 最多包含 {2} 张!"};
        return fill(words.in(tongue), {error.found, error.expected});
    case ErrorCode::PlaylistNotAlone:
        return fill(Words{"A playlist must be the only input: {1}", "播放列表必须是唯一的输入: {1}"}.in(tongue),
                    {utf8Name(error.path)});
    case ErrorCode::DiscListedTwice:
        return fill(
            Words{"Disc {1} is the same file as an earlier disc: {2}", "第 {1} 张光盘与前面的某张光盘是同一个文件: {2}"}
                .in(tongue),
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
    return fill(words.in(tongue), {printableValue(error.found)});
}

std::string errorReason(const Error &error, Tongue tongue)
{
    if (error.code == ErrorCode::InvalidGameCode)
        return gameCodeRule(tongue);
    std::string text;
    if (error.reason == Reason::System) {
        text = utf8Name(error.path) + ": " + systemErrorWords(error.systemError, tongue);
    } else if (error.reason != Reason::None) {
        std::string why = fill(reasonWords(error.reason).in(tongue),
                               {printableValue(error.found), std::to_string(error.track),
                                printableValue(error.expected), std::to_string(error.block.value_or(0)),
                                std::to_string(error.sector.value_or(0)), codecWords(error.codecError, tongue)});
        // A codec's failure is one block's, where the block is known.
        const bool blockUnnamed = error.reason == Reason::Codec || error.reason == Reason::BlockInflatesShort ||
                                  error.reason == Reason::BlockInflatesLong;
        if (blockUnnamed && error.block)
            why = fill(Words{"block {1}: {2}", "数据块 {1}: {2}"}.in(tongue), {std::to_string(*error.block), why});
        const std::string where = place(error, tongue);
        text = where.empty() ? why : where + ": " + why;
    } else {
        // The code says what; the files say which.
        text = utf8Name(error.path);
        for (const auto &more : error.morePaths)
            text += "\n" + utf8Name(more);
    }
    if (!error.keptAt.empty()) {
        const Words kept{"The old file is kept as {1}.", "旧文件保存为 {1}。"};
        text += (text.empty() ? "" : "\n") + fill(kept.in(tongue), {utf8Name(error.keptAt)});
    }
    return text;
}

std::string errorWords(const Error &error, Tongue tongue)
{
    std::string text = errorHeadline(error, tongue);
    if (const std::string reason = errorReason(error, tongue); !reason.empty())
        text += "\n" + reason;
    // Which disc of a game failed, where the failure is one disc's.
    if (error.disc > 0 && error.code != ErrorCode::DiscListedTwice)
        text = fill(Words{"Disc {1}: {2}", "第 {1} 张光盘: {2}"}.in(tongue), {std::to_string(error.disc), text});
    return text;
}

} // namespace ebf
