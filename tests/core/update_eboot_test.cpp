/*
 * Runs package updates on real files: a package is built on disk, loaded, changed in place or
 * repacked, then read again and compared. updateWayFor tells which of the two ways the new assets
 * allow, and both ways start from a LoadedPackage whose offsets must match the file as it is now.
 * That is why a second update works from a fresh load or from the record a repack hands back.
 * Extracted disc images are compared with the one packed, and refused or cancelled updates with
 * the package bytes read beforehand.
 */
#include "common/file_names.h"
#include "eboot/extract_eboot.h"
#include "eboot/update_eboot.h"
#include "formats/byte_order.h"
#include "formats/param_sfo.h"
#include "test_platform.h"

#include "package_fixture.h"
#include "package_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "error_print.h"

namespace ebf {
namespace {

// One freshly built package together with the image and assets that went into it. m_loaded
// describes the file as it was when loaded and does not follow later updates.
class UpdateEboot : public test::PackageFixture {
protected:
    void SetUp() override
    {
        // The extra 100 bytes keep the length off a block boundary, so the extracted image is
        // compared with wholeSectors(m_image) and not with m_image itself.
        m_image = test::mixedImage(5 * ISO_BLOCK_SIZE + 100, 12);
        m_assets = fullAssets();
        m_path = build(m_image, m_assets);
        m_loaded = load();
    }
    // Reads the package from disk again. ASSERT macros need a void function, so a failed load is
    // recorded as a test failure and an empty record is returned.
    LoadedPackage load()
    {
        auto loaded = loadEboot(m_path);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? Error{ErrorCode::InvalidArgument} : loaded.error());
        return loaded.ok() ? std::move(loaded).value() : LoadedPackage{};
    }
    UpdateRequest request(AssetSlots assets, std::string title = "Test Game")
    {
        return UpdateRequest{std::move(title), "SLES12345", std::move(assets)};
    }
    // Unpacks the image to back.bin in the test folder and returns its bytes. A failed extraction
    // is recorded without ending the test.
    std::vector<std::uint8_t> extracted(const LoadedPackage &p)
    {
        NullProgress progress;
        auto outcome = extractDiscImage(p, p.assets, m_dir / "back.bin", m_dir / "assets", progress);
        EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? Error{ErrorCode::InvalidArgument} : outcome.error());
        return test::readFile(m_dir / "back.bin");
    }

    std::vector<std::uint8_t> m_image;
    AssetSlots m_assets;
    std::filesystem::path m_path;
    LoadedPackage m_loaded;
};

TEST_F(UpdateEboot, OlderPackageWithoutSentinelUpdatesRepacksAndExtracts)
{
    // Packages built before the sentinel end their index with an all-zero entry.
    auto file = test::readFile(m_path);
    // The sentinel entry comes right after the last used one: with 15 blocks and 32 bytes an
    // entry, it starts 480 bytes into the index.
    const std::size_t sentinel =
        m_loaded.offsets.dataPsar + PSISO_INDEX_FIELD + 32 * m_loaded.discs[0].header.blockCount();
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(sentinel), 32, 0);
    test::writeFile(m_path, file);
    // The file changed under the old record, so it is loaded again. The block count stays 15
    // because the zeroed entry was not a block.
    m_loaded = load();
    EXPECT_EQ(m_loaded.discs[0].header.blockCount(), 15u);
    EXPECT_EQ(extracted(m_loaded), wholeSectors(m_image));

    AssetSlots smaller = m_assets;
    smaller.snd0.clear();
    ASSERT_TRUE(updateEbootInPlace(m_loaded, request(smaller, "In place")).ok());
    EXPECT_EQ(extracted(load()), wholeSectors(m_image));

    AssetSlots larger = m_assets;
    larger.pic1 = test::makePng(480, 272, 5);
    NullProgress progress;
    // The in-place update has just rewritten the file, so the repack starts from a new load and
    // not from m_loaded.
    auto outcome = repackEboot(load(), request(larger, "Repacked"), m_dir.path(), progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const auto parsed = test::parsePackage(test::readFile(m_path));
    EXPECT_EQ(parsed.indexEndOffset, 0u); // the index is copied as it was
    EXPECT_TRUE(parsed.indexTailAllZero);
    EXPECT_EQ(extracted(outcome.value().reloaded), wholeSectors(m_image));
}

