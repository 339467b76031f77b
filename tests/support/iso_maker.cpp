#include "iso_maker.h"

#include "disc_images.h"

#include <stdexcept>

#include <algorithm>
#include <cstring>

namespace ebf::test {

namespace {

constexpr std::uint32_t ROOT_SECTOR = 20;
constexpr std::uint32_t CNF_SECTOR = 24;
constexpr std::uint32_t FILLER_SECTOR = 26;

void putBoth32(std::vector<std::uint8_t> &b, std::size_t at, std::uint32_t v)
{
    for (unsigned i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        b[at + 7 - i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

std::vector<std::uint8_t> record(const std::string &name, std::uint32_t extent, std::uint32_t length, bool folder)
{
    std::size_t size = 33 + name.size();
    size += size % 2;
    std::vector<std::uint8_t> r(size, 0);
    r[0] = static_cast<std::uint8_t>(size);
    putBoth32(r, 2, extent);
    putBoth32(r, 10, length);
    r[25] = folder ? 2 : 0;
    r[32] = static_cast<std::uint8_t>(name.size());
    std::memcpy(&r[33], name.data(), name.size());
    return r;
}

} // namespace

std::vector<std::uint8_t> makeDiscImage(const DiscLayout &layout)
{
    // Build the 2,048-byte user data of each sector first.
    // The volume's sectors are made even when the image is cut shorter.
    std::vector<std::vector<std::uint8_t>> user(std::max<std::uint32_t>(layout.sectors, FILLER_SECTOR + 1),
                                                std::vector<std::uint8_t>(2048, 0));
    const std::uint32_t rootSectors = layout.cnfInSecondDirectorySector ? 2 : 1;

    auto &pvd = user[16];
    pvd[0] = 1;
    std::memcpy(&pvd[1], "CD001", 5);
    pvd[6] = 1;
    std::fill(pvd.begin() + 8, pvd.begin() + 40, ' ');
    std::fill(pvd.begin() + 40, pvd.begin() + 72, ' ');
    std::memcpy(&pvd[40], layout.volumeId.data(), std::min<std::size_t>(layout.volumeId.size(), 32));
    putBoth32(pvd, 80, layout.sectors);
    const auto root = record(std::string(1, '\0'), ROOT_SECTOR, rootSectors * 2048, true);
    std::copy(root.begin(), root.end(), pvd.begin() + 156);
    user[17][0] = 255;
    std::memcpy(&user[17][1], "CD001", 5);

    std::vector<std::vector<std::uint8_t>> records{record(std::string(1, '\0'), ROOT_SECTOR, rootSectors * 2048, true),
                                                   record(std::string(1, '\1'), ROOT_SECTOR, rootSectors * 2048, true)};
    if (layout.cnfInSecondDirectorySector) {
        for (int i = 0; i < 60; ++i)
            records.push_back(record("FILLER" + std::to_string(100 + i) + ".DAT;1", FILLER_SECTOR, 10, false));
    }
    const std::string cnf = layout.systemCnf.value_or("");
    if (layout.systemCnf)
        records.push_back(record(layout.cnfName, CNF_SECTOR, static_cast<std::uint32_t>(cnf.size()), false));

    std::uint32_t sector = ROOT_SECTOR;
    std::size_t at = 0;
    for (const auto &r : records) {
        // Records never span a sector: the rest of a full sector stays zero.
        if (at + r.size() > 2048) {
            ++sector;
            at = 0;
        }
        std::copy(r.begin(), r.end(), user[sector].begin() + static_cast<std::ptrdiff_t>(at));
        at += r.size();
    }
    std::copy_n(cnf.begin(), std::min<std::size_t>(cnf.size(), 2048), user[CNF_SECTOR].begin());

    std::vector<std::uint8_t> image;
    for (std::uint32_t s = 0; s < layout.sectors; ++s) {
        if (layout.cookedSectors) {
            image.insert(image.end(), user[s].begin(), user[s].end());
            continue;
        }
        std::vector<std::uint8_t> raw(2352, 0);
        std::fill(raw.begin() + 1, raw.begin() + 11, 0xFF); // sync
        const std::uint32_t lba = s + 150;
        auto bcd = [](std::uint32_t v) { return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10)); };
        raw[12] = bcd(lba / 4500);
        raw[13] = bcd(lba / 75 % 60);
        raw[14] = bcd(lba % 75);
        raw[15] = 2;              // mode 2
        raw[18] = raw[22] = 0x08; // subheader: data, form 1
        std::copy(user[s].begin(), user[s].end(), raw.begin() + 24);
        // Error-correction bytes never read as directory records.
        std::fill(raw.begin() + 24 + 2048, raw.end(), 0xEC);
        image.insert(image.end(), raw.begin(), raw.end());
    }
    return image;
}

} // namespace ebf::test

namespace ebf::test {

std::vector<std::uint8_t> asDiscImage(std::vector<std::uint8_t> bytes)
{
    DiscLayout layout;
    layout.volumeId = "";
    layout.systemCnf = std::nullopt;
    const auto volume = makeDiscImage(layout);
    if (bytes.size() < volume.size())
        throw std::invalid_argument("too small for a disc volume");
    std::copy(volume.begin(), volume.end(), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> mixedDiscImage(std::size_t size, std::uint32_t seed)
{
    return asDiscImage(mixedImage(size, seed));
}

std::vector<std::uint8_t> makeGameDisc(const std::string &code, const std::string &title)
{
    DiscLayout layout;
    layout.volumeId = title;
    layout.systemCnf =
        "BOOT = cdrom:\\" + code.substr(0, 4) + "_" + code.substr(4, 3) + "." + code.substr(7) + ";1\r\nTCB = 4\r\n";
    return makeDiscImage(layout);
}

} // namespace ebf::test
