// Sectors of every kind, made by the tests' own encoder from the standard's
// parity equations, against the program's sector code and its ECM reader:
// a fault shared by the writer and the reader of the same code cannot hide.
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "formats/cd_sector.h"

#include "cd_reference.h"
#include "compressed_images.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

using test::SectorKind;

struct KindCase {
    const char *name;
    SectorKind kind;
};

class ReferenceSector : public ::testing::TestWithParam<KindCase> {};

TEST_P(ReferenceSector, TheProgramCompletesAndChecksItAlike)
{
    for (const std::uint32_t lba : {0u, 16u, 4499u, 330000u}) {
        const auto reference = test::referenceSector(GetParam().kind, lba, lba + 7);
        EXPECT_EQ(checkCdSector(reference, lba), SectorFault::None) << lba;
        // Only header, sub-header and data left: the program must make the rest again.
        auto bare = reference;
        std::fill_n(bare.begin(), 12, 0);
        const std::size_t dataEnd = GetParam().kind == SectorKind::Mode1   ? 2064
                                    : GetParam().kind == SectorKind::Form1 ? 2072
                                                                           : 2348;
        std::fill(bare.begin() + static_cast<std::ptrdiff_t>(dataEnd), bare.end(), 0);
        completeCdSector(bare);
        EXPECT_EQ(bare, reference) << lba;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReferenceSector,
                         ::testing::Values(KindCase{"mode1", SectorKind::Mode1}, KindCase{"form1", SectorKind::Form1},
                                           KindCase{"form2", SectorKind::Form2}),
                         [](const auto &row) { return std::string(row.param.name); });

/// An ECM type-and-count header: type in the low 2 bits, count - 1 after it
/// in 5 bits, then 7 bits a byte while the top bit says more follow.
void putRecordHeader(std::vector<std::uint8_t> &stream, unsigned type, std::uint32_t count)
{
    std::uint32_t rest = count - 1;
    std::uint8_t first = static_cast<std::uint8_t>(type | (rest & 0x1F) << 2);
    rest >>= 5;
    stream.push_back(static_cast<std::uint8_t>(first | (rest ? 0x80 : 0)));
    while (rest) {
        const auto b = static_cast<std::uint8_t>(rest & 0x7F);
        rest >>= 7;
        stream.push_back(static_cast<std::uint8_t>(b | (rest ? 0x80 : 0)));
    }
}

/// `sectors` as an ECM stream written record by record: Mode 1 sectors in
/// runs of type 1 (address and data), Mode 2 ones as 16 literal bytes of
/// sync and header and a type 2 or 3 record (sub-header once, data).
std::vector<std::uint8_t> ecmOf(const std::vector<std::vector<std::uint8_t>> &sectors,
                                const std::vector<SectorKind> &kinds)
{
    std::vector<std::uint8_t> stream{'E', 'C', 'M', 0};
    for (std::size_t i = 0; i < sectors.size();) {
        const auto &s = sectors[i];
        if (kinds[i] == SectorKind::Mode1) {
            std::size_t run = 1;
            while (i + run < sectors.size() && kinds[i + run] == SectorKind::Mode1)
                ++run;
            putRecordHeader(stream, 1, static_cast<std::uint32_t>(run));
            for (std::size_t k = i; k < i + run; ++k) {
                stream.insert(stream.end(), sectors[k].begin() + 12, sectors[k].begin() + 15);
                stream.insert(stream.end(), sectors[k].begin() + 16, sectors[k].begin() + 16 + 2048);
            }
            i += run;
            continue;
        }
        putRecordHeader(stream, 0, 16);
        stream.insert(stream.end(), s.begin(), s.begin() + 16);
        const bool form2 = kinds[i] == SectorKind::Form2;
        putRecordHeader(stream, form2 ? 3 : 2, 1);
        stream.insert(stream.end(), s.begin() + 16, s.begin() + 20);
        stream.insert(stream.end(), s.begin() + 24, s.begin() + 24 + (form2 ? 2324 : 2048));
        ++i;
    }
    stream.insert(stream.end(), {0xFC, 0xFF, 0xFF, 0xFF, 0x3F});
    std::vector<std::uint8_t> image;
    for (const auto &s : sectors)
        image.insert(image.end(), s.begin(), s.end());
    const std::uint32_t edc = test::referenceEdc(image.data(), image.size());
    for (unsigned b = 0; b < 4; ++b)
        stream.push_back(static_cast<std::uint8_t>(edc >> (8 * b)));
    return stream;
}

struct StreamCase {
    const char *name;
    std::vector<SectorKind> kinds;
};

class EcmRecords : public ::testing::TestWithParam<StreamCase> {
protected:
    test::TempDir m_dir;
};

TEST_P(EcmRecords, DecodeToTheReferenceSectorsAndPassTheFinalChecksum)
{
    std::vector<std::vector<std::uint8_t>> sectors;
    std::vector<std::uint8_t> image;
    const auto &kinds = GetParam().kinds;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        sectors.push_back(
            test::referenceSector(kinds[i], static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i)));
        image.insert(image.end(), sectors.back().begin(), sectors.back().end());
    }
    const auto path = m_dir / "game.bin.ecm";
    test::writeFile(path, ecmOf(sectors, kinds));
    DiscOpenOptions options;
    options.acceptEverything(); // no file system: these are sectors only
    auto opened = openDisc(path, options);
    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(test::allSectors(*opened.value().disc), image);

    // The build checks the stream's own final EDC as it reads.
    BuildRequest r;
    r.disc = opened.value().disc;
    r.outputBase = m_dir / "out";
    r.title = "Reference";
    r.gameCode = "SLUS01234";
    r.jobs = 2;
    NullProgress progress;
    auto outcome = buildEboot(r, progress);
    EXPECT_TRUE(outcome.ok()) << outcome.error();
}

std::vector<SectorKind> repeated(SectorKind kind, std::size_t count)
{
    return std::vector<SectorKind>(count, kind);
}

INSTANTIATE_TEST_SUITE_P(Streams, EcmRecords,
                         ::testing::Values(StreamCase{"mode1InOneRecordOfForty", repeated(SectorKind::Mode1, 40)},
                                           StreamCase{"form1", repeated(SectorKind::Form1, 24)},
                                           StreamCase{"form2", repeated(SectorKind::Form2, 24)},
                                           StreamCase{"interleaved",
                                                      {SectorKind::Form1, SectorKind::Form2, SectorKind::Form2,
                                                       SectorKind::Mode1, SectorKind::Mode1, SectorKind::Form1,
                                                       SectorKind::Form2, SectorKind::Mode1, SectorKind::Form1,
                                                       SectorKind::Form1, SectorKind::Form2, SectorKind::Form1,
                                                       SectorKind::Form1, SectorKind::Form1, SectorKind::Form1,
                                                       SectorKind::Form1, SectorKind::Form1}}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
