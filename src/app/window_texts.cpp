#include "window_texts.h"

#include "disc/game_code.h"
#include "eboot/output_folder.h"

#include <QStringList>

namespace ebf {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString path(const std::filesystem::path &p)
{
    return QString::fromStdString(p.string());
}

/// What a disc said, safe to show: bytes outside printable ASCII as '?'.
QString printable(std::string_view said)
{
    QString shown;
    for (char c : said)
        shown += c >= 0x20 && c < 0x7F ? QLatin1Char(c) : QLatin1Char('?');
    return shown;
}

} // namespace

QString Texts::fileFilter(FileKind kind)
{
    switch (kind) {
    case FileKind::Input:
        return tr("所有支持的文件") +
               QStringLiteral(" (*.ISO *.BIN *.IMG *.CUE *.CHD *.ECM *.M3U *.PBP *.iso *.bin *.img *.cue *.chd *.ecm "
                              "*.m3u *.pbp);;") +
               tr("光盘镜像和 CUE 文件") + QStringLiteral(" (*.ISO *.BIN *.IMG *.CUE *.iso *.bin *.img *.cue);;") +
               tr("压缩的光盘镜像") + QStringLiteral(" (*.CHD *.ECM *.chd *.ecm);;") + tr("多张光盘的播放列表") +
               QStringLiteral(" (*.M3U *.m3u);;") + tr("PSP 可执行包") + QStringLiteral(" (*.PBP *.pbp)");
    case FileKind::Picture:
        return tr("支持的图片") + QStringLiteral(" (*.bmp *.jpg *.jpeg *.png *.ico *.BMP *.JPG *.JPEG *.PNG *.ICO)");
    case FileKind::Disc:
        return tr("光盘镜像和 CUE 文件") +
               QStringLiteral(" (*.ISO *.BIN *.IMG *.CUE *.CHD *.ECM *.iso *.bin *.img *.cue *.chd *.ecm)");
    case FileKind::OfficialPackage:
        return tr("PSP 可执行包") + QStringLiteral(" (EBOOT.PBP *.PBP *.pbp)");
    case FileKind::Pmf:
        return tr("PMF 文件") + QStringLiteral(" (*.pmf *.PMF)");
    case FileKind::At3:
        return tr("AT3 文件") + QStringLiteral(" (*.at3 *.AT3)");
    case FileKind::CueSheet:
        // The entries' order is the choice the extraction reads: one file, or one per track.
        return tr("CUE 文件和一个 BIN 文件") + QStringLiteral(" (*.cue *.CUE);;") +
               tr("CUE 文件和每个音轨一个 BIN 文件") + QStringLiteral(" (*.cue *.CUE)");
    case FileKind::Games:
        return tr("游戏") +
               QStringLiteral(" (*.ISO *.BIN *.IMG *.CUE *.CHD *.ECM *.M3U *.iso *.bin *.img *.cue *.chd *.ecm *.m3u)");
    case FileKind::BatchFolder:
        return QString();
    case FileKind::Pages:
        return tr("支持的文件") + QStringLiteral(" (*.bmp *.jpg *.png *.txt *.BMP *.JPG *.PNG *.TXT);;") + tr("图片") +
               QStringLiteral(" (*.bmp *.jpg *.png *.BMP *.JPG *.PNG);;") + tr("文本文件") +
               QStringLiteral(" (*.txt *.TXT)");
    }
    return QString();
}

QString Texts::captionError()
{
    return tr("错误");
}

QString Texts::captionWarning()
{
    return tr("警告");
}

QString Texts::captionSuccess()
{
    return tr("成功");
}

QString Texts::notSet()
{
    return tr("未设置");
}

QString Texts::loaded()
{
    return tr("已加载");
}

QString Texts::build()
{
    return tr("开始转换!");
}

QString Texts::update()
{
    return tr("应用修改!");
}

QString Texts::unknownError()
{
    return tr("未知错误");
}

