#include "layout_option.h"
#include "common/file_names.h"

#include "catalog.h"
#include "cli_texts.h"

#include <map>

namespace ebf::cli {

void addLayoutOption(CLI::App &cmd, OutputLayout &layout)
{
    const std::map<std::string, OutputLayout> names{{"psp", OutputLayout::PspFolders}, {"flat", OutputLayout::Flat}};
    cmd.add_option("--layout", layout,
                   tr("psp: OUT/CODE/EBOOT.PBP with keys.bin, as the PSP wants it (default); flat: OUT/Title "
                      "[CODE].pbp, one file per game, as emulator collections keep them"))
        ->transform(CLI::CheckedTransformer(names, CLI::ignore_case).description(""))
        ->type_name("psp|flat");
}

std::string builtText(OutputLayout layout, const std::filesystem::path &folder, const std::filesystem::path &package,
                      KeysFile keys)
{
    if (layout == OutputLayout::PspFolders)
        return buildSuccessWords(folder, keys, language());
    return flatBuildSuccessWords(package, language());
}

} // namespace ebf::cli
