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

std::string noBaseHint()
{
    return tr("Note: this EBOOT.PBP runs in emulators; to boot it on a PSP, first import the DATA.PSP and KEYS.BIN "
              "of an official PS1 game you own with \"ebootforge-cli base import OFFICIAL_GAME/EBOOT.PBP\".");
}

std::string notPngWarning(std::string_view section)
{
    return trf("Warning: {1} is not a PNG picture; the PSP will not show it.", {std::string(section)});
}

} // namespace ebf::cli