TEST_F(UpdateEboot, InPlaceWithSmallerAssetsAndNewTitle)
{
    std::filesystem::create_directories(m_dir / "assets");
    const auto before = test::readFile(m_path);
    AssetSlots next = m_assets;
    next.pic1 = test::makePng(20, 10, 7); // smaller
    next.snd0.clear();
    next.icon1.clear();
    next.warning = test::makePng(60, 40, 8); // another size
    // 127 characters is the longest title kept whole; the planning tests show longer ones cut to
    // this length.
    const std::string title(127, 'N');
    ASSERT_EQ(updateWayFor(m_loaded, next), UpdateWay::InPlace);
    ASSERT_TRUE(updateEbootInPlace(m_loaded, request(next, title)).ok());

    const LoadedPackage after = load();
    // PIC1 is now the last present section: by the offsets the old bytes up
    // to DATA.PSP count to it, but the picture read back ends at its IEND.
    EXPECT_EQ(after.assets, next);
    EXPECT_EQ(after.sectionLengths[3], m_loaded.offsets.dataPsp - after.offsets.pic1);
    EXPECT_EQ(after.title, title);
    EXPECT_EQ(after.offsets.dataPsar, m_loaded.offsets.dataPsar);
    EXPECT_EQ(after.offsets.dataPsp, m_loaded.offsets.dataPsp);
    // Removed sections point at DATA.PSP.
    EXPECT_EQ(after.offsets.icon1, m_loaded.offsets.dataPsp);
    // ICON1 comes before PIC0 and SND0 after PIC1, so a removal is covered both in the middle of
    // the sections and at their end.
    EXPECT_EQ(after.offsets.snd0, m_loaded.offsets.dataPsp);
    const auto file = test::readFile(m_path);
    // The stored length counts the closing zero byte: 127 letters and 1 make 128.
    EXPECT_EQ(test::u32At(file, 192), 128u);
    const auto parsed = test::parsePackage(file);
    EXPECT_EQ(parsed.psisoTitle, title);
    EXPECT_EQ(parsed.warning, next.warning);
    // The warning picture lies behind the blocks, so its new size moves only the end of the file.
    // That is why a picture of another size can still be changed in place.
    EXPECT_EQ(file.size(), m_loaded.startDatOffset + 80 + next.warning.size() + 4976);
    // Nothing of the removed and larger old pictures stays between the new
    // end of the sections and DATA.PSP; DATA.PSP itself is untouched.
    const auto sectionsEnd = static_cast<std::ptrdiff_t>(984 + next.icon0.size() + next.pic0.size() + next.pic1.size());
    const auto psp = static_cast<std::ptrdiff_t>(m_loaded.offsets.dataPsp);
    // Without a real gap the zero check below would pass on an empty range, or run over a reversed
    // one.
    ASSERT_LT(sectionsEnd, psp);
    EXPECT_TRUE(std::all_of(file.begin() + sectionsEnd, file.begin() + psp, [](std::uint8_t b) { return b == 0; }));
    // The same positions can be used in both files because DATA.PSP and DATA.PSAR were shown above
    // to keep their offsets.
    EXPECT_TRUE(std::equal(file.begin() + psp, file.begin() + static_cast<std::ptrdiff_t>(m_loaded.offsets.dataPsar),
                           before.begin() + psp));
    EXPECT_EQ(extracted(after), wholeSectors(m_image));
}

TEST_F(UpdateEboot, RoomTestAtTheExactLimit)
{
    AssetSlots exact = m_assets;
    // The five sections share the span from ICON0 to DATA.PSP. What counts is their sum, not the
    // old size of each one.
    const std::size_t room = m_loaded.offsets.dataPsp - m_loaded.offsets.icon0;
    const std::size_t others = exact.icon0.size() + exact.icon1.size() + exact.pic0.size() + exact.pic1.size();
    // SND0 takes exactly what the other four leave, so the sum equals the room. The single byte
    // pushed afterwards is the first that no longer fits.
    exact.snd0.assign(room - others, 0x55);
    EXPECT_EQ(updateWayFor(m_loaded, exact), UpdateWay::InPlace);
    exact.snd0.push_back(0x55);
    EXPECT_EQ(updateWayFor(m_loaded, exact), UpdateWay::NeedsRepack);
    // Refused by the in-place path itself, with the package untouched.
    const auto before = test::readFile(m_path);
    EXPECT_FALSE(updateEbootInPlace(m_loaded, request(exact)).ok());
    EXPECT_EQ(test::readFile(m_path), before);
}

TEST_F(UpdateEboot, ForeignLayoutNeedsRepack)
{
    // The assets are the package's own and would fit, so the layout flag alone must bring about
    // the repack.
    LoadedPackage foreign = m_loaded;
    foreign.systemLayout = false;
    EXPECT_EQ(updateWayFor(foreign, m_assets), UpdateWay::NeedsRepack);
}

