/*
 * Tests the building of a manual, DOCUMENT.DAT, from a list of page files, and the two steps
 * beside it: decoding a text page and checking the list beforehand. The builder gets its pages
 * from a fake producer with fixed answers, so the tests can compute every offset and size in the
 * output and read them back from the bytes. Sources and output share a temporary folder, with the
 * output in a subfolder of its own, which lets the tests see whether a refused build created or
 * left anything. Text decoding is driven by a table of bytes, hints and expected results.
 */
#include "formats/byte_order.h"
#include "manual/document_dat.h"
#include "manual/page_text.h"
#include "templates/template_set.h"

#include "png_maker.h"
#include "temp_dir.h"
#include "test_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "error_print.h"

namespace ebf {
namespace {

/// Pages made of fixed bytes, or failures, without a picture toolkit.
class FakeProducer final : public PageProducer {
public:
    // Text and picture pages have different contents, so the bytes in the output show which method
    // made a page.
    std::vector<std::uint8_t> textPage{'T', 'X', 'T'};
    std::size_t textPageCount = 1; ///< pages each text makes
    std::optional<Error> textError;
    std::optional<Error> pictureError;
    int textCalls = 0;
    Result<std::vector<std::vector<std::uint8_t>>> renderTextPage(const std::filesystem::path &,
                                                                  std::vector<PageNote> &) override
    {
        // Counted before the error is returned, so failed calls count too.
        ++textCalls;
        if (textError)
            return *textError;
        return std::vector<std::vector<std::uint8_t>>(textPageCount, textPage);
    }
    Result<std::vector<std::uint8_t>> convertPicture(const std::filesystem::path &, std::vector<PageNote> &) override
    {
        if (pictureError)
            return *pictureError;
        return std::vector<std::uint8_t>{'P', 'I', 'C'};
    }
};

class DocumentDat : public ::testing::Test {
protected:
    // The content is only a fill byte, not a real picture. Such a .png is still copied unchanged
    // into the manual, which lets a test recognise a page by its size and value.
    std::filesystem::path file(const std::string &name, std::size_t size, std::uint8_t fill)
    {
        test::writeFile(m_dir / name, std::vector<std::uint8_t>(size, fill));
        return m_dir / name;
    }
    // Replacing is allowed here, so a test can build twice; a test of the refusal has to call
    // buildDocumentDat itself.
    Result<ManualOutcome> build(const std::vector<std::filesystem::path> &pages, const std::string &code = "SLES12345")
    {
        return buildDocumentDat(code, pages, m_dir / "out", m_producer, true);
    }
    // The folder is fixed to the default code, so a test that builds with another code must read
    // its own path.
    std::vector<std::uint8_t> written() { return test::readFile(m_dir / "out" / "SLES12345" / "DOCUMENT.DAT"); }
    // Gives the offset and size of page i. Entries are 128 bytes each and begin at 136, with the
    // offset first and the size 12 bytes in. Nothing is bounds-checked, so i must be below the
    // page count stored at 132.
    static std::pair<std::uint32_t, std::uint32_t> entry(const std::vector<std::uint8_t> &d, std::size_t i)
    {
        return {readU32Le(d, 136 + 128 * i), readU32Le(d, 136 + 128 * i + 12)};
    }

