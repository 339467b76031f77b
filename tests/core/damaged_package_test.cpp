// Packages damaged as a memory stick or a careless tool damages them: none
// may pass verification or extract as a shorter disc.
#include "disc/open_disc.h"
#include "eboot/build_eboot.h"
#include "eboot/extract_eboot.h"
#include "eboot/verify_eboot.h"
#include "formats/bcd.h"
#include "formats/block_codec.h"
#include "formats/byte_order.h"
#include "formats/psiso.h"
#include "formats/toc.h"
#include "plan/extraction_plan.h"

#include "compressed_images.h"

#include "cue_sets.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <algorithm>
#include <functional>

namespace ebf {
namespace {

/// What a damaged package must show: the finding verify names it by.
enum class Expect { IndexEntry, InflatesShort, InflatesLong, TocFault };

// One way to spoil a finished package and what verification must then report. When `tocFault` is
// set the test checks only that fault; when it is empty the test compares the block findings, so
// `blocks` has to be complete.
struct DamageCase {
    const char *name;
    /// Spoils the package's bytes; `psar` is DATA.PSAR's offset, `blocks` the count.
    std::function<void(std::vector<std::uint8_t> &bytes, std::size_t psar, std::uint32_t blocks)> spoil;
    Expect expect;
    std::vector<std::uint32_t> blocks; ///< the blocks named, for block findings
    std::optional<TocFault> tocFault;
};

/// Stands for the last block in DamageCase::blocks.
constexpr std::uint32_t LAST_BLOCK = UINT32_MAX;

// File offset of one entry in the block index. The callers below use the layout of an entry: the
// block's offset in its first four bytes, its stored length in the next four, and the checksum at
// ISO_INDEX_ENTRY_CHECKSUM.
std::size_t entryAt(std::size_t psar, std::size_t entry)
{
    return psar + PSISO_INDEX_FIELD + entry * ISO_INDEX_ENTRY_SIZE;
}

/// The TOC record of `point` in the header at `psar`.
std::size_t tocRecordOf(const std::vector<std::uint8_t> &bytes, std::size_t psar, std::uint8_t point)
{
    // Scans the records in order and compares byte 2, which holds the point. A search is used
    // because the callers know a record by its point, not by its place in the table.
    for (std::size_t i = 0; i < PSISO_TOC_MAX_ENTRIES; ++i) {
        const std::size_t at = psar + PSISO_TOC_FIELD + i * TocEntry::SIZE;
        if (bytes[at + 2] == point)
            return at;
    }
    // ASSERT macros need a function returning void, so the miss is recorded as a non-fatal
    // failure. The first record is returned to give the caller an offset inside the TOC: it still
    // writes somewhere harmless to the test's memory.
    ADD_FAILURE() << "no TOC record " << int(point);
    return psar + PSISO_TOC_FIELD;
}

/// A spoiler that puts `size` zero bytes, deflated, in the last block's
/// place, its checksum cleared: only the length it inflates to can tell.
std::function<void(std::vector<std::uint8_t> &, std::size_t, std::uint32_t)> deflatedInLastBlock(std::size_t size)
{
    // Captures `size` by value, as the returned function runs long after this call has ended. The
    // spoiler works on the index entry first and finds the block's bytes through it.
    return [size](auto &bytes, std::size_t psar, std::uint32_t blocks) {
        const std::size_t entry = entryAt(psar, blocks - 1);
        const std::vector<std::uint8_t> block(size, 0);
        // Zeros deflate to very little, so the replacement fits where a block of real data was
        // stored, and no other block has to move.
        const auto packed = compressBlock(block, 9).value();
        // A longer replacement would overwrite what follows the stored block or run past the end
        // of the vector. A failure here leaves only this lambda; the test body goes on with bytes
        // that were not spoiled.
        ASSERT_LE(packed.size(), readU32Le(bytes, entry + 4));
        // Offsets in the index count from the end of the PSISO header, not from the start of
        // DATA.PSAR, hence the added header size.
        const std::size_t at = psar + PSISO_HEADER_SIZE + readU32Le(bytes, entry);
        std::copy(packed.begin(), packed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        // The entry has to give the new, shorter length. With the old one, the rest of the former
        // block would still count as part of this one, and the case would test more than a wrong
        // inflated length.
        writeU32Le(bytes, entry + 4, static_cast<std::uint32_t>(packed.size()));
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(entry + ISO_INDEX_ENTRY_CHECKSUM),
                    ISO_BLOCK_CHECKSUM_SIZE, 0);
    };
}

/// A package of a data track and an audio track, built fresh for each test.
class BuiltPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "set");
        const test::CueSet set = test::oneFileWithAudioSet(m_dir / "set");
        BuildRequest r;
        r.disc = openDisc(set.cue).value().disc;
        r.outputBase = m_dir / "out";
        r.title = "Damaged";
        r.gameCode = "SLUS01234";
        NullProgress progress;
        auto outcome = buildEboot(r, progress);
        // A fatal failure in SetUp keeps the test body from running, so the test never works with
        // an empty `m_package`.
        ASSERT_TRUE(outcome.ok()) << outcome.error();
        m_package = outcome.value().package;
    }
    // Holds the source set under "set", the built package under "out" and the extraction targets
    // at its top.
    test::TempDir m_dir;
    std::filesystem::path m_package;
};

