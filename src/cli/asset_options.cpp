#include "asset_options.h"

#include "io/file.h"
#include "templates/template_set.h"

#include <CLI/CLI.hpp>

namespace ebf::cli {

namespace {

/// No asset of a package comes near this; a larger file is a wrong choice.
constexpr std::uint64_t MAX_ASSET_FILE_SIZE = 256ull * 1024 * 1024;
constexpr const char *NONE = "none";

Status applyOne(const std::optional<std::string> &option, std::vector<std::uint8_t> &slot,
                std::span<const std::uint8_t> emptyValue)
{
    if (!option)
        return {};
    if (*option == NONE) {
        slot.assign(emptyValue.begin(), emptyValue.end());
        return {};
    }
    auto bytes = readWholeFile(*option, MAX_ASSET_FILE_SIZE);
    if (!bytes)
        return bytes.error();
    slot = std::move(bytes).value();
    return {};
}

} // namespace

void addAssetOptions(CLI::App &command, AssetOptions &o)
{
    command.add_option("--icon0", o.icon0, "ICON0 picture (PNG), or 'none' for no icon")->type_name("FILE|none");
    command.add_option("--icon1", o.icon1, "ICON1 animated icon (PMF), or 'none'")->type_name("FILE|none");
    command.add_option("--pic0", o.pic0, "PIC0 picture (PNG), or 'none'")->type_name("FILE|none");
    command.add_option("--pic1", o.pic1, "PIC1 background picture (PNG), or 'none'")->type_name("FILE|none");
    command.add_option("--snd0", o.snd0, "SND0 sound (AT3), or 'none'")->type_name("FILE|none");
    command.add_option("--warning", o.warning, "warning screen picture (PNG), or 'none'")->type_name("FILE|none");
}

Status applyAssetOptions(const AssetOptions &o, AssetSlots &slots)
{
    // Work on a copy so a file that cannot be read changes nothing.
    AssetSlots next = slots;
    const std::span<const std::uint8_t> nothing;
    for (auto [option, slot, empty] :
         {std::tuple{&o.icon0, &next.icon0, TemplateSet::emptyIconMarker()}, std::tuple{&o.icon1, &next.icon1, nothing},
          std::tuple{&o.pic0, &next.pic0, nothing}, std::tuple{&o.pic1, &next.pic1, nothing},
          std::tuple{&o.snd0, &next.snd0, nothing}, std::tuple{&o.warning, &next.warning, nothing}}) {
        if (Status st = applyOne(*option, *slot, empty); !st)
            return st;
    }
    slots = std::move(next);
    return {};
}

} // namespace ebf::cli
