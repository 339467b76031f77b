#include "libcrypt_texts.h"
#include "common/file_names.h"

#include "catalog.h"
#include "cli_texts.h"

#include <cstdio>
#include <iostream>

namespace ebf::cli {

void reportSbiFiles(const SidecarOutcome &outcome)
{
    for (const auto &path : outcome.written)
        std::cout << sbiWrittenWords(path, language()) << '\n';
    for (const auto &path : outcome.removed)
        std::cerr << sbiRemovedWords(path, language()) << '\n';
}

} // namespace ebf::cli
