#include "picture_import.h"

#include "assets/png_check.h"
#include "common/file_names.h"
#include "io/file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <string>

namespace ebf {

namespace {

/// The decoder an extension names, or nullptr for a type we do not import.
const char *decoderFor(const std::string &ext)
{
    if (ext == ".png")
        return "png";
    if (ext == ".bmp")
        return "bmp";
    if (ext == ".jpg" || ext == ".jpeg")
        return "jpeg";
    if (ext == ".ico")
        return "ico";
    return nullptr;
}

Result<std::vector<std::uint8_t>> encodePng(const QImage &image, const std::filesystem::path &what)
{
    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "png");
    if (!writer.write(image))
        return Error{ErrorCode::BadPicture, Reason::PictureEncode, what};
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

Error badPicture(const std::filesystem::path &path, Reason why, std::string found = {})
{
    Error error{ErrorCode::BadPicture, why, path};
    error.found = std::move(found);
    return error;
}

} // namespace

Result<std::vector<std::uint8_t>> convertPictureToPng(const std::filesystem::path &path)
{
    const std::string ext = lowerExtension(path);
    const char *decoder = decoderFor(ext);
    if (decoder == nullptr)
        return badPicture(path, Reason::PictureType, ext);

    auto bytes = readWholeFile(path, MAX_PICTURE_FILE_SIZE);
    if (!bytes)
        return bytes.error();
    if (bytes.value().empty())
        return badPicture(path, Reason::PictureEmpty);

    // A damaged PNG is found by the silent check first: handed to Qt, libpng
    // would print its own lines on stderr beside our message.
    if (ext == ".png" && !isDecodablePng(bytes.value()))
        return badPicture(path, Reason::PictureIncomplete);

    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.value().data()),
                                              static_cast<qsizetype>(bytes.value().size()));
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    // The decoder comes from the extension only; a file whose content is of
    // another type fails here instead of being guessed.
    QImageReader reader(&input, decoder);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(PICTURE_ALLOCATION_LIMIT_MB);
    const QImage image = reader.read();
    if (image.isNull())
        return badPicture(path, Reason::PictureUndecodable);

    if (ext == ".png")
        return std::move(bytes).value();

    return encodePng(image, path);
}

bool isPictureFile(const std::filesystem::path &path)
{
    return decoderFor(lowerExtension(path)) != nullptr;
}

std::vector<QSize> slotPictureSizes(AssetSlot slot)
{
    switch (slot) {
    case AssetSlot::Icon0:
        return {QSize(144, 80), QSize(80, 80)};
    case AssetSlot::Pic0:
        return {QSize(310, 180)};
    case AssetSlot::Pic1:
    case AssetSlot::Warning:
        return {QSize(480, 272)};
    case AssetSlot::Icon1:
    case AssetSlot::Snd0:
        break;
    }
    return {};
}

QImage decodePng(std::span<const std::uint8_t> png)
{
    if (png.empty() || !isDecodablePng(png))
        return {};
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char *>(png.data()), static_cast<qsizetype>(png.size()));
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input, "png");
    reader.setAllocationLimit(PICTURE_ALLOCATION_LIMIT_MB);
    return reader.read();
}

Result<std::vector<std::uint8_t>> shrinkPngToWidth(const std::vector<std::uint8_t> &png, int width)
{
    if (pngPictureSize(png).width() <= width)
        return png;
    const QImage image = decodePng(png);
    if (image.isNull())
        return Error{ErrorCode::BadPicture, Reason::PictureUndecodable};
    return encodePng(image.scaledToWidth(width, Qt::SmoothTransformation), {});
}

QSize pngPictureSize(const std::vector<std::uint8_t> &png)
{
    const auto size = pngHeaderSize(png);
    return size ? QSize(static_cast<int>(size->width), static_cast<int>(size->height)) : QSize();
}

bool pictureFitsSlot(const std::vector<std::uint8_t> &png, AssetSlot slot)
{
    const auto sizes = slotPictureSizes(slot);
    return std::find(sizes.begin(), sizes.end(), pngPictureSize(png)) != sizes.end();
}

QSize fittingSize(AssetSlot slot, QSize size)
{
    const auto sizes = slotPictureSizes(slot);
    if (sizes.empty() || size.isEmpty())
        return sizes.empty() ? QSize() : sizes.front();
    const double shape = double(size.width()) / size.height();
    QSize best = sizes.front();
    double bestDistance = -1;
    for (const QSize &candidate : sizes) {
        // Compared as ratios of ratios, so 2:1 is as far from 1:1 as 1:2.
        const double ratio = shape / (double(candidate.width()) / candidate.height());
        const double distance = ratio >= 1 ? ratio : 1 / ratio;
        if (bestDistance < 0 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

Result<std::vector<std::uint8_t>> fitPictureToSlot(const std::vector<std::uint8_t> &png, AssetSlot slot)
{
    if (slotPictureSizes(slot).empty())
        return Error{ErrorCode::InvalidArgument};
    if (pictureFitsSlot(png, slot))
        return png;
    const QImage image = decodePng(png);
    if (image.isNull())
        return Error{ErrorCode::BadPicture, Reason::PictureUndecodable};

    const QSize target = fittingSize(slot, image.size());
    const bool fillsScreen = slot == AssetSlot::Pic1 || slot == AssetSlot::Warning;
    QImage canvas(target, QImage::Format_ARGB32);
    canvas.fill(fillsScreen ? Qt::black : Qt::transparent);
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2, scaled);
    painter.end();
    // A full-screen picture is opaque: no alpha channel to carry.
    return encodePng(fillsScreen ? canvas.convertToFormat(QImage::Format_RGB32) : canvas, {});
}

} // namespace ebf