QString Texts::error(const Error &error)
{
    QString headline;
    switch (error.code) {
    case ErrorCode::SourceNotFound:
    case ErrorCode::CannotOpen:
        headline = tr("无法打开文件!");
        break;
    case ErrorCode::CannotCreate: {
        // Worded by the file meant, as the windows always have.
        const QString name = QString::fromStdString(error.path.filename().string()).toUpper();
        headline = name == QStringLiteral("EBOOT.PBP")      ? tr("无法创建 EBOOT.PBP!")
                   : name == QStringLiteral("DOCUMENT.DAT") ? tr("无法创建 DOCUMENT.DAT!")
                                                            : tr("无法创建 ISO 文件!");
        break;
    }
    case ErrorCode::NoPages:
        headline = tr("列表中没有文件!");
        break;
    case ErrorCode::PageTooLarge:
        headline = tr("文本页面过长, 请把文本分成几个文件!");
        break;
    case ErrorCode::BadPackage:
        headline = tr("无法读取此 EBOOT.PBP: 文件已损坏或不是本程序能读取的格式!");
        break;
    case ErrorCode::BackupExists:
        headline = tr("无法重新打包: 备份文件 (.OLD) 已存在, 请先移走或删除它!");
        break;
    case ErrorCode::ReadFailed:
        headline = tr("读取文件失败!");
        break;
    case ErrorCode::WriteFailed:
        headline = tr("写入文件失败!");
        break;
    case ErrorCode::NoRoom:
        headline = tr("磁盘空间不足!");
        break;
    case ErrorCode::NotADiscImage:
        headline = tr("这不是 PS1 光盘镜像!");
        break;
    case ErrorCode::CookedImage:
        headline = tr("这是 2048 字节扇区的 ISO 镜像: 它已丢失 PSP 所需的原始扇区数据, 由它生成的 EBOOT.PBP "
                      "无法启动。请使用 .bin 文件及其 .cue。");
        break;
    case ErrorCode::BadTrackLayout:
        headline = tr("光盘的音轨无法写入目录!");
        break;
    case ErrorCode::BadPlaylist:
        headline = tr("M3U 播放列表有误!");
        break;
    case ErrorCode::BadBase:
        headline = tr("官方文件无法使用!");
        break;
    case ErrorCode::BadCueSheet:
        headline = tr("CUE 文件有误!");
        break;
    case ErrorCode::BlockDamaged:
        headline = tr("EBOOT.PBP 已损坏: 一个数据块与其校验和不符!");
        break;
    case ErrorCode::BadChd:
        headline = tr("CHD 文件无法读取!");
        break;
    case ErrorCode::BadEcm:
        headline = tr("ECM 文件无法读取!");
        break;
    case ErrorCode::BadDat:
        headline = tr("DAT 文件无法读取!");
        break;
    case ErrorCode::PartOfDiscSet:
        headline = tr("这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:");
        break;
    case ErrorCode::BadControlFile:
        headline = tr("CCD 文件有误!");
        break;
    case ErrorCode::ImageTooLarge:
        headline = tr("镜像文件过大: 最多 32255 块 (1213820160 字节)!");
        break;
    case ErrorCode::BadPicture:
        headline = tr("无法读取图片!");
        break;
    case ErrorCode::InvalidGameCode:
        headline = gameCodeRefusal(error.found);
        break;
    case ErrorCode::NotRegularFile:
        switch (error.fileType) {
        case FileType::Folder:
            headline = tr("这是文件夹, 不是文件: %1").arg(path(error.path));
            break;
        case FileType::Device:
            headline = tr("这是设备, 不是文件: %1").arg(path(error.path));
            break;
        case FileType::Fifo:
            headline = tr("这是管道 (FIFO), 不是文件: %1").arg(path(error.path));
            break;
        case FileType::Socket:
        case FileType::Other:
        case FileType::Regular:
            headline = tr("这不是普通文件: %1").arg(path(error.path));
            break;
        }
        break;
    case ErrorCode::TooManyDiscs:
        headline = tr("%1 张光盘; 一个 EBOOT.PBP 最多包含 %2 张!").arg(fromUtf8(error.found), fromUtf8(error.expected));
        break;
    case ErrorCode::PlaylistNotAlone:
        headline = tr("播放列表必须是唯一的输入: %1").arg(path(error.path));
        break;
    case ErrorCode::DiscListedTwice:
        headline = tr("第 %1 张光盘与前面的某张光盘是同一个文件: %2").arg(error.disc).arg(path(error.path));
        break;
    case ErrorCode::EmptyTitle:
        headline = tr("游戏标题不能为空!");
        break;
    case ErrorCode::ControlFileForSeveralDiscs:
        headline = tr("CCD 文件只能用于一张光盘!");
        break;
    case ErrorCode::OutputIsSource:
        headline = tr("输出文件不能是 EBOOT.PBP 本身!");
        break;
    case ErrorCode::OutputExists:
        headline = tr("文件已存在:");
        break;
    case ErrorCode::Cancelled:
        headline = tr("操作已取消!");
        break;
    case ErrorCode::InvalidArgument:
        headline = tr("无效的输入!");
        break;
    case ErrorCode::Compression:
    case ErrorCode::Decompression:
        // The codec's own text ("data error") is what the user sees.
        return fromUtf8(error.message);
    }
    if (!error.message.empty())
        headline += QLatin1Char('\n') + fromUtf8(error.message);
    // Which disc of a game failed, where the failure is one disc's.
    if (error.disc > 0 && error.code != ErrorCode::DiscListedTwice)
        headline = tr("第 %1 张光盘: %2").arg(error.disc).arg(headline);
    return headline;
}

