/*
 * Follows a package of three discs through its whole life: built from two raw images and a cue
 * sheet, loaded, extracted, updated in place and repacked. SetUp writes the source discs first,
 * request() describes them, and built() turns the request into a package and loads it. The tests
 * then compare headers, blocks and extracted images with those sources. A last suite overwrites
 * single fields of the title header or of a disc section and expects a refusal that names both the
 * reason and the disc.
 */
#include "common/file_names.h"
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "eboot/extract_eboot.h"
#include "eboot/load_eboot.h"
#include "eboot/update_eboot.h"
#include "formats/byte_order.h"
#include "formats/package_layout.h"
#include "formats/pstitle.h"

#include "cue_sets.h"
#include "iso_maker.h"
#include "package_fixture.h"
#include "package_reader.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <functional>

namespace ebf {
namespace {

class MultiDisc : public test::PackageFixture {
protected:
    void SetUp() override
    {
        // Disc 2 has audio tracks and comes from a cue sheet.
        std::filesystem::create_directories(m_dir / "two");
        m_two = test::oneFileWithAudioSet(m_dir / "two");
        // Disc 1 has 5 blocks of 16 sectors and 4 sectors more, 84 in all, and so ends inside a
        // block. Disc 3 has 48 and ends on a block boundary, so both endings are covered in one
        // package.
        test::writeFile(m_dir / "one.bin", test::asDiscImage(test::mixedImage(5 * ISO_BLOCK_SIZE + 4 * 2352, 1)));
        test::writeFile(m_dir / "three.bin", test::asDiscImage(test::mixedImage(3 * ISO_BLOCK_SIZE, 3)));
    }
    // Needs the files from SetUp, since it opens the cue sheet. Disc 1 is described by the fields
    // of the request itself and the later discs by moreDiscs, so moreDiscs[0] is disc 2.
    BuildRequest request()
    {
        BuildRequest r;
        r.disc = test::rawDisc(m_dir / "one.bin");
        r.outputBase = m_dir / "out";
        r.title = "Three Discs";
        r.gameCode = "SLES10001";
        r.assets = fullAssets();
        r.moreDiscs.push_back(BuildDisc{openDisc(m_two.cue).value().disc, "SLES20001"});
        r.moreDiscs.push_back(BuildDisc{test::rawDisc(m_dir / "three.bin"), "SLES30001"});
        return r;
    }
    // Gives the source bytes of a disc, counted from 0, before any filling up to whole sectors.
    // Disc 2 comes from the bytes kept with the cue set, because its source is a sheet and not a
    // plain image in m_dir.
    std::vector<std::uint8_t> discBytes(std::size_t n)
    {
        if (n == 1)
            return m_two.disc;
        return test::readFile(m_dir / (n == 0 ? "one.bin" : "three.bin"));
    }
    // The helper returns a value, so it cannot use the ASSERT macros, which return from a void
    // function. A failure is recorded and an empty package handed back, so callers check the
    // number of discs before they index into them.
    LoadedPackage built()
    {
        NullProgress progress;
        auto outcome = buildEboot(request(), progress);
        EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? Error{ErrorCode::InvalidArgument} : outcome.error());
        // The folder carries the game code of disc 1, which therefore has to match the code set in
        // request().
        auto loaded = loadEboot(m_dir / "out" / "SLES10001" / "EBOOT.PBP");
        EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? Error{ErrorCode::InvalidArgument} : loaded.error());
        return loaded.ok() ? loaded.value() : LoadedPackage{};
    }
    std::vector<std::uint8_t> extracted(const LoadedPackage &p, std::size_t disc)
    {
        NullProgress progress;
        // The disc number is part of the name, so extracting several discs in one test does not
        // overwrite an earlier image.
        const auto image = m_dir / pathFromUtf8("back" + std::to_string(disc) + ".bin");
        auto outcome = extractDiscImage(p, AssetSlots{}, image, m_dir / "assets", progress, 0, disc);
        EXPECT_TRUE(outcome.ok()) << (outcome.ok() ? Error{ErrorCode::InvalidArgument} : outcome.error());
        return test::readFile(image);
    }
    test::CueSet m_two;
};

