#include "libcrypt_texts.h"
#include "common/file_names.h"

#include "catalog.h"
#include "cli_texts.h"

#include <cstdio>
#include <iostream>

namespace ebf::cli {

void addLibCryptKeyOption(CLI::App &command, std::vector<std::string> &keys)
{
    const CLI::Validator key(
        [](const std::string &value) {
            return parseLibCryptKey(value) ? std::string() : tr("expected four hex digits or none");
        },
        "");
    command
        .add_option("--libcrypt-key", keys,
                    tr("LibCrypt key of a disc as four hex digits, or none; give it once per disc, in order; warned of "
                       "as a file's "
                       "key is, and a file beside the disc that gives another is named; default: "
                       "read from the .sbi, .lsd or .sub beside the disc, or from a CHD's subcode"))
        ->check(key)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->type_name("HHHH|none");
}

std::vector<std::optional<std::uint16_t>> libCryptKeysOf(const std::vector<std::string> &keys)
{
    // The option's check let only keys through.
    std::vector<std::optional<std::uint16_t>> parsed;
    parsed.reserve(keys.size());
    for (const std::string &key : keys)
        parsed.push_back(parseLibCryptKey(key));
    return parsed;
}

void reportSbiFiles(const SidecarOutcome &outcome)
{
    for (const auto &path : outcome.written)
        std::cout << sbiWrittenWords(path, language()) << '\n';
    for (const auto &path : outcome.removed)
        std::cerr << sbiRemovedWords(path, language()) << '\n';
}

} // namespace ebf::cli
