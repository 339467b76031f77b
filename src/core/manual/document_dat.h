#pragma once

#include "common/result.h"
#include "manual/page_text.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ebf {

// DOCUMENT.DAT: a 132-byte header, the page count, one 128-byte index entry
// per page, 8 zero bytes, then the pages' PNG bytes back to back.

inline constexpr std::size_t DOC_HEADER_SIZE = 132;
inline constexpr std::size_t DOC_CODE_FIELD = 12;
inline constexpr std::size_t DOC_LIST_SIZE_FLAG_FIELD = 28;
inline constexpr std::size_t DOC_COUNT_FIELD = 132;
inline constexpr std::size_t DOC_INDEX_FIELD = 136;
inline constexpr std::size_t DOC_INDEX_ENTRY_SIZE = 128;
inline constexpr std::size_t DOC_INDEX_ENTRY_OFFSET = 0;
inline constexpr std::size_t DOC_INDEX_ENTRY_SIZE_FIELD = 12;
inline constexpr std::size_t DOC_INDEX_GAP = 8;
/// From this many pages on, the header's list-size flag is 1.
inline constexpr std::size_t DOC_LARGE_LIST = 1000;

/// The width of the PSP's screen: wider picture pages are scaled to it.
inline constexpr std::uint32_t MANUAL_PAGE_WIDTH = 480;

/// Something the user should hear of a page file; the manual is made.
struct PageNote {
    enum class Kind {
        Encoding, ///< the text file was read in `encoding`, decided as `source` says
        Scaled,   ///< the picture of `width` x `height` went in as `newWidth` x `newHeight`
    };
    Kind kind = Kind::Encoding;
    std::filesystem::path file;
    std::string encoding = {};
    TextEncodingSource source = TextEncodingSource::ValidUtf8;
    int width = 0, height = 0, newWidth = 0, newHeight = 0;
};

/// Makes the PNG bytes of pages that are not PNG files already. Implemented
/// on the picture toolkit, outside the core.
class PageProducer {
public:
    virtual ~PageProducer() = default;
    /// A text file rendered as pages (a long one as several), the
    /// encoding it was read in added to `notes`. SourceNotFound or
    /// CannotOpen when the file cannot be read (the page is then left
    /// empty); any other error stops the manual.
    virtual Result<std::vector<std::vector<std::uint8_t>>> renderTextPage(const std::filesystem::path &path,
                                                                          std::vector<PageNote> &notes) = 0;
    /// A picture file converted to PNG, at most MANUAL_PAGE_WIDTH wide
    /// (scaled, with a note, when wider); any error stops the manual.
    virtual Result<std::vector<std::uint8_t>> convertPicture(const std::filesystem::path &path,
                                                             std::vector<PageNote> &notes) = 0;
};

/// Where a manual went.
struct ManualOutcome {
    std::filesystem::path outputFolder;
    std::filesystem::path file; ///< outputFolder / "DOCUMENT.DAT"
    std::uint32_t pageCount = 0;
    std::vector<std::filesystem::path> missing; ///< listed files that did not exist (empty index entries)
    std::vector<PageNote> notes;                ///< per page file, in order
};

/// Writes DOCUMENT.DAT for `code` into outputFolder(outputBase, code), the
/// pages of `pages` in order: .png files copied as they are (scaled by the
/// producer when wider than MANUAL_PAGE_WIDTH), .txt files rendered (one
/// or more pages), any other file converted as a picture (extensions in any
/// letter case). A listed file that does not exist gets an all-zero entry.
///
/// `code` is taken as people write it (normalizeGameCode). Refuses before
/// anything is created: InvalidGameCode (`found` the code given), NoPages. The
/// file is written under a temporary name and renamed when complete; on any
/// failure (CannotCreate, a page that cannot be made, a write error) the
/// temporary file goes, an earlier DOCUMENT.DAT stays, and the error names
/// the page's file.
/// A DOCUMENT.DAT already there is replaced only with `replaceExisting`;
/// otherwise the build is refused (OutputExists) before any page is made,
/// and one that appears while the pages are made stays (OutputAppeared).
/// Whether every one of `pages` can be read as a page, for a caller that
/// must not let a mistyped name become a blank page: NoPages when there are
/// none, NotRegularFile (Folder) for a folder, the opening's error
/// (SourceNotFound, CannotOpen) for a file that cannot be read.
Status checkManualPages(const std::vector<std::filesystem::path> &pages);

Result<ManualOutcome> buildDocumentDat(std::string_view code, const std::vector<std::filesystem::path> &pages,
                                       const std::filesystem::path &outputBase, PageProducer &producer,
                                       bool replaceExisting = false);

} // namespace ebf
