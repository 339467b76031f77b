#include "donor_package.h"

#include "disc_images.h"

#include <algorithm>

namespace ebf::test {

namespace {

void putU16(std::vector<std::uint8_t> &b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void putU32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (unsigned i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/// A PARAM.SFO holding text entries, laid out as the format says (and not
/// as this program's template does, so the reader cannot lean on it).
std::vector<std::uint8_t> sfo(const std::vector<std::pair<std::string, std::string>> &entries)
{
    std::string keys;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> table(20 + 16 * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto &[key, value] = entries[i];
        const std::size_t e = 20 + 16 * i;
        putU16(table, e, static_cast<std::uint16_t>(keys.size()));
        putU16(table, e + 2, 0x0204);
        putU32(table, e + 4, static_cast<std::uint32_t>(value.size() + 1));
        const std::uint32_t room = static_cast<std::uint32_t>((value.size() + 1 + 3) / 4 * 4);
        putU32(table, e + 8, room);
        putU32(table, e + 12, static_cast<std::uint32_t>(data.size()));
        keys += key;
        keys += '\0';
        data.insert(data.end(), value.begin(), value.end());
        data.resize(data.size() + room - value.size(), 0);
    }
    while (keys.size() % 4 != 0)
        keys += '\0';
    table[1] = 'P';
    table[2] = 'S';
    table[3] = 'F';
    putU32(table, 4, 0x0101);
    putU32(table, 8, static_cast<std::uint32_t>(table.size()));
    putU32(table, 12, static_cast<std::uint32_t>(table.size() + keys.size()));
    putU32(table, 16, static_cast<std::uint32_t>(entries.size()));
    table.insert(table.end(), keys.begin(), keys.end());
    table.insert(table.end(), data.begin(), data.end());
    return table;
}

} // namespace

std::vector<std::uint8_t> donorDataPsp(const DonorLayout &layout)
{
    std::vector<std::uint8_t> psp = randomBytes(layout.dataPspSize, 77);
    if (psp.size() < 0x590)
        return psp;
    std::copy_n("~PSP", 4, psp.begin());
    putU16(psp, 0x04, layout.attributes);
    psp[0x7C] = layout.decryptMode;
    putU32(psp, 0xD0, layout.tag);
    std::fill_n(psp.begin() + 0x560, 0x30, 0);
    std::copy(layout.contentId.begin(), layout.contentId.end(), psp.begin() + 0x560);
    return psp;
}

std::vector<std::uint8_t> donorPackage(const DonorLayout &layout)
{
    const auto param =
        sfo({{"BOOTABLE", "1"}, {"CATEGORY", "ME"}, {"DISC_ID", layout.discId}, {"TITLE", layout.title}});
    const auto psp = donorDataPsp(layout);
    std::vector<std::uint8_t> file(40);
    file.insert(file.end(), param.begin(), param.end());
    while (file.size() % 16 != 0)
        file.push_back(0);
    const auto icon0 = static_cast<std::uint32_t>(file.size());
    const auto dataPsp = icon0;
    file.insert(file.end(), psp.begin(), psp.end());
    while (file.size() % 16 != 0)
        file.push_back(0);
    const auto dataPsar = static_cast<std::uint32_t>(file.size());
    const std::string psar = "PSISOIMG0000";
    file.insert(file.end(), psar.begin(), psar.end());
    const auto rest = randomBytes(5000, 78);
    file.insert(file.end(), rest.begin(), rest.end());
    if (layout.pbpSignature) {
        file[1] = 'P';
        file[2] = 'B';
        file[3] = 'P';
    }
    putU32(file, 4, 0x10000);
    putU32(file, 8, 40);
    for (std::size_t field = 12; field <= 28; field += 4)
        putU32(file, field, icon0); // no pictures: every asset section empty
    putU32(file, 32, dataPsp);
    putU32(file, 36, dataPsar);
    return file;
}

std::vector<std::uint8_t> donorKeys()
{
    return randomBytes(16, 79);
}

} // namespace ebf::test
