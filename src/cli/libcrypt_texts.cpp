#include "libcrypt_texts.h"
#include "common/file_names.h"

#include "catalog.h"
#include "cli_texts.h"

#include <cstdio>
#include <iostream>

namespace ebf::cli {

std::string libCryptKeyHex(std::uint32_t key)
{
    char text[16];
    std::snprintf(text, sizeof text, key > 0xFFFF ? "%08X" : "%04X", key);
    return text;
}

std::string_view libCryptSourceKey(LibCryptSource source)
{
    switch (source) {
    case LibCryptSource::None:
        return "none";
    case LibCryptSource::Option:
        return "option";
    case LibCryptSource::Sbi:
        return "sbi";
    case LibCryptSource::Lsd:
        return "lsd";
    case LibCryptSource::Sub:
        return "sub";
    case LibCryptSource::Chd:
        return "chd";
    }
    return "none";
}

std::string libCryptText(const LibCrypt &protection, std::size_t disc, std::size_t discCount)
{
    const std::string key = libCryptKeyHex(protection.key);
    const std::string file = utf8Name(protection.file);
    std::string text;
    if (!protection.present()) {
        text = protection.source == LibCryptSource::Option ? tr("LibCrypt: none (as given)") : tr("LibCrypt: none");
    } else {
        switch (protection.source) {
        case LibCryptSource::None:
        case LibCryptSource::Option:
            text = trf("LibCrypt key {1}, as given", {key});
            break;
        case LibCryptSource::Sbi:
            text = trf("LibCrypt key {1}, from the SBI file {2}", {key, file});
            break;
        case LibCryptSource::Lsd:
            text = trf("LibCrypt key {1}, from the LSD file {2}", {key, file});
            break;
        case LibCryptSource::Sub:
            text = trf("LibCrypt key {1}, from the subchannel file {2}", {key, file});
            break;
        case LibCryptSource::Chd:
            text = trf("LibCrypt key {1}, from the subcode in {2}", {key, file});
            break;
        }
    }
    return discCount > 1 ? trf("Disc {1}: {2}", {std::to_string(disc), text}) : text;
}

std::string_view libCryptWarningKey(LibCryptWarning::Kind kind)
{
    switch (kind) {
    case LibCryptWarning::Kind::OneSectorOfPair:
        return "oneSectorOfPair";
    case LibCryptWarning::Kind::SpareDisagrees:
        return "spareDisagrees";
    case LibCryptWarning::Kind::NotEightBits:
        return "notEightBits";
    case LibCryptWarning::Kind::SubMisaligned:
        return "subMisaligned";
    case LibCryptWarning::Kind::SectorsOutside:
        return "sectorsOutside";
    }
    return "unknown";
}

std::string libCryptWarningText(const LibCryptWarning &warning)
{
    switch (warning.kind) {
    case LibCryptWarning::Kind::OneSectorOfPair: {
        std::string bits;
        for (unsigned bit : warning.bits)
            bits += (bits.empty() ? "" : ", ") + std::to_string(bit);
        return warning.bits.size() == 1 ? trf("only one sector of the pair of key bit {1} is modified", {bits})
                                        : trf("only one sector of each pair of key bits {1} is modified", {bits});
    }
    case LibCryptWarning::Kind::SpareDisagrees:
        return trf("the copy on minute 9 gives the key {1}, the sectors on minute 3 {2}",
                   {warning.found, warning.expected});
    case LibCryptWarning::Kind::NotEightBits:
        return trf("the key sets {1} bits; the keys of real discs set 8", {warning.found});
    case LibCryptWarning::Kind::SubMisaligned:
        return trf("only {1} of {2} sectors around the LibCrypt ones carry their own position: the file is "
                   "misaligned or no subchannel file",
                   {warning.found, warning.expected});
    case LibCryptWarning::Kind::SectorsOutside:
        return trf("it lists {1} sectors that LibCrypt does not use; they are left out", {warning.found});
    }
    return {};
}

void reportSbiFiles(const SidecarOutcome &outcome)
{
    for (const auto &path : outcome.written)
        std::cout << trf("For PC emulators: {1}", {utf8Name(path)}) << '\n';
    for (const auto &path : outcome.removed)
        std::cerr << trf("Removed {1}: the new package has no LibCrypt key, and emulators would have applied it.",
                         {utf8Name(path)})
                  << '\n';
}

} // namespace ebf::cli
