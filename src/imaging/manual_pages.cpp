#include "manual_pages.h"

#include "common/file_names.h"
#include "io/file.h"
#include "manual/page_text.h"
#include "picture_import.h"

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
    auto text = decodePageText(bytes.value(), m_encoding, m_usual);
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
    // The PSP shows a page at its own width: a wider picture is scaled down, its shape kept.
    const QSize size = pngPictureSize(png.value());
    auto shrunk = shrinkPngToWidth(png.value(), static_cast<int>(MANUAL_PAGE_WIDTH));
    if (!shrunk) {
        Error error = shrunk.error();
        error.path = path;
        return error;
    }
    const QSize stored = pngPictureSize(shrunk.value());
    if (stored != size) {
        PageNote note{PageNote::Kind::Scaled, path};
        note.width = size.width();
        note.height = size.height();
        note.newWidth = stored.width();
        note.newHeight = stored.height();
        notes.push_back(note);
    }
    return shrunk;
}

} // namespace ebf
