#pragma once

#include "common/result.h"
#include "disc/disc_image.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ebf {

// The program's own texts, shared by both front ends (UTF-8).
namespace text {
inline constexpr std::string_view CAPTION_ERROR = "错误";
inline constexpr std::string_view CAPTION_WARNING = "警告";
inline constexpr std::string_view CAPTION_SUCCESS = "成功";

inline constexpr std::string_view CANNOT_OPEN_FILE = "无法打开文件!";
inline constexpr std::string_view CANNOT_CREATE_EBOOT = "无法创建 EBOOT.PBP!";
inline constexpr std::string_view CANNOT_CREATE_ISO = "无法创建 ISO 文件!";
inline constexpr std::string_view BUILD_SUCCESS_BEFORE_FOLDER = "EBOOT.PBP 和 keys.bin 创建于 ";
inline constexpr std::string_view BUILD_SUCCESS_AFTER_FOLDER = ", 复制到记忆棒进行游戏!";
inline constexpr std::string_view UPDATE_SUCCESS = "修改已经写入文件, 复制到PSP记忆棒进行游戏!";
inline constexpr std::string_view REPACK_QUESTION = "新的图标/pmf/at3大小大于原来之和.\r\n必须重新打包, 是否继续?";
inline constexpr std::string_view EXTRACT_SUCCESS = "镜像文件解压完毕!";
inline constexpr std::string_view CANNOT_CREATE_MANUAL = "无法创建 DOCUMENT.DAT!";
inline constexpr std::string_view EMPTY_PAGE_LIST = "列表中没有文件!";

// Texts for failures the program reports beyond the classic ones.
inline constexpr std::string_view READ_FAILED = "读取文件失败!";
inline constexpr std::string_view WRITE_FAILED = "写入文件失败!";
inline constexpr std::string_view BAD_CONTROL_FILE = "CCD 文件有误!";
inline constexpr std::string_view BAD_CUE_SHEET = "CUE 文件有误!";
inline constexpr std::string_view BLOCK_DAMAGED = "EBOOT.PBP 已损坏: 一个数据块与其校验和不符!";
inline constexpr std::string_view BAD_CHD = "CHD 文件无法读取!";
inline constexpr std::string_view BAD_ECM = "ECM 文件无法读取!";
inline constexpr std::string_view BAD_DAT = "DAT 文件无法读取!";
inline constexpr std::string_view DISC_COUNT_BEFORE = "EBOOT.PBP 将包含 ";
inline constexpr std::string_view DISC_COUNT_AFTER = " 张光盘 (最多 5 张)";
inline constexpr std::string_view TOO_MANY_DISCS = "一个 EBOOT.PBP 最多包含 5 张光盘!";
inline constexpr std::string_view BAD_PLAYLIST = "M3U 播放列表有误!";
inline constexpr std::string_view BAD_BASE = "官方文件无法使用!";
inline constexpr std::string_view BASE_DAMAGED_ADVICE =
    "请用 base clear 删除, 或用 base import 重新导入官方游戏的 EBOOT.PBP。";
inline constexpr std::string_view NO_BASE_HINT =
    "注意: 此 EBOOT.PBP 可在模拟器中运行; 要在 PSP 上启动, 请先用 \"ebootforge-cli base import 官方游戏/EBOOT.PBP\" "
    "导入一款您拥有的 PS1 官方游戏的 DATA.PSP 和 KEYS.BIN。";
inline constexpr std::string_view BASE_WITHOUT_KEYS =
    "注意: 导入的官方文件没有 KEYS.BIN, 未写入 keys.bin; PSP 需要它 (在 PSP 上运行一次官方游戏后, "
    "自制系统会在游戏文件夹中写入 KEYS.BIN)。";
inline constexpr std::string_view NO_BASE_STATUS = "提示: 仅可在模拟器中运行; 要在 PSP 上启动, 请用“官方文件…”导入。";
inline constexpr std::string_view NO_BASE_HINT_WINDOW =
    "此 EBOOT.PBP 可在模拟器中运行; 要在 PSP 上启动, 请点击“官方文件…”, 选择一款您拥有的 PS1 官方游戏的 "
    "EBOOT.PBP (其 KEYS.BIN 在同一文件夹中)。";
inline constexpr std::string_view BASE_STORED = "已保存官方文件:";
inline constexpr std::string_view UNKNOWN_LOADER_TAG =
    "警告: DATA.PSP 的标记不是已知的 PS1 官方游戏标记 (0x0DAA06F0, 0x0DAA10F0); PSP 可能无法启动。";
inline constexpr std::string_view KEYS_NOT_WRITTEN = "keys.bin 未能写入: ";
inline constexpr std::string_view KEYS_NOT_MATCHING =
    "注意: 此 EBOOT.PBP 的 DATA.PSP 不是导入的官方文件, 未写入 keys.bin; 请使用与其 DATA.PSP 配套的 KEYS.BIN。";
inline constexpr std::string_view OPEN_CUE_SHEET_QUESTION = "是否改为打开这个 CUE 文件?";
inline constexpr std::string_view PART_OF_DISC_SET =
    "这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:";
inline constexpr std::string_view NOT_A_DISC_IMAGE = "这不是 PS1 光盘镜像!";
inline constexpr std::string_view COOKED_IMAGE =
    "这是 2048 字节扇区的 ISO 镜像: 它已丢失 PSP 所需的原始扇区数据, 由它生成的 EBOOT.PBP 无法启动。"
    "请使用 .bin 文件及其 .cue。";
inline constexpr std::string_view BAD_TRACK_LAYOUT = "光盘的音轨无法写入目录!";
inline constexpr std::string_view LEAD_OUT_MISMATCH = "警告: CCD 文件给出的光盘长度与镜像文件不符, 以镜像文件为准。";
inline constexpr std::string_view PADDED_LAST_SECTOR =
    "警告: 文件大小不是 2352 字节的整数倍, 最后一个扇区已用零补齐 (较早的镜像常有此情况)。";
inline constexpr std::string_view FILE_NAME_CASE_DIFFERS = "注意: CUE 文件中的文件名与找到的文件大小写不同:";
inline constexpr std::string_view PREGAP_IGNORED = "警告: 音轨同时有 PREGAP 和 INDEX 00, 以文件中的前间隙为准:";
inline constexpr std::string_view UNKNOWN_CUE_COMMAND = "警告: CUE 文件中有无法识别的命令, 已跳过:";
inline constexpr std::string_view STORED_BLOCKS_WARNING =
    "警告: 不压缩的块无法被基于 PCSX 的模拟器读取, 且有报告称这样的 EBOOT.PBP 在 PSP 上会卡死。";
inline constexpr std::string_view IMAGE_TOO_LARGE = "镜像文件过大: 最多 32255 块 (1213820160 字节)!";
inline constexpr std::string_view BAD_PICTURE = "无法读取图片!";
inline constexpr std::string_view PAGE_TOO_LARGE = "文本页面过长, 请把文本分成几个文件!";
inline constexpr std::string_view CANCELLED = "操作已取消!";
inline constexpr std::string_view INVALID_INPUT = "无效的输入!";
inline constexpr std::string_view BAD_PACKAGE = "无法读取此 EBOOT.PBP: 文件已损坏或不是本程序能读取的格式!";
inline constexpr std::string_view BACKUP_EXISTS = "无法重新打包: 备份文件 (.OLD) 已存在, 请先移走或删除它!";
inline constexpr std::string_view OUTPUT_IS_SOURCE = "输出文件不能是 EBOOT.PBP 本身!";
inline constexpr std::string_view OUTPUT_EXISTS = "文件已存在 (--force 覆盖):";
inline constexpr std::string_view CANNOT_WRITE_ASSET = "无法写入文件: ";
inline constexpr std::string_view COOKED_IMAGE_WARNING =
    "警告: 这是 2048 字节扇区的 ISO 镜像, PSP 无法启动由它生成的 EBOOT.PBP (需要 2352 字节扇区的原始镜像)。";
inline constexpr std::string_view EMPTY_TITLE = "游戏标题不能为空!";
inline constexpr std::string_view TITLE_CONTROL_CHARACTERS_REMOVED = "警告: 游戏标题中的控制字符已删除。";
inline constexpr std::string_view GIVE_CODE_IN_CLI = "请用 -c 指定正确的游戏代码。";
inline constexpr std::string_view GIVE_CODE_IN_WINDOW = "请在游戏代码框中填写正确的游戏代码。";
} // namespace text