    test::TempDir m_dir;
    FakeProducer m_producer;
};

TEST_F(DocumentDat, WorkedExampleWithAMissingPage)
{
    const auto a = file("a.png", 100, 0xAA);
    const auto b = file("b.PNG", 50, 0xBB);
    auto outcome = build({a, m_dir / "gone.png", b});
    ASSERT_TRUE(outcome.ok()) << outcome.error();
    const auto d = written();
    // Three entries end at 136 + 3 * 128 = 520, eight zero bytes follow, and the data starts at
    // 528. The two pages present add 100 + 50, which makes 678. The size is asserted first because
    // the reads below index without checks.
    ASSERT_EQ(d.size(), 678u);
    EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "DOC ");
    EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 21), "SLES12345");
    EXPECT_EQ(d[28], 0);
    EXPECT_EQ(readU32Le(d, 128), 0xFFFFFFFFu);
    EXPECT_EQ(readU32Le(d, 132), 3u);
    EXPECT_EQ(entry(d, 0), std::make_pair(528u, 100u));
    // A missing page keeps its place in the index and in the count, with offset and size both 0,
    // so the pages after it keep their numbers.
    EXPECT_EQ(entry(d, 1), std::make_pair(0u, 0u));
    EXPECT_EQ(entry(d, 2), std::make_pair(628u, 50u));
    EXPECT_TRUE(std::all_of(d.begin() + 136 + 384, d.begin() + 528, [](auto x) { return x == 0; }));
    EXPECT_EQ(d[528], 0xAA);
    EXPECT_EQ(d[628], 0xBB);
    EXPECT_EQ(outcome.value().missing, std::vector<std::filesystem::path>{m_dir / "gone.png"});
    // The rest of the header is the template's.
    const auto templ = TemplateSet::docHeadTemplate();
    // The comparison begins after the nine characters of the code. It also covers byte 28, which
    // equals the template's only while the list is short enough to leave that flag at 0.
    EXPECT_TRUE(std::equal(templ.begin() + 21, templ.end(), d.begin() + 21));
}

// The first value is the number of pages, the second the expected byte 28 of the header.
class ListSizeFlag : public DocumentDat, public ::testing::WithParamInterface<std::pair<std::size_t, std::uint8_t>> {};

TEST_P(ListSizeFlag, SetFromAThousandPagesOn)
{
    // One single-byte file is listed over and over, which reaches the count without making a
    // thousand files.
    const auto page = file("p.png", 1, 1);
    ASSERT_TRUE(build(std::vector<std::filesystem::path>(GetParam().first, page)).ok());
    const auto d = written();
    EXPECT_EQ(d[28], GetParam().second);
    EXPECT_EQ(readU32Le(d, 132), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Counts, ListSizeFlag,
                         ::testing::Values(std::make_pair(std::size_t{999}, std::uint8_t{0}),
                                           std::make_pair(std::size_t{1000}, std::uint8_t{1})));

TEST_F(DocumentDat, ExtensionsChooseTheProducerWhateverTheirCase)
{
    const auto t = file("notes.TXT", 5, 't');
    const auto u = file("more.Txt", 5, 't');
    const auto p = file("scan.bmp", 5, 'b');
    const auto n = file("noextension", 5, 'n');
    ASSERT_TRUE(build({t, p, u, n}).ok());
    const auto d = written();
    // The first page's data follows the header, four entries and eight zero bytes: 136 + 4 * 128 +
    // 8 = 656.
    const std::size_t first = 144 + 128 * 4;
    // Pages appear in list order, and a file without an extension is treated as a picture.
    EXPECT_EQ(std::string(d.begin() + first, d.end()), "TXTPICTXTPIC");
    EXPECT_EQ(m_producer.textCalls, 2);
}

TEST_F(DocumentDat, SameFileTwiceGivesTwoPages)
{
    const auto a = file("a.png", 10, 7);
    ASSERT_TRUE(build({a, a}).ok());
    const auto d = written();
    // With two entries the data starts at 144 + 2 * 128 = 400. The second copy gets its own data
    // at 410 and does not share the first one's.
    EXPECT_EQ(entry(d, 0), std::make_pair(400u, 10u));
    EXPECT_EQ(entry(d, 1), std::make_pair(410u, 10u));
}

// Unreadable, or gone between the check that it exists and its reading.
class UnreadableText : public DocumentDat, public ::testing::WithParamInterface<ErrorCode> {};

TEST_P(UnreadableText, GivesAnEmptyPageAtItsPosition)
{
    const auto t = file("a.txt", 3, 'x');
    const auto a = file("b.png", 10, 7);
    m_producer.textError = Error{GetParam()};
    ASSERT_TRUE(build({t, a}).ok());
    const auto d = written();
    // Unlike a missing page, this one keeps the offset where its data would have begun. Its size
    // is 0, so the next page starts at 400 as well.
    EXPECT_EQ(entry(d, 0), std::make_pair(400u, 0u));
    EXPECT_EQ(entry(d, 1), std::make_pair(400u, 10u));
}

INSTANTIATE_TEST_SUITE_P(Codes, UnreadableText, ::testing::Values(ErrorCode::CannotOpen, ErrorCode::SourceNotFound));

TEST_F(DocumentDat, RefusalsCreateNothing)
{
    auto empty = build({});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().code, ErrorCode::NoPages);
    // The code has the right length, so only its last character can be the cause. The page exists,
    // which rules out the list as the reason.
    auto badCode = build({file("a.png", 1, 1)}, "SCUS9447!");
    ASSERT_FALSE(badCode.ok());
    EXPECT_EQ(badCode.error().code, ErrorCode::InvalidGameCode);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out"));
}

