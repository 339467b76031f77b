/*
 * Builds, edits and queries the six byte vectors that a package carries as its optional contents.
 * The two factory functions start a set from copies of TemplateSet's bytes, so a set owns what it
 * holds. Access by slot name goes through operator[], on which clear, isEmpty and setFromFile
 * rest. Default pictures are recognised by comparing bytes with the templates, not by a flag.
 * ICON0 shows absence with a marker, which gives it a branch of its own wherever a slot is emptied
 * or tested.
 */
#include "assets/asset_slots.h"

#include "io/file.h"
#include "templates/template_set.h"

#include <algorithm>

namespace ebf {

namespace {
std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}
} // namespace

AssetSlots AssetSlots::withoutAssets()
{
    AssetSlots slots;
    slots.icon0 = copyOf(TemplateSet::emptyIconMarker());
    return slots;
}

AssetSlots AssetSlots::defaults(PictureLanguage language)
{
    AssetSlots slots;
    slots.icon0 = copyOf(TemplateSet::defaultIcon0());
    slots.pic1 = copyOf(TemplateSet::defaultPic1());
    slots.warning = copyOf(TemplateSet::defaultWarning(language));
    slots.pic0 = copyOf(TemplateSet::defaultPic0(language));
    return slots;
}

namespace {

// The four-iterator form of std::equal compares lengths too, so bytes that are only the beginning
// of a picture do not match it.
bool isPicture(const std::vector<std::uint8_t> &picture, std::span<const std::uint8_t> of)
{
    return std::equal(picture.begin(), picture.end(), of.begin(), of.end());
}

constexpr PictureLanguage PICTURE_LANGUAGES[] = {PictureLanguage::Chinese, PictureLanguage::English};

} // namespace

void AssetSlots::speak(PictureLanguage language)
{
    // PIC0 and the warning are tested separately, so a user's PIC0 stays while a default warning
    // beside it changes language. A picture already in `language` is replaced by the same bytes.
    for (PictureLanguage other : PICTURE_LANGUAGES) {
        if (isPicture(pic0, TemplateSet::defaultPic0(other)))
            pic0 = copyOf(TemplateSet::defaultPic0(language));
        if (isPicture(warning, TemplateSet::defaultWarning(other)))
            warning = copyOf(TemplateSet::defaultWarning(language));
    }
}

std::optional<PictureLanguage> AssetSlots::defaultPicturesLanguage() const
{
    // One matching picture is enough, and Chinese is tried first: an English default PIC0 beside a
    // Chinese default warning answers Chinese.
    for (PictureLanguage spoken : PICTURE_LANGUAGES) {
        if (isPicture(pic0, TemplateSet::defaultPic0(spoken)) ||
            isPicture(warning, TemplateSet::defaultWarning(spoken)))
            return spoken;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> &AssetSlots::operator[](AssetSlot slot)
{
    // Reuses the switch of the const overload. The cast only takes back the const that as_const
    // added, since this object is not const here.
    return const_cast<std::vector<std::uint8_t> &>(std::as_const(*this)[slot]);
}

const std::vector<std::uint8_t> &AssetSlots::operator[](AssetSlot slot) const
{
    switch (slot) {
    case AssetSlot::Icon0:
        return icon0;
    case AssetSlot::Icon1:
        return icon1;
    case AssetSlot::Pic0:
        return pic0;
    case AssetSlot::Pic1:
        return pic1;
    case AssetSlot::Snd0:
        return snd0;
    // Leaves the switch instead of returning, so that the function ends in a return on every path.
    case AssetSlot::Warning:
        break;
    }
    return warning;
}

void AssetSlots::clear(AssetSlot slot)
{
    if (slot == AssetSlot::Icon0)
        icon0 = copyOf(TemplateSet::emptyIconMarker());
    else
        (*this)[slot].clear();
}

bool AssetSlots::isEmpty(AssetSlot slot) const
{
    const auto &bytes = (*this)[slot];
    // A zero-length ICON0 counts as empty as well as the marker, because `icon0` is a public field
    // and can be emptied without clear.
    if (slot == AssetSlot::Icon0) {
        const auto marker = TemplateSet::emptyIconMarker();
        return bytes.empty() || std::equal(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    }
    return bytes.empty();
}

Status AssetSlots::setFromFile(AssetSlot slot, const std::filesystem::path &path)
{
    // The bytes land in a local first, so a failed read returns before the slot is touched.
    auto bytes = readWholeFile(path, MAX_ASSET_SIZE);
    if (!bytes)
        return bytes.error();
    (*this)[slot] = std::move(bytes).value();
    // An empty file means "no icon", which ICON0 says with its marker.
    if (slot == AssetSlot::Icon0 && icon0.empty())
        clear(slot);
    return {};
}

} // namespace ebf
