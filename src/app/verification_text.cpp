#include "verification_text.h"
#include "common/file_names.h"

#include <QCoreApplication>
#include <QStringList>

namespace ebf {

namespace {

QString tocFaultText(TocFault fault)
{
    switch (fault) {
    case TocFault::FirstTrackDisagrees:
        return QCoreApplication::translate("VerificationText", "TOC 记录的首音轨与其列出的不符");
    case TocFault::LastTrackDisagrees:
        return QCoreApplication::translate("VerificationText", "TOC 记录的末音轨与其列出的不符");
    case TocFault::TrackOrder:
        return QCoreApplication::translate("VerificationText", "TOC 列出的音轨顺序错乱或超出光盘");
    case TocFault::LeadOutPastBlocks:
        return QCoreApplication::translate("VerificationText", "TOC 的导出区位于所存数据块之后");
    }
    return {};
}

QString faultText(SectorFault fault)
{
    switch (fault) {
    case SectorFault::Sync:
        return QCoreApplication::translate("VerificationText", "同步字节错误");
    case SectorFault::Address:
        return QCoreApplication::translate("VerificationText", "扇区地址错误");
    case SectorFault::Mode:
        return QCoreApplication::translate("VerificationText", "扇区模式错误");
    case SectorFault::Edc:
        return QCoreApplication::translate("VerificationText", "EDC 错误");
    case SectorFault::Ecc:
        return QCoreApplication::translate("VerificationText", "ECC 错误");
    case SectorFault::None:
        break;
    }
    return QString();
}

template <std::size_t N> QString hex(const std::array<std::uint8_t, N> &bytes)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), N).toHex());
}

} // namespace

