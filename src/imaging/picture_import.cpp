#include "picture_import.h"

#include "assets/png_check.h"
#include "common/file_names.h"
#include "io/file.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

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

Error badPicture(const std::filesystem::path &path, const std::string &why)
{
    return Error{ErrorCode::BadPicture, path.string() + ": " + why};
}

} // namespace

Result<std::vector<std::uint8_t>> convertPictureToPng(const std::filesystem::path &path)
{
    const std::string ext = lowerExtension(path);
    const char *decoder = decoderFor(ext);
    if (decoder == nullptr)
        return badPicture(path, "pictures of type \"" + ext + "\" cannot be imported (use PNG, BMP, JPEG or ICO)");

    auto bytes = readWholeFile(path, MAX_PICTURE_FILE_SIZE);
    if (!bytes)
        return bytes.error();
    if (bytes.value().empty())
        return badPicture(path, "the file is empty");

    // A damaged PNG is found by the silent check first: handed to Qt, libpng
    // would print its own lines on stderr beside our message.
    if (ext == ".png" && !isDecodablePng(bytes.value()))
        return badPicture(path, "not a complete PNG picture");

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
        return badPicture(path, reader.errorString().toStdString());

    if (ext == ".png")
        return std::move(bytes).value();

    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "png");
    if (!writer.write(image))
        return badPicture(path, "cannot encode as PNG: " + writer.errorString().toStdString());
    return std::vector<std::uint8_t>(png.begin(), png.end());
}

} // namespace ebf
