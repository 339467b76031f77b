/*
 * Pins the PARAM.SFO of the package head template to exact positions, then checks two ways of
 * putting a title and disc ID into it: patchParamSfo on the raw bytes, and parse, setText and
 * serialize on the fields. Both must give the same bytes once the rest of the old title is
 * cleared. The remaining tests take hand-made entries through a round trip and damaged copies of
 * the template through a refusal.
 */
#include "formats/byte_order.h"
#include "formats/param_sfo.h"
#include "formats/pbp.h"
#include "templates/template_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <string>
#include <vector>

namespace ebf {
namespace {

// What one entry must hold. `filePosition` counts from the start of the head and `keyOffset` from
// the start of the key table. Values lie back to back by room, not by length: CATEGORY at 300 with
// room 4 puts DISC_ID at 304. Keys are packed with their NUL, so the 8 letters of BOOTABLE put
// CATEGORY's key at 9. For text, `length` includes the NUL: "ME" is 3.
struct SfoEntryCase {
    const char *key;
    std::uint16_t format;
    std::uint32_t length;
    std::uint32_t room;
    std::uint32_t filePosition;
    std::uint16_t keyOffset;
};

// The nine entries as a reader of the PSP's PARAM.SFO expects them.
const SfoEntryCase SFO_ENTRIES[] = {
    {"BOOTABLE", 0x0404, 4, 4, 296, 0},        {"CATEGORY", 0x0204, 3, 4, 300, 9},
    {"DISC_ID", 0x0204, 10, 16, 304, 18},      {"DISC_VERSION", 0x0204, 5, 8, 320, 26},
    {"LICENSE", 0x0204, 54, 512, 328, 39},     {"PARENTAL_LEVEL", 0x0404, 4, 4, 840, 47},
    {"PSP_SYSTEM_VER", 0x0204, 5, 8, 844, 62}, {"REGION", 0x0404, 4, 4, 852, 77},
    {"TITLE", 0x0204, 18, 128, 856, 84},
};

// The parameter is the entry's index, not the case itself, because the index also gives the
// entry's place in the table.
class TemplateSfoEntry : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TemplateSfoEntry, HasTheFixedLayout)
{
    const auto head = TemplateSet::pbpHeadTemplate();
    const SfoEntryCase &c = SFO_ENTRIES[GetParam()];
    const std::size_t entry = PBP_PARAM_SFO_POSITION + SFO_ENTRY_TABLE_OFFSET + GetParam() * SFO_ENTRY_SIZE;
    EXPECT_EQ(readU16Le(head, entry + SFO_ENTRY_KEY_OFFSET), c.keyOffset);
    EXPECT_EQ(readU16Le(head, entry + SFO_ENTRY_FORMAT), c.format);
    EXPECT_EQ(readU32Le(head, entry + SFO_ENTRY_LENGTH), c.length);
    EXPECT_EQ(readU32Le(head, entry + SFO_ENTRY_ROOM), c.room);
    // An entry stores its value's place relative to the data table, so both bases are added to get
    // a position in the head.
    EXPECT_EQ(PBP_PARAM_SFO_POSITION + SFO_DATA_TABLE_OFFSET + readU32Le(head, entry + SFO_ENTRY_DATA_OFFSET),
              c.filePosition);
    // SFO_KEY_TABLE_POSITION already counts from the start of the head, so the PARAM.SFO's own
    // position is not added here. The string comparison also needs the key's closing NUL to be in
    // place.
    const char *key = reinterpret_cast<const char *>(head.data()) + SFO_KEY_TABLE_POSITION + c.keyOffset;
    EXPECT_STREQ(key, c.key);
    // Bytes of the room beyond the value are zero; a text value ends in NUL.
    for (std::uint32_t i = c.length; i < c.room; ++i)
        ASSERT_EQ(head[c.filePosition + i], 0) << c.key << " room byte " << i;
    if (c.format == SFO_FORMAT_TEXT) {
        EXPECT_EQ(head[c.filePosition + c.length - 1], 0) << c.key;
        // The byte before the last is not zero, so the length counts exactly one NUL and no
        // padding.
        EXPECT_NE(head[c.filePosition + c.length - 2], 0) << c.key;
    }
}

// The upper bound is excluded: indexes 0 to 8. It has to follow the size of SFO_ENTRIES, which is
// indexed without a check.
INSTANTIATE_TEST_SUITE_P(AllNine, TemplateSfoEntry, ::testing::Range<std::size_t>(0, 9));

TEST(TemplateSfo, ParsesToTheValuesAPackageNeedsAndSerializesToItself)
{
    const auto head = TemplateSet::pbpHeadTemplate();
    ASSERT_EQ(head.size(), PBP_HEAD_SIZE);
    // The PARAM.SFO section runs from its offset to ICON0's.
    const std::uint32_t from = readU32Le(head, 8);
    const std::uint32_t to = readU32Le(head, 12);
    ASSERT_EQ(from, PBP_PARAM_SFO_POSITION);
    ASSERT_GT(to, from);
    const auto bytes = std::span(head).subspan(from, to - from);
    auto sfo = ParamSfo::parse(bytes);
    ASSERT_TRUE(sfo.ok());
    // Gives a value only when key, format and size all match, so an entry stored with the wrong
    // type fails the test as missing instead of being misread.
    const auto number = [&](std::string_view key) -> std::optional<std::uint32_t> {
        for (const SfoEntry &e : sfo.value().entries)
            if (e.key == key && e.format == SFO_FORMAT_U32 && e.value.size() == 4)
                return readU32Le(e.value, 0);
        return std::nullopt;
    };
    // What the PSP's menu and its PS1 emulator look for.
    EXPECT_EQ(number("BOOTABLE"), 1u);
    EXPECT_EQ(sfo.value().text("CATEGORY"), "ME");
    EXPECT_EQ(sfo.value().text("DISC_ID"), "SCUS94476");
    EXPECT_EQ(sfo.value().text("DISC_VERSION"), "1.00");
    // text() leaves out the NUL: the stored length of 54 gives 53 characters here, and the title's
    // 18 gives 17 below.
    EXPECT_EQ(sfo.value().text("LICENSE").value_or("").size(), 53u);
    EXPECT_EQ(number("PARENTAL_LEVEL"), 3u);
    EXPECT_EQ(sfo.value().text("PSP_SYSTEM_VER"), "3.01");
    EXPECT_EQ(number("REGION"), 0x8000u);
    EXPECT_EQ(sfo.value().text("TITLE").value_or("").size(), 17u);
    // Written back field by field, it is the template byte for byte:
    // header, entry table, padded keys and every value's room.
    const auto written = sfo.value().serialize();
    // With both ends given, std::equal compares the lengths too, so output that is merely a prefix
    // of the template fails.
    EXPECT_TRUE(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()));
}

