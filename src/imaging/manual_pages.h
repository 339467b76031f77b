#pragma once

#include "manual/document_dat.h"
#include "text_page.h"

namespace ebf {

/// Makes manual pages with the picture toolkit: text files rendered in a
/// style, pictures converted to PNG. Needs a QGuiApplication.
class RenderingPageProducer final : public PageProducer {
public:
    explicit RenderingPageProducer(TextPageStyle style) : m_style(std::move(style)) {}

    /// Reads the file (UTF-8, else GB18030) and renders it; a text above
    /// 256 KiB cannot fit a page and is refused with PageTooLarge.
    Result<std::vector<std::uint8_t>> renderTextPage(const std::filesystem::path &path) override;
    Result<std::vector<std::uint8_t>> convertPicture(const std::filesystem::path &path) override;

private:
    TextPageStyle m_style;
};

/// Largest text file rendered as a page.
inline constexpr std::uint64_t MAX_TEXT_PAGE_FILE_SIZE = 256 * 1024;

} // namespace ebf
