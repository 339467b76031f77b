#include "batch_wording.h"
#include "common/file_names.h"

#include "error_wording.h"
#include "words.h"

#include "disc/libcrypt.h"

#include <algorithm>

namespace ebf {

std::string batchResultWords(BatchGameOutcome::Kind kind, Language language)
{
    switch (kind) {
    case BatchGameOutcome::Kind::Built:
        return say(language, {"built", "已生成"});
    case BatchGameOutcome::Kind::Failed:
        return say(language, {"failed", "失败"});
    case BatchGameOutcome::Kind::Skipped:
        return say(language, {"skipped", "已跳过"});
    case BatchGameOutcome::Kind::NotBuilt:
        break;
    }
    return say(language, {"not built", "未生成"});
}

std::vector<std::string> batchOutcomeDetails(const BatchGameOutcome &outcome, bool defaultCode,
                                             const std::filesystem::path &earlier, Language language)
{
    using Kind = BatchGameOutcome::Kind;
    std::vector<std::string> details;
    switch (outcome.kind) {
    case Kind::Skipped:
        details.push_back(
            defaultCode ? sayf(language,
                               {"needs a code: the disc gives none and the default code is {1}'s",
                                "需要游戏代码: 光盘中没有, 默认代码已被 {1} 使用"},
                               {utf8Name(earlier)})
            : outcome.sameFileName
                ? sayf(language, {"the same package name as {1}", "与 {1} 的包文件名相同"}, {utf8Name(earlier)})
                : sayf(language, {"the same code as {1}", "与 {1} 的游戏代码相同"}, {utf8Name(earlier)}));
        break;
    case Kind::Built:
        if (outcome.keysFile == KeysFile::KeptExisting)
            details.push_back(say(language, {"replaced the package there; its keys.bin was kept",
                                             "已替换那里的 EBOOT.PBP, 保留了其 keys.bin"}));
        if (defaultCode)
            details.push_back(say(language, {"the disc gives no valid code; the default code was used",
                                             "光盘没有有效的游戏代码, 已使用默认代码"}));
        if (outcome.rawBlocks > 0)
            details.push_back(sayf(language,
                                   {"{1} blocks stored uncompressed, which emulators built on PCSX cannot read",
                                    "{1} 个块未压缩保存, 基于 PCSX 的模拟器无法读取"},
                                   {std::to_string(outcome.rawBlocks)}));
        break;
    case Kind::NotBuilt:
        if (defaultCode)
            details.push_back(say(language, {"the disc gives no valid code: the default code will be used",
                                             "光盘没有有效的游戏代码: 将使用默认代码"}));
        break;
    case Kind::Failed:
        break;
    }
    return details;
}

std::string batchLibCryptCell(const std::vector<std::uint16_t> &keys)
{
    std::string cell;
    for (std::uint16_t key : keys)
        cell += (cell.empty() ? "" : ", ") + (key != 0 ? libCryptKeyText(key) : std::string("-"));
    return cell.empty() ? "-" : cell;
}

std::string batchSummaryWords(std::size_t built, std::size_t notBuilt, Language language)
{
    const Words words = built == 1 ? Words{"{1} game built, {2} not built.", "{1} 个游戏已生成, {2} 个未生成。"}
                                   : Words{"{1} games built, {2} not built.", "{1} 个游戏已生成, {2} 个未生成。"};
    return sayf(language, words, {std::to_string(built), std::to_string(notBuilt)});
}

std::string batchFailureCell(const Error &error, const std::filesystem::path &input, std::string words,
                             Language language)
{
    // Without a reason after it, the file is what the headline points to.
    if (!error.path.empty() && error.path == input) {
        const std::string headline = errorHeadline(error, language);
        const std::string reason = bareReason(error, language);
        if (reason != headline)
            return headline + ' ' + reason;
    }
    while (!words.empty() && words.back() == '\n')
        words.pop_back();
    std::replace(words.begin(), words.end(), '\n', ' ');
    return words;
}

} // namespace ebf