TEST_F(MultiDisc, ThreeDiscsLoadAndExtractEachWithItsCodeAndTracks)
{
    const LoadedPackage p = built();
    ASSERT_TRUE(p.titleLayout);
    ASSERT_EQ(p.discs.size(), 3u);
    EXPECT_EQ(p.gameCode, "SLES10001");
    EXPECT_EQ(p.title, "Three Discs");
    EXPECT_EQ(p.discs[0].header.gameCode(), "SLES10001");
    EXPECT_EQ(p.discs[1].header.gameCode(), "SLES20001");
    EXPECT_EQ(p.discs[2].header.gameCode(), "SLES30001");
    // Sections are counted from the start of DATA.PSAR, and disc 1 follows the title header
    // without a gap.
    EXPECT_EQ(p.discs[0].section, PSTITLE_HEADER_SIZE);
    EXPECT_EQ(p.discs[1].disc.tracks.size(), 3u);
    EXPECT_EQ(p.discs[1].disc.tracks[2].start, m_two.tracks[2].start);
    EXPECT_EQ(p.discs[1].disc.sectorCount, m_two.disc.size() / RAW_SECTOR_SIZE);
    EXPECT_EQ(p.assets, fullAssets());

    // The title header as readers count it: three slots, then zeros up to the code.
    const auto file = test::readFile(p.path);
    const std::ptrdiff_t psar = p.offsets.dataPsar;
    EXPECT_TRUE(std::equal(PSTITLE_SIGNATURE.begin(), PSTITLE_SIGNATURE.end(), file.begin() + psar));
    // The slots are 4 bytes each, so three of them fill 0x200 to 0x20B. The zeros checked next
    // begin at 0x20C, and the first of them ends the list for a reader.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(test::u32At(file, static_cast<std::size_t>(psar) + 0x200 + 4 * i), p.discs[i].section);
    EXPECT_TRUE(std::all_of(file.begin() + psar + 0x20C, file.begin() + psar + 0x264, [](auto b) { return b == 0; }));
    EXPECT_EQ(std::string(file.begin() + psar + 0x264, file.begin() + psar + 0x264 + 11), "_SLES_10001");

    for (std::size_t n = 0; n < 3; ++n) {
        auto expected = discBytes(n);
        // A package stores whole sectors, so a source with a partial last sector comes back filled
        // up. The expected bytes need the same filling before they are compared.
        expected = wholeSectors(std::move(expected));
        EXPECT_EQ(extracted(p, n), expected) << "disc " << n + 1;
    }
}

TEST_F(MultiDisc, EveryHeaderSerializesBackToItsOwnBytes)
{
    // An update rewrites the headers from their parsed fields: whatever a
    // field does not model must come back unchanged.
    const LoadedPackage p = built();
    const auto file = test::readFile(p.path);
    // Lets the layout reader work on the bytes in memory. A request past the end must fail as a
    // real file would, since copying would read outside the vector.
    const PackageReader read = [&file](std::uint64_t at, std::span<std::uint8_t> into) -> Status {
        if (at + into.size() > file.size())
            return Error{ErrorCode::ReadFailed};
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), into.size(), into.begin());
        return {};
    };
    auto layout = readPackageLayout(read, file.size());
    ASSERT_TRUE(layout.ok()) << layout.error();
    const auto bytesAt = [&file](std::uint64_t at, std::size_t size) {
        return std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at),
                                         file.begin() + static_cast<std::ptrdiff_t>(at + size));
    };
    // Serializes a parsed part over a copy of its own bytes. Bytes that serialize() does not touch
    // keep their old value, so a difference can come only from a field that was written back
    // otherwise than it was read.
    const auto unchanged = [&](std::uint64_t at, std::size_t size, const auto &part) {
        auto bytes = bytesAt(at, size);
        part.serialize(bytes);
        return bytes == bytesAt(at, size);
    };
    EXPECT_TRUE(unchanged(0, PBP_HEADER_SIZE, layout.value().pbp));
    ASSERT_TRUE(layout.value().titleTable.has_value());
    EXPECT_EQ(layout.value().titleTable->discs, layout.value().sections);
    EXPECT_EQ(layout.value().titleTable->discTag, "_SLES_10001");
    EXPECT_TRUE(unchanged(p.offsets.dataPsar, PSTITLE_HEADER_SIZE, *layout.value().titleTable));
    ASSERT_EQ(layout.value().discs.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        const PsisoHeader &header = layout.value().discs[n];
        EXPECT_EQ(header.title, "Three Discs");
        EXPECT_EQ(header.blockCount(), p.discs[n].header.blockCount());
        ASSERT_TRUE(header.indexEnd.has_value());
        // The end mark of the index must agree with the stored size that follows from the entries
        // themselves, or readers that trust the one or the other would find different ends.
        EXPECT_EQ(header.indexEnd->offset, header.storedBytes()) << "disc " << n + 1;
        EXPECT_TRUE(
            unchanged(std::uint64_t{p.offsets.dataPsar} + layout.value().sections[n], PSISO_HEADER_SIZE, header))
            << "disc " << n + 1;
    }
    // Only the last disc says where the PGD block lies.
    EXPECT_EQ(layout.value().discs[0].pgdOffset, 0u);
    EXPECT_NE(layout.value().discs[2].pgdOffset, 0u);
}