QString Texts::notice(const DiscNotice &notice)
{
    QString headline;
    switch (notice.kind) {
    case DiscNotice::Kind::LeadOutMismatch:
        headline = tr("警告: CCD 文件给出的光盘长度与镜像文件不符, 以镜像文件为准。");
        break;
    case DiscNotice::Kind::PaddedLastSector:
        headline = tr("警告: 文件大小不是 2352 字节的整数倍, 最后一个扇区已用零补齐 (较早的镜像常有此情况)。");
        break;
    case DiscNotice::Kind::FileNameCaseDiffers:
        headline = tr("注意: CUE 文件中的文件名与找到的文件大小写不同:");
        break;
    case DiscNotice::Kind::PregapIgnored:
        headline = tr("警告: 音轨同时有 PREGAP 和 INDEX 00, 以文件中的前间隙为准:");
        break;
    case DiscNotice::Kind::UnknownCueCommand:
        headline = tr("警告: CUE 文件中有无法识别的命令, 已跳过:");
        break;
    }
    return headline + QLatin1Char('\n') + fromUtf8(notice.detail);
}

QString Texts::gameCodeRefusal(std::string_view given)
{
    QStringList prefixes;
    for (std::string_view prefix : GAME_CODE_PREFIXES)
        prefixes << fromUtf8(prefix);
    const QString rule =
        tr("游戏代码由 %1 之一加五个字母或数字组成 (如 SLES12345)。").arg(prefixes.join(QLatin1Char(' ')));
    const QString wrong = given.empty() ? tr("游戏代码有误!") : tr("游戏代码 \"%1\" 有误!").arg(printable(given));
    return wrong + QLatin1Char('\n') + rule;
}

QString Texts::invalidDiscCode(const std::optional<std::string> &bootFile, std::string_view probedCode)
{
    const QString code = fromUtf8(DEFAULT_GAME_CODE);
    return bootFile
               ? tr("警告: 光盘启动的文件 \"%1\" 不含有效的游戏代码, 使用默认代码 %2。").arg(printable(*bootFile), code)
               : tr("警告: 光盘给出的游戏代码 \"%1\" 无效, 使用默认代码 %2。").arg(printable(probedCode), code);
}