TEST_F(UpdateEboot, RepackWithLargerIconKeepsEveryBlock)
{
    const auto oldFile = test::readFile(m_path);
    const auto oldParsed = test::parsePackage(oldFile);
    AssetSlots next = m_assets;
    next.icon0 = test::makePng(144, 80, 99);
    next.pic1 = test::makePng(480, 272, 5); // far larger than the room
    ASSERT_EQ(updateWayFor(m_loaded, next), UpdateWay::NeedsRepack);
    NullProgress progress;
    auto outcome = repackEboot(m_loaded, request(next, "Repacked"), m_dir.path(), progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();

    const auto file = test::readFile(m_path);
    const auto parsed = test::parsePackage(file);
    EXPECT_EQ(parsed.offsets[7] % 16, 0u);
    // DATA.PSAR has to move here, otherwise the comparisons below would not show that blocks
    // survive being copied to another place.
    EXPECT_NE(parsed.offsets[7], oldParsed.offsets[7]);
    // The index stays equal although the blocks moved in the file, since its offsets do not count
    // from the start of the file.
    EXPECT_EQ(parsed.index, oldParsed.index);
    EXPECT_NE(oldParsed.indexEndOffset, 0u);
    EXPECT_EQ(parsed.indexEndOffset, oldParsed.indexEndOffset); // the sentinel travels along
    EXPECT_EQ(parsed.image, oldParsed.image);
    // The blocks begin 0x100000 bytes into DATA.PSAR and run up to STARTDAT, so startDatRelative
    // less 0x100000 is the number of stored bytes to compare.
    const std::ptrdiff_t oldArea = oldParsed.offsets[7] + 0x100000;
    const std::ptrdiff_t newArea = parsed.offsets[7] + 0x100000;
    const std::ptrdiff_t storedBytes = parsed.startDatRelative - 0x100000;
    EXPECT_TRUE(std::equal(file.begin() + newArea, file.begin() + newArea + storedBytes, oldFile.begin() + oldArea));
    EXPECT_EQ(parsed.sfoTitle, "Repacked");
    EXPECT_EQ(parsed.psisoTitle, "Repacked");
    // The old package is set aside under this name during a repack and must be gone once the new
    // one is in place.
    EXPECT_FALSE(std::filesystem::exists(m_path.string() + ".OLD"));
    EXPECT_EQ(outcome.value().keysFile, KeysFile::Written);
    EXPECT_EQ(test::readFile(m_dir / "keys.bin").size(), 16u);

    // The package is loaded again, so a further update works on the new offsets.
    const LoadedPackage &reloaded = outcome.value().reloaded;
    EXPECT_EQ(reloaded.offsets.dataPsar, parsed.offsets[7]);
    EXPECT_EQ(reloaded.assets, next);
    AssetSlots smaller = next;
    smaller.snd0.clear();
    ASSERT_TRUE(updateEbootInPlace(reloaded, request(smaller, "Again")).ok());
    const LoadedPackage again = load();
    EXPECT_EQ(again.title, "Again");
    EXPECT_EQ(extracted(again), wholeSectors(m_image));
}

TEST_F(UpdateEboot, ARepackKeepsKeysThereInAnyLetterCase)
{
    // An official game's keys beside the package, named as a memory stick has them.
    std::filesystem::remove(m_dir / "keys.bin");
    const std::vector<std::uint8_t> official(16, 0xAB);
    test::writeFile(m_dir / "KEYS.BIN", official);
    AssetSlots next = m_assets;
    next.pic1 = test::makePng(480, 272, 5);
    NullProgress progress;
    auto outcome = repackEboot(m_loaded, request(next, "Repacked"), m_dir.path(), progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value().keysFile, KeysFile::KeptExisting);
    EXPECT_EQ(outcome.value().keys.filename(), "KEYS.BIN");
    EXPECT_EQ(test::readFile(m_dir / "KEYS.BIN"), official);
    const auto names = test::listFolder(m_dir.path());
    // Names are compared in lower case because a case-sensitive file system could hold keys.bin
    // and KEYS.BIN side by side.
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const std::string &n) { return lowerAscii(n) == "keys.bin"; }), 1)
        << "one keys file, not two";
}

