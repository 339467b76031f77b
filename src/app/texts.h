#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace ebf {

/// The program's texts (kept as UTF-8 in the core) as Qt strings.
inline QString qText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Filters of the file dialogs. Both letter cases are listed because file
// names on this system are case-sensitive.
inline const QString OPEN_DIALOG_FILTER = QStringLiteral(
    "All Supported (*.ISO *.BIN *.IMG *.CUE *.CHD *.ECM *.M3U *.PBP *.iso *.bin *.img *.cue *.chd *.ecm *.m3u "
    "*.pbp);;CD Images and Cue Sheets (*.ISO *.BIN *.IMG *.CUE *.iso *.bin *.img *.cue);;Compressed CD Images "
    "(*.CHD *.ECM *.chd *.ecm);;Playlists of Several Discs (*.M3U *.m3u);;PSP Packed Bootable (*.PBP *.pbp)");
inline const QString OPEN_PNG_FILTER =
    QStringLiteral("Supported files (*.bmp *.jpg *.jpeg *.png *.ico *.BMP *.JPG *.JPEG *.PNG *.ICO)");
inline const QString OPEN_DISC_FILTER = QStringLiteral(
    "CD Images and Cue Sheets (*.ISO *.BIN *.IMG *.CUE *.CHD *.ECM *.iso *.bin *.img *.cue *.chd *.ecm)");
inline const QString OPEN_OFFICIAL_PBP_FILTER = QStringLiteral("PSP Packed Bootable (EBOOT.PBP *.PBP *.pbp)");
inline const QString OPEN_PMF_FILTER = QStringLiteral("PMF Files (*.pmf *.PMF)");
inline const QString OPEN_AT3_FILTER = QStringLiteral("AT3 Files (*.at3 *.AT3)");
// The entries' order is the choice the extraction reads: one file, or one per track.
inline const QString SAVE_CUE_FILTER =
    QStringLiteral("Cue Sheet with One BIN File (*.cue *.CUE);;Cue Sheet with One BIN File per Track (*.cue *.CUE)");
inline const QString OPEN_PAGE_FILTER = QStringLiteral(
    "Supported files(*.bmp;*.jpg;*.png;*.txt) (*.bmp *.jpg *.png *.txt *.BMP *.JPG *.PNG *.TXT);;Picture "
    "files(*.bmp;*.jpg;*.png) (*.bmp *.jpg *.png *.BMP *.JPG *.PNG);;Text files(*.txt) (*.txt *.TXT)");

inline const QString LABEL_NOT_SET = QStringLiteral("未设置");
inline const QString LABEL_LOADED = QStringLiteral("已加载");
inline const QString CAPTION_BUILD = QStringLiteral("开始转换!");
inline const QString CAPTION_UPDATE = QStringLiteral("应用修改!");
inline const QString REPLACE_FILES_QUESTION = QStringLiteral("以下文件已存在, 要替换它们吗?\n%1");

} // namespace ebf