QString Texts::planNotice(const PlanNotice &notice)
{
    switch (notice.kind) {
    case PlanNotice::Kind::Disc: {
        const QString text = Texts::notice(*notice.discNotice);
        return notice.disc > 1 ? tr("第 %1 张光盘: %2").arg(notice.disc).arg(text) : text;
    }
    case PlanNotice::Kind::CodeDefaulted:
        if (notice.disc > 1)
            return notice.bootFile
                       ? tr("警告: 第 %1 张光盘启动的文件 \"%2\" 中没有有效的游戏代码; 它以游戏的代码 %3 保存。")
                             .arg(notice.disc)
                             .arg(printable(*notice.bootFile), fromUtf8(notice.code))
                       : tr("警告: 第 %1 张光盘没有游戏代码; 它以游戏的代码 %2 保存。")
                             .arg(notice.disc)
                             .arg(fromUtf8(notice.code));
        if (notice.bootFile)
            return invalidDiscCode(notice.bootFile, notice.found) + QLatin1Char('\n') + giveCodeInWindow();
        return tr("警告: 光盘没有给出游戏代码 (没有 SYSTEM.CNF); 使用默认代码 %1。").arg(fromUtf8(notice.code)) +
               QLatin1Char('\n') + giveCodeInWindow();
    case PlanNotice::Kind::CookedSectors:
        return tr(
            "警告: 这是 2048 字节扇区的 ISO 镜像, PSP 无法启动由它生成的 EBOOT.PBP (需要 2352 字节扇区的原始镜像)。");
    case PlanNotice::Kind::DatMatch:
        return tr("DAT: 镜像与 \"%1\" 相符").arg(fromUtf8(notice.found));
    case PlanNotice::Kind::DatNoMatch:
        return tr("DAT: %1 中没有与此镜像相符的游戏").arg(path(notice.path));
    case PlanNotice::Kind::TitleControls:
        return tr("警告: 游戏标题中的控制字符已替换为空格。");
    case PlanNotice::Kind::TitleCut:
        return tr("注意: 标题超过 EBOOT.PBP 能保存的 127 字节, 已截短为 \"%1\"。").arg(fromUtf8(notice.found));
    case PlanNotice::Kind::DifferentGames:
        return tr("注意: 第 %1 张光盘的代码是 %2, 第 1 张是 %3: 它们可能属于不同的游戏。")
            .arg(notice.disc)
            .arg(fromUtf8(notice.found), fromUtf8(notice.code));
    }
    return QString();
}

QString Texts::tracksRead(const PlannedDisc &disc, std::size_t discCount)
{
    const auto count = static_cast<qulonglong>(disc.opened.disc->tracks().size());
    QString text;
    switch (disc.trackSource) {
    case TrackSource::CueSheet:
        text = tr("音轨: %1 条, 来自 CUE 文件 %2").arg(count).arg(path(disc.trackFile));
        break;
    case TrackSource::ControlFile:
        text = tr("音轨: %1 条, 来自 CCD 文件 %2").arg(count).arg(path(disc.trackFile));
        break;
    case TrackSource::Container:
        text = tr("音轨: %1 条, 来自 CHD 文件").arg(count);
        break;
    case TrackSource::None:
        text = tr("音轨: 未读取 (没有 .cue 或 .ccd): 一条数据轨");
        break;
    }
    return discCount > 1 ? tr("第 %1 张光盘: %2").arg(disc.number).arg(text) : text;
}

QString Texts::giveCodeInWindow()
{
    return tr("请在游戏代码框中填写正确的游戏代码。");
}

QString Texts::buildSuccess(const std::filesystem::path &folder)
{
    return tr("EBOOT.PBP 和 keys.bin 创建于 %1, 复制到记忆棒进行游戏!")
        .arg(QString::fromStdString(folderForDisplay(folder)));
}

QString Texts::repackSuccess(const std::filesystem::path &package, const std::filesystem::path &keysFolder)
{
    if (isFolderOf(keysFolder, package))
        return buildSuccess(keysFolder);
    // Both places, so nobody looks for the package where only keys.bin is.
    std::error_code ec;
    return tr("EBOOT.PBP 已重新打包: %1\nkeys.bin 创建于 %2, 复制到记忆棒进行游戏!")
        .arg(path(std::filesystem::absolute(package, ec)), QString::fromStdString(folderForDisplay(keysFolder)));
}

QString Texts::manualSuccess(const std::filesystem::path &folder)
{
    return tr("%1DOCUMENT.DAT 生成完毕!").arg(QString::fromStdString(folderForDisplay(folder)));
}

QString Texts::updateSuccess()
{
    return tr("修改已经写入文件, 复制到PSP记忆棒进行游戏!");
}

QString Texts::repackQuestion()
{
    return tr("新的图标/pmf/at3大小大于原来之和.\r\n必须重新打包, 是否继续?");
}

QString Texts::extractSuccess()
{
    return tr("镜像文件解压完毕!");
}

QString Texts::cannotWriteAsset(const std::filesystem::path &file)
{
    return tr("无法写入文件: %1").arg(path(file));
}

QString Texts::replaceFilesQuestion(const QString &files)
{
    return tr("以下文件已存在, 要替换它们吗?\n%1").arg(files);
}

QString Texts::partOfDiscSet(const QString &cueSheet)
{
    return tr("这个文件只是光盘的一个音轨文件, 不能单独转换。请选择描述整张光盘的 CUE 文件:") + QLatin1Char('\n') +
           cueSheet + QStringLiteral("\n\n") + tr("是否改为打开这个 CUE 文件?");
}