TEST_F(MultiDisc, ProgressRunsOverEveryDisc)
{
    struct Recording final : ProgressSink {
        std::uint64_t range = 0;
        std::uint64_t last = 0;
        bool forward = true;
        void setRange(std::uint64_t m) override { range = m; }
        void setPosition(std::uint64_t p) override
        {
            // Equal positions are allowed and a step back is not. The flag stays false once it has
            // dropped, so a count that starts again at zero for disc 2 is caught even if it ends
            // at the right value.
            forward = forward && p >= last;
            last = p;
        }
    } progress;
    auto outcome = buildEboot(request(), progress);
    ASSERT_TRUE(outcome.ok());
    // The range must cover the blocks of the three discs together, since blockCount is the total
    // of the build.
    EXPECT_EQ(progress.range, outcome.value().blockCount);
    EXPECT_EQ(progress.last, progress.range);
    EXPECT_TRUE(progress.forward);
}

TEST_F(MultiDisc, UpdateAndRepackKeepEveryDiscsBlocks)
{
    const LoadedPackage p = built();
    // Cuts out the stored blocks of each disc using the offsets of the given package. The headers
    // are left out because their titles and codes change, and the comparison holds even when the
    // sections have moved.
    auto blocksOf = [](const LoadedPackage &q) {
        const auto file = test::readFile(q.path);
        std::vector<std::vector<std::uint8_t>> out;
        for (const LoadedDisc &d : q.discs) {
            const auto area = static_cast<std::ptrdiff_t>(q.offsets.dataPsar + d.section + PSISO_HEADER_SIZE);
            out.emplace_back(file.begin() + area,
                             file.begin() + area + static_cast<std::ptrdiff_t>(d.header.blockAreaEnd()));
        }
        return out;
    };
    const auto before = blocksOf(p);

    AssetSlots smaller = fullAssets();
    smaller.snd0.clear();
    // Dropping the sound only frees room, so the new assets fit into the space of the old ones and
    // the blocks need not move.
    ASSERT_EQ(updateWayFor(p, smaller), UpdateWay::InPlace);
    ASSERT_TRUE(updateEbootInPlace(p, UpdateRequest{"Renamed", "SLES10002", smaller}).ok());
    // The package has to be loaded again, because p still holds the title, code and offsets from
    // before the update, and the repack below starts from the current state.
    auto updated = loadEboot(p.path);
    ASSERT_TRUE(updated.ok()) << updated.error();
    EXPECT_EQ(updated.value().title, "Renamed");
    EXPECT_EQ(updated.value().discs[0].header.gameCode(), "SLES10002");
    EXPECT_EQ(updated.value().discs[1].header.gameCode(), "SLES20001");
    EXPECT_EQ(blocksOf(updated.value()), before);
    const auto file = test::readFile(p.path);
    for (const LoadedDisc &d : updated.value().discs)
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&file[p.offsets.dataPsar + d.section + 0x122C])),
                  "Renamed");

    AssetSlots bigger = smaller;
    bigger.pic1 = test::makePng(480, 272, 8);
    NullProgress progress;
    auto repacked =
        repackEboot(updated.value(), UpdateRequest{"Repacked", "SLES10003", bigger}, m_dir.path(), progress);
    ASSERT_TRUE(repacked.ok()) << repacked.error();
    const LoadedPackage &r = repacked.value().reloaded;
    EXPECT_TRUE(r.titleLayout);
    EXPECT_EQ(r.title, "Repacked");
    EXPECT_EQ(r.discs[0].header.gameCode(), "SLES10003");
    EXPECT_EQ(r.discs[2].header.gameCode(), "SLES30001");
    EXPECT_EQ(r.assets, bigger);
    EXPECT_EQ(blocksOf(r), before);
    // The cue sheet disc is extracted last, after an update and a repack, to show that its blocks
    // and index still belong together.
    auto expected = discBytes(1);
    expected = wholeSectors(std::move(expected));
    EXPECT_EQ(extracted(r, 1), expected);
}

