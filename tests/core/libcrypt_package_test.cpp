#include "common/file_names.h"
#include "eboot/extract_cue.h"
#include "eboot/libcrypt_sidecar.h"
#include "eboot/load_eboot.h"
#include "eboot/verify_eboot.h"
#include "formats/psiso.h"
#include "io/file.h"
#include "plan/build_plan.h"
#include "plan/extraction_plan.h"

#include "cue_sets.h"
#include "iso_maker.h"
#include "libcrypt_files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include "error_print.h"

namespace ebf {
namespace {

/// The two names of a side file in `folder`; only the one spelled ".sbi"
/// where the folder finds names in any case and the two are one file.
std::vector<std::filesystem::path> bothSpellings(const std::filesystem::path &folder, const char *first,
                                                 const char *second)
{
    if (folderIgnoresCase(folder))
        return {folder / (std::string_view(first).ends_with(".sbi") ? first : second)};
    return {folder / first, folder / second};
}

using Bytes = std::vector<std::uint8_t>;

class LibCryptPackage : public ::testing::Test {
protected:
    /// Plans and builds `inputs` into out/, returning the outcome.
    BuildOutcome build(const std::vector<std::filesystem::path> &inputs, BuildOverrides overrides = {})
    {
        NullProgress progress;
        auto plan = planBuild(inputs, overrides, progress);
        EXPECT_TRUE(plan.ok()) << (plan.ok() ? Error{ErrorCode::InvalidArgument} : plan.error());
        if (!plan.ok())
            return {};
        m_plan = plan.value();
        BuildRequest request = plan.value().request();
        request.outputBase = m_dir / "out";
        request.replaceExisting = true;
        auto built = buildEboot(request, progress);
        EXPECT_TRUE(built.ok()) << (built.ok() ? Error{ErrorCode::InvalidArgument} : built.error());
        return built.ok() ? built.value() : BuildOutcome{};
    }
    /// A one-track disc built with the example key typed in.
    BuildOutcome builtWithTypedKey()
    {
        std::filesystem::create_directories(m_dir / "in");
        const test::CueSet set = test::oneDataTrackSet(m_dir / "in");
        BuildOverrides typed;
        typed.libCryptKeys = {test::EXAMPLE_KEY};
        return build({set.cue}, typed);
    }
    /// The four bytes disc `disc` stores at PSISOIMG + 0x12B0.
    static Bytes wordBytes(const LoadedPackage &p, std::size_t disc)
    {
        const Bytes file = test::readFile(p.path);
        const std::size_t at = p.offsets.dataPsar + p.discs[disc].section + PSISO_LIBCRYPT_FIELD;
        return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                     file.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
    test::TempDir m_dir;
    BuildPlan m_plan;
};

TEST_F(LibCryptPackage, AnSbiBesideTheCueGoesIntoTheHeaderBesideThePackageAndBackOut)
{
    std::filesystem::create_directories(m_dir / "in");
    // Sectors with their EDC and ECC, so that verify finds the package sound.
    const test::CueSet set = test::carefulDumpSet(m_dir / "in");
    const Bytes sbi = test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY));
    test::writeFile(set.cue.parent_path() / pathFromUtf8(utf8Name(set.cue.stem()) + ".sbi"), sbi);

    const BuildOutcome outcome = build({set.cue});
    EXPECT_EQ(m_plan.discs.front().libCrypt.key, test::EXAMPLE_KEY);
    EXPECT_EQ(m_plan.discs.front().libCrypt.source, LibCryptSource::Sbi);
    const auto p = loadEboot(outcome.package);
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_EQ(wordBytes(p.value(), 0), (Bytes{0x9A, 0x4B, 0xD0, 0x72}));
    // Emulators get the user's records as they were.
    // Under both names emulators look for, in a folder that tells them apart.
    ASSERT_EQ(outcome.sbiFiles.written, bothSpellings(outcome.outputFolder, "EBOOT.sbi", "EBOOT.SBI"));
    EXPECT_EQ(test::readFile(outcome.outputFolder / "EBOOT.sbi"), test::readFile(outcome.outputFolder / "EBOOT.SBI"));
    EXPECT_EQ(test::readFile(outcome.outputFolder / "EBOOT.sbi"), sbi);

