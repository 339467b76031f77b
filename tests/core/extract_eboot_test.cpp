/*
 * Builds packages, extracts the disc image and pictures again and checks both what comes back and
 * what is left on disk after a failure. Most tests follow one path: build a package with the
 * fixture, load it, perhaps damage the file, run extract, then look at the error and at the
 * folders. Damage to block data can follow loading, since blocks are read from the file during
 * extraction; a changed index has to be loaded again to count. The last test drives the writers
 * directly through runWriters.
 */
#include "eboot/extract_eboot.h"
#include "eboot/extraction_writer.h"
#include "formats/block_codec.h"
#include "formats/byte_order.h"
#include "formats/psiso.h"
#include "package_reader.h"
#include "temp_dir.h"
#include "templates/template_set.h"
#include "test_platform.h"

#include "encoder_levels.h"
#include "package_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "error_print.h"

namespace ebf {
namespace {

class ExtractEboot : public test::PackageFixture {
protected:
    // Records a failed load and returns an empty package, so the test goes on to its own checks
    // instead of reading the value of a failed result.
    LoadedPackage load(const std::filesystem::path &path)
    {
        auto loaded = loadEboot(path);
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? Error{ErrorCode::InvalidArgument} : loaded.error());
        return loaded.ok() ? std::move(loaded).value() : LoadedPackage{};
    }
    Result<ExtractOutcome> extract(const LoadedPackage &p, ProgressSink &progress)
    {
        // Made ahead so that the folder can be listed after a failed run too. It is harmless when
        // a test has already put something there.
        std::filesystem::create_directories(m_dir / "assets");
        return extractDiscImage(p, p.assets, m_dir / "image.bin", m_dir / "assets", progress);
    }
    // Overwrites the length of one index entry and leaves its offset alone. The index starts
    // 0x4000 into data.psar with 32 bytes an entry and the length at byte 4, so entry 1 has its
    // length at 0x4024.
    void corruptIndexLength(const std::filesystem::path &path, const LoadedPackage &p, std::size_t entry,
                            std::uint32_t length)
    {
        auto file = test::readFile(path);
        writeU32Le(file, p.offsets.dataPsar + 0x4000 + 32 * entry + 4, length);
        test::writeFile(path, file);
    }
};

// The parameter is handed to the builder as its compression switch, so the round trip runs with
// blocks stored as they are and with deflated ones.
class ExtractRoundTrip : public ExtractEboot, public ::testing::WithParamInterface<bool> {};

TEST_P(ExtractRoundTrip, ImageAndAssetsComeBack)
{
    // Six blocks of 16 sectors and 333 bytes more: the image ends inside its 97th sector, so
    // filling up the last sector is tested as well.
    const auto image = test::mixedImage(6 * ISO_BLOCK_SIZE + 333, 17);
    const AssetSlots assets = fullAssets();
    const LoadedPackage p = load(build(image, assets, "x", {}, GetParam()));
    NullProgress progress;
    auto outcome = extract(p, progress);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    // The package stores whole sectors, so the image comes back with its last one filled up, but
    // without the blocks of the tail.
    EXPECT_EQ(test::readFile(m_dir / "image.bin"), wholeSectors(image));
    // Seven blocks would hold the 97 sectors; the other nine are tail.
    EXPECT_EQ(outcome.value().blockCount, 16u); // 97 sectors and the silent tail
    EXPECT_EQ(test::listFolder(m_dir / "assets"),
              (std::vector<std::string>{"icon0.png", "icon1.pmf", "pic0.png", "pic1.png", "snd0.at3", "warning.png"}));
    EXPECT_EQ(test::readFile(m_dir / "assets" / "snd0.at3"), assets.snd0);
    EXPECT_EQ(test::readFile(m_dir / "assets" / "icon0.png"), assets.icon0);
}

INSTANTIATE_TEST_SUITE_P(Compression, ExtractRoundTrip, ::testing::Bool());

TEST_F(ExtractEboot, MarkerIconAndAbsentSectionsWriteNoFiles)
{
    AssetSlots assets = AssetSlots::withoutAssets();
    // The one real picture. An icon or an empty slot that was written out anyway would show as a
    // second name in the list.
    assets.pic1 = test::makePng(10, 10);
    const LoadedPackage p = load(build(std::vector<std::uint8_t>(10, 1), assets));
    NullProgress progress;
    ASSERT_TRUE(extract(p, progress).ok());
    EXPECT_EQ(test::listFolder(m_dir / "assets"), std::vector<std::string>{"pic1.png"});
}

TEST_F(ExtractEboot, DamagedBlockStopsWithCodecErrorAndLeavesNothing)
{
    const auto image = test::mixedImage(4 * ISO_BLOCK_SIZE, 3);
    const auto path = build(image, fullAssets());
    const LoadedPackage p = load(path);
    auto file = test::readFile(path);
    // Second block: overwrite its deflate stream with a reserved block type.
    const std::size_t second = p.offsets.dataPsar + 0x100000 + test::u32At(file, p.offsets.dataPsar + 0x4020);
    // A block of full length is stored without deflate; overwriting it would not make the codec
    // fail.
    ASSERT_LT(test::u32At(file, p.offsets.dataPsar + 0x4024), ISO_BLOCK_SIZE);
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(second), 4, 0xFF);
    test::writeFile(path, file);
    NullProgress progress;
    auto outcome = extract(p, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::Decompression);
    // Blocks count from 0, so the second one is reported as 1.
    EXPECT_EQ(outcome.error().block, 1u) << outcome.error();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.bin"));
    EXPECT_TRUE(test::listFolder(m_dir / "assets").empty());
    // Only the input image, the package's folder and the empty assets folder remain, so no working
    // file stays behind either.
    EXPECT_EQ(test::listFolder(m_dir.path()), (std::vector<std::string>{"assets", "game.bin", "out"}));
}

