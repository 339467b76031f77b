#include "failure.h"

#include "exit_codes.h"

#include "catalog.h"
#include "cli_texts.h"

#include <iostream>

namespace ebf::cli {

int reportFailure(const Error &error)
{
    std::cerr << errorText(error) << '\n';
    return error.code == ErrorCode::Cancelled ? EXIT_INTERRUPTED : EXIT_FAILED;
}

void warnAboutPictures(const LoadedPackage &package)
{
    for (AssetSlot slot : package.notPng) {
        const char *section = slot == AssetSlot::Icon0  ? "ICON0"
                              : slot == AssetSlot::Pic0 ? "PIC0"
                              : slot == AssetSlot::Pic1 ? "PIC1"
                                                        : nullptr;
        std::cerr << notPngWarning(section ? section : tr("the STARTDAT warning picture")) << '\n';
    }
}

} // namespace ebf::cli