    NullProgress progress;
    auto verified = verifyEboot(p.value(), progress);
    ASSERT_TRUE(verified.ok());
    EXPECT_FALSE(verified.value().discs.front().sbiDisagrees());
    EXPECT_EQ(verified.value().discs.front().sbiKey, test::EXAMPLE_KEY);

    // The round trip keeps it: the cue set comes back with its .sbi.
    auto sets = cueSets(p.value(), m_dir / "back" / "Game.cue", false);
    ASSERT_TRUE(sets.ok());
    ASSERT_TRUE(extractCueSets(p.value(), sets.value(), false, progress).ok());
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game.sbi"), sbi);
    EXPECT_EQ(test::readFile(m_dir / "back" / "Game.bin"), set.disc);
}

TEST_F(LibCryptPackage, VerifyReportsAnSbiThatDisagreesWithThePackage)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneDataTrackSet(m_dir / "in");
    test::writeFile(set.cue.parent_path() / pathFromUtf8(utf8Name(set.cue.stem()) + ".sbi"),
                    test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)));
    const BuildOutcome outcome = build({set.cue});
    test::writeFile(outcome.outputFolder / "EBOOT.sbi", test::sbiOf(test::framesOfKey(0x5A3C)));
    NullProgress progress;
    auto verified = verifyEboot(loadEboot(outcome.package).value(), progress);
    ASSERT_TRUE(verified.ok());
    const DiscVerification &disc = verified.value().discs.front();
    EXPECT_TRUE(disc.sbiDisagrees());
    EXPECT_EQ(disc.sbiKey, 0x5A3C);
    EXPECT_EQ(disc.libCryptKey, test::EXAMPLE_KEY);
    EXPECT_FALSE(verified.value().sound());
}

TEST_F(LibCryptPackage, ATypedKeyWinsAndNoneStopsTheSearch)
{
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneDataTrackSet(m_dir / "in");
    test::writeFile(set.cue.parent_path() / pathFromUtf8(utf8Name(set.cue.stem()) + ".sbi"),
                    test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)));

    BuildOverrides typed;
    typed.libCryptKeys = {0x5A3C};
    BuildOutcome outcome = build({set.cue}, typed);
    EXPECT_EQ(m_plan.discs.front().libCrypt.source, LibCryptSource::Option);
    EXPECT_EQ(libCryptKeyOfWord(loadEboot(outcome.package).value().discs[0].header.libCryptWord), 0x5A3Cu);
    // With only a key, emulators get both sectors of every pair it sets.
    auto listed = libCryptFromList(outcome.outputFolder / "EBOOT.sbi");
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value().key, 0x5A3C);
    EXPECT_EQ(listed.value().sectors.size(), 16u);

    BuildOverrides none;
    none.libCryptKeys = {0};
    outcome = build({set.cue}, none);
    EXPECT_FALSE(m_plan.discs.front().libCrypt.present());
    EXPECT_EQ(loadEboot(outcome.package).value().discs[0].header.libCryptWord, 0u);
    EXPECT_TRUE(outcome.sbiFiles.written.empty());
    // The side files of the package replaced go with it: an emulator would
    // apply their key to a package that has none.
    EXPECT_EQ(outcome.sbiFiles.removed, bothSpellings(outcome.outputFolder, "EBOOT.SBI", "EBOOT.sbi"));
    EXPECT_EQ(test::listFolder(outcome.outputFolder), (std::vector<std::string>{"EBOOT.PBP", "keys.bin"}));
}

