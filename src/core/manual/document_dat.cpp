#include "manual/document_dat.h"

#include "assets/png_check.h"
#include "common/file_names.h"
#include "eboot/output_folder.h"
#include "formats/byte_order.h"
#include "game/game_code.h"
#include "io/file.h"
#include "templates/template_set.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace ebf {

namespace {

/// Largest page read from a PNG file.
constexpr std::uint64_t MAX_PAGE_FILE_SIZE = 256ull * 1024 * 1024;

Error onPage(const Error &error, const std::filesystem::path &page)
{
    // The error names the page even when the cause did not.
    if (!error.path.empty())
        return error;
    Error named = error;
    named.path = page;
    return named;
}

/// True for the failures of a page file that cannot be read at all, which
/// leave its entry empty rather than stop the manual.
bool isUnreadable(const Error &error)
{
    return error.code == ErrorCode::CannotOpen || error.code == ErrorCode::SourceNotFound;
}

/// The entries one page file makes (a long text several), each its PNG
/// bytes, or nullopt for an entry that stays empty.
using Entries = std::vector<std::optional<std::vector<std::uint8_t>>>;

Result<Entries> pageEntries(const std::filesystem::path &page, PageProducer &producer, std::vector<PageNote> &notes)
{
    const std::string ext = lowerExtension(page);
    if (ext == ".png") {
        // Copied whatever it holds; a file that cannot be read leaves the entry zero.
        auto bytes = readWholeFile(page, MAX_PAGE_FILE_SIZE);
        if (!bytes) {
            if (isUnreadable(bytes.error()))
                return Entries{std::nullopt};
            return onPage(bytes.error(), page);
        }
        // The PSP shows pages 480 pixels wide: a wider one is scaled.
        const auto size = pngHeaderSize(bytes.value());
        if (!size || size->width <= MANUAL_PAGE_WIDTH)
            return Entries{std::move(bytes).value()};
    }
    if (ext == ".txt") {
        auto rendered = producer.renderTextPage(page, notes);
        if (!rendered) {
            // An unreadable text gives an empty page at the current position.
            if (isUnreadable(rendered.error()))
                return Entries{std::vector<std::uint8_t>{}};
            return onPage(rendered.error(), page);
        }
        Entries entries;
        for (auto &png : rendered.value())
            entries.emplace_back(std::move(png));
        return entries;
    }
    auto converted = producer.convertPicture(page, notes);
    if (!converted)
        return onPage(converted.error(), page);
    return Entries{std::move(converted).value()};
}

} // namespace

Status checkManualPages(const std::vector<std::filesystem::path> &pages)
{
    if (pages.empty())
        return Error{ErrorCode::NoPages, {}};
    for (const std::filesystem::path &page : pages) {
        std::error_code ec;
        if (std::filesystem::is_directory(page, ec)) {
            Error error{ErrorCode::NotRegularFile, Reason::None, page};
            error.fileType = FileType::Folder;
            return error;
        }
        if (auto opened = File::openRead(page); !opened)
            return opened.error();
    }
    return {};
}

Result<ManualOutcome> buildDocumentDat(std::string_view written, const std::vector<std::filesystem::path> &pages,
                                       const std::filesystem::path &outputBase, PageProducer &producer,
                                       bool replaceExisting)
{
    const std::string code = normalizeGameCode(written);
    if (!isValidGameCode(code)) {
        Error error{ErrorCode::InvalidGameCode, {}};
        error.found = written;
        return error;
    }
    // Checked before the file is made, so an existing manual is not emptied.
    if (pages.empty())
        return Error{ErrorCode::NoPages, {}};
    // Looked up without making the game's folder: a page that fails below
    // leaves nothing. The commit refuses a file that appears meanwhile.
    const std::filesystem::path existing = outputBase / pathFromUtf8(code) / "DOCUMENT.DAT";
    std::error_code lookedUp;
    if (!replaceExisting && std::filesystem::exists(std::filesystem::symlink_status(existing, lookedUp)))
        return Error{ErrorCode::OutputExists, Reason::None, existing};

    // Every page is made first: a text may give several, which the index counts.
    ManualOutcome outcome;
    Entries entries;
    std::vector<std::filesystem::path> sources; // the file of each entry
    for (const std::filesystem::path &page : pages) {
        std::error_code ec;
        if (!std::filesystem::exists(page, ec)) {
            outcome.missing.push_back(page);
            entries.emplace_back(std::nullopt);
            sources.push_back(page);
            continue;
        }
        auto made = pageEntries(page, producer, outcome.notes);
        if (!made)
            return made.error();
        for (auto &entry : made.value()) {
            entries.push_back(std::move(entry));
            sources.push_back(page);
        }
    }

    outcome.outputFolder = outputFolder(outputBase, code);
    outcome.file = outcome.outputFolder / "DOCUMENT.DAT";
    outcome.pageCount = static_cast<std::uint32_t>(entries.size());

    auto pending = PendingFile::create(outcome.file, ErrorCode::CannotCreate);
    if (!pending)
        return pending.error();
    File &out = pending.value().file();

    const auto templ = TemplateSet::docHeadTemplate();
    std::vector<std::uint8_t> head(templ.begin(), templ.end());
    std::copy(code.begin(), code.end(), head.begin() + DOC_CODE_FIELD);
    head[DOC_LIST_SIZE_FLAG_FIELD] = entries.size() >= DOC_LARGE_LIST ? 1 : 0;
    head.resize(DOC_INDEX_FIELD);
    writeU32Le(head, DOC_COUNT_FIELD, outcome.pageCount);
    std::vector<std::uint8_t> index(DOC_INDEX_ENTRY_SIZE * entries.size() + DOC_INDEX_GAP, 0);
    if (Status st = out.writeAt(0, head); !st)
        return st.error();

    std::uint64_t position = DOC_INDEX_FIELD + index.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i])
            continue;
        const std::vector<std::uint8_t> &png = *entries[i];
        if (position + png.size() > std::numeric_limits<std::uint32_t>::max())
            return Error{ErrorCode::InvalidArgument, Reason::ManualTooLarge, sources[i]};
        const std::size_t entry = i * DOC_INDEX_ENTRY_SIZE;
        writeU32Le(index, entry + DOC_INDEX_ENTRY_OFFSET, static_cast<std::uint32_t>(position));
        writeU32Le(index, entry + DOC_INDEX_ENTRY_SIZE_FIELD, static_cast<std::uint32_t>(png.size()));
        if (Status st = out.writeAt(position, png); !st)
            return onPage(st.error(), sources[i]);
        position += png.size();
    }
    if (Status st = out.writeAt(DOC_INDEX_FIELD, index); !st)
        return st.error();
    pending.value().setMayReplace(replaceExisting);
    if (Status st = pending.value().commit(); !st)
        return st.error();
    return outcome;
}

} // namespace ebf