class Damaged : public BuiltPackage, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(Damaged, VerifyNamesTheFaultAndExtractRefuses)
{
    // Read before the damage: the spoilers need the true offset and block count, and the count is
    // compared again once the package is damaged.
    const LoadedPackage sound = loadEboot(m_package).value();
    const std::uint32_t blocks = sound.discs[0].header.blockCount();
    // The fixed cases spoil entries 2 to 5. With eight blocks or more the last one is number 7 or
    // higher, so sound entries remain on both sides of the hole and the last-block cases stay
    // apart from it.
    ASSERT_GE(blocks, 8u);
    auto bytes = test::readFile(m_package);
    GetParam().spoil(bytes, sound.offsets.dataPsar, blocks);
    test::writeFile(m_package, bytes);

    auto loaded = loadEboot(m_package);
    // Loading has to accept the damaged package. Finding the damage is left to verification and
    // extraction, which both need a loaded package to work on.
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // The disc keeps its length: a hole does not end it early.
    EXPECT_EQ(loaded.value().discs[0].header.blockCount(), blocks);
    NullProgress progress;
    auto v = verifyEboot(loaded.value(), progress, 2);
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_FALSE(v.value().sound());
    const DiscVerification &d = v.value().discs[0];
    // A TOC case asks only that its fault is among those found; one spoiled record may give rise
    // to others as well. The block cases are stricter and compare the whole list.
    if (GetParam().tocFault) {
        EXPECT_NE(std::find(d.tocFaults.begin(), d.tocFaults.end(), *GetParam().tocFault), d.tocFaults.end());
    } else {
        std::vector<std::uint32_t> named;
        // Each finding must carry the reason of the case, and the numbers are gathered in the
        // order reported. The comparison below therefore also fails on an extra block, a block
        // named twice or a different order.
        for (const BlockFinding &b : d.inspection.blocks) {
            named.push_back(b.block);
            EXPECT_EQ(b.reason, GetParam().expect == Expect::IndexEntry     ? Reason::IndexEntryDamaged
                                : GetParam().expect == Expect::InflatesLong ? Reason::BlockInflatesLong
                                                                            : Reason::BlockInflatesShort);
        }
        std::vector<std::uint32_t> expected = GetParam().blocks;
        // The number of blocks is known only once the package is built, so the placeholder is
        // replaced here: in a package of 8 blocks it becomes 7.
        std::replace(expected.begin(), expected.end(), LAST_BLOCK, blocks - 1);
        EXPECT_EQ(named, expected);
    }