TEST_F(LibCryptPackage, VerifySaysWhatIsMissingBesideThePackage)
{
    const BuildOutcome outcome = builtWithTypedKey();
    const auto verify = [&](const std::filesystem::path &package) {
        NullProgress progress;
        auto verified = verifyEboot(loadEboot(package).value(), progress);
        EXPECT_TRUE(verified.ok());
        return verified.ok() ? verified.value() : Verification{};
    };
    // The fixture's sectors carry no EDC, so the package is never sound;
    // only what lies beside it is asked here.
    Verification v = verify(outcome.package);
    EXPECT_FALSE(v.discs.front().sbiMissing());
    EXPECT_FALSE(v.keysMissing);

    for (const auto &sbi : bothSpellings(outcome.outputFolder, "EBOOT.SBI", "EBOOT.sbi"))
        std::filesystem::remove(sbi);
    v = verify(outcome.package);
    EXPECT_TRUE(v.discs.front().sbiMissing());
    EXPECT_EQ(v.discs.front().sbiExpected, outcome.outputFolder / "EBOOT.sbi");
    EXPECT_FALSE(v.keysMissing);

    std::filesystem::remove(outcome.outputFolder / "keys.bin");
    v = verify(outcome.package);
    EXPECT_EQ(v.keysMissing, outcome.outputFolder / "keys.bin");

    // Emulator collections keep packages under their own names, without
    // keys.bin; the .sbi is named after the package.
    std::filesystem::create_directories(m_dir / "flat");
    const auto flat = m_dir / "flat" / "Game [SLES12345].pbp";
    std::filesystem::copy_file(outcome.package, flat);
    v = verify(flat);
    EXPECT_FALSE(v.keysMissing);
    EXPECT_EQ(v.discs.front().sbiExpected, m_dir / "flat" / "Game [SLES12345].sbi");
    test::writeFile(m_dir / "flat" / "Game [SLES12345].sbi", test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)));
    EXPECT_FALSE(verify(flat).discs.front().sbiMissing());
}

TEST_F(LibCryptPackage, AKeyWordThatHoldsNoKeyIsDamageAndExtractsWithoutAnSbi)
{
    const BuildOutcome outcome = builtWithTypedKey();
    LoadedPackage before = loadEboot(outcome.package).value();
    Bytes file = test::readFile(outcome.package);
    constexpr std::uint32_t WORD = 0x12345678; // XOR the mask leaves more than 16 bits
    static_assert((WORD ^ LIBCRYPT_WORD_MASK) > 0xFFFF);
    const std::size_t at = before.offsets.dataPsar + before.discs[0].section + PSISO_LIBCRYPT_FIELD;
    for (std::size_t i = 0; i < 4; ++i)
        file[at + i] = static_cast<std::uint8_t>(WORD >> (8 * i));
    test::writeFile(outcome.package, file);

    const LoadedPackage package = loadEboot(outcome.package).value();
    EXPECT_FALSE(libCryptKeyOfWord(package.discs[0].header.libCryptWord));
    NullProgress progress;
    auto verified = verifyEboot(package, progress);
    ASSERT_TRUE(verified.ok());
    EXPECT_EQ(verified.value().discs.front().libCryptWordDamaged, WORD);
    EXPECT_FALSE(verified.value().sound());

    ExtractionRequest request;
    request.target = m_dir / "ex" / "game.cue";
    request.cue = true;
    auto plan = planExtraction(package, request);
    ASSERT_TRUE(plan.ok()) << plan.error();
    EXPECT_FALSE(plan.value().cueSets.front().sbi);
    auto extracted = runExtraction(package, plan.value(), false, progress);
    ASSERT_TRUE(extracted.ok()) << extracted.error();
    EXPECT_EQ(extracted.value().libCryptWordDamaged, (std::vector<std::size_t>{0}));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "ex" / "game.sbi"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "ex" / "game.cue"));
}

TEST_F(LibCryptPackage, AKeyOnTheSecondDiscOnlyIsThatDiscs)
{
    test::writeFile(m_dir / "one.bin", test::makeGameDisc("SLES10001", "TWO DISCS"));
    test::writeFile(m_dir / "two.bin", test::makeGameDisc("SLES20001", "TWO DISCS"));
    test::writeFile(m_dir / "two.sbi", test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)));
    const BuildOutcome outcome = build({m_dir / "one.bin", m_dir / "two.bin"});
    const LoadedPackage p = loadEboot(outcome.package).value();
    ASSERT_EQ(p.discs.size(), 2u);
    EXPECT_EQ(wordBytes(p, 0), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(wordBytes(p, 1), (Bytes{0x9A, 0x4B, 0xD0, 0x72}));
    EXPECT_EQ(outcome.sbiFiles.written, bothSpellings(outcome.outputFolder, "EBOOT_2.sbi", "EBOOT_2.SBI"));
    EXPECT_FALSE(std::filesystem::exists(outcome.outputFolder / "EBOOT_1.sbi"));
    EXPECT_EQ(findSbiBesidePackage(p.path, 1, 2), outcome.outputFolder / "EBOOT_2.sbi");
}

