#include "asset_options.h"

#include "picture_import.h"

#include <CLI/CLI.hpp>

#include <utility>

namespace ebf::cli {

namespace {

constexpr const char *NONE = "none";

bool isPicture(AssetSlot slot)
{
    return slot == AssetSlot::Icon0 || slot == AssetSlot::Pic0 || slot == AssetSlot::Pic1 || slot == AssetSlot::Warning;
}

Status applyOne(const std::optional<std::string> &option, AssetSlot slot, AssetSlots &slots)
{
    if (!option)
        return {};
    if (*option == NONE) {
        slots.clear(slot);
        return {};
    }
    if (!isPicture(slot))
        return slots.setFromFile(slot, *option);
    // Pictures become PNG whatever they were, as the package needs.
    auto png = convertPictureToPng(*option);
    if (!png)
        return png.error();
    slots[slot] = std::move(png).value();
    return {};
}

} // namespace

void addAssetOptions(CLI::App &command, AssetOptions &o)
{
    command.add_option("--icon0", o.icon0, "ICON0 picture (PNG, BMP, JPEG, ICO), or 'none' for no icon")
        ->type_name("FILE|none");
    command.add_option("--icon1", o.icon1, "ICON1 animated icon (PMF, taken as it is), or 'none'")
        ->type_name("FILE|none");
    command.add_option("--pic0", o.pic0, "PIC0 picture, or 'none'")->type_name("FILE|none");
    command.add_option("--pic1", o.pic1, "PIC1 background picture, or 'none'")->type_name("FILE|none");
    command.add_option("--snd0", o.snd0, "SND0 sound (AT3, taken as it is), or 'none'")->type_name("FILE|none");
    command.add_option("--warning", o.warning, "warning screen picture, or 'none'")->type_name("FILE|none");
}

Status applyAssetOptions(const AssetOptions &o, AssetSlots &slots)
{
    // Work on a copy so a file that cannot be used changes nothing.
    AssetSlots next = slots;
    const std::pair<const std::optional<std::string> *, AssetSlot> options[] = {
        {&o.icon0, AssetSlot::Icon0}, {&o.icon1, AssetSlot::Icon1}, {&o.pic0, AssetSlot::Pic0},
        {&o.pic1, AssetSlot::Pic1},   {&o.snd0, AssetSlot::Snd0},   {&o.warning, AssetSlot::Warning}};
    for (const auto &[option, slot] : options) {
        if (Status st = applyOne(*option, slot, next); !st)
            return st;
    }
    slots = std::move(next);
    return {};
}

} // namespace ebf::cli
