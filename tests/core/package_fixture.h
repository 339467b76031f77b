#pragma once

#include "eboot/build_eboot.h"

#include "disc_images.h"
#include "package_reader.h"
#include "png_maker.h"
#include "temp_dir.h"
#include "test_discs.h"

#include <gtest/gtest.h>

namespace ebf {

/// Slot sizes instead of raw bytes when a comparison of slots fails.
inline void PrintTo(const AssetSlots &a, std::ostream *os)
{
    *os << "{icon0 " << a.icon0.size() << ", icon1 " << a.icon1.size() << ", pic0 " << a.pic0.size() << ", pic1 "
        << a.pic1.size() << ", snd0 " << a.snd0.size() << ", warning " << a.warning.size() << " bytes}";
}

} // namespace ebf

namespace ebf::test {

/// Builds packages into a temporary folder for tests that read, update or
/// unpack them.
class PackageFixture : public ::testing::Test {
protected:
    /// Assets of every kind; ICON0 is a real PNG so it survives loading.
    static AssetSlots fullAssets()
    {
        AssetSlots a;
        a.icon0 = makePng(144, 80, 1);
        a.icon1 = randomBytes(3000, 2);
        a.pic0 = makePng(31, 18, 3);
        a.pic1 = makePng(48, 27, 4);
        a.snd0 = randomBytes(5000, 5);
        a.warning = makePng(48, 27, 6);
        return a;
    }

    /// Builds `image` (any bytes, with `tracks`; none: one data track) with
    /// `assets` and returns the package's path.
    std::filesystem::path build(const std::vector<std::uint8_t> &image, const AssetSlots &assets,
                                const std::string &title = "Test Game", std::vector<DiscTrack> tracks = {},
                                bool compress = true)
    {
        writeFile(m_dir / "game.bin", image);
        BuildRequest r;
        r.disc = rawDisc(m_dir / "game.bin", std::move(tracks));
        r.outputBase = m_dir / "out";
        std::filesystem::create_directories(r.outputBase);
        r.title = title;
        r.gameCode = "SLES12345";
        r.assets = assets;
        r.compression = [compress] { return CompressionSetting{compress, 9}; };
        NullProgress progress;
        auto outcome = buildEboot(r, progress);
        EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? Error{ErrorCode::InvalidArgument} : outcome.error());
        return r.outputBase / "SLES12345" / "EBOOT.PBP";
    }

    /// What extracting `image` gives back: its sectors, a partial last one
    /// filled with zeros.
    static std::vector<std::uint8_t> wholeSectors(std::vector<std::uint8_t> image)
    {
        return test::wholeSectors(std::move(image));
    }

    TempDir m_dir;
};

} // namespace ebf::test
