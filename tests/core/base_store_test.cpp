#include "eboot/update_eboot.h"
#include "formats/startdat.h"
#include "templates/base_store.h"
#include "templates/template_set.h"

#include "donor_package.h"
#include "package_fixture.h"
#include "package_reader.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <functional>

namespace ebf {
namespace {

class OfficialParts : public test::PackageFixture {
protected:
    /// A made-up official game's folder: EBOOT.PBP and, unless told, its keys.
    std::filesystem::path donor(const test::DonorLayout &layout = {}, bool keys = true)
    {
        const auto folder = m_dir / "PSP" / "GAME" / "SCUS94900";
        std::filesystem::create_directories(folder);
        test::writeFile(folder / "EBOOT.PBP", test::donorPackage(layout));
        if (keys)
            test::writeFile(folder / "keys.bin", test::donorKeys()); // any case of the name
        return folder / "EBOOT.PBP";
    }
    Base imported(const test::DonorLayout &layout = {})
    {
        auto base = readDonorPackage(donor(layout), std::nullopt);
        EXPECT_TRUE(base.ok()) << (base.ok() ? Error{ErrorCode::InvalidArgument} : base.error());
        return base.ok() ? std::move(base).value() : Base{};
    }
    BuildOutcome buildWith(const std::optional<PackageBlobs> &blobs, const std::string &out = "out")
    {
        test::writeFile(m_dir / "game.bin", test::mixedImage(3 * ISO_BLOCK_SIZE, 4));
        BuildRequest r;
        r.disc = test::rawDisc(m_dir / "game.bin");
        r.outputBase = m_dir / out;
        r.title = "Mine";
        r.gameCode = "SLES12345";
        r.assets = fullAssets();
        r.blobs = blobs;
        NullProgress progress;
        auto outcome = buildEboot(r, progress);
        EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? Error{ErrorCode::InvalidArgument} : outcome.error());
        return outcome.ok() ? outcome.value() : BuildOutcome{};
    }
};

TEST_F(OfficialParts, ImportReadsTheDonorsDataPspKeysAndRecord)
{
    const Base base = imported();
    EXPECT_EQ(base.blobs.dataPsp, test::donorDataPsp({}));
    ASSERT_TRUE(base.blobs.keys.has_value());
    EXPECT_TRUE(std::equal(base.blobs.keys->begin(), base.blobs.keys->end(), test::donorKeys().begin()));
    EXPECT_FALSE(base.blobs.placeholders);
    EXPECT_EQ(base.record.title, "Donor Game");
    EXPECT_EQ(base.record.discId, "SCUS94900");
    EXPECT_EQ(base.record.contentId, "UP9000-SCUS94900_00-0000000000000001");
    EXPECT_EQ(base.record.tag, 0x0DAA06F0u);
    EXPECT_TRUE(base.record.knownTag);
    EXPECT_EQ(base.record.imported.size(), 10u);

    // Stored, loaded back the same; cleared, gone.
    const auto folder = m_dir / "data" / "base";
    ASSERT_TRUE(storeBase(folder, base).ok());
    auto stored = loadStoredBase(folder);
    ASSERT_TRUE(stored.ok()) << stored.error();
    ASSERT_TRUE(stored.value().has_value());
    EXPECT_EQ(stored.value()->blobs, base.blobs);
    EXPECT_EQ(stored.value()->record.contentId, base.record.contentId);
    ASSERT_TRUE(clearBase(folder).ok());
    EXPECT_FALSE(loadStoredBase(folder).value().has_value());
    EXPECT_TRUE(clearBase(folder).ok()); // nothing there is no error
}

TEST_F(OfficialParts, WithoutKeysTheDataPspIsStillTaken)
{
    auto base = readDonorPackage(donor({}, false), std::nullopt);
    ASSERT_TRUE(base.ok()) << base.error();
    EXPECT_FALSE(base.value().blobs.keys.has_value());
    const auto folder = m_dir / "base";
    ASSERT_TRUE(storeBase(folder, base.value()).ok());
    EXPECT_FALSE(loadStoredBase(folder).value()->blobs.keys.has_value());
    // A build then says keys.bin is missing instead of writing a wrong one.
    EXPECT_EQ(buildWith(base.value().blobs).keysFile, KeysFile::NoKeys);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out" / "SLES12345" / "keys.bin"));
}

TEST_F(OfficialParts, BuildCarriesTheDonorsDataPspAndKeys)
{
    for (std::uint32_t size : {40000u, 40001u, 29248u + 7}) {
        test::DonorLayout layout;
        layout.dataPspSize = size;
        const Base base = imported(layout);
        const std::string out = "out" + std::to_string(size);
        const BuildOutcome outcome = buildWith(base.blobs, out);
        EXPECT_EQ(outcome.keysFile, KeysFile::Written);
        EXPECT_EQ(test::readFile(outcome.keys), test::donorKeys());
        // The donor's section runs to its DATA.PSAR: the loader and the
        // zeros that align what follows.
        const std::size_t section = (size + 15) / 16 * 16;
        ASSERT_EQ(base.blobs.dataPsp.size(), section);
        const auto p = test::parsePackage(test::readFile(outcome.package), section);
        const auto loader = test::donorDataPsp(layout);
        EXPECT_TRUE(std::equal(loader.begin(), loader.end(), p.dataPsp.begin())) << size;
        EXPECT_TRUE(std::all_of(p.dataPsp.begin() + size, p.dataPsp.end(), [](auto b) { return b == 0; }));
        // DATA.PSAR at the next multiple of 16 after the DATA.PSP section.
        EXPECT_EQ(p.offsets[7], (p.offsets[6] + section + 15) / 16 * 16) << size;
        EXPECT_TRUE(std::all_of(p.gapBeforePsar.begin(), p.gapBeforePsar.end(), [](auto b) { return b == 0; }));
        auto loaded = loadEboot(outcome.package);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_EQ(loaded.value().assets, fullAssets());
    }
}

TEST_F(OfficialParts, RepackKeepsThePackagesOwnDataPspAndKeys)
{
    const Base base = imported();
    const BuildOutcome built = buildWith(base.blobs);
    const auto keysBefore = test::readFile(built.keys);
    auto loaded = loadEboot(built.package);
    ASSERT_TRUE(loaded.ok());
    AssetSlots bigger = fullAssets();
    bigger.pic1 = test::makePng(480, 272, 9);
    ASSERT_EQ(updateWayFor(loaded.value(), bigger), UpdateWay::NeedsRepack);
    NullProgress progress;

    // With the built-in stand-ins at hand: the donor's loader stays, its
    // keys.bin is kept.
    UpdateRequest request{"Mine", "SLES12345", bigger};
    auto repacked = repackEboot(loaded.value(), request, built.outputFolder, progress);
    ASSERT_TRUE(repacked.ok()) << repacked.error();
    EXPECT_EQ(repacked.value().keysFile, KeysFile::KeptExisting);
    EXPECT_EQ(test::readFile(built.keys), keysBefore);
    auto p = test::parsePackage(test::readFile(built.package), base.blobs.dataPsp.size());
    EXPECT_EQ(p.dataPsp, base.blobs.dataPsp);
    EXPECT_EQ(p.sections[3], bigger.pic1);

    // keys.bin into another folder: only the keys of this very DATA.PSP.
    const auto other = m_dir / "other";
    std::filesystem::create_directories(other);
    auto again = repackEboot(repacked.value().reloaded, request, other, progress);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value().keysFile, KeysFile::NoKeys);
    EXPECT_FALSE(std::filesystem::exists(other / "keys.bin"));
    request.blobs = base.blobs;
    auto third = repackEboot(again.value().reloaded, request, other, progress);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(third.value().keysFile, KeysFile::Written);
    EXPECT_EQ(test::readFile(other / "keys.bin"), test::donorKeys());
    p = test::parsePackage(test::readFile(built.package), base.blobs.dataPsp.size());
    EXPECT_EQ(p.dataPsp, base.blobs.dataPsp);