TEST_F(DocumentDat, EmptyListKeepsAnEarlierManual)
{
    ASSERT_TRUE(build({file("a.png", 10, 1)}).ok());
    const auto before = written();
    EXPECT_FALSE(build({}).ok());
    EXPECT_EQ(written(), before);
}

TEST_F(DocumentDat, PageThatCannotBeMadeStopsAndKeepsTheEarlierManual)
{
    ASSERT_TRUE(build({file("a.png", 10, 1)}).ok());
    const auto before = written();
    m_producer.pictureError = Error{ErrorCode::BadPicture, Reason::PictureUndecodable};
    const auto bad = file("broken.bmp", 10, 2);
    // The good page comes first, so the build has already accepted a page when the second one
    // fails.
    auto outcome = build({file("c.png", 20, 3), bad});
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, ErrorCode::BadPicture);
    // The producer's error carries no path; the builder has to add the page it was working on.
    EXPECT_EQ(outcome.error().path, bad);
    EXPECT_EQ(written(), before);
    // The folder listing also proves that no partly written file stays beside the earlier manual.
    EXPECT_EQ(test::listFolder(m_dir / "out" / "SLES12345"), std::vector<std::string>{"DOCUMENT.DAT"});
}

TEST_F(DocumentDat, AManualThereIsReplacedOnlyWhenAllowed)
{
    ASSERT_TRUE(build({file("a.png", 10, 1)}).ok());
    const auto before = written();
    auto refused = buildDocumentDat("SLES12345", {file("b.png", 20, 2)}, m_dir / "out", m_producer, false);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ErrorCode::OutputExists);
    EXPECT_EQ(refused.error().path, m_dir / "out" / "SLES12345" / "DOCUMENT.DAT");
    EXPECT_EQ(written(), before);
    EXPECT_EQ(test::listFolder(m_dir / "out" / "SLES12345"), std::vector<std::string>{"DOCUMENT.DAT"});
}

TEST_F(DocumentDat, CodeIsRewrittenEveryTime)
{
    const auto a = file("a.png", 1, 1);
    // Two codes in a row, each in its own folder: the second header must not carry the code of the
    // first.
    ASSERT_TRUE(buildDocumentDat("SCUS94476", {a}, m_dir / "out", m_producer).ok());
    ASSERT_TRUE(buildDocumentDat("SLPS01234", {a}, m_dir / "out", m_producer).ok());
    const auto d = test::readFile(m_dir / "out" / "SLPS01234" / "DOCUMENT.DAT");
    EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 21), "SLPS01234");
}

TEST_F(DocumentDat, ALongTextGivesSeveralPagesAndTheIndexCountsThem)
{
    const auto a = file("a.png", 100, 0xAA);
    test::writeFile(m_dir / "long.txt", std::vector<std::uint8_t>{'x'});
    m_producer.textPageCount = 3;
    auto outcome = build({a, m_dir / "long.txt", a});
    ASSERT_TRUE(outcome.ok());
    // Three list items give 1 + 3 + 1 = 5 pages, so the index has to be sized after the text is
    // rendered, not from the length of the list.
    EXPECT_EQ(outcome.value().pageCount, 5u);
    const auto d = written();
    EXPECT_EQ(readU32Le(d, 132), 5u);
    for (std::size_t i = 1; i <= 3; ++i)
        EXPECT_EQ(entry(d, i).second, 3u) << i; // the three text pages, in order
    // The picture after the text moves from position 2 to position 4.
    EXPECT_EQ(entry(d, 4).second, 100u);
}

