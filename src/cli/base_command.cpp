#include "base_command.h"

#include "command.h"
#include "exit_codes.h"
#include "failure.h"

#include "common/file_names.h"
#include "common/messages.h"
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
    return o.folder ? std::filesystem::path(*o.folder) : defaultBaseFolder();
}

std::string hexTag(std::uint32_t tag)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", tag);
    return text;
}

void printBase(const Base &base, const std::filesystem::path &folder)
{
    std::cout << "官方文件:   " << folder.string() << '\n';
    std::cout << "来源游戏:   " << base.record.title << " (" << base.record.discId << ")\n";
    std::cout << "Content ID: " << base.record.contentId << '\n';
    std::cout << "DATA.PSP:   " << base.blobs.dataPsp.size() << " 字节, 标记 " << hexTag(base.record.tag) << '\n';
    std::cout << "KEYS.BIN:   " << (base.blobs.keys ? "有" : "无") << '\n';
    std::cout << "导入日期:   " << base.record.imported << '\n';
}

int runImport(const BaseOptions &o)
{
    auto base = readDonorPackage(o.eboot, o.keys ? std::optional<std::filesystem::path>(*o.keys) : std::nullopt);
    if (!base)
        return reportFailure(base.error());
    if (!base.value().record.knownTag)
        std::cerr << "警告: DATA.PSP 的标记 " << hexTag(base.value().record.tag)
                  << " 不是已知的 PS1 官方游戏标记 (0x0DAA06F0, 0x0DAA10F0); PSP 可能无法启动。\n";
    const std::filesystem::path folder = folderOf(o);
    if (Status st = storeBase(folder, base.value()); !st)
        return reportFailure(st.error());
    printBase(base.value(), folder);
    if (!base.value().blobs.keys)
        std::cerr << text::BASE_WITHOUT_KEYS << '\n';
    return EXIT_OK;
}

int runShow(const BaseOptions &o)
{
    const std::filesystem::path folder = folderOf(o);
    auto stored = loadStoredBase(folder);
    if (!stored)
        return reportBaseFailure(stored.error());
    if (!stored.value()) {
        std::cout << "官方文件:   (无) " << folder.string() << '\n';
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
    std::cout << "官方文件已删除: " << folder.string() << '\n';
    return EXIT_OK;
}

} // namespace

Result<std::optional<PackageBlobs>> blobsForBuild(const std::optional<std::string> &baseDir)
{
    std::filesystem::path folder = baseDir ? std::filesystem::path(*baseDir) : defaultBaseFolder();
    if (baseDir) {
        // A folder as it comes off a memory stick: the official package with its keys.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (lowerAscii(it->path().filename().string()) == "eboot.pbp" &&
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
            return Error{ErrorCode::BadBase, folder.string() + ": no official parts here (base.json or EBOOT.PBP)"};
        return std::optional<PackageBlobs>{};
    }
    return std::optional<PackageBlobs>(std::move(stored.value()->blobs));
}

int reportBaseFailure(const Error &error)
{
    const int status = reportFailure(error);
    if (error.code == ErrorCode::BadBase)
        std::cerr << text::BASE_DAMAGED_ADVICE << '\n';
    return status;
}

void reportKeys(KeysFile keys, const std::filesystem::path &path)
{
    switch (keys) {
    case KeysFile::Written:
    case KeysFile::KeptExisting:
        return;
    case KeysFile::NoKeys:
        std::cerr << text::BASE_WITHOUT_KEYS << '\n';
        return;
    case KeysFile::WriteFailed:
        std::cerr << text::KEYS_NOT_WRITTEN << path.string() << '\n';
        return;
    }
}

Command addBaseCommand(CLI::App &app)
{
    auto options = std::make_shared<BaseOptions>();
    CLI::App *cmd = app.add_subcommand(
        "base", "Keep the DATA.PSP and KEYS.BIN of an official PS1 package you own, so packages boot on a PSP");
    cmd->require_subcommand(1);
    cmd->add_option("--folder", options->folder, "where the parts are kept (default: the user's data folder)")
        ->type_name("DIR");
    CLI::App *import = cmd->add_subcommand("import", "Take the parts from an official EBOOT.PBP");
    import->add_option("EBOOT", options->eboot, "the official package (its KEYS.BIN beside it is taken too)")
        ->required();
    import->add_option("--keys", options->keys, "the KEYS.BIN to take (16 bytes)")->type_name("FILE");
    CLI::App *show = cmd->add_subcommand("show", "Show the stored parts");
    CLI::App *clear = cmd->add_subcommand("clear", "Remove the stored parts");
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