    // Tries both kinds of output, a single image and a cue sheet. Refusal may come from planning
    // or from the run itself, so a plan that succeeds is no failure as long as running it fails.
    for (bool cue : {false, true}) {
        ExtractionRequest request;
        request.target = m_dir / (cue ? "x.cue" : "x.bin");
        request.cue = cue;
        auto plan = planExtraction(loaded.value(), request);
        if (plan.ok()) {
            auto outcome = runExtraction(loaded.value(), plan.value(), false, progress, 2);
            EXPECT_FALSE(outcome.ok()) << "cue " << cue;
        }
        EXPECT_FALSE(std::filesystem::exists(request.target)) << "cue " << cue;
        // For the cue round this looks at the image's name beside the sheet, so that no data file
        // stays behind without its cue. In the first round it is the target itself.
        EXPECT_FALSE(std::filesystem::exists(m_dir / "x.bin")) << "cue " << cue;
    }
}

struct IndexCutCase {
    const char *name;
    /// Entries zeroed from the end, counted from the first block the
    /// disc's own sectors do not reach (0: just the silent tail's blocks).
    int intoTheDisc;
};

class IndexCut : public BuiltPackage, public ::testing::WithParamInterface<IndexCutCase> {};

// A package whose last index entries are zeroed: verify says what is
// missing, extraction writes a whole disc or refuses, never a shorter one.
TEST_P(IndexCut, OneVerdictForVerifyAndExtraction)
{
    const LoadedPackage sound = loadEboot(m_package).value();
    const std::uint32_t blocks = sound.discs[0].header.blockCount();
    const std::uint32_t discSectors = sound.discs[0].disc.sectorCount.value();
    ASSERT_EQ(sound.discs[0].disc.form, TocForm::SilentTail);
    const std::uint32_t discBlocks = (discSectors + SECTORS_PER_BLOCK - 1) / SECTORS_PER_BLOCK;
    ASSERT_LT(discBlocks, blocks); // the tail fills blocks of its own
    const std::uint32_t keep = discBlocks - static_cast<std::uint32_t>(GetParam().intoTheDisc);
    auto bytes = test::readFile(m_package);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(entryAt(sound.offsets.dataPsar, keep)),
                (blocks - keep) * ISO_INDEX_ENTRY_SIZE, 0);
    test::writeFile(m_package, bytes);

    const LoadedPackage loaded = loadEboot(m_package).value();
    NullProgress progress;
    auto v = verifyEboot(loaded, progress, 2);
    ASSERT_TRUE(v.ok()) << v.error();
    EXPECT_FALSE(v.value().sound());
    const DiscVerification &d = v.value().discs[0];
    ASSERT_TRUE(d.index);
    EXPECT_TRUE(d.index->lacksBlocks());
    EXPECT_EQ(d.index->storedBlocks, keep);
    EXPECT_EQ(d.index->neededBlocks, blocks);
    const bool discCut = GetParam().intoTheDisc > 0;
    EXPECT_EQ(d.index->discSectorsMissing(), discCut ? discSectors - keep * SECTORS_PER_BLOCK : 0u);

    ExtractionRequest request;
    request.target = m_dir / "x.cue";
    request.cue = true;
    auto plan = planExtraction(loaded, request);
    if (discCut) {
        ASSERT_FALSE(plan.ok());
        EXPECT_EQ(plan.error().code, ErrorCode::BadPackage);
        EXPECT_EQ(plan.error().reason, Reason::IndexLacksDiscSectors);
        EXPECT_EQ(plan.error().found, std::to_string(keep * SECTORS_PER_BLOCK));
        EXPECT_EQ(plan.error().expected, std::to_string(discSectors));
        EXPECT_FALSE(std::filesystem::exists(m_dir / "x.bin"));
        return;
    }
    ASSERT_TRUE(plan.ok()) << plan.error();
    auto outcome = runExtraction(loaded, plan.value(), false, progress, 2);
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    EXPECT_EQ(outcome.value().silentTailMissing, (std::vector<std::size_t>{0}));
    EXPECT_EQ(std::filesystem::file_size(m_dir / "x.bin"), std::uint64_t{discSectors} * RAW_SECTOR_SIZE);
}

