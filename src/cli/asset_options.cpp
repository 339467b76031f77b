#include "asset_options.h"
#include "common/file_names.h"
#include "plan_wording.h"

#include "catalog.h"
#include "picture_import.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <utility>

namespace ebf::cli {

namespace {

constexpr const char *NONE = "none";

bool isPicture(AssetSlot slot)
{
    return slot == AssetSlot::Icon0 || slot == AssetSlot::Pic0 || slot == AssetSlot::Pic1 || slot == AssetSlot::Warning;
}

Status applyOne(const std::optional<std::string> &option, AssetSlot slot, bool fit, AssetSlots &slots)
{
    if (!option)
        return {};
    if (*option == NONE) {
        slots.clear(slot);
        return {};
    }
    if (!isPicture(slot))
        return slots.setFromFile(slot, pathFromUtf8(*option));
    // Pictures become PNG whatever they were, as the package needs.
    auto png = convertPictureToPng(pathFromUtf8(*option));
    if (!png)
        return png.error();
    if (fit) {
        png = fitPictureToSlot(png.value(), slot);
        if (!png)
            return png.error();
    }
    slots[slot] = std::move(png).value();
    return {};
}

const std::pair<const std::optional<std::string> AssetOptions::*, AssetSlot> OPTION_SLOTS[] = {
    {&AssetOptions::icon0, AssetSlot::Icon0}, {&AssetOptions::icon1, AssetSlot::Icon1},
    {&AssetOptions::pic0, AssetSlot::Pic0},   {&AssetOptions::pic1, AssetSlot::Pic1},
    {&AssetOptions::snd0, AssetSlot::Snd0},   {&AssetOptions::warning, AssetSlot::Warning}};

} // namespace

void addAssetOptions(CLI::App &command, AssetOptions &o)
{
    command.add_option("--icon0", o.icon0, tr("ICON0 picture (PNG, BMP, JPEG, ICO), or 'none' for no icon"))
        ->type_name("FILE|none");
    command
        .add_option("--icon1", o.icon1,
                    tr("ICON1 animated icon (a PMF movie, taken as it is; other files are refused), or 'none'"))
        ->type_name("FILE|none");
    command.add_option("--pic0", o.pic0, tr("PIC0 picture, or 'none'"))->type_name("FILE|none");
    command.add_option("--pic1", o.pic1, tr("PIC1 background picture, or 'none'"))->type_name("FILE|none");
    command
        .add_option("--snd0", o.snd0,
                    tr("SND0 sound (an ATRAC3 WAVE file, taken as it is; other files are refused), or 'none'"))
        ->type_name("FILE|none");
    command.add_option("--warning", o.warning, tr("warning screen picture, or 'none'"))->type_name("FILE|none");
    command.add_flag("--fit", o.fit,
                     tr("scale pictures that are not their slot's size to fit it (ICON0 144x80, or 80x80 for square "
                        "ones; PIC0 310x180; PIC1 and warning 480x272), keeping their shape"));
}

Status applyAssetOptions(const AssetOptions &o, AssetSlots &slots)
{
    // Work on a copy so a file that cannot be used changes nothing.
    AssetSlots next = slots;
    for (const auto &[option, slot] : OPTION_SLOTS) {
        if (Status st = applyOne(o.*option, slot, o.fit, next); !st)
            return st;
    }
    slots = std::move(next);
    return {};
}

std::vector<AssetSlot> unfittedPictures(const AssetOptions &o, const AssetSlots &slots)
{
    std::vector<AssetSlot> unfitted;
    for (const auto &[option, slot] : OPTION_SLOTS) {
        if ((o.*option).value_or(NONE) != NONE && isPicture(slot) && !pictureFitsSlot(slots[slot], slot))
            unfitted.push_back(slot);
    }
    return unfitted;
}

void warnOfUnfittedPictures(const AssetOptions &options, const AssetSlots &slots)
{
    for (AssetSlot slot : unfittedPictures(options, slots)) {
        const QSize size = pngPictureSize(slots[slot]);
        const QSize wanted = slotPictureSizes(slot).front();
        std::cerr << trf("Note: {1} is {2}x{3}, not {4}x{5}; the PSP shows it distorted (--fit fits it)",
                         {assetSlotWords(slot, language()), std::to_string(size.width()), std::to_string(size.height()),
                          std::to_string(wanted.width()), std::to_string(wanted.height())})
                  << '\n';
    }
}

PictureLanguage pictureLanguage()
{
    return language() == Language::Chinese ? PictureLanguage::Chinese : PictureLanguage::English;
}

std::string defaultPicturesText(const AssetSlots &slots)
{
    const std::optional<PictureLanguage> spoken = slots.defaultPicturesLanguage();
    if (!spoken)
        return {};
    return trf("Default pictures: {1}", {*spoken == PictureLanguage::Chinese ? tr("Chinese") : tr("English")});
}

} // namespace ebf::cli
