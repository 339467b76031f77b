/*
 * Fills, replaces and empties the byte buffers that hold a package's optional contents. Defaults
 * are copied from TemplateSet, and a file from the user passes a format check before it is stored.
 * The other methods reach a buffer through operator[], except where ICON0 needs its own handling:
 * its empty state is a marker and not zero bytes. No flag records whether a picture is a default;
 * that is found by comparing bytes.
 */
#include "assets/asset_slots.h"

#include "io/file.h"
#include "templates/template_set.h"

#include "formats/byte_order.h"

#include <algorithm>
#include <cstdio>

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

// Passing both ends makes a difference in length a mismatch, so a picture that merely begins like
// the default does not count.
bool isPicture(const std::vector<std::uint8_t> &picture, std::span<const std::uint8_t> of)
{
    return std::equal(picture.begin(), picture.end(), of.begin(), of.end());
}

// A language missing here would have its default pictures taken for the user's own by speak() and
// defaultPicturesLanguage().
constexpr PictureLanguage PICTURE_LANGUAGES[] = {PictureLanguage::Chinese, PictureLanguage::English};

} // namespace

// PIC0 and the warning are tested separately, so a user's PIC0 stays while a default warning
// beside it changes language.
void AssetSlots::speak(PictureLanguage language)
{
    for (PictureLanguage other : PICTURE_LANGUAGES) {
        if (isPicture(pic0, TemplateSet::defaultPic0(other)))
            pic0 = copyOf(TemplateSet::defaultPic0(language));
        if (isPicture(warning, TemplateSet::defaultWarning(other)))
            warning = copyOf(TemplateSet::defaultWarning(language));
    }
}

// If the two pictures are defaults of different languages, the one earlier in PICTURE_LANGUAGES is
// returned.
std::optional<PictureLanguage> AssetSlots::defaultPicturesLanguage() const
{
    for (PictureLanguage spoken : PICTURE_LANGUAGES) {
        if (isPicture(pic0, TemplateSet::defaultPic0(spoken)) ||
            isPicture(warning, TemplateSet::defaultWarning(spoken)))
            return spoken;
    }
    return std::nullopt;
}

std::vector<std::uint8_t> &AssetSlots::operator[](AssetSlot slot)
{
    // Reuses the const overload's switch; the cast only removes the const that as_const added.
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

// ICON0 counts as empty both with the marker and with no bytes at all.
bool AssetSlots::isEmpty(AssetSlot slot) const
{
    const auto &bytes = (*this)[slot];
    if (slot == AssetSlot::Icon0) {
        const auto marker = TemplateSet::emptyIconMarker();
        return bytes.empty() || std::equal(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    }
    return bytes.empty();
}

namespace {

Error wrongKind(Reason why, const std::filesystem::path &path, std::string found)
{
    Error error{ErrorCode::WrongFileKind, why, path};
    error.found = std::move(found);
    return error;
}

// Shows at most four bytes, enough for a format's opening letters: a file starting "OggS" is
// quoted as "OggS", a two-byte file with both its bytes.
std::string quotedStart(std::span<const std::uint8_t> bytes)
{
    const std::size_t shown = std::min<std::size_t>(bytes.size(), 4);
    return '"' + std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(shown)) + '"';
}

/// The format tag of a RIFF WAVE file's fmt chunk; nullopt when `bytes`
/// are no such file. Chunks are walked within the file's bytes only.
std::optional<std::uint16_t> waveFormatTag(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t RIFF_HEAD = 12;
    constexpr std::size_t CHUNK_HEAD = 8;
    // The length is tested first, so an id that would run past the end is simply not found.
    const auto is = [&bytes](std::size_t at, std::string_view id) {
        return bytes.size() >= at + id.size() &&
               std::equal(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (!is(0, "RIFF") || !is(8, "WAVE"))
        return std::nullopt;
    // 64 bits wide, so adding a chunk size near the 32-bit limit cannot wrap and send the walk
    // backwards.
    std::uint64_t at = RIFF_HEAD;
    // Each step skips the head, the contents and the padding: a chunk of size 5 at offset 12 takes
    // 8 + 5 + 1 bytes, so the next starts at 26.
    while (at + CHUNK_HEAD <= bytes.size()) {
        const std::uint32_t size = readU32Le(bytes, static_cast<std::size_t>(at) + 4);
        if (is(static_cast<std::size_t>(at), "fmt ")) {
            // The tag is two bytes, which must be both declared by the chunk and present in the
            // file.
            if (size < 2 || at + CHUNK_HEAD + 2 > bytes.size())
                return std::nullopt;
            return readU16Le(bytes, static_cast<std::size_t>(at + CHUNK_HEAD));
        }
        // Chunks are padded to an even length.
        at += CHUNK_HEAD + std::uint64_t{size} + (size & 1u);
    }
    return std::nullopt;
}

/// Whether `bytes` can be what `slot` holds, taken as they are.
Status checkWholeFile(AssetSlot slot, std::span<const std::uint8_t> bytes, const std::filesystem::path &path)
{
    // An empty file passes for any slot, since it stands for absent contents.
    if (bytes.empty())
        return {};
    // The size test must come first, because the comparison reads as many bytes as the magic has.
    if (slot == AssetSlot::Icon1 &&
        (bytes.size() < PMF_MAGIC.size() || !std::equal(PMF_MAGIC.begin(), PMF_MAGIC.end(), bytes.begin())))
        return wrongKind(Reason::Icon1NotPmf, path, quotedStart(bytes));
    if (slot == AssetSlot::Snd0) {
        const auto tag = waveFormatTag(bytes);
        if (!tag)
            return wrongKind(Reason::Snd0NotWave, path, quotedStart(bytes));
        if (*tag != WAVE_FORMAT_ATRAC3 && *tag != WAVE_FORMAT_EXTENSIBLE) {
            // Holds "0x", four digits and the terminator; tag 1 is reported as 0x0001.
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%04X", unsigned{*tag});
            return wrongKind(Reason::Snd0NotAtrac, path, hex);
        }
    }
    return {};
}

} // namespace

Status AssetSlots::setFromFile(AssetSlot slot, const std::filesystem::path &path)
{
    auto bytes = readWholeFile(path, MAX_ASSET_SIZE);
    if (!bytes)
        return bytes.error();
    // Checked before the slot is assigned, so a refused file leaves the old bytes in place.
    if (Status st = checkWholeFile(slot, bytes.value(), path); !st)
        return st;
    (*this)[slot] = std::move(bytes).value();
    // An empty file means "no icon", which ICON0 says with its marker.
    if (slot == AssetSlot::Icon0 && icon0.empty())
        clear(slot);
    return {};
}

} // namespace ebf
