#pragma once

#include "manual/document_dat.h"
#include "text_page.h"

#include <optional>
#include <string>
#include <vector>

namespace ebf {

/// Makes manual pages with the picture toolkit: text files rendered in a
/// style, pictures converted to PNG. Needs a QGuiApplication.
class RenderingPageProducer final : public PageProducer {
public:
    /// `encoding` names the encoding of every text page (nullopt: each
    /// one's is told from its bytes, decodePageText, and a text too short
    /// for that is read in the first of `usual` that decodes it).
    explicit RenderingPageProducer(TextPageStyle style, std::optional<std::string> encoding = std::nullopt,
                                   std::vector<std::string> usual = {})
        : m_style(std::move(style)), m_encoding(std::move(encoding)), m_usual(std::move(usual))
    {
    }

    /// Reads the file, decodes it (decodePageText; its error names the
    /// file) and renders it as pages of the screen's height; a text above
    /// 256 KiB is refused with PageTooLarge.
    Result<std::vector<std::vector<std::uint8_t>>> renderTextPage(const std::filesystem::path &path,
                                                                  std::vector<PageNote> &notes) override;
    /// Converts the picture (a PNG is taken as it is) and scales one wider
    /// than the screen to its width, with a note.
    Result<std::vector<std::uint8_t>> convertPicture(const std::filesystem::path &path,
                                                     std::vector<PageNote> &notes) override;

private:
    TextPageStyle m_style;
    std::optional<std::string> m_encoding;
    std::vector<std::string> m_usual;
};

/// Largest text file rendered as pages.
inline constexpr std::uint64_t MAX_TEXT_PAGE_FILE_SIZE = std::uint64_t{256} * 1024;
/// Largest PNG page read for scaling.
inline constexpr std::uint64_t MAX_PAGE_PICTURE_FILE_SIZE = 64ull * 1024 * 1024;

} // namespace ebf