/// How a block goes wrong without its deflate stream failing.
enum class Fault { FlippedByteThatStillInflates, EntryPointingAtAnotherBlock, NoneButChecksumsZero };

class ExtractChecksum : public ExtractEboot, public ::testing::WithParamInterface<Fault> {};

TEST_P(ExtractChecksum, ABlockThatInflatesToOtherBytesIsNamedAndNothingIsLeft)
{
    const auto image = test::mixedImage(5 * ISO_BLOCK_SIZE, 7);
    const auto path = build(image, fullAssets());
    const LoadedPackage p = load(path);
    auto file = test::readFile(path);
    const std::size_t index = p.offsets.dataPsar + PSISO_INDEX_FIELD;
    // Position in the file of index entry i; the offset is its first field and the length follows
    // 4 bytes later.
    const auto entry = [&](std::size_t i) { return index + ISO_INDEX_ENTRY_SIZE * i; };
    const std::size_t area = p.offsets.dataPsar + PSISO_HEADER_SIZE;
    switch (GetParam()) {
    case Fault::FlippedByteThatStillInflates: {
        // The first byte of block 3 whose change deflate does not notice.
        const std::size_t at = area + test::u32At(file, entry(3));
        const std::uint32_t length = test::u32At(file, entry(3) + 4);
        ASSERT_LT(length, ISO_BLOCK_SIZE);
        BlockInflater inflater;
        bool found = false;
        // Tries one bit in each byte from the middle of the stream on. A flip that does not serve
        // is undone before the next try, so in the end exactly one byte differs.
        for (std::size_t k = length / 2; k < length && !found; ++k) {
            file[at + k] ^= 0x10;
            auto inflated = inflater.inflate(std::span(file).subspan(at, length), ISO_BLOCK_SIZE);
            // The full size is required too: a block that inflates short could be refused for its
            // size, and the checksum would not be what is tested.
            found = inflated.ok() && inflated.value().size() == ISO_BLOCK_SIZE;
            if (!found)
                file[at + k] ^= 0x10;
        }
        // Without a hit the file would be undamaged and the checks below would fail for the wrong
        // reason.
        ASSERT_TRUE(found);
        break;
    }
    case Fault::EntryPointingAtAnotherBlock:
        // Entry 3 takes entry 2's place and length: block 2 inflates where block 3 belongs.
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(entry(2)), 8,
                    file.begin() + static_cast<std::ptrdiff_t>(entry(3)));
        break;
    case Fault::NoneButChecksumsZero:
        break;
    }
    if (GetParam() == Fault::NoneButChecksumsZero) {
        // As older packages have it: nothing recorded, nothing checked.
        for (std::size_t i = 0; i < p.discs[0].header.blockCount(); ++i)
            std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(entry(i) + ISO_INDEX_ENTRY_CHECKSUM),
                        ISO_BLOCK_CHECKSUM_SIZE, 0);
    }
    test::writeFile(path, file);
    NullProgress progress;
    // Loaded again, because `p` holds the index as it was before the change.
    auto outcome = extract(load(path), progress);
    if (GetParam() == Fault::NoneButChecksumsZero) {
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        // Five full blocks end on a sector boundary, so nothing is filled up and the image
        // compares directly.
        EXPECT_EQ(test::readFile(m_dir / "image.bin"), image);
        return;
    }
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::BlockDamaged);
    EXPECT_EQ(outcome.error().block, 3u) << outcome.error();
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.bin"));
    EXPECT_TRUE(test::listFolder(m_dir / "assets").empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ExtractChecksum,
                         ::testing::Values(Fault::FlippedByteThatStillInflates, Fault::EntryPointingAtAnotherBlock,
                                           Fault::NoneButChecksumsZero));

