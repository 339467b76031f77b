#include "manual_pages.h"

#include "io/file.h"
#include "manual/page_text.h"
#include "picture_import.h"

namespace ebf {

Result<std::vector<std::uint8_t>> RenderingPageProducer::renderTextPage(const std::filesystem::path &path)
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
    return ebf::renderTextPage(QString::fromStdString(decodePageText(bytes.value())), m_style);
}

Result<std::vector<std::uint8_t>> RenderingPageProducer::convertPicture(const std::filesystem::path &path)
{
    return convertPictureToPng(path);
}

} // namespace ebf