TEST_F(UpdateEboot, UpdatesThroughALinkWriteIntoTheLinkedPackage)
{
    if (!test::symlinksCanBeMade())
        GTEST_SKIP() << "this system lets no test make symbolic links";
    // The link gets a folder of its own, so a backup left beside the link can be told from one
    // left beside the package.
    const std::filesystem::path link = m_dir / "linked" / "EBOOT.PBP";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(m_path, link);
    auto loaded = loadEboot(link);
    ASSERT_TRUE(loaded.ok()) << loaded.error();

    AssetSlots next = m_assets;
    next.pic1 = test::makePng(480, 272, 5);
    ASSERT_EQ(updateWayFor(loaded.value(), next), UpdateWay::NeedsRepack);
    NullProgress progress;
    auto outcome = repackEboot(loaded.value(), request(next, "Through the link"), m_dir.path(), progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // Moving a new file onto the link's own path would replace the link by a plain file and leave
    // the real package old. is_symlink looks at the link itself and does not follow it.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::parsePackage(test::readFile(m_path)).sfoTitle, "Through the link");
    EXPECT_FALSE(std::filesystem::exists(m_path.string() + ".OLD"));
    EXPECT_FALSE(std::filesystem::exists(link.string() + ".OLD"));
    // The record keeps the path the caller opened, not the resolved one, so the next update goes
    // through the link again.
    EXPECT_EQ(outcome.value().reloaded.path, link);

    // In place, too, the link stays and the package behind it changes.
    AssetSlots smaller = next;
    smaller.pic1 = test::makePng(20, 20, 1);
    ASSERT_EQ(updateWayFor(outcome.value().reloaded, smaller), UpdateWay::InPlace);
    ASSERT_TRUE(updateEbootInPlace(outcome.value().reloaded, request(smaller, "Again")).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::parsePackage(test::readFile(m_path)).sfoTitle, "Again");
}

TEST_F(UpdateEboot, AnOldFileLeftByAnInterruptedRepackDoesNotStopTheNext)
{
    // The package itself is whole and only a stray backup lies beside it. Preparation therefore
    // has nothing to recover, and the repack must replace and then remove the stray file.
    const std::filesystem::path backup = m_path.string() + ".OLD";
    test::writeFile(backup, {1, 2, 3});
    AssetSlots next = m_assets;
    next.pic1 = test::randomBytes(200000, 1);
    NullProgress progress;
    ASSERT_EQ(prepareForUpdate(m_path).value(), Recovery::NothingToDo);
    auto outcome = repackEboot(m_loaded, request(next, "Repacked"), m_dir.path(), progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(test::parsePackage(test::readFile(m_path)).sfoTitle, "Repacked");
    EXPECT_FALSE(std::filesystem::exists(backup));
    // No working file with a leading dot may stay behind in the package's folder.
    for (const auto &name : test::listFolder(m_path.parent_path()))
        EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST_F(UpdateEboot, FailedRepackPutsTheOldPackageBack)
{
    // Reports a cancel from the first time it is asked, so the repack cannot finish.
    class StopAtOnce final : public ProgressSink {
    public:
        void setRange(std::uint64_t) override {}
        void setPosition(std::uint64_t) override {}
        bool cancelled() const override { return true; }
    } stop;
    const auto before = test::readFile(m_path);
    // The listing is compared as well as the bytes, since a leftover backup or partial file would
    // not show in the package itself.
    const auto folderBefore = test::listFolder(m_path.parent_path());
    AssetSlots next = m_assets;
    next.pic1 = test::randomBytes(200000, 1);
    auto outcome = repackEboot(m_loaded, request(next), m_dir.path(), stop);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::Cancelled);
    EXPECT_EQ(test::readFile(m_path), before);
    EXPECT_EQ(test::listFolder(m_path.parent_path()), folderBefore);
}

TEST_F(UpdateEboot, StartDatInsideTheBlocksIsRefused)
{
    // The loader refuses such a file already; the updater must not trust a
    // record that says so either.
    const auto file = test::readFile(m_path);
    LoadedPackage damaged = m_loaded;
    // STARTDAT is placed ten bytes after the blocks begin. The absolute offset is changed to agree
    // with it, so the overlap is the only thing wrong with the record.
    damaged.startDatRelative = 0x100000 + 10;
    damaged.startDatOffset = damaged.offsets.dataPsar + damaged.startDatRelative;
    EXPECT_EQ(updateEbootInPlace(damaged, request(m_assets)).error().code, ErrorCode::BadPackage);
    NullProgress progress;
    EXPECT_EQ(repackEboot(damaged, request(m_assets), m_dir.path(), progress).error().code, ErrorCode::BadPackage);
    EXPECT_EQ(test::readFile(m_path), file);
}

TEST_F(UpdateEboot, InvalidCodeChangesNothing)
{
    const auto before = test::readFile(m_path);
    UpdateRequest r = request(m_assets);
    // The length is right and only the last character is wrong: a letter where SLES12345 has a
    // digit.
    r.gameCode = "SCUS9447a";
    EXPECT_EQ(updateEbootInPlace(m_loaded, r).error().code, ErrorCode::InvalidGameCode);
    EXPECT_EQ(test::readFile(m_path), before);
}

} // namespace
} // namespace ebf