    // Our stand-in keys beside the donor's loader are nobody's: a repack
    // puts the parts' keys in their place, as a build does, and says so.
    const auto standIn = TemplateSet::keysBlob();
    std::filesystem::remove(other / "keys.bin");
    test::writeFile(other / "KEYS.BIN", std::vector<std::uint8_t>(standIn.begin(), standIn.end()));
    auto fourth = repackEboot(third.value().reloaded, request, other, progress);
    ASSERT_TRUE(fourth.ok()) << fourth.error();
    EXPECT_EQ(fourth.value().keysFile, KeysFile::Written);
    EXPECT_EQ(fourth.value().keys, other / "KEYS.BIN");
    EXPECT_EQ(test::readFile(other / "KEYS.BIN"), test::donorKeys());
    EXPECT_EQ(test::listFolder(other), std::vector<std::string>{"KEYS.BIN"});
}

TEST(PackageBlobsEmbedded, AreTheCheckedStandIns)
{
    auto blobs = PackageBlobs::embedded();
    ASSERT_TRUE(blobs.ok()) << blobs.error();
    EXPECT_TRUE(blobs.value().placeholders);
    EXPECT_EQ(blobs.value().dataPsp.size(), DATA_PSP_SIZE);
    EXPECT_EQ(blobs.value().pgd.size(), PGD_SIZE);
    EXPECT_TRUE(blobs.value().keys.has_value());
    // The stand-in is no PS1 loader, and the check says so.
    EXPECT_FALSE(checkDataPsp(blobs.value().dataPsp).ok());
}

struct BadDonor {
    const char *name;
    std::function<void(const std::filesystem::path &folder)> make; ///< writes EBOOT.PBP (and keys) into folder
    Reason reason;
    const char *found; ///< the value the error names; nullptr: none checked
};

class DonorRefusal : public ::testing::TestWithParam<BadDonor> {
protected:
    test::TempDir m_dir;
};

