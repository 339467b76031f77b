/*
 * Turns the outcome of building, repacking or updating an EBOOT.PBP into a sentence in the user's
 * language. The code picks an English and Chinese pair, mostly by the KeysFile value, and hands it
 * with the paths to say or sayf, which give the finished text. The repack wording falls back on
 * the build wording when keys.bin landed beside the package. Nothing is kept between calls, so
 * they may come in any order.
 */
#include "build_wording.h"
#include "common/file_names.h"

#include "plan_wording.h"
#include "words.h"

#include "eboot/output_folder.h"

namespace ebf {

std::string buildSuccessWords(const std::filesystem::path &folder, KeysFile keys, Language language)
{
    // Only what was written is named; a package on the stick needs no copy.
    const bool withKeys = keys == KeysFile::Written;
    // Two facts choose among four whole sentences: whether keys.bin was written and whether the
    // folder is on a stick. Any outcome but Written, KeptExisting included, gets a sentence
    // without keys.bin.
    const bool onStick = isGameFolderOnStick(folder);
    const Words words =
        withKeys
            ? (onStick ? Words{"EBOOT.PBP and keys.bin were created on the Memory Stick in {1}: ready to play!",
                               "EBOOT.PBP 和 keys.bin 已创建在记忆棒上的 {1}, 可以直接游戏!"}
                       : Words{"EBOOT.PBP and keys.bin were created in {1}; copy them to the Memory Stick and play!",
                               "EBOOT.PBP 和 keys.bin 创建于 {1}, 复制到记忆棒进行游戏!"})
            : (onStick ? Words{"EBOOT.PBP was created on the Memory Stick in {1}: ready to play!",
                               "EBOOT.PBP 已创建在记忆棒上的 {1}, 可以直接游戏!"}
                       : Words{"EBOOT.PBP was created in {1}; copy it to the Memory Stick and play!",
                               "EBOOT.PBP 创建于 {1}, 复制到记忆棒进行游戏!"});
    return sayf(language, words, {folderForDisplay(folder)});
}

std::string repackSuccessWords(const std::filesystem::path &package, const std::filesystem::path &keysFolder,
                               KeysFile keys, Language language)
{
    // This overload reports a failure through ec instead of throwing a filesystem_error, so an
    // unresolvable path does not make a finished repack look failed.
    std::error_code ec;
    const std::string where = utf8Name(std::filesystem::absolute(package, ec));
    if (keys == KeysFile::Written && isFolderOf(keysFolder, package))
        return buildSuccessWords(keysFolder, keys, language);
    // Written beside the package has returned above, so two cases remain. Without a new keys.bin
    // only the package is named, and keysFolder is not used.
    if (keys != KeysFile::Written)
        return sayf(language,
                    {"EBOOT.PBP was repacked: {1}; copy it to the Memory Stick and play!",
                     "EBOOT.PBP 已重新打包: {1}, 复制到记忆棒进行游戏!"},
                    {where});
    // Both places, so nobody looks for the package where only keys.bin is.
    return sayf(language,
                {"EBOOT.PBP was repacked: {1}\nkeys.bin was created in {2}; copy them to the Memory Stick and play!",
                 "EBOOT.PBP 已重新打包: {1}\nkeys.bin 创建于 {2}, 复制到记忆棒进行游戏!"},
                {where, folderForDisplay(keysFolder)});
}

std::string flatBuildSuccessWords(const std::filesystem::path &package, Language language)
{
    return sayf(language, {"The package was created: {1}", "已生成: {1}"}, {utf8Name(package)});
}

std::string keysKeptWords(const std::filesystem::path &keys, Language language)
{
    return sayf(language,
                {"The package there was replaced; the keys file beside it was kept: {1}",
                 "已替换那里的 EBOOT.PBP; 保留了旁边的密钥文件: {1}"},
                {utf8Name(keys)});
}

std::string keysMissingWords(KeysFile keys, const std::filesystem::path &path, Language language)
{
    // The outcomes that need no remark are listed by name and reach the empty return, which a
    // caller can test to print nothing. Only WriteFailed uses path.
    switch (keys) {
    case KeysFile::NoKeys:
        return say(
            language,
            {"Note: the imported official parts have no KEYS.BIN, so no keys.bin was written; the PSP needs it (after "
             "the official game has run once on the PSP, the custom firmware writes KEYS.BIN into the game's folder).",
             "注意: 导入的官方文件没有 KEYS.BIN, 未写入 keys.bin; PSP 需要它 (在 PSP 上运行一次官方游戏后, "
             "自制系统会在游戏文件夹中写入 KEYS.BIN)。"});
    case KeysFile::WriteFailed:
        return sayf(language, {"keys.bin could not be written: {1}", "keys.bin 未能写入: {1}"}, {utf8Name(path)});
    case KeysFile::Written:
    case KeysFile::KeptExisting:
    case KeysFile::NotInLayout:
        break;
    }
    return {};
}

std::string repackReasonWords(const std::filesystem::path &package, const std::vector<AssetSlot> &grownSlots,
                              Language language)
{
    const std::string name = utf8Name(package.filename());
    std::string grown;
    for (AssetSlot slot : grownSlots)
        grown += (grown.empty() ? "" : ", ") + assetSlotWords(slot, language);
    if (grown.empty())
        return sayf(language,
                    {"{1} is laid out otherwise than this program writes packages: it must be rewritten to take the "
                     "new pictures.",
                     "{1} 的布局与本程序生成的不同: 必须重新打包才能放入新的图片。"},
                    {name});
    // The placeholders are numbered, not positional: the Chinese sentence names the package, {2},
    // before the slots, {1}, from the same argument list. Two grown slots arrive here as one value
    // joined by a comma.
    return sayf(
        language,
        {"The new {1} of {2} do not fit the room of the old pictures and sounds: the package must be rewritten.",
         "{2} 的新 {1} 放不进原有图片和声音的空间: 必须重新打包。"},
        {grown, name});
}

} // namespace ebf
