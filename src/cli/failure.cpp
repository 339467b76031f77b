/*
 * Turns an Error into what a failed command leaves behind: words on stderr, optional JSON on
 * stdout and an exit status. The JSON path ends in reportFailure, so both forms give the same
 * status.
 */
#include "failure.h"
#include "common/file_names.h"

#include "exit_codes.h"

#include "catalog.h"
#include "cli_texts.h"

#include <iostream>

namespace ebf::cli {

/// The fields of `error` for programs: its kind, and what it names.
nlohmann::ordered_json errorJson(const Error &error)
{
    nlohmann::ordered_json j;
    j["kind"] = errorKey(error.code);
    if (!error.path.empty())
        j["path"] = utf8Name(error.path);
    // Disc, line and track use 0 for "not given", so a 0 leaves the member out.
    if (error.disc > 0)
        j["disc"] = error.disc;
    if (!error.found.empty())
        j["found"] = error.found;
    if (!error.expected.empty())
        j["expected"] = error.expected;
    if (error.reason != Reason::None)
        j["reason"] = reasonKey(error.reason);
    if (error.line > 0)
        j["line"] = error.line;
    if (error.track > 0)
        j["track"] = error.track;
    // Block and sector are optionals rather than numbers tested against 0, so block 0 is still
    // reported.
    if (error.block)
        j["block"] = *error.block;
    if (error.sector)
        j["sector"] = *error.sector;
    // The raw error number is written only under the reason it belongs to.
    if (error.reason == Reason::System)
        j["systemError"] = error.systemError;
    if (error.reason == Reason::Codec)
        j["codecError"] = error.codecError;
    return j;
}

int reportFailureAsJson(const Error &error, nlohmann::ordered_json object)
{
    object["error"] = errorJson(error);
    std::cout << object.dump(2) << '\n';
    return reportFailure(error);
}

int reportFailure(const Error &error)
{
    std::cerr << errorText(error) << '\n';
    return error.code == ErrorCode::Cancelled ? EXIT_INTERRUPTED : EXIT_FAILED;
}

void warnAboutPictures(const LoadedPackage &package)
{
    for (AssetSlot slot : package.notPng) {
        std::cerr << notPngWarning(assetSlotWords(slot, language())) << '\n';
    }
}

} // namespace ebf::cli