TEST_F(DocumentDat, APngWiderThanTheScreenGoesToTheProducer)
{
    // A PNG header claiming 1000 x 500; the producer scales it.
    std::vector<std::uint8_t> wide{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0,    13,
                                   'I',  'H', 'D', 'R', 0,    0,    0x03, 0xE8, 0, 0, 0x01, 0xF4};
    test::writeFile(m_dir / "wide.png", wide);
    auto narrow = wide;
    // Bytes 16 to 19 hold the width, high byte first. Changing the last two from 03 E8 to 01 E0
    // turns 1000 into 480. The height stays 500, so the width alone decides between the two files.
    narrow[18] = 0x01; // 480 wide
    narrow[19] = 0xE0;
    test::writeFile(m_dir / "narrow.png", narrow);
    auto outcome = build({m_dir / "wide.png", m_dir / "narrow.png"});
    ASSERT_TRUE(outcome.ok());
    const auto d = written();
    const auto [offset, size] = entry(d, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + offset, d.begin() + offset + size),
              (std::vector<std::uint8_t>{'P', 'I', 'C'}));
    EXPECT_EQ(entry(d, 1).second, narrow.size()); // taken as it is
}

// A row succeeds or fails by its refusal field, not by an empty utf8: the row named "empty"
// expects success with no text. The encoding is one the user named, while usual lists candidates
// to try when none was named.
struct TextCase {
    const char *name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> encoding;
    std::string utf8; ///< empty: refused
    TextEncodingSource source = TextEncodingSource::ValidUtf8;
    Reason refusal = Reason::None;
    std::vector<std::string> usual = {}; ///< the user's language's encodings
};

class PageTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(PageTexts, AreDecodedInTheirEncodingOrRefused)
{
    const TextCase &c = GetParam();
    auto text = decodePageText(c.bytes, c.encoding, c.usual);
    // A refused row is checked for its error only; its source value is not compared.
    if (c.refusal != Reason::None) {
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error().code, ErrorCode::BadPageText);
        EXPECT_EQ(text.error().reason, c.refusal);
        return;
    }
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value().utf8, c.utf8);
    EXPECT_EQ(text.value().source, c.source);
}