QString Texts::discCount(int count)
{
    return tr("EBOOT.PBP 将包含 %1 张光盘 (最多 5 张)").arg(count);
}

QString Texts::tooManyDiscs()
{
    return tr("一个 EBOOT.PBP 最多包含 5 张光盘!");
}

QString Texts::storedBlocksWarning()
{
    return tr("警告: 不压缩的块无法被基于 PCSX 的模拟器读取, 且有报告称这样的 EBOOT.PBP 在 PSP 上会卡死。");
}

QString Texts::baseDamagedAdvice()
{
    return tr("请用 base clear 删除, 或用 base import 重新导入官方游戏的 EBOOT.PBP。");
}

QString Texts::baseWithoutKeys()
{
    return tr("注意: 导入的官方文件没有 KEYS.BIN, 未写入 keys.bin; PSP 需要它 (在 PSP 上运行一次官方游戏后, "
              "自制系统会在游戏文件夹中写入 KEYS.BIN)。");
}

QString Texts::baseStored(const std::string &title, const std::string &discId, const std::string &contentId,
                          std::size_t dataPspSize, bool hasKeys, const std::filesystem::path &folder)
{
    return tr("已保存官方文件:\n%1 (%2)\nContent ID: %3\nDATA.PSP: %4 字节\nKEYS.BIN: %5\n%6")
        .arg(fromUtf8(title), fromUtf8(discId), fromUtf8(contentId))
        .arg(dataPspSize)
        .arg(hasKeys ? tr("有") : tr("无"), path(folder));
}

QString Texts::unknownLoaderTag()
{
    return tr("警告: DATA.PSP 的标记不是已知的 PS1 官方游戏标记 (0x0DAA06F0, 0x0DAA10F0); PSP 可能无法启动。");
}

QString Texts::noBaseStatus()
{
    return tr("提示: 仅可在模拟器中运行; 要在 PSP 上启动, 请用“官方文件…”导入。");
}

QString Texts::noBaseHint()
{
    return tr("此 EBOOT.PBP 可在模拟器中运行; 要在 PSP 上启动, 请点击“官方文件…”, 选择一款您拥有的 PS1 官方游戏的 "
              "EBOOT.PBP (其 KEYS.BIN 在同一文件夹中)。");
}

QString Texts::fitQuestion(const QString &slot, QSize size, QSize wanted)
{
    return tr("%1 的图片大小为 %2×%3, 不是 %4×%5: PSP 会把它拉伸显示。\n要缩放图片以适合 (保持比例) 吗?")
        .arg(slot)
        .arg(size.width())
        .arg(size.height())
        .arg(wanted.width())
        .arg(wanted.height());
}

QString Texts::rememberChoice()
{
    return tr("记住我的选择");
}

QString Texts::slotName(AssetSlot slot)
{
    switch (slot) {
    case AssetSlot::Icon0:
        return QStringLiteral("ICON0");
    case AssetSlot::Pic0:
        return QStringLiteral("PIC0");
    case AssetSlot::Pic1:
        return QStringLiteral("PIC1");
    case AssetSlot::Warning:
        return tr("警告画面");
    case AssetSlot::Icon1:
        return QStringLiteral("ICON1.PMF");
    case AssetSlot::Snd0:
        return QStringLiteral("SND0.AT3");
    }
    return QString();
}

QString Texts::batchCount(int games)
{
    return tr("列表中有 %1 个游戏; 每个游戏生成于以其游戏ID命名的文件夹中。").arg(games);
}

QString Texts::batchBuilt()
{
    return tr("已生成");
}

QString Texts::batchBuiltUnderDefaultCode()
{
    return tr("已生成 (默认游戏代码)");
}

QString Texts::batchDefaultCode()
{
    return tr("光盘没有有效的游戏代码: 将使用默认代码");
}

QString Texts::batchFailed(const QString &why)
{
    return tr("失败: %1").arg(why);
}

QString Texts::batchSkipped(const QString &earlier)
{
    return tr("已跳过: 与 %1 的游戏ID相同").arg(earlier);
}

QString Texts::batchSummary(int built, int notBuilt)
{
    return tr("%1 个游戏已生成, %2 个未生成。").arg(built).arg(notBuilt);
}

} // namespace ebf