QString verificationText(const Verification &v)
{
    constexpr qsizetype SHOWN = 20;
    QStringList problems;
    QStringList tracks;
    std::uint64_t blocks = 0;
    bool unrecorded = false;
    if (v.keysMissing)
        problems << QCoreApplication::translate("VerificationText", "EBOOT.PBP 旁缺少 %1")
                        .arg(QString::fromStdString(utf8Name(v.keysMissing->filename())));
    for (std::size_t d = 0; d < v.discs.size(); ++d) {
        const DiscVerification &disc = v.discs[d];
        blocks += disc.blocks;
        unrecorded = unrecorded || (disc.blocks > 0 && disc.inspection.blocksWithChecksum == 0);
        const QString prefix =
            v.discs.size() > 1 ? QCoreApplication::translate("VerificationText", "光盘 %1: ").arg(d + 1) : QString();
        if (disc.tocDisagrees()) {
            const IndexAgainstToc &index = *disc.index;
            if (!index.lacksBlocks())
                problems << prefix + QCoreApplication::translate(
                                         "VerificationText", "索引存有 %1 个数据块, 但 TOC 记录的 %2 个扇区只需 %3 个")
                                         .arg(index.storedBlocks)
                                         .arg(index.discSectors)
                                         .arg(index.neededBlocks);
            else if (index.discSectorsMissing() == 0)
                problems << prefix + QCoreApplication::translate(
                                         "VerificationText",
                                         "索引只存有 TOC 所需 %2 个数据块中的 %1 个: 光盘 %3 个扇区之后的静音尾部缺失")
                                         .arg(index.storedBlocks)
                                         .arg(index.neededBlocks)
                                         .arg(index.discSectors);
            else
                problems << prefix + QCoreApplication::translate(
                                         "VerificationText",
                                         "索引只存有 TOC 所需 %2 个数据块中的 %1 个: 光盘的扇区 %3-%4 缺失")
                                         .arg(index.storedBlocks)
                                         .arg(index.neededBlocks)
                                         .arg(index.firstMissingSector())
                                         .arg(index.discSectors - 1);
        }
        if (disc.libCryptWordDamaged)
            problems
                << prefix +
                       QCoreApplication::translate("VerificationText", "头部的 LibCrypt 字 %1 不含密钥: 已损坏")
                           .arg(QStringLiteral("%1").arg(*disc.libCryptWordDamaged, 8, 16, QLatin1Char('0')).toUpper());
        if (disc.sbiMissing())
            problems << prefix + QCoreApplication::translate("VerificationText",
                                                             "EBOOT.PBP 含 LibCrypt 密钥 %1, 但旁边没有 %2: "
                                                             "电脑模拟器将不带保护运行游戏")
                                     .arg(*disc.libCryptKey, 4, 16, QLatin1Char('0'))
                                     .arg(QString::fromStdString(utf8Name(disc.sbiExpected.filename())));
        for (TocFault fault : disc.tocFaults)
            problems << prefix + tocFaultText(fault);
        if (disc.shorterThanVolume())
            problems << prefix + QCoreApplication::translate("VerificationText",
                                                             "数据轨只有 %1 个扇区, 但其文件系统有 %2 个扇区: "
                                                             "映像在打包前已被截断")
                                     .arg(disc.firstDataTrackSectors)
                                     .arg(disc.volumeSectors.value_or(0));
        if (disc.sbiDisagrees())
            problems << prefix + (disc.sbiError
                                      ? QCoreApplication::translate("VerificationText", "EBOOT.PBP 旁的 %1 无法读取")
                                            .arg(QString::fromStdString(utf8Name(disc.sbi->filename())))
                                      : QCoreApplication::translate(
                                            "VerificationText", "EBOOT.PBP 旁的 %1 给出的 LibCrypt 密钥与 EBOOT.PBP "
                                                                "中的不同: %2, EBOOT.PBP 中为 %3")
                                            .arg(QString::fromStdString(utf8Name(disc.sbi->filename())))
                                            .arg(disc.sbiKey.value_or(0), 4, 16, QLatin1Char('0'))
                                            .arg(disc.libCryptKey.value_or(0), 4, 16, QLatin1Char('0')));
        for (const BlockFinding &b : disc.inspection.blocks)
            problems
                << prefix +
                       (b.code == ErrorCode::BlockDamaged
                            ? QCoreApplication::translate("VerificationText", "数据块 %1 已损坏 (与校验和不符)")
                                  .arg(b.block)
                        : b.reason == Reason::IndexEntryDamaged
                            ? QCoreApplication::translate("VerificationText", "数据块 %1 的索引项已损坏").arg(b.block)
                            : QCoreApplication::translate("VerificationText", "数据块 %1 无法解压").arg(b.block));
        for (const SectorRun &run : sectorRuns(disc.inspection.sectors))
            problems << prefix +
                            (run.first == run.last
                                 ? QCoreApplication::translate("VerificationText", "扇区 %1: ").arg(run.first)
                                 : QCoreApplication::translate("VerificationText", "扇区 %1-%2: ")
                                       .arg(run.first)
                                       .arg(run.last)) +
                            faultText(run.fault);
        for (const TrackDigests &t : disc.tracks)
            tracks << prefix + QCoreApplication::translate("VerificationText", "音轨 %1: %2 字节, CRC32 %3, SHA-1 %4")
                                   .arg(t.number, 2, 10, QLatin1Char('0'))
                                   .arg(t.bytes)
                                   .arg(t.crc32, 8, 16, QLatin1Char('0'))
                                   .arg(hex(t.sha1));
    }
    QString text;
    if (problems.isEmpty()) {
        text = QCoreApplication::translate("VerificationText", "校验通过: %1 个数据块全部完好, 数据扇区全部正确。")
                   .arg(blocks);
    } else {
        text = QCoreApplication::translate("VerificationText", "发现 %1 个问题:\n").arg(problems.size()) +
               problems.mid(0, SHOWN).join(QLatin1Char('\n'));
        if (problems.size() > SHOWN)
            text += QCoreApplication::translate("VerificationText", "\n……还有 %1 个").arg(problems.size() - SHOWN);
    }
    if (unrecorded)
        text +=
            QCoreApplication::translate("VerificationText", "\n(此 EBOOT.PBP 未记录数据块校验和, 只检查了能否解压。)");
    return text + QStringLiteral("\n\n") + tracks.join(QLatin1Char('\n'));
}

} // namespace ebf
