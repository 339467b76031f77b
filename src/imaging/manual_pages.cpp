#include "manual_pages.h"

#include "common/file_names.h"
#include "io/file.h"
#include "manual/page_text.h"
#include "picture_import.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace ebf {

Result<std::vector<std::vector<std::uint8_t>>> RenderingPageProducer::renderTextPage(const std::filesystem::path &path,
                                                                                     std::vector<PageNote> &notes)
{
    auto bytes = readWholeFile(path, MAX_TEXT_PAGE_FILE_SIZE);
    if (!bytes) {
        if (bytes.error().code == ErrorCode::InvalidArgument) {
            Error error = bytes.error();
            error.code = ErrorCode::PageTooLarge;
            return error;
        }
        return bytes.error();
    }
    auto text = decodePageText(bytes.value(), m_encoding);
    if (!text) {
        Error error = text.error();
        error.path = path;
        return error;
    }
    PageNote note{PageNote::Kind::Encoding, path};
    note.encoding = text.value().encoding;
    note.source = text.value().source;
    notes.push_back(note);
    return renderTextPages(QString::fromStdString(text.value().utf8), m_style);
}

Result<std::vector<std::uint8_t>> RenderingPageProducer::convertPicture(const std::filesystem::path &path,
                                                                        std::vector<PageNote> &notes)
{
    auto png =
        lowerExtension(path) == ".png" ? readWholeFile(path, MAX_PAGE_PICTURE_FILE_SIZE) : convertPictureToPng(path);
    if (!png)
        return png.error();
    const QSize size = pngPictureSize(png.value());
    if (size.width() <= static_cast<int>(MANUAL_PAGE_WIDTH))
        return png;
    // The PSP shows a page at its own width: a wider picture is scaled down, its shape kept.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(png.value().data()),
                                              static_cast<qsizetype>(png.value().size()));
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input, "png");
    reader.setAllocationLimit(PICTURE_ALLOCATION_LIMIT_MB);
    const QImage image = reader.read();
    if (image.isNull())
        return Error{ErrorCode::BadPicture, Reason::PictureUndecodable, path};
    const QImage scaled = image.scaledToWidth(static_cast<int>(MANUAL_PAGE_WIDTH), Qt::SmoothTransformation);
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    if (!QImageWriter(&output, "png").write(scaled))
        return Error{ErrorCode::BadPicture, Reason::PictureEncode, path};
    PageNote note{PageNote::Kind::Scaled, path};
    note.width = image.width();
    note.height = image.height();
    note.newWidth = scaled.width();
    note.newHeight = scaled.height();
    notes.push_back(note);
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

} // namespace ebf