// `lengthWord` is the title's size in bytes plus its NUL, not its number of characters: "Rally"
// gives 5 + 1 = 6, two Chinese characters of three bytes each give 7, and 127 bytes give 128, the
// whole room.
struct PatchCase {
    const char *name;
    std::string title;
    std::uint32_t lengthWord;
};

class PatchParamSfo : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PatchParamSfo, WritesTheThreeFixedPlaces)
{
    const auto templ = TemplateSet::pbpHeadTemplate();
    std::vector<std::uint8_t> head(templ.begin(), templ.end());
    const PatchCase &c = GetParam();
    patchParamSfo(head, c.title, "SLES12345");

    EXPECT_EQ(readU32Le(head, SFO_TITLE_LENGTH_POSITION), c.lengthWord);
    // Reading stops at the first NUL, so this also proves that the patch ends the title: the
    // template's own 17 characters would otherwise show through behind a shorter one.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&head[SFO_TITLE_POSITION])), c.title);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&head[SFO_DISC_ID_POSITION])), "SLES12345");
    // The DISC_ID length word stays 10.
    EXPECT_EQ(readU32Le(head, PBP_PARAM_SFO_POSITION + SFO_ENTRY_TABLE_OFFSET + 2 * SFO_ENTRY_SIZE + 4), 10u);
    // Nothing else changes: every byte outside the three places is the template's.
    for (std::size_t i = 0; i < head.size(); ++i) {
        // The title's range includes its NUL, hence `<=`. "Rally" changes 6 bytes, and what the
        // template holds behind them must stay. The disc ID is 9 characters and a NUL.
        const bool patched = (i >= SFO_TITLE_LENGTH_POSITION && i < SFO_TITLE_LENGTH_POSITION + 4) ||
                             (i >= SFO_DISC_ID_POSITION && i < SFO_DISC_ID_POSITION + 10) ||
                             (i >= SFO_TITLE_POSITION && i <= SFO_TITLE_POSITION + c.title.size());
        if (!patched) {
            ASSERT_EQ(head[i], templ[i]) << "byte " << i;
        }
    }
}