TEST_F(ExtractEboot, OutputThatIsThePackageIsRefusedBeforeAnythingIsWritten)
{
    if (!test::symlinksCanBeMade())
        GTEST_SKIP() << "this system lets no test make symbolic links";
    const auto path = build(test::mixedImage(2 * ISO_BLOCK_SIZE, 3), fullAssets());
    const LoadedPackage p = load(path);
    const auto before = test::readFile(path);
    std::filesystem::create_directories(m_dir / "assets");
    std::filesystem::create_symlink(path, m_dir / "link.pbp");
    // The link has another path but leads to the same file, so comparing path strings would not be
    // enough to refuse it.
    for (const auto &image : {path, m_dir / "link.pbp"}) {
        NullProgress progress;
        auto outcome = extractDiscImage(p, p.assets, image, m_dir / "assets", progress);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().code, ErrorCode::OutputIsSource);
    }
    EXPECT_EQ(test::readFile(path), before);
    EXPECT_TRUE(test::listFolder(m_dir / "assets").empty());
}

TEST_F(ExtractEboot, AHoleInTheIndexIsRefusedAndNothingWritten)
{
    // A zeroed entry does not end the disc there: the blocks after it are
    // listed, so the disc would come out short.
    const auto path = build(test::mixedImage(2 * ISO_BLOCK_SIZE), fullAssets());
    // The first load supplies only the offset of data.psar; the one below reads the index with the
    // hole in it.
    corruptIndexLength(path, load(path), 0, 0);
    const LoadedPackage p = load(path);
    // Two blocks of data and ten of tail: the count still includes the zeroed entry.
    ASSERT_EQ(p.discs[0].header.blockCount(), 12u);
    EXPECT_EQ(p.discs[0].header.damagedEntries(), std::vector<std::uint32_t>{0});
    NullProgress progress;
    auto outcome = extract(p, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().reason, Reason::IndexEntryDamaged);
    EXPECT_EQ(outcome.error().block, 0u);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.bin"));
}

TEST_F(ExtractEboot, BlockBeyondTheFileIsRefused)
{
    // The file shrinks between loading and extracting (a copy still running).
    const auto path = build(test::mixedImage(2 * ISO_BLOCK_SIZE), AssetSlots::withoutAssets());
    const LoadedPackage p = load(path);
    // Keeps the header with its index and 100 bytes of the block area, so the loss shows only when
    // block 0 is read.
    std::filesystem::resize_file(path, p.offsets.dataPsar + PSISO_HEADER_SIZE + 100);
    NullProgress progress;
    auto outcome = extract(p, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::BadPackage);
    EXPECT_EQ(outcome.error().reason, Reason::BlockBeyondEnd) << outcome.error();
    EXPECT_EQ(outcome.error().block, 0u);
    // The error names the package being read, not the image being written.
    EXPECT_EQ(outcome.error().path, path);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.bin"));
}

class EveryLevel : public test::PackageFixture, public ::testing::WithParamInterface<test::EncoderLevel> {};

