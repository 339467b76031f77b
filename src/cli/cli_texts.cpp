#include "cli_texts.h"
#include "common/file_names.h"

#include "catalog.h"

#include "error_wording.h"

#include "eboot/output_folder.h"
#include "game/game_code.h"

namespace ebf::cli {

std::string errorText(const Error &error)
{
    // The command line names the option that would replace the files.
    if (error.code == ErrorCode::OutputExists) {
        const std::string files = errorReason(error, language());
        return tr("The file exists (--force replaces it):") + (files.empty() ? "" : "\n" + files);
    }
    return errorWords(error, language());
}

std::string noticeText(const DiscNotice &notice)
{
    return noticeWords(notice, language());
}

std::string gameCodeRefusalText(std::string_view given)
{
    Error error{ErrorCode::InvalidGameCode, {}};
    error.found = given;
    return errorWords(error, language());
}

std::string buildSuccessText(const std::filesystem::path &folder)
{
    return trf("EBOOT.PBP and keys.bin were created in {1}; copy them to the Memory Stick and play!",
               {folderForDisplay(folder)});
}

std::string repackSuccessText(const std::filesystem::path &package, const std::filesystem::path &keysFolder)
{
    if (isFolderOf(keysFolder, package))
        return buildSuccessText(keysFolder);
    // Both places, so nobody looks for the package where only keys.bin is.
    std::error_code ec;
    return trf("EBOOT.PBP was repacked: {1}\nkeys.bin was created in {2}; copy them to the Memory Stick and play!",
               {utf8Name(std::filesystem::absolute(package, ec)), folderForDisplay(keysFolder)});
}

std::string noBaseHint()
{
    return tr("Note: this EBOOT.PBP runs in emulators; to boot it on a PSP, first import the DATA.PSP and KEYS.BIN "
              "of an official PS1 game you own with \"ebootforge-cli base import OFFICIAL_GAME/EBOOT.PBP\".");
}

std::string baseWithoutKeys()
{
    return tr("Note: the imported official parts have no KEYS.BIN, so no keys.bin was written; the PSP needs it "
              "(after the official game has run once on the PSP, the custom firmware writes KEYS.BIN into the "
              "game's folder).");
}

std::string notPngWarning(std::string_view section)
{
    return trf("Warning: {1} is not a PNG picture; the PSP will not show it.", {std::string(section)});
}

} // namespace ebf::cli
