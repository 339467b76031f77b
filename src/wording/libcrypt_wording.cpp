/*
 * Builds one-line messages about LibCrypt keys in the language asked for. Each text is a pair,
 * English then Chinese, whose places {1}, {2} are filled from the list of values behind it, so
 * both halves must use the same numbers for the same values. Keys held as numbers pass through
 * libCryptKeyHex, which gives them one form in the messages on a disc's key and on a package's
 * stored word. The functions keep no state and can be called in any order.
 */
#include "libcrypt_wording.h"
#include "common/file_names.h"

#include "words.h"

#include "formats/psiso.h"

#include <cstdio>

namespace ebf {

// The width follows from the value: 0xA5C3 fits in 16 bits and goes to libCryptKeyText, while
// 0x1A5C3 doesn't and becomes "0001A5C3". A reader can so tell a key from a word that is more than
// a key.
std::string libCryptKeyHex(std::uint32_t key)
{
    if (key <= 0xFFFF)
        return libCryptKeyText(static_cast<std::uint16_t>(key));
    // A stored word that holds no key is shown whole.
    char text[16];
    // A 32-bit value takes at most eight hex digits, nine bytes with the terminator, so the
    // 16-byte buffer can't cut it short.
    std::snprintf(text, sizeof text, "%08X", key);
    return text;
}

std::string libCryptWords(const LibCrypt &protection, std::size_t disc, std::size_t discCount, Language language)
{
    // Both strings are made before it is known whether they are needed: the texts for no key use
    // neither, and the one for a given key leaves out the file.
    const std::string key = libCryptKeyHex(protection.key);
    const std::string file = utf8Name(protection.file);
    std::string text;
    // Whether there is a key is decided by present() and not by the source. Source Option without
    // a key means that the absence itself was specified, hence "as given".
    if (!protection.present()) {
        text = protection.source == LibCryptSource::Option
                   ? say(language, {"LibCrypt: none (as given)", "LibCrypt: 无 (按指定)"})
                   : say(language, {"LibCrypt: none", "LibCrypt: 无"});
    } else {
        // Here a key is present, so None is a key with no file to name and shares the wording of
        // Option. A source without a case would leave the text empty, and discPrefixed would get
        // nothing to say.
        switch (protection.source) {
        case LibCryptSource::None:
        case LibCryptSource::Option:
            text = sayf(language, {"LibCrypt key {1}, as given", "LibCrypt 密钥 {1}, 按指定"}, {key});
            break;
        case LibCryptSource::Sbi:
            text = sayf(language, {"LibCrypt key {1}, from the SBI file {2}", "LibCrypt 密钥 {1}, 来自 SBI 文件 {2}"},
                        {key, file});
            break;
        case LibCryptSource::Lsd:
            text = sayf(language, {"LibCrypt key {1}, from the LSD file {2}", "LibCrypt 密钥 {1}, 来自 LSD 文件 {2}"},
                        {key, file});
            break;
        case LibCryptSource::Sub:
            text = sayf(language,
                        {"LibCrypt key {1}, from the subchannel file {2}", "LibCrypt 密钥 {1}, 来自子通道文件 {2}"},
                        {key, file});
            break;
        case LibCryptSource::Chd:
            text = sayf(language, {"LibCrypt key {1}, from the subcode in {2}", "LibCrypt 密钥 {1}, 来自 {2} 中的子码"},
                        {key, file});
            break;
        }
    }
    // The disc is named in this one place, so the texts above must not mention it themselves.
    return discPrefixed(language, disc, discCount, text);
}

// What found and expected mean depends on the kind: two keys for SpareDisagrees, a count and its
// total for SubMisaligned, a count alone for NotEightBits. They are inserted as they stand, so
// whoever fills a warning must have put them in the form the sentence needs.
std::string libCryptWarningWords(const LibCryptWarning &warning, Language language)
{
    switch (warning.kind) {
    case LibCryptWarning::Kind::OneSectorOfPair: {
        std::string bits;
        // Joins the bit numbers with a comma before all but the first: bits 3 and 7 give "3, 7".
        for (unsigned bit : warning.bits)
            bits += (bits.empty() ? "" : ", ") + std::to_string(bit);
        // The choice is between singular and plural wording. An empty list would take the plural
        // with nothing in place of {1}.
        return warning.bits.size() == 1 ? sayf(language,
                                               {"only one sector of the pair of key bit {1} is modified",
                                                "密钥位 {1} 的扇区对中只有一个扇区被修改"},
                                               {bits})
                                        : sayf(language,
                                               {"only one sector of each pair of key bits {1} is modified",
                                                "密钥位 {1} 的每个扇区对中都只有一个扇区被修改"},
                                               {bits});
    }
    case LibCryptWarning::Kind::SpareDisagrees:
        return sayf(language,
                    {"the copy on minute 9 gives the key {1}, the sectors on minute 3 {2}",
                     "第 9 分钟的副本给出密钥 {1}, 第 3 分钟的扇区给出 {2}"},
                    {warning.found, warning.expected});
    case LibCryptWarning::Kind::NotEightBits:
        return sayf(language,
                    {"the key sets {1} bits; the keys of real discs set 8", "密钥有 {1} 个置位; 真实光盘的密钥有 8 个"},
                    {warning.found});
    case LibCryptWarning::Kind::SubMisaligned:
        // The Chinese text puts {2} before {1}. The numbers bind a value to its place, so with 3
        // found and 10 expected both languages still say 3 of 10.
        return sayf(language,
                    {"only {1} of {2} sectors around the LibCrypt ones carry their own position: the file is "
                     "misaligned or no subchannel file",
                     "LibCrypt 扇区附近的 {2} 个扇区中只有 {1} 个带有自己的位置: 文件未对齐或不是子通道文件"},
                    {warning.found, warning.expected});
    case LibCryptWarning::Kind::SectorsOutside:
        return sayf(language,
                    {"it lists {1} sectors that LibCrypt does not use; they are left out",
                     "其中列出 {1} 个 LibCrypt 不使用的扇区; 已忽略"},
                    {warning.found});
    case LibCryptWarning::Kind::DiscEndsBeforeKey:
        return sayf(language,
                    {"the disc holds {1} sectors and ends before the LibCrypt sectors (up to sector {2}): the key "
                     "cannot be this disc's",
                     "光盘只有 {1} 个扇区, 在 LibCrypt 扇区 (直到第 {2} 扇区) 之前就结束了: 此密钥不可能属于这张光盘"},
                    {warning.found, warning.expected});
    // Here found is the key of the source being described and expected the key that was given,
    // which is the one used.
    case LibCryptWarning::Kind::TypedKeyDiffers:
        return sayf(language,
                    {"it gives the key {1}; the key given, {2}, is used", "它给出的密钥是 {1}; 使用指定的密钥 {2}"},
                    {warning.found, warning.expected});
    }
    // A kind without a case gives an empty string, not an error.
    return {};
}

// Sorts the raw word into three answers: damaged, a key, or none.
std::string storedLibCryptWords(std::uint32_t word, Language language)
{
    // Damage is tested first, so such a word is reported as damaged whatever libCryptKeyOfWord
    // would make of it. The word itself is shown, with eight digits if it exceeds 0xFFFF.
    if (libCryptWordHoldsNoKey(word))
        return sayf(language, {"LibCrypt: damaged ({1} holds no key)", "LibCrypt: 已损坏 ({1} 不含密钥)"},
                    {libCryptKeyHex(word)});
    const auto key = libCryptKeyOfWord(word);
    return key ? sayf(language, {"LibCrypt key {1}", "LibCrypt 密钥 {1}"}, {libCryptKeyHex(*key)})
               : say(language, {"LibCrypt: none", "LibCrypt: 无"});
}

std::string sbiWrittenWords(const std::filesystem::path &sbi, Language language)
{
    return sayf(language, {"For PC emulators: {1}", "供电脑模拟器使用: {1}"}, {utf8Name(sbi)});
}

// Says that the file is already gone, so it belongs after a removal that succeeded; nothing is
// deleted here.
std::string sbiRemovedWords(const std::filesystem::path &sbi, Language language)
{
    return sayf(language,
                {"Removed {1}: the new package has no LibCrypt key, and emulators would have applied it.",
                 "已删除 {1}: 新的 EBOOT.PBP 没有 LibCrypt 密钥, 模拟器却会使用它。"},
                {utf8Name(sbi)});
}

} // namespace ebf