TEST_P(DonorRefusal, SaysWhichCheckFailed)
{
    GetParam().make(m_dir.path());
    auto base = readDonorPackage(m_dir / "EBOOT.PBP", std::nullopt);
    ASSERT_FALSE(base.ok());
    EXPECT_EQ(base.error().code, ErrorCode::BadBase);
    EXPECT_EQ(base.error().reason, GetParam().reason) << base.error();
    if (GetParam().found != nullptr) {
        EXPECT_EQ(base.error().found, GetParam().found);
    }
    EXPECT_FALSE(base.error().path.empty());
}

void writeDonor(const std::filesystem::path &folder, const test::DonorLayout &layout)
{
    test::writeFile(folder / "EBOOT.PBP", test::donorPackage(layout));
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DonorRefusal,
    ::testing::Values(BadDonor{"notAPbp",
                               [](const auto &d) { test::writeFile(d / "EBOOT.PBP", test::randomBytes(50000, 3)); },
                               Reason::PackageNoSignature, nullptr},
                      BadDonor{"noSignature",
                               [](const auto &d) {
                                   test::DonorLayout l;
                                   l.pbpSignature = false;
                                   writeDonor(d, l);
                               },
                               Reason::PackageNoSignature, nullptr},
                      BadDonor{"notEncrypted",
                               [](const auto &d) {
                                   // A decrypted loader: Sony's code all the same, and not what the PSP loads.
                                   auto bytes = test::donorPackage({});
                                   std::copy_n("\x7F"
                                               "ELF",
                                               4, bytes.begin() + test::u32At(bytes, 32));
                                   test::writeFile(d / "EBOOT.PBP", bytes);
                               },
                               Reason::LoaderNotPspModule, nullptr},
                      BadDonor{"withoutMsPrivilege",
                               [](const auto &d) {
                                   test::DonorLayout l;
                                   l.attributes = 0x0800;
                                   writeDonor(d, l);
                               },
                               Reason::LoaderAttributes, "0x0800"},
                      BadDonor{"otherDecryptMode",
                               [](const auto &d) {
                                   test::DonorLayout l;
                                   l.decryptMode = 0x09;
                                   writeDonor(d, l);
                               },
                               Reason::LoaderDecryptMode, "0x09"},
                      BadDonor{"truncated",
                               [](const auto &d) {
                                   auto bytes = test::donorPackage({});
                                   bytes.resize(20000);
                                   test::writeFile(d / "EBOOT.PBP", bytes);
                               },
                               Reason::PackageCutShort, nullptr},
                      BadDonor{"keysOf15Bytes",
                               [](const auto &d) {
                                   writeDonor(d, {});
                                   test::writeFile(d / "KEYS.BIN", std::vector<std::uint8_t>(15, 1));
                               },
                               Reason::KeysSize, "15"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(DonorTag, AnUnknownTagIsTakenAndMarked)
{
    test::TempDir dir;
    test::DonorLayout layout;
    layout.tag = 0x12345678;
    writeDonor(dir.path(), layout);
    auto base = readDonorPackage(dir / "EBOOT.PBP", std::nullopt);
    ASSERT_TRUE(base.ok()) << base.error();
    EXPECT_FALSE(base.value().record.knownTag);
}

struct Damage {
    const char *name;
    std::function<void(const std::filesystem::path &folder)> apply;
};

class DamagedBase : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBase, IsAnErrorNeverTheStandIns)
{
    test::TempDir dir;
    writeDonor(dir.path(), {});
    test::writeFile(dir / "KEYS.BIN", test::donorKeys());
    auto base = readDonorPackage(dir / "EBOOT.PBP", std::nullopt);
    ASSERT_TRUE(base.ok());
    const auto folder = dir / "base";
    ASSERT_TRUE(storeBase(folder, base.value()).ok());
    GetParam().apply(folder);
    auto stored = loadStoredBase(folder);
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error().code, ErrorCode::BadBase);
    EXPECT_EQ(stored.error().reason, Reason::StoredPartsDamaged) << stored.error();
    EXPECT_EQ(stored.error().path, folder);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedBase,
    ::testing::Values(Damage{"dataPspChanged",
                             [](const auto &f) {
                                 auto b = test::readFile(f / "DATA.PSP");
                                 b[5000] ^= 1;
                                 test::writeFile(f / "DATA.PSP", b);
                             }},
                      Damage{"dataPspGone", [](const auto &f) { std::filesystem::remove(f / "DATA.PSP"); }},
                      Damage{"keysGone", [](const auto &f) { std::filesystem::remove(f / "KEYS.BIN"); }},
                      Damage{"keysChanged",
                             [](const auto &f) { test::writeFile(f / "KEYS.BIN", std::vector<std::uint8_t>(16)); }},
                      Damage{"recordNotJson",
                             [](const auto &f) {
                                 test::writeFile(f / "base.json", {'{', 'x'});
                             }}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(StoreBase, UnwritableFolderIsAnError)
{
    test::TempDir dir;
    writeDonor(dir.path(), {});
    auto base = readDonorPackage(dir / "EBOOT.PBP", std::nullopt);
    ASSERT_TRUE(base.ok());
    test::writeFile(dir / "file", {1});
    const Status st = storeBase(dir / "file" / "base", base.value());
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().code, ErrorCode::WriteFailed);
}

} // namespace
} // namespace ebf