/// A page's text encoded by the system's converter (not by the code
/// tested), from tests/data.
std::vector<std::uint8_t> encoded(const char *name)
{
    std::ifstream in(ebf::test::dataFile(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// These must stay equal to the text in the data files, so a change to one needs the same change in
// the other. They are long because the detector's answer on a few bytes may be refused as
// doubtful.
const std::string SHIFT_JIS_TEXT = "日本語のテキストです。これはシフトJISで書かれた説明書のページです。";
const std::string LATIN1_TEXT = "Le café de la gare est fermé. Voilà une naïve idée: à bientôt, très cher ami!";
const std::string GBK_TEXT = "这是游戏说明书的第一页。请按开始键继续游戏，祝你玩得开心。";

// The rows show which evidence is used: a byte order mark, a named encoding, valid UTF-8, the
// usual encodings, then detection. The six bytes of the short GBK rows are not UTF-8, since C3
// needs a following byte from 80 to BF and gets F7. Without a hint they are refused, with GB18030
// among the usual ones they decode, and with GBK named they decode as well. In UTF-16 the bytes 2D
// 4E, low byte first, are U+4E2D, and a lone trailing byte is refused.
INSTANTIATE_TEST_SUITE_P(
    Encodings, PageTexts,
    ::testing::Values(
        TextCase{"ascii", {'a', 'b', '\r', '\n'}, {}, "ab\r\n"},
        TextCase{"utf8", {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87}, {}, "中文"},
        TextCase{"utf8WithBom", {0xEF, 0xBB, 0xBF, 'x'}, {}, "x", TextEncodingSource::ByteOrderMark},
        TextCase{"utf16le", {0xFF, 0xFE, 'U', 0, 'T', 0, 0x2D, 0x4E}, {}, "UT中", TextEncodingSource::ByteOrderMark},
        TextCase{"utf16be", {0xFE, 0xFF, 0, 'U', 0, 'T', 0x4E, 0x2D}, {}, "UT中", TextEncodingSource::ByteOrderMark},
        TextCase{"gbk", encoded("page_gbk.txt"), {}, GBK_TEXT, TextEncodingSource::Detected},
        TextCase{"shiftJis", encoded("page_shift_jis.txt"), {}, SHIFT_JIS_TEXT, TextEncodingSource::Detected},
        TextCase{"latin1", encoded("page_latin1.txt"), {}, LATIN1_TEXT, TextEncodingSource::Detected},
        TextCase{"latin1Named",
                 {'c', 'a', 'f', 0xE9, ' ', 'n', 'a', 0xEF, 'v', 'e'},
                 "ISO-8859-1",
                 "café naïve",
                 TextEncodingSource::Option},
        TextCase{
            "notInTheNamedOne", {0xD6, 0xD0, 0xFF}, "UTF-8", {}, TextEncodingSource::Option, Reason::PageNotInEncoding},
        TextCase{"unknownName", {'a'}, "NO-SUCH-CODE", {}, TextEncodingSource::Option, Reason::UnknownEncoding},
        TextCase{"utf16Cut", {0xFF, 0xFE, 'U'}, {}, {}, TextEncodingSource::ByteOrderMark, Reason::PageNotInEncoding},
        TextCase{"undecodable",
                 {0x81, 0xFF, 0x00, 0xFE, 0x80, 0x81, 0xFF, 0x9F},
                 {},
                 {},
                 TextEncodingSource::Detected,
                 Reason::PageEncodingUnknown},
        // "说明书" in GBK: too short for the detector, which would say TIS-620.
        TextCase{"shortGbk",
                 {0xCB, 0xB5, 0xC3, 0xF7, 0xCA, 0xE9},
                 {},
                 {},
                 TextEncodingSource::Detected,
                 Reason::PageEncodingDoubtful},
        TextCase{"shortGbkForAChineseUser",
                 {0xCB, 0xB5, 0xC3, 0xF7, 0xCA, 0xE9},
                 {},
                 "说明书",
                 TextEncodingSource::Usual,
                 Reason::None,
                 {"GB18030", "BIG5"}},
        TextCase{"shortGbkNamed", {0xCB, 0xB5, 0xC3, 0xF7, 0xCA, 0xE9}, "GBK", "说明书", TextEncodingSource::Option},
        // Bytes that are neither of the usual ones: refused, not guessed.
        TextCase{"shortInNoUsualOne",
                 {'a', 0xFF, 0xFF, 'b'},
                 {},
                 {},
                 TextEncodingSource::Usual,
                 Reason::PageEncodingDoubtful,
                 {"GB18030", "BIG5"}},
        // A few accents, each alone among letters, are told well.
        TextCase{"shortLatin1",
                 {'c', 'a', 'f', 0xE9, ' ', 'n', 'a', 0xEF, 'v', 'e'},
                 {},
                 "café naïve",
                 TextEncodingSource::Detected,
                 Reason::None,
                 {"GB18030", "BIG5"}},
        TextCase{"empty", {}, {}, ""}),
    [](const auto &row) { return std::string(row.param.name); });

// This check is stricter than the build, which turns a missing page into an empty entry and
// carries on.
TEST(ManualPages, EveryPageMustBeReadableBeforeAnythingIsMade)
{
    test::TempDir dir;
    test::writeFile(dir / "page.png", test::makePng(480, 272, 1));
    std::filesystem::create_directories(dir / "folder");
    EXPECT_TRUE(checkManualPages({dir / "page.png"}).ok());
    struct Case {
        const char *name;
        std::vector<std::filesystem::path> pages;
        ErrorCode code;
        std::filesystem::path named;
    };
    // The bad path comes second, after a good page, so the check has to go through the whole list
    // and name the entry at fault. An empty list has no path to name.
    const Case cases[] = {
        {"no page", {}, ErrorCode::NoPages, {}},
        {"a folder", {dir / "page.png", dir / "folder"}, ErrorCode::NotRegularFile, dir / "folder"},
        {"a mistyped name", {dir / "page.png", dir / "pgae.png"}, ErrorCode::SourceNotFound, dir / "pgae.png"},
    };
    for (const Case &c : cases) {
        const Status st = checkManualPages(c.pages);
        ASSERT_FALSE(st.ok()) << c.name;
        EXPECT_EQ(st.error().code, c.code) << c.name;
        EXPECT_EQ(st.error().path, c.named) << c.name;
    }
}

} // namespace
} // namespace ebf