TEST_P(EveryLevel, APackageExtractsToItsDisc)
{
    // Text-like and mixed blocks, and a last block that ends inside.
    auto image = test::WordText().next(3 * ISO_BLOCK_SIZE);
    const auto mixed = test::mixedImage(2 * ISO_BLOCK_SIZE + 999, 8);
    image.insert(image.end(), mixed.begin(), mixed.end());
    test::writeFile(m_dir / "game.bin", image);
    BuildRequest r;
    r.disc = test::rawDisc(m_dir / "game.bin");
    r.outputBase = m_dir / "out";
    r.title = "Level";
    r.gameCode = "SLES12345";
    // The setting is supplied as a callable; the level is copied into it, so it does not depend on
    // the test's parameter later.
    r.compression = [c = GetParam()] { return CompressionSetting{true, c.level, c.encoder}; };
    NullProgress progress;
    auto built = buildEboot(r, progress);
    ASSERT_TRUE(built.ok()) << built.error();
    const LoadedPackage p = loadEboot(built.value().package).value();
    // Deflated blocks, not stored ones, are what is being read back.
    EXPECT_LT(p.discs[0].header.index[0].length, ISO_BLOCK_SIZE);
    // No pictures are passed, so the folder given for them receives nothing.
    auto outcome = extractDiscImage(p, {}, m_dir / "back.bin", m_dir.path(), progress, 2);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    auto back = test::readFile(m_dir / "back.bin");
    // The extracted image ends on a full sector. The input's last sector holds 999 of 2352 bytes,
    // so the 1353 bytes of fill are cut off before comparing.
    back.resize(image.size());
    EXPECT_EQ(back, image);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(test::everyEncoderLevel()),
                         [](const auto &row) { return test::encoderLevelName(row.param); });

TEST_F(ExtractEboot, APictureThatCannotBeWrittenLeavesNothing)
{
    const LoadedPackage p = load(build(std::vector<std::uint8_t>(10, 1), fullAssets()));
    std::filesystem::create_directories(m_dir / "assets" / "pic1.png"); // a folder stands in the way
    NullProgress progress;
    auto outcome = extract(p, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().path, m_dir / "assets" / "pic1.png");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.bin"));
    // Only the obstacle is left: pictures that could be written were taken back as well.
    EXPECT_EQ(test::listFolder(m_dir / "assets"), std::vector<std::string>{"pic1.png"});
}

TEST_F(ExtractEboot, MissingPackageCreatesNoImage)
{
    const auto path = build({}, AssetSlots::withoutAssets());
    const LoadedPackage p = load(path);
    // The package stays loaded in memory, so the missing file is first met by the extraction
    // itself.
    std::filesystem::remove(path);
    NullProgress progress;
    auto outcome = extract(p, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::SourceNotFound);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "image.bin"));
}

TEST_F(ExtractEboot, AWriterThatFailsLeavesNothingOfTheJobBehind)
{
    const LoadedPackage p = load(build(test::mixedImage(3 * ISO_BLOCK_SIZE, 5), fullAssets()));
    struct Case {
        const char *name;
        // Puts the obstacle into the fresh folder before any writer is made.
        std::function<void(const std::filesystem::path &)> spoil;
        ErrorCode code;
    };
    const Case cases[] = {
        // The picture writer cannot make its folder: a file holds the name above it.
        {"pictures' folder under a file", [](const std::filesystem::path &d) { test::writeFile(d / "taken", {1}); },
         ErrorCode::WriteFailed},
        // Everything is written, then the image cannot take its name: the
        // pictures' folder the job made goes again.
        {"image's name held by a folder",
         [](const std::filesystem::path &d) { std::filesystem::create_directories(d / "image.bin" / "inside"); },
         ErrorCode::WriteFailed},
    };
    for (const Case &c : cases) {
        const test::TempDir dir;
        c.spoil(dir.path());
        // The start of the case's name selects the folder: "taken" is a file there, so "taken/art"
        // cannot be made. Renaming a case can change what it tests.
        const auto pictures = std::string(c.name).starts_with("pictures") ? dir / "taken" / "art" : dir / "art";
        std::vector<std::unique_ptr<ExtractionWriter>> writers;
        writers.push_back(imageWriter(p, DiscTarget{0, dir / "image.bin"}));
        writers.push_back(pictureWriter(p.assets, pictures));
        NullProgress progress;
        auto outcome = runWriters(p, writers, progress, 1);
        ASSERT_FALSE(outcome.ok()) << c.name;
        EXPECT_EQ(outcome.error().code, c.code) << c.name << ": " << outcome.error();
        // Destroys the writers before looking at the folder, so that whatever they release or
        // remove at the end of their life is done by then.
        writers.clear();
        EXPECT_FALSE(std::filesystem::exists(dir / "art")) << c.name;
        for (const auto &name : test::listFolder(dir.path()))
            EXPECT_FALSE(name.starts_with(".")) << c.name << ": " << name;
        // Asks for a regular file, not for mere existence: in the second case a folder of that
        // name is there by design.
        EXPECT_FALSE(std::filesystem::is_regular_file(dir / "image.bin")) << c.name;
    }
}

} // namespace
} // namespace ebf