TEST_P(PatchParamSfo, TheFieldsSerializeAsThePatchedHead)
{
    // A new package's PARAM.SFO is made from its fields, the template's
    // parsed as defaults: it must be the bytes the fixed places give, the
    // title's room after its NUL cleared (no rest of the template's title).
    const auto templ = TemplateSet::pbpHeadTemplate();
    std::vector<std::uint8_t> head(templ.begin(), templ.end());
    patchParamSfo(head, GetParam().title, "SLES12345");
    // patchParamSfo leaves the old title's rest in place while the fields write zeros there, so it
    // is cleared before comparing. An empty title clears all 128 bytes, a title of 127 only its
    // NUL.
    std::fill(head.begin() + static_cast<std::ptrdiff_t>(SFO_TITLE_POSITION + GetParam().title.size()),
              head.begin() + static_cast<std::ptrdiff_t>(SFO_TITLE_POSITION + SFO_TITLE_ROOM), 0);
    auto sfo = ParamSfo::parse(templ.subspan(PBP_PARAM_SFO_POSITION, SFO_SIZE));
    ASSERT_TRUE(sfo.ok());
    sfo.value().setText("TITLE", GetParam().title);
    sfo.value().setText("DISC_ID", "SLES12345");
    // The comparison runs to the end of the head, so the PARAM.SFO must be the last thing in it.
    EXPECT_EQ(sfo.value().serialize(), std::vector<std::uint8_t>(head.begin() + PBP_PARAM_SFO_POSITION, head.end()));
    EXPECT_EQ(sfo.value().text("TITLE"), GetParam().title);
}

// The name of each row becomes part of the test's name, where gtest accepts only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Titles, PatchParamSfo,
                         ::testing::Values(PatchCase{"empty", "", 1}, PatchCase{"short", "Rally", 6},
                                           PatchCase{"full", std::string(127, 'T'), 128},
                                           PatchCase{"chinese", "中文", 7}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ParamSfo, AnyLayoutReadsBackAsItsFields)
{
    ParamSfo sfo;
    // The rooms are larger than the values on purpose, and the raw text has no NUL, so the round
    // trip must keep length, room and format apart.
    sfo.entries = {SfoEntry{"CATEGORY", SFO_FORMAT_TEXT, 4, {'M', 'E', 0}},
                   SfoEntry{"PARENTAL_LEVEL", SFO_FORMAT_U32, 4, {3, 0, 0, 0}},
                   SfoEntry{"TITLE", SFO_FORMAT_TEXT_RAW, 12, {'R', 'a', 'w'}}};
    const auto bytes = sfo.serialize();
    auto back = ParamSfo::parse(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), sfo);
    EXPECT_EQ(back.value().text("TITLE"), "Raw");
    // A number is not offered as text, even though its bytes could be read as such.
    EXPECT_EQ(back.value().text("PARENTAL_LEVEL"), std::nullopt);
    // These 26 bytes exceed the entry's room of 12. The room has to grow with the value, since
    // parse refuses a length above the room.
    back.value().setText("TITLE", "A title longer than twelve");
    EXPECT_EQ(ParamSfo::parse(back.value().serialize()).value().text("TITLE"), "A title longer than twelve");
}

// One way to damage the template's PARAM.SFO. `at` counts from the start of the PARAM.SFO, not of
// the head, and `value` is written there as a whole little-endian 32-bit word.
struct BadSfo {
    const char *name;
    std::size_t at; ///< byte changed; SIZE_MAX: the bytes cut to `value`
    std::uint32_t value;
};

class ParamSfoRefusal : public ::testing::TestWithParam<BadSfo> {};

TEST_P(ParamSfoRefusal, IsBadNotARead)
{
    const auto templ = TemplateSet::pbpHeadTemplate();
    std::vector<std::uint8_t> sfo(templ.begin() + PBP_PARAM_SFO_POSITION, templ.end());
    if (GetParam().at == SIZE_MAX)
        sfo.resize(GetParam().value);
    else
        writeU32Le(sfo, GetParam().at, GetParam().value);
    auto parsed = ParamSfo::parse(sfo);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().reason, Reason::SfoDamaged);
    // The direct text lookup must refuse the same bytes, also where the damage lies outside the
    // TITLE entry.
    EXPECT_EQ(readSfoText(sfo, "TITLE"), std::nullopt);
}

// Index 8 is TITLE, the last entry: a length of 200 exceeds its room of 128. The cut to 900 bytes
// leaves the title's text whole but ends inside its room, which is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Files, ParamSfoRefusal,
    ::testing::Values(BadSfo{"cutInTheHeader", SIZE_MAX, 12}, BadSfo{"noSignature", 0, 0x12345678},
                      BadSfo{"countBeyondTheBytes", 16, 1000}, BadSfo{"keysBeyondTheBytes", 8, 5000},
                      BadSfo{"valueBeyondTheBytes", SFO_ENTRY_TABLE_OFFSET + 8 * SFO_ENTRY_SIZE + 12, 4000},
                      BadSfo{"lengthAboveTheRoom", SFO_ENTRY_TABLE_OFFSET + 8 * SFO_ENTRY_SIZE + 4, 200},
                      BadSfo{"cutInTheValues", SIZE_MAX, 900}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