TEST_F(LibCryptPackage, ABrokenSbiStopsThePlanNamingIt)
{
    test::writeFile(m_dir / "game.bin", test::makeGameDisc("SLES10001", "GAME"));
    test::writeFile(m_dir / "game.sbi", Bytes{'S', 'B', 'I', 0, 0x03, 0x08});
    NullProgress progress;
    auto plan = planBuild({m_dir / "game.bin"}, {}, progress);
    ASSERT_FALSE(plan.ok());
    EXPECT_EQ(plan.error().code, ErrorCode::BadSubchannelFile);
    EXPECT_EQ(plan.error().path, m_dir / "game.sbi");
}

TEST_F(LibCryptPackage, ATypedKeyGetsTheDoubtsAFilesKeyGetsAndNamesAFileThatSaysOtherwise)
{
    using Doubt = LibCryptWarning::Kind;
    std::filesystem::create_directories(m_dir / "in");
    const test::CueSet set = test::oneDataTrackSet(m_dir / "in");
    const auto sbi = set.cue.parent_path() / pathFromUtf8(utf8Name(set.cue.stem()) + ".sbi");
    struct Case {
        const char *name;
        std::optional<std::vector<std::uint8_t>> beside;
        std::uint16_t typed;
        std::vector<Doubt> doubts;
        std::string fileKey; ///< TypedKeyDiffers: what the file gives
    };
    const Case cases[] = {
        // The fixture is a few sectors long: every key on it is doubted.
        {"sixteen bits, nothing beside", std::nullopt, 0xFFFF, {Doubt::NotEightBits, Doubt::DiscEndsBeforeKey}, ""},
        {"another key than the .sbi's",
         test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)),
         0x5A3C,
         {Doubt::DiscEndsBeforeKey, Doubt::TypedKeyDiffers},
         "A5C3"},
        {"none over the .sbi's key",
         test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)),
         0,
         {Doubt::TypedKeyDiffers},
         "A5C3"},
        {"the .sbi's own key",
         test::sbiOf(test::framesOfKey(test::EXAMPLE_KEY)),
         test::EXAMPLE_KEY,
         {Doubt::DiscEndsBeforeKey},
         ""},
        {"over a damaged .sbi",
         std::vector<std::uint8_t>{'S', 'B', 'I', 0, 1},
         test::EXAMPLE_KEY,
         {Doubt::DiscEndsBeforeKey},
         ""},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(sbi);
        if (c.beside)
            test::writeFile(sbi, *c.beside);
        BuildOverrides typed;
        typed.libCryptKeys = {c.typed};
        NullProgress silent;
        auto plan = planBuild({set.cue}, typed, silent);
        ASSERT_TRUE(plan.ok()) << c.name << ": " << plan.error();
        EXPECT_EQ(plan.value().discs.front().libCrypt.key, c.typed) << c.name;
        std::vector<Doubt> doubts;
        for (const PlanNotice &notice : plan.value().notices) {
            if (notice.kind != PlanNotice::Kind::LibCryptDoubt)
                continue;
            doubts.push_back(notice.libCryptWarning->kind);
            if (notice.libCryptWarning->kind == Doubt::TypedKeyDiffers) {
                EXPECT_EQ(notice.path, sbi) << c.name;
                EXPECT_EQ(notice.libCryptWarning->found, c.fileKey) << c.name;
                EXPECT_EQ(notice.libCryptWarning->expected, libCryptKeyText(c.typed)) << c.name;
            } else {
                EXPECT_TRUE(notice.path.empty()) << c.name << ": a typed key's own doubt names no file";
            }
        }
        EXPECT_EQ(doubts, c.doubts) << c.name;
    }
}

} // namespace
} // namespace ebf
