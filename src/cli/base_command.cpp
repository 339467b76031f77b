#include "base_command.h"

#include "command.h"
#include "exit_codes.h"
#include "failure.h"

#include "catalog.h"
#include "cli_texts.h"
#include "common/file_names.h"
#include "templates/base_store.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>

namespace ebf::cli {

namespace {

struct BaseOptions {
    std::string eboot;
    std::optional<std::string> keys;
    std::optional<std::string> folder;
};

std::filesystem::path folderOf(const BaseOptions &o)
{
    return o.folder ? pathFromUtf8(*o.folder) : defaultBaseFolder();
}

std::string hexTag(std::uint32_t tag)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", tag);
    return text;
}

void printBase(const Base &base, const std::filesystem::path &folder)
{
    std::cout << trf("Official parts: {1}", {utf8Name(folder)}) << '\n';
    std::cout << trf("Taken from:     {1} ({2})", {base.record.title, base.record.discId}) << '\n';
    std::cout << trf("Content ID:     {1}", {base.record.contentId}) << '\n';
    std::cout << trf("DATA.PSP:       {1} bytes, tag {2}",
                     {std::to_string(base.blobs.dataPsp.size()), hexTag(base.record.tag)})
              << '\n';
    std::cout << trf("KEYS.BIN:       {1}", {base.blobs.keys ? tr("yes") : tr("no")}) << '\n';
    std::cout << trf("Imported:       {1}", {base.record.imported}) << '\n';
}

int runImport(const BaseOptions &o)
{
    auto base = readDonorPackage(pathFromUtf8(o.eboot), o.keys ? std::optional(pathFromUtf8(*o.keys)) : std::nullopt);
    if (!base)
        return reportFailure(base.error());
    if (!base.value().record.knownTag)
        std::cerr << trf("Warning: DATA.PSP's tag {1} is not a known tag of official PS1 games (0x0DAA06F0, "
                         "0x0DAA10F0); the PSP may not boot it.",
                         {hexTag(base.value().record.tag)})
                  << '\n';
    const std::filesystem::path folder = folderOf(o);
    if (Status st = storeBase(folder, base.value()); !st)
        return reportFailure(st.error());
    printBase(base.value(), folder);
    if (!base.value().blobs.keys)
        std::cerr << keysMissingWords(KeysFile::NoKeys, {}, language()) << '\n';
    return EXIT_OK;
}

int runShow(const BaseOptions &o)
{
    const std::filesystem::path folder = folderOf(o);
    auto stored = loadStoredBase(folder);
    if (!stored)
        return reportBaseFailure(stored.error());
    if (!stored.value()) {
        std::cout << trf("Official parts: (none) {1}", {utf8Name(folder)}) << '\n';
        return EXIT_OK;
    }
    printBase(*stored.value(), folder);
    return EXIT_OK;
}

int runClear(const BaseOptions &o)
{
    const std::filesystem::path folder = folderOf(o);
    if (Status st = clearBase(folder); !st)
        return reportFailure(st.error());
    std::cout << trf("Official parts removed: {1}", {utf8Name(folder)}) << '\n';
    return EXIT_OK;
}

} // namespace

Result<std::optional<PackageBlobs>> blobsForBuild(const std::optional<std::string> &baseDir)
{
    std::filesystem::path folder = baseDir ? pathFromUtf8(*baseDir) : defaultBaseFolder();
    if (baseDir) {
        // A folder as it comes off a memory stick: the official package with its keys.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (lowerAscii(utf8Name(it->path().filename())) == "eboot.pbp" &&
                !std::filesystem::exists(folder / "base.json", ec)) {
                auto donor = readDonorPackage(it->path(), std::nullopt);
                if (!donor)
                    return donor.error();
                return std::optional<PackageBlobs>(std::move(donor.value().blobs));
            }
        }
    }
    auto stored = loadStoredBase(folder);
    if (!stored)
        return stored.error();
    if (!stored.value()) {
        if (baseDir)
            return Error{ErrorCode::BadBase, Reason::NoStoredParts, folder};
        return std::optional<PackageBlobs>{};
    }
    return std::optional<PackageBlobs>(std::move(stored.value()->blobs));
}

void addBaseOption(CLI::App &command, std::optional<std::string> &baseDir)
{
    command
        .add_option("--base", baseDir,
                    tr("take DATA.PSP and KEYS.BIN from DIR for this build (a folder written by 'base import', or "
                       "an official game's folder with EBOOT.PBP and KEYS.BIN)"))
        ->type_name("DIR");
}

void addCompressionOptions(CLI::App &command, CompressionOptions &options)
{
    command
        .add_option("-l,--level", options.level,
                    tr("compression level 1-12 (higher: smaller and slower); 0 stores every block uncompressed"))
        ->check(CLI::Range(0, MAX_COMPRESSION_LEVEL))
        ->capture_default_str();
    command.add_flag("--no-compress", options.noCompress, tr("store every block uncompressed"));
    command.add_flag("--zlib", options.zlib,
                     tr("deflate with zlib (levels 1-9), byte for byte as packages of earlier versions; slower"));
    command.add_option("-j,--jobs", options.jobs, tr("deflating threads (default: one per hardware thread)"));
}

int reportBaseFailure(const Error &error, const std::optional<std::string> &baseDir)
{
    const int status = reportFailure(error);
    if (error.code != ErrorCode::BadBase)
        return status;
    // Parts named with --base are the user's own folder: clearing the
    // stored parts would not mend them.
    if (baseDir)
        std::cerr << trf("Please check {1}: it must hold an official game's EBOOT.PBP with its KEYS.BIN, or the "
                         "parts written by base import.",
                         {*baseDir})
                  << '\n';
    else
        std::cerr << tr("Please delete it with base clear, or import an official game's EBOOT.PBP again with base "
                        "import.")
                  << '\n';
    return status;
}

void reportKeys(KeysFile keys, const std::filesystem::path &path)
{
    if (const std::string words = keysMissingWords(keys, path, language()); !words.empty())
        std::cerr << words << '\n';
}

Command addBaseCommand(CLI::App &app)
{
    auto options = std::make_shared<BaseOptions>();
    CLI::App *cmd = app.add_subcommand(
        "base", tr("Keep the DATA.PSP and KEYS.BIN of an official PS1 package you own, so packages boot on a PSP"));
    cmd->require_subcommand(1);
    cmd->add_option("--folder", options->folder, tr("where the parts are kept (default: the user's data folder)"))
        ->type_name("DIR");
    CLI::App *import = cmd->add_subcommand("import", tr("Take the parts from an official EBOOT.PBP"));
    import->add_option("EBOOT", options->eboot, tr("the official package (its KEYS.BIN beside it is taken too)"))
        ->required();
    import->add_option("--keys", options->keys, tr("the KEYS.BIN to take (16 bytes)"))->type_name("FILE");
    CLI::App *show = cmd->add_subcommand("show", tr("Show the stored parts"));
    CLI::App *clear = cmd->add_subcommand("clear", tr("Remove the stored parts"));
    return {cmd, [options, import, show, clear] {
                if (import->parsed())
                    return runImport(*options);
                if (show->parsed())
                    return runShow(*options);
                if (clear->parsed())
                    return runClear(*options);
                return EXIT_USAGE;
            }};
}

} // namespace ebf::cli
