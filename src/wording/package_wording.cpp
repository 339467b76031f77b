/*
 * Words the results of verifying a package, extracting it and comparing its tracks with a DAT. The
 * checks themselves have already run: the code here reads their result structures and chooses
 * texts. verificationProblems does the largest part, walking the discs and calling the smaller
 * functions for TOC faults, index gaps and sector faults, while the verdict is made separately
 * from plain counts. Discs are counted from 0 in the data and from 1 in the texts.
 */
#include "package_wording.h"
#include "common/file_names.h"

#include "error_wording.h"
#include "libcrypt_wording.h"
#include "words.h"

namespace ebf {

namespace {

/// The error a block that does not inflate stands for.
Error inflateFailure(const BlockFinding &b)
{
    // The code is set to Decompression whatever code the finding has; the finding's reason carries
    // the detail that bareReason puts in brackets.
    Error error{ErrorCode::Decompression, b.reason};
    // The codec's own error is copied separately because the initialiser above takes just the code
    // and the reason.
    error.codecError = b.codecError;
    return error;
}

} // namespace

std::string tocFaultWords(TocFault fault, Language language)
{
    switch (fault) {
    case TocFault::FirstTrackDisagrees:
        return say(language, {"the TOC names another first track than it lists", "TOC 记录的首音轨与其列出的不符"});
    case TocFault::LastTrackDisagrees:
        return say(language, {"the TOC names another last track than it lists", "TOC 记录的末音轨与其列出的不符"});
    case TocFault::TrackOrder:
        return say(language,
                   {"the TOC lists tracks out of order or outside the disc", "TOC 列出的音轨顺序错乱或超出光盘"});
    case TocFault::LeadOutPastBlocks:
        return say(language, {"the TOC's lead-out lies past the stored blocks", "TOC 的导出区位于所存数据块之后"});
    }
    // An empty text for a fault without a case; verificationProblems would then add a line holding
    // at most the disc's prefix.
    return {};
}

std::string sectorFaultWords(SectorFault fault, Language language)
{
    switch (fault) {
    case SectorFault::Sync:
        return say(language, {"sync pattern wrong", "同步字节错误"});
    case SectorFault::Address:
        return say(language, {"header address wrong", "扇区地址错误"});
    case SectorFault::Mode:
        return say(language, {"mode neither 1 nor 2", "扇区模式既不是 1 也不是 2"});
    case SectorFault::Edc:
        return say(language, {"EDC wrong", "EDC 错误"});
    case SectorFault::Ecc:
        return say(language, {"ECC wrong", "ECC 错误"});
    // None shares the final return, so a fault without a case would read as "sound" as well. A new
    // fault needs its case here, or bad sectors would be reported as good.
    case SectorFault::None:
        break;
    }
    return say(language, {"sound", "完好"});
}

// Expects an index that disagrees with the TOC, which verificationProblems checks beforehand. It
// separates three cases: too many blocks, a missing tail after the disc, and missing sectors of
// the disc itself.
std::string indexAgainstTocWords(const IndexAgainstToc &index, Language language)
{
    const std::string stored = std::to_string(index.storedBlocks);
    const std::string needed = std::to_string(index.neededBlocks);
    // If no blocks are lacking, the disagreement must be a surplus. With 10 blocks stored and 8
    // needed the text says that the index holds 10 but the sectors fill 8. Equal counts would land
    // here too, which is why the caller has to check first.
    if (!index.lacksBlocks())
        return sayf(language,
                    {"the index holds {1} blocks, but the {2} sectors the TOC counts fill {3}",
                     "索引存有 {1} 个数据块, 但 TOC 记录的 {2} 个扇区只需 {3} 个"},
                    {stored, std::to_string(index.discSectors), needed});
    // Blocks are short but no sector of the disc is, so just the silence behind it is lost. This
    // has to come before the return below, whose range of missing sectors would otherwise have
    // nothing to name.
    if (index.discSectorsMissing() == 0)
        return sayf(language,
                    {"the index holds {1} of the {2} blocks the TOC counts: the silent tail after the disc's {3} "
                     "sectors is missing",
                     "索引只存有 TOC 所需 {2} 个数据块中的 {1} 个: 光盘 {3} 个扇区之后的静音尾部缺失"},
                    {stored, needed, std::to_string(index.discSectors)});
    // Sectors count from 0, so the last one is discSectors - 1: a disc of 1000 sectors whose first
    // missing one is 960 gives "960-999".
    return sayf(language,
                {"the index holds {1} of the {2} blocks the TOC counts: sectors {3}-{4} of the disc are missing",
                 "索引只存有 TOC 所需 {2} 个数据块中的 {1} 个: 光盘的扇区 {3}-{4} 缺失"},
                {stored, needed, std::to_string(index.firstMissingSector()), std::to_string(index.discSectors - 1)});
}

// Lines come in a fixed order: first what concerns the whole package, then for each disc its
// index, key, TOC, volume size and SBI file, and last its blocks and sectors. A disc can add
// several lines, since one finding doesn't stop the later checks.
std::vector<std::string> verificationProblems(const Verification &v, Language language)
{
    std::vector<std::string> lines;
    // This line gets no disc prefix because the missing file belongs to the package.
    if (v.keysMissing)
        lines.push_back(
            sayf(language, {"{1} is missing beside the package", "EBOOT.PBP 旁缺少 {1}"}, {utf8Name(*v.keysMissing)}));
    for (std::size_t d = 0; d < v.discs.size(); ++d) {
        const DiscVerification &disc = v.discs[d];
        // Empty for a single disc, otherwise "disc 1: " for d = 0. It is made once here and put
        // before each line of this disc.
        const std::string prefix =
            v.discs.size() > 1 ? sayf(language, {"disc {1}: ", "光盘 {1}: "}, {std::to_string(d + 1)}) : "";
        // tocDisagrees() also guards the dereference of disc.index: it may be true only when an
        // index comparison is held.
        if (disc.tocDisagrees())
            lines.push_back(prefix + indexAgainstTocWords(*disc.index, language));
        if (disc.libCryptWordDamaged)
            lines.push_back(prefix + sayf(language,
                                          {"the header's LibCrypt word {1} holds no key: it is damaged",
                                           "头部的 LibCrypt 字 {1} 不含密钥: 已损坏"},
                                          {libCryptKeyHex(*disc.libCryptWordDamaged)}));
        // The key is dereferenced without a test of its own, so sbiMissing() must imply that the
        // package has one. Just the file name is shown, as the sentence already says where the
        // file should lie.
        if (disc.sbiMissing())
            lines.push_back(prefix +
                            sayf(language,
                                 {"the package has the LibCrypt key {1}, but no {2} lies beside it: PC emulators would "
                                  "run the game unprotected",
                                  "EBOOT.PBP 含 LibCrypt 密钥 {1}, 但旁边没有 {2}: 电脑模拟器将不带保护运行游戏"},
                                 {libCryptKeyHex(*disc.libCryptKey), utf8Name(disc.sbiExpected.filename())}));
        for (TocFault fault : disc.tocFaults)
            lines.push_back(prefix + tocFaultWords(fault, language));
        // An image can be consistent in itself and still be shorter than its own file system says,
        // so this is checked apart from the index and the TOC. value_or(0) keeps the read defined
        // if no volume size is held.
        if (disc.shorterThanVolume())
            lines.push_back(prefix + sayf(language,
                                          {"the data track holds {1} sectors, its file system spans {2}: the image was "
                                           "cut short before it was packed",
                                           "数据轨只有 {1} 个扇区, 但其文件系统有 {2} 个扇区: 映像在打包前已被截断"},
                                          {std::to_string(disc.firstDataTrackSectors),
                                           std::to_string(disc.volumeSectors.value_or(0))}));
        // Covers two situations, an SBI file that can't be read and one that gives another key.
        // The error is tested first because an unreadable file has no key worth comparing.
        if (disc.sbiDisagrees()) {
            if (disc.sbiError)
                lines.push_back(prefix +
                                sayf(language,
                                     {"{1} beside the package cannot be read: {2}", "EBOOT.PBP 旁的 {1} 无法读取: {2}"},
                                     {utf8Name(*disc.sbi), bareReason(*disc.sbiError, language)}));
            else
                lines.push_back(prefix + sayf(language,
                                              {"{1} beside the package gives the LibCrypt key {2}, the package {3}",
                                               "EBOOT.PBP 旁的 {1} 给出 LibCrypt 密钥 {2}, EBOOT.PBP 中为 {3}"},
                                              {utf8Name(*disc.sbi), libCryptKeyHex(disc.sbiKey.value_or(0)),
                                               disc.libCryptKey ? libCryptKeyHex(*disc.libCryptKey)
                                                                : say(language, {"none", "无"})}));
        }
        // Sorts a bad block by code first, then by reason. Whatever matches neither test is worded
        // as a failure to inflate, so a new kind of finding needs a branch before the last else.
        for (const BlockFinding &b : disc.inspection.blocks) {
            if (b.code == ErrorCode::BlockDamaged)
                lines.push_back(prefix + sayf(language,
                                              {"block {1} is damaged (its checksum does not match)",
                                               "数据块 {1} 已损坏 (与校验和不符)"},
                                              {std::to_string(b.block)}));
            else if (b.reason == Reason::IndexEntryDamaged)
                lines.push_back(prefix + sayf(language,
                                              {"block {1}: its index entry is damaged", "数据块 {1}: 其索引项已损坏"},
                                              {std::to_string(b.block)}));
            else
                lines.push_back(prefix + sayf(language,
                                              {"block {1} does not inflate ({2})", "数据块 {1} 无法解压 ({2})"},
                                              {std::to_string(b.block), bareReason(inflateFailure(b), language)}));
        }
        // Neighbouring bad sectors are reported as runs, which keeps a long damaged stretch from
        // filling the list with a line per sector. The number of lines is therefore not the number
        // of bad sectors.
        for (const SectorRun &run : sectorRuns(disc.inspection.sectors)) {
            // Both ends belong to the run: first 200 and last 215 give "sectors 200-215", and
            // equal ends give the singular "sector 200".
            const std::string where = run.first == run.last
                                          ? sayf(language, {"sector {1}", "扇区 {1}"}, {std::to_string(run.first)})
                                          : sayf(language, {"sectors {1}-{2}", "扇区 {1}-{2}"},
                                                 {std::to_string(run.first), std::to_string(run.last)});
            lines.push_back(prefix + where + ": " + sectorFaultWords(run.fault, language));
        }
    }
    return lines;
}

std::vector<std::string> datMatchLines(const std::optional<DatMatch> &m, const std::vector<TrackDigests> &tracks,
                                       Language language)
{
    // Without a match there is no nearest game to name, so this test must precede each use of m
    // below.
    if (!m)
        return {say(language, {"DAT: no game in it has any of these tracks", "DAT: 其中没有任何游戏含有这些音轨"})};
    // A complete match needs no list of tracks; their total is taken from the digests passed in.
    if (m->complete)
        return {sayf(language, {"DAT: \"{1}\", all {2} tracks match", "DAT: \"{1}\", 全部 {2} 个音轨相符"},
                     {m->game->name, std::to_string(tracks.size())})};
    std::vector<std::string> lines{sayf(
        language,
        {"DAT: no game matches every track; nearest \"{1}\":", "DAT: 没有游戏与每个音轨都相符; 最接近的是 \"{1}\":"},
        {m->game->name})};
    // The same t indexes the digests and the match, so m->tracks needs an entry for each digest,
    // in the same order.
    for (std::size_t t = 0; t < tracks.size(); ++t)
        lines.push_back(m->tracks[t]
                            ? sayf(language, {"  track {1}: matches \"{2}\"", "  音轨 {1}: 与 \"{2}\" 相符"},
                                   {std::to_string(tracks[t].number), m->game->roms[*m->tracks[t]].name})
                            : sayf(language, {"  track {1}: matches no file of it", "  音轨 {1}: 与其中任何文件都不符"},
                                   {std::to_string(tracks[t].number)}));
    return lines;
}

// Notes are grouped by kind and not by disc, so a disc with two kinds of note turns up in two
// places. Hence the prefix on each line.
std::vector<std::string> extractionNotes(const ExtractOutcome &outcome, std::size_t discCount, Language language)
{
    // The lists in the outcome hold zero-based disc numbers and not how many discs there are, so
    // discCount decides whether a prefix is needed: n = 0 of two discs gives "disc 1: ", of one
    // disc nothing.
    const auto discPrefix = [&](std::size_t n) {
        return discCount > 1 ? sayf(language, {"disc {1}: ", "光盘 {1}: "}, {std::to_string(n + 1)}) : std::string();
    };
    std::vector<std::string> notes;
    for (std::size_t n : outcome.silentTailMissing)
        notes.push_back(discPrefix(n) +
                        say(language, {"Note: the package's index lacks the silent tail after the disc; the disc "
                                       "itself is whole and was written.",
                                       "注意: EBOOT.PBP 的索引缺少光盘之后的静音尾部; 光盘本身完整, 已写出。"}));
    // Worded as a warning, not a note, because the result differs in use: without the key the
    // extracted disc plays unprotected.
    for (std::size_t n : outcome.libCryptWordDamaged)
        notes.push_back(
            discPrefix(n) +
            say(language, {"Warning: the package's LibCrypt word holds no key (it is damaged): no .sbi was written, "
                           "and the disc plays unprotected.",
                           "警告: EBOOT.PBP 的 LibCrypt 密钥字不含密钥 (已损坏): 未写出 .sbi, 光盘将不带保护运行。"}));
    // Each entry pairs a disc number with the name of the game whose pregaps were used. The line
    // is plain information, since these pregaps come from a matching entry and are not assumed.
    for (const auto &[n, game] : outcome.pregapsFromDat)
        notes.push_back(discPrefix(n) + sayf(language,
                                             {"The tracks' pregaps are those of the DAT's \"{1}\", which the disc "
                                              "matches file for file.",
                                              "音轨的前间隙取自 DAT 中的 \"{1}\", 光盘与其逐个文件相符。"},
                                             {printableValue(game)}));
    // These discs got an assumed value. Two seconds are 150 sectors at the CD's 75 per second, so
    // a track with INDEX 01 at 10:00:00 would have its INDEX 00 at 09:58:00.
    for (std::size_t n : outcome.pregapsAssumed)
        notes.push_back(
            discPrefix(n) +
            say(language, {"Note: a package keeps each track's INDEX 01 only; every track after the first was given "
                           "a 2-second pregap (INDEX 00), which a disc may not have.",
                           "注意: EBOOT.PBP 只保存每个音轨的 INDEX 01; 第一轨之后的每个音轨都按 2 秒前间隙 (INDEX 00) "
                           "写出, 原盘未必如此。"}));
    return notes;
}

std::string verificationVerdictWords(std::size_t problems, std::uint64_t blocks, Language language)
{
    // Zero has its own sentence because it makes a positive statement about blocks and sectors;
    // the caller must have checked both before passing 0.
    if (problems == 0)
        return sayf(language,
                    {"Verified: {1} blocks, every one inflates and every data sector is whole.",
                     "已校验: {1} 个数据块全部能解压, 数据扇区全部正确。"},
                    {std::to_string(blocks)});
    // Only the English differs between one and several problems. The Chinese text names the blocks
    // first, but {1} is the problem count in both languages, so one list of values serves all four
    // texts.
    const Words words = problems == 1
                            ? Words{"{1} problem found in {2} blocks.", "在 {2} 个数据块中发现 {1} 个问题。"}
                            : Words{"{1} problems found in {2} blocks.", "在 {2} 个数据块中发现 {1} 个问题。"};
    return sayf(language, words, {std::to_string(problems), std::to_string(blocks)});
}

// The results are phrases, not sentences, meant to be set into a longer line.
std::string tocFormWords(TocForm form, Language language)
{
    switch (form) {
    case TocForm::SilentTail:
        return say(language, {"with the silent tail", "带静音尾部"});
    case TocForm::Standard:
        return say(language, {"standard", "标准"});
    case TocForm::Empty:
        return say(language, {"empty", "空"});
    case TocForm::AbsoluteLeadOut:
        return say(language, {"lead-out as an absolute time", "导出区为绝对时间"});
    // Shares the return after the switch with a form that has no case, so both are described as
    // unknown to the program.
    case TocForm::Unrecognised:
        break;
    }
    return say(language, {"of a form this program does not know", "本程序无法识别的形式"});
}

// Makes no comparison itself: the caller must know both that the package is whole and that no game
// matched completely.
std::string datDisagreesWords(Language language)
{
    return say(language, {"The package is whole, but no game of the DAT matches all of its tracks.",
                          "EBOOT.PBP 完好, 但 DAT 中没有与其全部音轨都相符的游戏。"});
}

// Tells the reader that the check was weaker: damage that still inflates would not show up as a
// checksum mismatch. The caller decides when this applies.
std::string checksumsUnrecordedWords(Language language)
{
    return say(language, {"Block checksums are not recorded in this package; the blocks were checked by inflating "
                          "them only.",
                          "此 EBOOT.PBP 未记录数据块校验和, 只检查了能否解压。"});
}

} // namespace ebf