/// The text a user sees for `error`: the program's message for its code,
/// then, on a second line, the context the error carries (a path, zlib's
/// text). Codec errors show the codec's own text.
std::string errorText(const Error &error);

/// What the user reads about a notice from opening a disc: the program's
/// text for its kind, then its detail on a second line.
std::string noticeText(const DiscNotice &notice);

/// The refusal of a game code: the expected form, then every accepted
/// prefix once, one per line.
std::string gameCodeRefusalText();

/// The warning when the disc's own code is no valid game code: names what
/// the disc said, its boot file when known, else the code cut from it
/// (bytes outside printable ASCII shown as '?'), and the default code used
/// instead. The front end adds how to give one.
std::string invalidDiscCodeWarning(const std::optional<std::string> &bootFile, std::string_view probedCode);

/// "EBOOT.PBP 和 keys.bin 创建于 <folder>, 复制到记忆棒进行游戏!"; `folder`
/// already ends in a separator.
std::string buildSuccessText(const std::string &folder);

/// The warning for a picture section that is no PNG: "警告: <section> 不是
/// PNG 图片, PSP 不会显示它。"
std::string notPngWarning(std::string_view section);

/// What a repack reports: buildSuccessText when keys.bin went beside the
/// package; otherwise both places, "EBOOT.PBP 已重新打包: <package>" and
/// "keys.bin 创建于 <keysFolder>", so nobody looks for the package where
/// only keys.bin is.
std::string repackSuccessText(const std::filesystem::path &package, const std::filesystem::path &keysFolder);

} // namespace ebf
