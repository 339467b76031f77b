#include "verification_text.h"

#include "language.h"
#include "package_wording.h"

#include <QCoreApplication>
#include <QStringList>

namespace ebf {

namespace {

template <std::size_t N> QString hex(const std::array<std::uint8_t, N> &bytes)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), N).toHex());
}

} // namespace

QString verificationText(const Verification &v)
{
    constexpr qsizetype SHOWN = 20;
    QStringList problems;
    for (const std::string &line : verificationProblems(v, wordingLanguage()))
        problems << QString::fromStdString(line);
    QStringList tracks;
    std::uint64_t blocks = 0;
    bool unrecorded = false;
    for (std::size_t d = 0; d < v.discs.size(); ++d) {
        const DiscVerification &disc = v.discs[d];
        blocks += disc.blocks;
        unrecorded = unrecorded || (disc.blocks > 0 && disc.inspection.blocksWithChecksum == 0);
        const QString prefix =
            v.discs.size() > 1 ? QCoreApplication::translate("VerificationText", "光盘 %1: ").arg(d + 1) : QString();
        for (const TrackDigests &t : disc.tracks)
            tracks << prefix + QCoreApplication::translate("VerificationText", "音轨 %1: %2 字节, CRC32 %3, SHA-1 %4")
                                   .arg(t.number, 2, 10, QLatin1Char('0'))
                                   .arg(t.bytes)
                                   .arg(t.crc32, 8, 16, QLatin1Char('0'))
                                   .arg(hex(t.sha1));
    }
    QString text;
    if (problems.isEmpty()) {
        text = QString::fromStdString(verificationVerdictWords(0, blocks, wordingLanguage()));
    } else {
        text = QCoreApplication::translate("VerificationText", "发现 %1 个问题:\n").arg(problems.size()) +
               problems.mid(0, SHOWN).join(QLatin1Char('\n'));
        if (problems.size() > SHOWN)
            text += QCoreApplication::translate("VerificationText", "\n……还有 %1 个").arg(problems.size() - SHOWN);
    }
    if (unrecorded)
        text += QStringLiteral("\n") + QString::fromStdString(checksumsUnrecordedWords(wordingLanguage()));
    return text + QStringLiteral("\n\n") + tracks.join(QLatin1Char('\n'));
}

} // namespace ebf