TEST_F(MultiDisc, BuildRefusesBeforeWritingAnything)
{
    BuildRequest six = request();
    // The request already has one disc and two more, so three further ones make six.
    for (int i = 0; i < 3; ++i)
        six.moreDiscs.push_back(BuildDisc{test::rawDisc(m_dir / "three.bin"), "SLES30001"});
    NullProgress progress;
    auto refused = buildEboot(six, progress);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::TooManyDiscs);

    BuildRequest badCode = request();
    // The code has the right shape, four letters and five digits, so the refusal has to come from
    // the letters. It belongs to disc 3, which shows that later discs are checked as well.
    badCode.moreDiscs[1].gameCode = "XXXX00001";
    refused = buildEboot(badCode, progress);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::InvalidGameCode);
    // Looked at after both refusals, so neither may have created the output folder before its
    // checks were done.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out"));
}

struct HostileTitle {
    const char *name;
    std::function<void(std::vector<std::uint8_t> &file, std::size_t psar, const LoadedPackage &p)> change;
    Reason reason;
    std::size_t disc; ///< the disc named, 0: none
};

class MultiDiscHostile : public MultiDisc, public ::testing::WithParamInterface<HostileTitle> {};

// Damages a package that loaded correctly, so the changed field is the only cause of the refusal.
// The disc in the error counts from 1, unlike the indexes into p.discs.
TEST_P(MultiDiscHostile, IsRefusedWithTheReason)
{
    const LoadedPackage p = built();
    auto file = test::readFile(p.path);
    GetParam().change(file, p.offsets.dataPsar, p);
    test::writeFile(p.path, file);
    auto loaded = loadEboot(p.path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, ErrorCode::BadPackage);
    EXPECT_EQ(loaded.error().reason, GetParam().reason) << loaded.error();
    EXPECT_EQ(loaded.error().disc, GetParam().disc);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, MultiDiscHostile,
    ::testing::Values(
        HostileTitle{"noDisc", [](auto &f, std::size_t psar, const auto &) { writeU32Le(f, psar + 0x200, 0); },
                     Reason::TitleHeaderNoDisc, 0},
        HostileTitle{"discOutsideTheFile",
                     [](auto &f, std::size_t psar, const auto &) { writeU32Le(f, psar + 0x204, 0x7FFFFFF0); },
                     Reason::PackagePartBeyondEnd, 2},
        HostileTitle{
            "overlappingDiscs",
            [](auto &f, std::size_t psar, const auto &p) { writeU32Le(f, psar + 0x204, p.discs[0].section + 0x1000); },
            Reason::PackageDiscsOverlap, 2},
        HostileTitle{"discInsideTheTitleHeader",
                     [](auto &f, std::size_t psar, const auto &) { writeU32Le(f, psar + 0x200, 0x100); },
                     Reason::PackageDiscsOverlap, 1},
        HostileTitle{"sectionWithoutSignature",
                     [](auto &f, std::size_t psar, const auto &p) { f[psar + p.discs[2].section] = 'X'; },
                     Reason::PackageNoDiscImage, 3}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
