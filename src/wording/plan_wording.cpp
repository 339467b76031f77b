/*
 * Turns what a build plan found into sentences for the user, in English or Chinese.
 * planNoticeWords is the centre: it switches on a notice's kind, and the chosen case fills the
 * numbered places of a text pair from the notice's fields through sayf, or takes a fixed pair
 * through say. What a field holds depends on the kind: found is a sector count in one case, a
 * title or a game code in another. The text about a defaulted code has helpers of its own, one of
 * them public. The functions keep no state, so they can be called in any order.
 */
#include "plan_wording.h"
#include "common/file_names.h"

#include "error_wording.h"
#include "libcrypt_wording.h"
#include "words.h"

#include "game/game_code.h"

namespace ebf {

namespace {

// Picks one of five texts for a game code that had to be replaced, the narrowest case first: a cut
// image, then a later disc with or without a boot file, then a first disc with or without one. The
// order matters, since the last text is right only once the others are ruled out.
std::string codeDefaultedWords(const PlanNotice &notice, Language language)
{
    // Tested first because bootFile is empty here too: further down, the notice would be worded as
    // a disc without SYSTEM.CNF, though the disc does list it. The disc's number is also passed as
    // the count, so disc 2 gets its prefix, while disc 1 counts as one of one and gets none.
    if (notice.systemCnfPastEnd && !notice.bootFile)
        return discPrefixed(language, notice.disc, notice.disc,
                            sayf(language,
                                 {"Warning: the disc lists SYSTEM.CNF, but its bytes lie past the end of the image (it "
                                  "is cut short), so no game code could be read; the code {1} is used.",
                                  "警告: 光盘列有 SYSTEM.CNF, 但其内容位于镜像末尾之后 (镜像不完整), 无法读取游戏代码; "
                                  "使用代码 {1}。"},
                                 {notice.code}));
    // A later disc is stored under the game's code and not the default one, so it needs texts of
    // its own. They name the disc themselves and take no prefix.
    if (notice.disc > 1) {
        if (notice.bootFile)
            return sayf(language,
                        {"Warning: disc {1} boots \"{2}\", which holds no valid game code; it is stored under the "
                         "game's code {3}.",
                         "警告: 第 {1} 张光盘启动的文件 \"{2}\" 中没有有效的游戏代码; 它以游戏的代码 {3} 保存。"},
                        {std::to_string(notice.disc), printableAscii(*notice.bootFile), notice.code});
        return sayf(language,
                    {"Warning: disc {1} gives no game code; it is stored under the game's code {2}.",
                     "警告: 第 {1} 张光盘没有游戏代码; 它以游戏的代码 {2} 保存。"},
                    {std::to_string(notice.disc), notice.code});
    }
    // Only the boot file branch of that function can be taken from here, so notice.found does not
    // show in the text, and the code named is DEFAULT_GAME_CODE.
    if (notice.bootFile)
        return invalidDiscCodeWords(notice.bootFile, notice.found, language);
    return sayf(language,
                {"Warning: the disc gives no game code (it has no SYSTEM.CNF); the default code {1} is used.",
                 "警告: 光盘没有给出游戏代码 (没有 SYSTEM.CNF); 使用默认代码 {1}。"},
                {notice.code});
}

} // namespace

// A boot file, when there is one, decides the text, and probedCode is then not used. Both values
// come from the disc and may hold odd bytes, so they pass through printableAscii before they are
// shown.
std::string invalidDiscCodeWords(const std::optional<std::string> &bootFile, std::string_view probedCode,
                                 Language language)
{
    const std::string fallback(DEFAULT_GAME_CODE);
    return bootFile
               ? sayf(language,
                      {"Warning: the file the disc boots, \"{1}\", holds no valid game code; the default code {2} is "
                       "used.",
                       "警告: 光盘启动的文件 \"{1}\" 不含有效的游戏代码, 使用默认代码 {2}。"},
                      {printableAscii(*bootFile), fallback})
               : sayf(language,
                      {"Warning: the game code the disc gives, \"{1}\", is not valid; the default code {2} is used.",
                       "警告: 光盘给出的游戏代码 \"{1}\" 无效, 使用默认代码 {2}。"},
                      {printableAscii(probedCode), fallback});
}

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// without a case. Such a kind would come out as an empty string from the return at the end.
std::string planNoticeWords(const PlanNotice &notice, Language language)
{
    switch (notice.kind) {
    case PlanNotice::Kind::Disc: {
        // A notice of this kind must carry discNotice, since it is dereferenced without a test.
        const std::string text = noticeWords(*notice.discNotice, language);
        return discPrefixed(language, notice.disc, notice.disc, text);
    }
    case PlanNotice::Kind::CodeDefaulted:
        return codeDefaultedWords(notice, language);
    case PlanNotice::Kind::CookedSectors:
        return say(
            language,
            {"Warning: this is an ISO image of 2,048-byte sectors; the PSP cannot boot an EBOOT.PBP made from it (it "
             "needs a raw image of 2,352-byte sectors).",
             "警告: 这是 2048 字节扇区的 ISO 镜像, PSP 无法启动由它生成的 EBOOT.PBP (需要 2352 字节扇区的原始镜像)。"});
    case PlanNotice::Kind::ShorterThanVolume:
        // The order of the values is the order of the places: found is what the track holds,
        // expected what the file system claims. Both are strings already, unlike the disc and
        // track numbers in other cases.
        return sayf(
            language,
            {"Warning: the data track holds {1} sectors, but its file system spans {2}: the image is cut short.",
             "警告: 数据轨只有 {1} 个扇区, 但文件系统占 {2} 个: 镜像不完整。"},
            {notice.found, notice.expected});
    case PlanNotice::Kind::TrackInsideFileSystem:
        // Here found is the sector where the track starts and expected the size of the file system
        // in sectors, so the notice fits when the first is below the second.
        return discPrefixed(
            language, notice.disc, notice.disc,
            sayf(language,
                 {"Warning: {1} starts track {2} at sector {3}, inside the {4} sectors of the data track's file "
                  "system: it was made for another image; its tracks are taken as they are.",
                  "警告: {1} 让第 {2} 轨从第 {3} 扇区开始, 落在数据轨文件系统的 {4} 个扇区之内: 它是为另一个镜像写的; "
                  "仍按其音轨生成。"},
                 {utf8Name(notice.path), std::to_string(notice.track), notice.found, notice.expected}));
    case PlanNotice::Kind::LibCryptDoubt: {
        // An absent LibCrypt warning leaves the part after the colon empty. An empty path means
        // that the key was given directly, so there is no file to name.
        const std::string doubt = notice.libCryptWarning ? libCryptWarningWords(*notice.libCryptWarning, language) : "";
        const std::string text =
            notice.path.empty()
                ? sayf(language, {"Warning: the LibCrypt key given: {1}", "警告: 指定的 LibCrypt 密钥: {1}"}, {doubt})
                : sayf(language, {"Warning: the LibCrypt file {1}: {2}", "警告: LibCrypt 文件 {1}: {2}"},
                       {utf8Name(notice.path), doubt});
        return discPrefixed(language, notice.disc, notice.disc, text);
    }
    case PlanNotice::Kind::PastPspLimit:
        return sayf(language,
                    {"Warning: the disc needs {1} blocks; the PSP reads no more than {2} (80 minutes), so only "
                     "emulators will play the package to its end.",
                     "警告: 光盘需要 {1} 个数据块; PSP 最多读取 {2} 个 (80 分钟), 只有模拟器能完整运行此 EBOOT.PBP。"},
                    {notice.found, notice.expected});
    case PlanNotice::Kind::PartialSector:
        return sayf(language,
                    {"Warning: the image ends in a partial sector of {1} bytes; it may be cut short.",
                     "警告: 镜像以 {1} 字节的不完整扇区结尾; 可能不完整。"},
                    {notice.found});
    case PlanNotice::Kind::Ps2Disc:
        return say(language,
                   {"Warning: this is a PS2 disc; the PSP cannot play it.", "警告: 这是 PS2 光盘, PSP 无法运行。"});
    case PlanNotice::Kind::DatMatch:
        // For a match, found holds the name of the game. This and the next text start with "DAT:"
        // because they report a lookup and warn of nothing.
        return sayf(language, {"DAT: the dump matches \"{1}\"", "DAT: 镜像与 \"{1}\" 相符"}, {notice.found});
    case PlanNotice::Kind::DatNoMatch:
        return sayf(language, {"DAT: no game in {1} matches this dump", "DAT: {1} 中没有与此镜像相符的游戏"},
                    {utf8Name(notice.path)});
    case PlanNotice::Kind::TitleControls:
        return say(language, {"Warning: control characters in the game title were replaced by spaces.",
                              "警告: 游戏标题中的控制字符已替换为空格。"});
    case PlanNotice::Kind::TitleCut:
        return sayf(language,
                    {"Note: the title is longer than the 127 bytes a package stores; it was cut to \"{1}\".",
                     "注意: 标题超过 EBOOT.PBP 能保存的 127 字节, 已截短为 \"{1}\"。"},
                    {notice.found});
    case PlanNotice::Kind::DifferentGames:
        // notice.found is this disc's code and notice.code that of disc 1. Swapping them would
        // still compile and blame the wrong disc.
        return sayf(language,
                    {"Note: disc {1} has the code {2}, disc 1 {3}: they may be discs of different games.",
                     "注意: 第 {1} 张光盘的代码是 {2}, 第 1 张是 {3}: 它们可能属于不同的游戏。"},
                    {std::to_string(notice.disc), notice.found, notice.code});
    }
    return {};
}

// Takes the real number of discs, so disc 1 of 2 is prefixed here, unlike in the notices above.
// disc.opened.disc must be set, because its tracks are counted whatever the source; for
// TrackSource::None the count is not shown.
std::string tracksReadWords(const PlannedDisc &disc, std::size_t discCount, Language language)
{
    const std::string count = std::to_string(disc.opened.disc->tracks().size());
    std::string text;
    switch (disc.trackSource) {
    case TrackSource::CueSheet:
        text = sayf(language, {"Tracks: {1}, from the cue sheet {2}", "音轨: {1} 条, 来自 CUE 文件 {2}"},
                    {count, utf8Name(disc.trackFile)});
        break;
    case TrackSource::ControlFile:
        text = sayf(language, {"Tracks: {1}, from the CCD file {2}", "音轨: {1} 条, 来自 CCD 文件 {2}"},
                    {count, utf8Name(disc.trackFile)});
        break;
    case TrackSource::Container:
        text = sayf(language, {"Tracks: {1}, from the CHD file", "音轨: {1} 条, 来自 CHD 文件"}, {count});
        break;
    case TrackSource::None:
        text = say(language, {"Tracks: none read (no .cue or .ccd): one data track",
                              "音轨: 未读取 (没有 .cue 或 .ccd): 一条数据轨"});
        break;
    }
    return discPrefixed(language, disc.number, discCount, text);
}

// Limited to the first disc because a later one takes the game's code: a defaulted code on disc 1
// gives true, the same notice on disc 2 false.
bool codeHintFollows(const PlanNotice &notice)
{
    return notice.kind == PlanNotice::Kind::CodeDefaulted && notice.disc <= 1;
}

std::string rawBlocksWords(std::uint32_t count, Language language)
{
    return sayf(
        language,
        {"Warning: {1} blocks did not deflate and were stored uncompressed: emulators built on PCSX cannot read them.",
         "警告: 有 {1} 个块无法压缩, 已不压缩保存: 基于 PCSX 的模拟器无法读取这些块。"},
        {std::to_string(count)});
}

std::string uncompressedWords(Language language)
{
    return say(language,
               {"Warning: emulators built on PCSX cannot read uncompressed blocks, and such an EBOOT.PBP is "
                "reported to hang on the PSP.",
                "警告: 不压缩的块无法被基于 PCSX 的模拟器读取, 且有报告称这样的 EBOOT.PBP 在 PSP 上会卡死。"});
}

std::string storedBlocksCountWords(std::uint32_t count, Language language)
{
    return sayf(language, {"{1} blocks were stored uncompressed.", "此次有 {1} 个块未压缩保存。"},
                {std::to_string(count)});
}

std::string assetSlotWords(AssetSlot slot, Language language)
{
    switch (slot) {
    case AssetSlot::Icon0:
        return "ICON0";
    case AssetSlot::Pic0:
        return "PIC0";
    case AssetSlot::Pic1:
        return "PIC1";
    case AssetSlot::Icon1:
        return "ICON1.PMF";
    case AssetSlot::Snd0:
        return "SND0.AT3";
    // Leaves the switch for the one slot described in words, which is why language matters only
    // there. The slot names above are the same in both languages.
    case AssetSlot::Warning:
        break;
    }
    return say(language, {"the STARTDAT warning picture", "STARTDAT 警告图片"});
}

} // namespace ebf
