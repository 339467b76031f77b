#include "window_texts.h"
#include "common/file_names.h"

#include "build_wording.h"
#include "error_wording.h"
#include "language.h"
#include "libcrypt_wording.h"
#include "manual_wording.h"
#include "plan_wording.h"

#include "eboot/output_folder.h"
#include "formats/psiso.h"
#include "game/game_code.h"

#include <QStringList>

namespace ebf {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString path(const std::filesystem::path &p)
{
    return QString::fromStdString(utf8Name(p));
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
    case FileKind::Output:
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
    // The one table of error words both front ends share.
    return QString::fromStdString(errorWords(error, wordingLanguage()));
}

QString Texts::notice(const DiscNotice &notice)
{
    return QString::fromStdString(noticeWords(notice, wordingLanguage()));
}

QString Texts::gameCodeRefusal(std::string_view given)
{
    Error error{ErrorCode::InvalidGameCode, {}};
    error.found = given;
    return Texts::error(error);
}

QString Texts::planNotice(const PlanNotice &notice)
{
    QString text = fromUtf8(planNoticeWords(notice, wordingLanguage()));
    if (codeHintFollows(notice))
        text += QLatin1Char('\n') + giveCodeInWindow();
    return text;
}

QString Texts::tracksRead(const PlannedDisc &disc, std::size_t discCount)
{
    return fromUtf8(tracksReadWords(disc, discCount, wordingLanguage()));
}

QString Texts::libCrypt(const LibCrypt &protection)
{
    return fromUtf8(libCryptWords(protection, 1, 1, wordingLanguage()));
}

QString Texts::storedLibCrypt(std::uint32_t word)
{
    return fromUtf8(storedLibCryptWords(word, wordingLanguage()));
}

QString Texts::interruptedUpdateQuestion(const QString &package)
{
    return tr("%1 的一次修改被中断了。\n现在修复它吗? (没有写完的修改会被撤销)").arg(package);
}

QString Texts::libCryptWarning(const LibCryptWarning &warning)
{
    return fromUtf8(libCryptWarningWords(warning, wordingLanguage()));
}

QString Texts::sbiFiles(const SidecarOutcome &outcome)
{
    QStringList lines;
    for (const auto &file : outcome.written)
        lines << fromUtf8(sbiWrittenWords(file, wordingLanguage()));
    for (const auto &file : outcome.removed)
        lines << fromUtf8(sbiRemovedWords(file, wordingLanguage()));
    return lines.join(QLatin1Char('\n'));
}

QString Texts::libCryptKeyCaption()
{
    return tr("LibCrypt 密钥");
}

QString Texts::libCryptKeyQuestion(std::size_t disc)
{
    return tr("第 %1 张光盘的 LibCrypt 密钥: 四位十六进制数字, 或 none 表示没有。\n留空则从光盘旁的 .sbi、.lsd "
              "或 .sub 文件 (或 CHD 的子码) 读取。")
        .arg(disc);
}

QString Texts::libCryptKeyRefusal(const QString &typed)
{
    return tr("\"%1\" 不是 LibCrypt 密钥: 请输入四位十六进制数字 (例如 A5C3), 或 none。").arg(typed);
}

QString Texts::pspLayout()
{
    return tr("PSP: 代码/EBOOT.PBP");
}

QString Texts::flatLayout()
{
    return tr("模拟器: 标题 [代码].pbp");
}

QString Texts::flatBuildSuccess(const std::filesystem::path &package)
{
    return fromUtf8(flatBuildSuccessWords(package, wordingLanguage()));
}

QString Texts::pageNote(const PageNote &note)
{
    return fromUtf8(pageNoteWords(note, wordingLanguage()));
}

QString Texts::pagePreviewSize(int width, int height, int pages)
{
    return pages > 1 ? tr("第 1 页, 共 %3 页: %1x%2 像素").arg(width).arg(height).arg(pages)
                     : tr("%1x%2 像素").arg(width).arg(height);
}

QString Texts::encodingFromEachFile()
{
    return tr("按文件自动检测");
}

QString Texts::giveCodeInWindow()
{
    return tr("请在游戏代码框中填写正确的游戏代码。");
}

QString Texts::buildSuccess(const std::filesystem::path &folder, KeysFile keys)
{
    return fromUtf8(buildSuccessWords(folder, keys, wordingLanguage()));
}

QString Texts::repackSuccess(const std::filesystem::path &package, const std::filesystem::path &keysFolder,
                             KeysFile keys)
{
    return fromUtf8(repackSuccessWords(package, keysFolder, keys, wordingLanguage()));
}

QString Texts::manualSuccess(const std::filesystem::path &folder)
{
    return tr("%1DOCUMENT.DAT 生成完毕!").arg(QString::fromStdString(folderForDisplay(folder)));
}

QString Texts::updateSuccess()
{
    return tr("修改已经写入文件, 复制到PSP记忆棒进行游戏!");
}

QString Texts::startBatch()
{
    return tr("开始转换!");
}

QString Texts::stop()
{
    return tr("停止");
}

QString Texts::repackQuestion(const std::filesystem::path &package, const std::vector<AssetSlot> &grown)
{
    return fromUtf8(repackReasonWords(package, grown, wordingLanguage())) + QLatin1Char('\n') + tr("是否继续?");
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

QString Texts::replacePackageQuestion(const ExistingPackage &existing)
{
    QString question = replacePackageQuestionAlone(existing.path, existing.title, existing.gameCode);
    if (existing.keysKept)
        question += QLatin1Char(' ') + tr("文件夹中已有的官方密钥文件会保留。");
    return question;
}

QString Texts::replacePackageQuestionAlone(const std::filesystem::path &package, const std::string &title,
                                           const std::string &code)
{
    QString where = QString::fromStdString(utf8Name(package));
    if (title.empty() && code.empty())
        return tr("%1 已存在 (无法读取其内容)。要用新生成的 EBOOT.PBP 替换它吗?").arg(where);
    return tr("%1 已存在: 《%2》(%3)。要用新生成的 EBOOT.PBP 替换它吗?").arg(where, fromUtf8(title), fromUtf8(code));
}

QString Texts::keptExistingKeys(const std::filesystem::path &keys)
{
    return fromUtf8(keysKeptWords(keys, wordingLanguage()));
}

QString Texts::existingPackageLine(const std::filesystem::path &package, const std::string &title,
                                   const std::string &code)
{
    QString where = QString::fromStdString(utf8Name(package));
    if (title.empty() && code.empty())
        return where;
    return tr("%1: 《%2》(%3)").arg(where, fromUtf8(title), fromUtf8(code));
}

QString Texts::replacePackagesQuestion(const QString &lines)
{
    return tr("以下游戏文件夹中已有 EBOOT.PBP:\n%1\n\n要替换它们吗? (选“否”则不生成这些游戏; "
              "文件夹中已有的官方密钥文件会保留。)")
        .arg(lines);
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

QString Texts::storedBlocksWarning()
{
    return fromUtf8(uncompressedWords(wordingLanguage()));
}

QString Texts::readingDiscs()
{
    return tr("正在读取光盘…");
}

QString Texts::warningsBesideDiscs(int count)
{
    return tr("%1 条警告, 见“光盘”页").arg(count);
}

QString Texts::ofDisc(std::size_t disc, const QString &text)
{
    return tr("第 %1 张光盘: %2").arg(disc).arg(text);
}

QString Texts::planNoticeOfDisc(const PlanNotice &notice, std::size_t discCount)
{
    const QString text = planNotice(notice);
    // These name a further disc themselves.
    const bool named =
        notice.disc > 1 && (notice.kind == PlanNotice::Kind::Disc || notice.kind == PlanNotice::Kind::CodeDefaulted ||
                            notice.kind == PlanNotice::Kind::DifferentGames);
    return discCount > 1 && notice.disc > 0 && !named ? ofDisc(notice.disc, text) : text;
}

QString Texts::cannotBuild(const QString &reason)
{
    return tr("无法转换: %1").arg(reason);
}

QString Texts::manualTarget(const QString &code, const std::filesystem::path &file)
{
    return tr("游戏ID: %1 (取自主窗口)\n写入: %2").arg(code, path(file));
}

QString Texts::jobDone()
{
    return tr("完成");
}

QString Texts::jobFailed()
{
    return tr("失败");
}

QString Texts::jobCancelled()
{
    return tr("已取消");
}

QString Texts::cancelledNothingWritten()
{
    return tr("已取消: 没有写入任何文件。");
}

QString Texts::cancelledOldKept(const std::filesystem::path &kept)
{
    return tr("已取消: 原来的 %1 保持不变, 没有写入其他文件。").arg(path(kept));
}

QString Texts::baseDamagedAdvice()
{
    return tr("请用 base clear 删除, 或用 base import 重新导入官方游戏的 EBOOT.PBP。");
}

QString Texts::baseWithoutKeys()
{
    return fromUtf8(keysMissingWords(KeysFile::NoKeys, {}, wordingLanguage()));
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
    return fromUtf8(assetSlotWords(slot, wordingLanguage()));
}

QString Texts::batchCount(int games)
{
    return tr("列表中有 %1 个游戏; 每个游戏生成于以其游戏ID命名的文件夹中。").arg(games);
}

} // namespace ebf