INSTANTIATE_TEST_SUITE_P(Packages, IndexCut,
                         ::testing::Values(IndexCutCase{"silentTailLost", 0}, IndexCutCase{"discCut", 1},
                                           IndexCutCase{"halfTheDiscCut", 4}),
                         [](const auto &row) { return std::string(row.param.name); });

// The first three cases spoil index entries, the next two the data of the last block, and the
// final two the TOC. Only the last group sets `tocFault`, and its empty block lists are not
// compared.
INSTANTIATE_TEST_SUITE_P(Packages, Damaged,
                         ::testing::Values(DamageCase{"zeroedRunOfEntries",
                                                      [](auto &bytes, std::size_t psar, std::uint32_t) {
                                                          // Clears entries 2, 3, 4 and 5 whole: offset, length
                                                          // and checksum. Good entries follow the run, so a
                                                          // reader that took a zeroed entry for the end of the
                                                          // index would see a shorter disc.
                                                          std::fill_n(bytes.begin() +
                                                                          static_cast<std::ptrdiff_t>(entryAt(psar, 2)),
                                                                      4 * ISO_INDEX_ENTRY_SIZE, 0);
                                                      },
                                                      Expect::IndexEntry,
                                                      {2, 3, 4, 5},
                                                      std::nullopt},
                                           DamageCase{"oneEntryOfLengthZero",
                                                      [](auto &bytes, std::size_t psar, std::uint32_t) {
                                                          // Only the length is cleared; the entry keeps its
                                                          // offset and checksum, unlike the entries in the run
                                                          // above.
                                                          writeU32Le(bytes, entryAt(psar, 3) + 4, 0);
                                                      },
                                                      Expect::IndexEntry,
                                                      {3},
                                                      std::nullopt},
                                           DamageCase{"anEntryLongerThanABlock",
                                                      [](auto &bytes, std::size_t psar, std::uint32_t) {
                                                          // One byte more than a whole block, the smallest
                                                          // length that is too great.
                                                          writeU32Le(bytes, entryAt(psar, 3) + 4, ISO_BLOCK_SIZE + 1);
                                                      },
                                                      Expect::IndexEntry,
                                                      {3},
                                                      std::nullopt},
                                           DamageCase{"lastBlockInflatesShortWithoutChecksum",
                                                      deflatedInLastBlock(35280),
                                                      Expect::InflatesShort,
                                                      {LAST_BLOCK},
                                                      std::nullopt},
                                           DamageCase{"lastBlockInflatesLongWithoutChecksum",
                                                      deflatedInLastBlock(ISO_BLOCK_SIZE + 16),
                                                      Expect::InflatesLong,
                                                      {LAST_BLOCK},
                                                      std::nullopt},
                                           DamageCase{"lastTrackNinetyNine",
                                                      [](auto &bytes, std::size_t psar, std::uint32_t) {
                                                          // Byte 7 of this record carries the last track's
                                                          // number in BCD. The other records stay as they
                                                          // were, so the number disagrees with the tracks the
                                                          // TOC lists.
                                                          bytes[tocRecordOf(bytes, psar, TOC_POINT_LAST_TRACK) + 7] =
                                                              toBcd(99);
                                                      },
                                                      Expect::TocFault,
                                                      {},
                                                      TocFault::LastTrackDisagrees},
                                           DamageCase{"leadOutPastTheBlocks",
                                                      [](auto &bytes, std::size_t psar, std::uint32_t) {
                                                          const std::size_t at =
                                                              tocRecordOf(bytes, psar, TOC_POINT_LEAD_OUT);
                                                          // Bytes 7 to 9 are minute, second and frame in BCD.
                                                          // 99:59:74 is the highest time this form can give,
                                                          // as a second has 75 frames: (99 * 60 + 59) * 75 +
                                                          // 74 = 449,999 frames, far beyond the small test
                                                          // disc.
                                                          bytes[at + 7] = 0x99;
                                                          bytes[at + 8] = 0x59;
                                                          bytes[at + 9] = 0x74;
                                                      },
                                                      Expect::TocFault,
                                                      {},
                                                      TocFault::LeadOutPastBlocks}),
                         [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf

namespace ebf {
namespace {

// One way to spoil an ECM stream. The build must fail with the code BadEcm in each case, so
// `expected` is what tells the cases apart.
struct EcmDamage {
    const char *name;
    bool inCueSet; ///< the ECM file is one file of a cue sheet with audio tracks
    std::function<void(std::vector<std::uint8_t> &stream)> spoil;
    Reason expected;
};

// Must stay above 10, as one case below flips a bit in sector 10. The decoded image is 40 * 2352 =
// 94,080 bytes.
constexpr std::size_t FORM1_SECTORS = 40;
constexpr std::size_t ECM_FORM1_BYTES = 4 + 2048; ///< what a Form 1 record keeps of a sector

/// Forty complete Mode 2 Form 1 sectors as an ECM stream written here byte
/// by byte: signature; per sector a literal record of its sync and header
/// and a Form 1 record of its sub-header and user data; end mark; the EDC
/// of the decoded image.
struct FormOneStream {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> disc; ///< what it decodes to
};

FormOneStream formOneStream()
{
    // Starting from zeros supplies the bytes not set below, among them the first and last of the
    // 12 sync bytes: 00, ten times FF, 00.
    std::vector<std::uint8_t> disc(FORM1_SECTORS * RAW_SECTOR_SIZE, 0);
    for (std::size_t s = 0; s < FORM1_SECTORS; ++s) {
        const auto sector = std::span(disc).subspan(s * RAW_SECTOR_SIZE, RAW_SECTOR_SIZE);
        std::fill_n(sector.begin() + 1, 10, 0xFF);
        // Sector 0 of a disc lies at 00:02:00, and two seconds of 75 frames make the 150. Sector
        // 10 is thus frame 160, or 00:02:10.
        const Msf at = framesToMsf(static_cast<std::uint32_t>(s + 150));
        sector[12] = at.minute;
        sector[13] = at.second;
        sector[14] = at.frame;
        sector[15] = 2;
        // The sub-header fills bytes 16 to 19 and is repeated in 20 to 23. Both copies must agree,
        // because the stream stores one and the decoder writes it twice.
        sector[18] = sector[22] = 0x08; // data, Form 1
        for (std::size_t i = 24; i < 24 + 2048; ++i)
            sector[i] = static_cast<std::uint8_t>(i * 7 + s);
        // Comes last because the check bytes that close a sector are computed from the bytes set
        // above.
        completeCdSector(sector);
    }
    std::vector<std::uint8_t> stream{'E', 'C', 'M', 0};
    // A record head holds the type in its low two bits and the count less one in the bits above.
    // 0x3C is type 0 with 15 there, so 16 literal bytes; 0x02 is type 2 with 0 there, so one Form
    // 1 sector.
    for (std::size_t s = 0; s < FORM1_SECTORS; ++s) {
        const auto *sector = disc.data() + s * RAW_SECTOR_SIZE;
        // Sync and header travel as 16 literal bytes; the record gives the rest.
        stream.push_back(0x3C);
        stream.insert(stream.end(), sector, sector + 16);
        // One copy of the sub-header (the sector holds it twice), then the data.
        stream.push_back(0x02);
        stream.insert(stream.end(), sector + 16, sector + 20);
        stream.insert(stream.end(), sector + 24, sector + 24 + 2048);
    }
    // The end mark is a head of type 0 whose count field is all ones. Its five bytes carry 5, 7,
    // 7, 7 and 6 bits of it, 32 in all, with the top bit of the first four saying that another
    // byte follows.
    stream.insert(stream.end(), {0xFC, 0xFF, 0xFF, 0xFF, 0x3F});
    // Taken over the decoded sectors, not over the stream, and appended lowest byte first. The
    // stream's last byte is therefore the highest byte of the EDC.
    const std::uint32_t edc = cdEdc(disc);
    for (unsigned i = 0; i < 4; ++i)
        stream.push_back(static_cast<std::uint8_t>(edc >> (8 * i)));
    return {stream, disc};
}

/// Every sector of the disc at `path`, as the opener decodes it.
std::vector<std::uint8_t> allSectorsOf(const std::filesystem::path &path)
{
    DiscOpenOptions options;
    options.acceptEverything();
    auto opened = openDisc(path, options);
    EXPECT_TRUE(opened.ok()) << opened.error();
    if (!opened.ok())
        return {};
    return test::allSectors(*opened.value().disc);
}

class DamagedEcm : public ::testing::TestWithParam<EcmDamage> {
protected:
    test::TempDir m_dir;
};

TEST_P(DamagedEcm, BuildsNothing)
{
    std::filesystem::path input;
    if (GetParam().inCueSet) {
        std::filesystem::create_directories(m_dir / "set");
        input = test::ecmNamedSet(m_dir / "set").cue;
        auto stream = test::readFile(m_dir / "set" / "game.bin.ecm");
        GetParam().spoil(stream);
        test::writeFile(m_dir / "set" / "game.bin.ecm", stream);
    } else {
        input = m_dir / "game.bin.ecm";
        FormOneStream made = formOneStream();
        test::writeFile(input, made.stream);
        // The reader makes again what an encoder of its own dropped.
        EXPECT_EQ(allSectorsOf(input), made.disc);
        GetParam().spoil(made.stream);
        test::writeFile(input, made.stream);
    }
    // Opening stays quick: the stream is checked as the build reads it.
    DiscOpenOptions options;
    options.acceptEverything();
    auto opened = openDisc(input, options);
    ASSERT_TRUE(opened.ok()) << opened.error();
    BuildRequest r;
    r.disc = opened.value().disc;
    r.outputBase = m_dir / "out";
    r.title = "Damaged";
    r.gameCode = "SLUS01234";
    r.jobs = 2;
    NullProgress progress;
    auto outcome = buildEboot(r, progress);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::BadEcm);
    EXPECT_EQ(outcome.error().reason, GetParam().expected);
    EXPECT_EQ(outcome.error().path.filename(), "game.bin.ecm");
    const auto folder = m_dir / "out" / "SLUS01234";
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
}

/// Sector 10's user data in formOneStream: after the signature, ten
/// sectors' records, its own literal record and record header, and its
/// sub-header.
constexpr std::size_t ECM_SECTOR_RECORDS = 1 + 16 + 1 + ECM_FORM1_BYTES;
// Each sector takes 1 + 16 + 1 + 2052 = 2070 bytes of stream, so the sum is 4 + 20,700 + 22 + 100
// = 20,826: a byte well inside the user data, where a flip leaves the record structure whole.
constexpr std::size_t SECTOR_TEN_DATA = 4 + 10 * ECM_SECTOR_RECORDS + 1 + 16 + 1 + 4 + 100;

// A Form 1 record stores no check bytes of its sector; they are made again from whatever data
// arrives. A flipped data bit thus yields a consistent sector, and only the EDC at the end can
// show it. Cutting two of that EDC's four bytes is a different fault from a wrong value.
INSTANTIATE_TEST_SUITE_P(
    Streams, DamagedEcm,
    ::testing::Values(
        EcmDamage{"flippedUserDataBit", false, [](auto &s) { s[SECTOR_TEN_DATA] ^= 0x10; }, Reason::EcmEdcMismatch},
        EcmDamage{"wrongFinalEdc", false, [](auto &s) { s.back() ^= 1; }, Reason::EcmEdcMismatch},
        EcmDamage{"finalEdcCut", false, [](auto &s) { s.erase(s.end() - 2, s.end()); }, Reason::EcmNoEdc},
        EcmDamage{"wrongFinalEdcInACueSet", true, [](auto &s) { s.back() ^= 1; }, Reason::EcmEdcMismatch}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf
