/*
 * Tests turning picture files into PNG and fitting PNG pictures to the slots of a package. The
 * import tests write a file to a temporary folder, convert it by path and look at either the PNG
 * that comes back or the error, which must name that path. The fitting tests work in memory: they
 * encode a plain coloured image, fit it to a slot and decode the result to examine its size, its
 * middle and the space added around it. In both halves a PNG that needs no change must come back
 * byte for byte.
 */
#include "picture_import.h"

#include "png_maker.h"
#include "temp_dir.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include "decoded_png.h"

#include <gtest/gtest.h>

#include "error_print.h"

#include <zlib.h>

namespace ebf {
namespace {

// Compares the signature alone and decodes nothing. The size test comes first so that the
// comparison cannot run past the end of a short buffer.
bool isPng(const std::vector<std::uint8_t> &bytes)
{
    static const std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() > 8 && std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin());
}

class PictureImport : public ::testing::Test {
protected:
    // The encoder is chosen by `format` and not by the extension, so a test controls the name and
    // the content separately.
    std::filesystem::path save(const QImage &image, const std::string &name, const char *format)
    {
        const auto path = m_dir / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
        return path;
    }
    // Colours vary with both coordinates, so swapped, shifted or flipped pixels would show. Values
    // wrap at 256: column 37 gives 259 % 256 = 3.
    static QImage sample(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelColor(x, y, QColor(x * 7 % 256, y * 5 % 256, 128));
        return image;
    }
    test::TempDir m_dir;
};

TEST_F(PictureImport, PngIsKeptByteForByteWhateverTheExtensionCase)
{
    const auto png = test::makePng(50, 40, 2);
    for (const char *name : {"icon.png", "ICON.PNG", "Icon.Png"}) {
        test::writeFile(m_dir / name, png);
        auto out = convertPictureToPng(m_dir / name);
        ASSERT_TRUE(out.ok()) << out.error();
        EXPECT_EQ(out.value(), png) << name;
    }
}

struct ConvertCase {
    const char *name;
    // The extension varies in spelling and case, as in pic.JPEG, while `format` names the Qt
    // encoder that writes the content.
    const char *file;
    const char *format;
};

// PictureImport already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class PictureConvert : public PictureImport, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(PictureConvert, BecomesPngOfTheSameSize)
{
    const auto path = save(sample(97, 61), GetParam().file, GetParam().format);
    auto out = convertPictureToPng(path);
    ASSERT_TRUE(out.ok()) << out.error();
    ASSERT_TRUE(isPng(out.value()));
    const QImage image = test::decodePng(out.value());
    // Only the size is compared, because JPEG is lossy and would not return the exact pixels.
    EXPECT_EQ(image.size(), QSize(97, 61));
}

INSTANTIATE_TEST_SUITE_P(Formats, PictureConvert,
                         ::testing::Values(ConvertCase{"bmp24", "pic.bmp", "BMP"},
                                           ConvertCase{"jpg", "pic.jpg", "JPEG"},
                                           ConvertCase{"jpeg", "pic.JPEG", "JPEG"},
                                           ConvertCase{"ico", "pic.ico", "ICO"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(PictureImport, BmpKeepsItsPixels)
{
    const QImage original = sample(20, 10);
    auto out = convertPictureToPng(save(original, "p.bmp", "BMP"));
    ASSERT_TRUE(out.ok());
    // QImage equality also compares the pixel format, so the decoded image is first brought to
    // that of the original.
    EXPECT_EQ(test::decodePng(out.value()).convertToFormat(QImage::Format_RGB888), original);
}

/// A PNG whose header declares `w` x `h` pixels, with valid checksums.
std::vector<std::uint8_t> pngDeclaring(std::uint32_t w, std::uint32_t h)
{
    auto png = test::makePng(1, 1);
    // PNG stores numbers with the high byte first. The width is at offset 16 and the height at 20;
    // 20000 is 0x4E20 and becomes 00 00 4E 20.
    for (unsigned i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    // The checksum covers the 4-byte chunk type at offset 12 and the 13 bytes of header data, 17
    // in all, and is stored right after them at 29. Were it left stale, the picture could be
    // refused for its checksum and not for its size.
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (unsigned i = 0; i < 4; ++i)
        png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

struct RefusalCase {
    const char *name;
    const char *file;
    std::function<std::vector<std::uint8_t>()> content; ///< nullptr: no file at all
    ErrorCode expected;
};

class PictureRefusal : public PictureImport, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PictureRefusal, ClearErrorNamingTheFile)
{
    const auto path = m_dir / GetParam().file;
    // Without content no file is written, which tests a missing file apart from an empty one.
    if (GetParam().content)
        test::writeFile(path, GetParam().content());
    auto out = convertPictureToPng(path);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, GetParam().expected);
    EXPECT_EQ(out.error().path, path);
}

// A real BMP made in memory, to be saved under a .png name. Only its format matters there, so the
// pixels are not set.
std::vector<std::uint8_t> bmpBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(8, 8, QImage::Format_RGB888).save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

// A sound picture is still refused when its extension belongs to another format or is absent,
// hence the PNG named .bmp, the BMP named .png and the PNG without extension. An empty file is a
// BadPicture, whereas a missing one is SourceNotFound. The huge case declares 400 million pixels
// in a tiny file.
INSTANTIATE_TEST_SUITE_P(
    Files, PictureRefusal,
    ::testing::Values(
        RefusalCase{"truncatedPng", "cut.png",
                    [] {
                        auto p = test::makePng(40, 40);
                        // Half of the file still begins like a PNG, so the refusal has to come
                        // from the missing data.
                        p.resize(p.size() / 2);
                        return p;
                    },
                    ErrorCode::BadPicture},
        RefusalCase{"zeroBytes", "empty.png", [] { return std::vector<std::uint8_t>{}; }, ErrorCode::BadPicture},
        RefusalCase{"pngNamedBmp", "real.bmp", [] { return test::makePng(10, 10); }, ErrorCode::BadPicture},
        RefusalCase{"bmpNamedPng", "real.png", bmpBytes, ErrorCode::BadPicture},
        RefusalCase{"hugeDeclared", "huge.png", [] { return pngDeclaring(20000, 20000); }, ErrorCode::BadPicture},
        RefusalCase{"metafile", "drawing.wmf", [] { return std::vector<std::uint8_t>(100, 1); }, ErrorCode::BadPicture},
        RefusalCase{"unknownExtension", "anim.gif", [] { return std::vector<std::uint8_t>(100, 1); },
                    ErrorCode::BadPicture},
        RefusalCase{"noExtension", "picture", [] { return test::makePng(5, 5); }, ErrorCode::BadPicture},
        RefusalCase{"missingFile", "gone.png", nullptr, ErrorCode::SourceNotFound}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace ebf

namespace ebf {
namespace {

std::vector<std::uint8_t> encode(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

struct FitCase {
    AssetSlot slot;
    QSize source;
    QSize fitted;
    std::optional<QPoint> margin; ///< a point of the added space, if any
    // Read only when `margin` is set: true expects opaque black, false full transparency.
    bool blackMargin;
};

class PictureFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureFit, ScalesIntoTheSlotKeepingTheShape)
{
    const FitCase c = GetParam();
    // This format has no alpha, so a transparent pixel in the result can only come from the
    // fitting.
    QImage source(c.source, QImage::Format_RGB32);
    source.fill(QColor(200, 40, 40));
    auto fitted = fitPictureToSlot(encode(source), c.slot);
    ASSERT_TRUE(fitted.ok()) << fitted.error();
    const QImage out = test::decodePng(fitted.value());
    ASSERT_EQ(out.size(), c.fitted);
    EXPECT_TRUE(pictureFitsSlot(fitted.value(), c.slot));
    // The picture is centred: its colour in the middle, the added space
    // transparent or black.
    EXPECT_EQ(out.pixelColor(c.fitted.width() / 2, c.fitted.height() / 2), QColor(200, 40, 40));
    if (!c.margin)
        return;
    const QColor margin = out.pixelColor(*c.margin);
    if (c.blackMargin)
        EXPECT_EQ(margin, QColor(Qt::black));
    else
        EXPECT_EQ(margin.alpha(), 0);
}

// Each margin point lies where the scaled picture cannot reach. A 2000 x 1000 source becomes 144 x
// 72 in a 144 x 80 icon, leaving 4 rows above and below, so (72, 1) is added space. A square
// becomes 272 x 272 in 480 x 272, leaving 104 columns on either side, which hold x = 2 and x =
// 477. The square icon fills 80 x 80 and has no margin.
INSTANTIATE_TEST_SUITE_P(Slots, PictureFit,
                         ::testing::Values(FitCase{AssetSlot::Icon0, {2000, 2000}, {80, 80}, std::nullopt, false},
                                           FitCase{AssetSlot::Icon0, {2000, 1000}, {144, 80}, QPoint(72, 1), false},
                                           FitCase{AssetSlot::Icon0, {1000, 3000}, {80, 80}, QPoint(2, 40), false},
                                           FitCase{AssetSlot::Pic0, {2000, 2000}, {310, 180}, QPoint(2, 90), false},
                                           FitCase{AssetSlot::Pic1, {2000, 2000}, {480, 272}, QPoint(2, 136), true},
                                           FitCase{
                                               AssetSlot::Warning, {2000, 2000}, {480, 272}, QPoint(477, 136), true},
                                           FitCase{AssetSlot::Pic1, {480, 100}, {480, 272}, QPoint(240, 2), true}));

TEST(PictureFitting, ARightSizedPictureStaysByteForByte)
{
    for (AssetSlot slot : {AssetSlot::Icon0, AssetSlot::Pic0, AssetSlot::Pic1}) {
        const QSize size = slotPictureSizes(slot).front();
        const auto png =
            test::makePng(static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()), 3);
        auto fitted = fitPictureToSlot(png, slot);
        ASSERT_TRUE(fitted.ok());
        EXPECT_EQ(fitted.value(), png);
    }
    // Icon0 takes 80 x 80 as it is, while Pic0 does not: a size is judged for the slot it is meant
    // for.
    const auto official = test::makePng(80, 80, 4);
    EXPECT_TRUE(pictureFitsSlot(official, AssetSlot::Icon0));
    EXPECT_FALSE(pictureFitsSlot(official, AssetSlot::Pic0));
}

TEST(PictureFitting, RefusesWhatIsNoPicture)
{
    const std::vector<std::uint8_t> junk(100, 0x42);
    EXPECT_FALSE(pngPictureSize(junk).isValid());
    auto fitted = fitPictureToSlot(junk, AssetSlot::Pic1);
    ASSERT_FALSE(fitted.ok());
    EXPECT_EQ(fitted.error().code, ErrorCode::BadPicture);
    // The picture is a real PNG here; it is the slot that takes none.
    EXPECT_FALSE(fitPictureToSlot(test::makePng(10, 10), AssetSlot::Snd0).ok());
}

} // namespace
} // namespace ebf
