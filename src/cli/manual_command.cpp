#include "command.h"
#include "common/file_names.h"
#include "exit_codes.h"
#include "failure.h"
#include "offscreen_application.h"

#include "catalog.h"
#include "cli_texts.h"
#include "eboot/output_folder.h"
#include "io/file.h"
#include "manual_pages.h"
#include "manual_wording.h"
#include "text_language.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>

#include <iostream>
#include <memory>
#include <optional>

namespace ebf::cli {

namespace {

struct ManualOptions {
    std::string code;
    std::string output = ".";
    std::vector<std::string> files;
    std::string font = "sans-serif";
    int fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    std::string textColor = "#000000";
    std::string background = "#FFFFFF";
    std::optional<std::string> encoding;
    bool force = false;
};

void printPageNotes(const std::vector<PageNote> &notes)
{
    // What was read is a result; a picture made to fit is a note.
    for (const PageNote &note : notes)
        (note.kind == PageNote::Kind::Encoding ? std::cout : std::cerr) << pageNoteWords(note, language()) << '\n';
}

TextPageStyle styleFrom(const ManualOptions &o)
{
    TextPageStyle style = TextPageStyle::defaults();
    style.font = QFont(QString::fromStdString(o.font));
    style.font.setPixelSize(o.fontSize);
    style.font.setBold(o.bold);
    style.font.setItalic(o.italic);
    style.font.setUnderline(o.underline);
    style.font.setStrikeOut(o.strikeout);
    style.textColor = QColor(QString::fromStdString(o.textColor));
    style.background = QColor(QString::fromStdString(o.background));
    return style;
}

int runManual(const ManualOptions &o)
{
    // A mistyped name must not become a blank page: every page has to be
    // readable before anything is written.
    std::vector<std::filesystem::path> pages = pathsFromUtf8(o.files);
    if (Status st = checkManualPages(pages); !st) {
        const int status = reportFailure(st.error());
        return st.error().code == ErrorCode::NoPages ? EXIT_USAGE : status;
    }
    // Text pages are drawn with fonts.
    const OffscreenApplication app;

    RenderingPageProducer producer(styleFrom(o), o.encoding, usualTextEncodings(language()));
    auto outcome = buildDocumentDat(o.code, pages, packageBaseFor(pathFromUtf8(o.output), OutputLayout::PspFolders),
                                    producer, o.force);
    if (!outcome) {
        const int status = reportFailure(outcome.error());
        if (outcome.error().reason == Reason::PageEncodingDoubtful ||
            outcome.error().reason == Reason::PageEncodingUnknown)
            std::cerr << tr("Name it with --encoding NAME (GBK, BIG5, SHIFT_JIS, WINDOWS-1252...).") << '\n';
        return status;
    }
    printPageNotes(outcome.value().notes);
    std::cout << trf("{1}DOCUMENT.DAT is made!", {folderForDisplay(outcome.value().outputFolder)}) << '\n';
    return EXIT_OK;
}

} // namespace

Command addManualCommand(CLI::App &app)
{
    auto options = std::make_shared<ManualOptions>();
    CLI::App *cmd = app.add_subcommand("manual", tr("Build the game manual DOCUMENT.DAT from pictures and text files"));
    cmd->add_option("-c,--code", options->code, tr("game code; the manual goes to DIR/CODE/DOCUMENT.DAT"))->required();
    cmd->add_option("-o,--output", options->output, tr("base folder"))->type_name("DIR")->capture_default_str();
    cmd->add_option("FILE", options->files,
                    tr("pages in order: .png taken as it is, .txt rendered, other pictures converted"));
    cmd->add_option("--font", options->font, tr("font family of text pages"))->capture_default_str();
    cmd->add_option("--font-size", options->fontSize, tr("font size in pixels"))
        ->check(CLI::Range(4, 200))
        ->capture_default_str();
    cmd->add_flag("--bold", options->bold, tr("bold text"));
    cmd->add_flag("--italic", options->italic, tr("italic text"));
    cmd->add_flag("--underline", options->underline, tr("underlined text"));
    cmd->add_flag("--strikeout", options->strikeout, tr("struck-out text"));
    const CLI::Validator colour(
        [](const std::string &value) {
            const bool rgb =
                value.size() == 7 && value[0] == '#' &&
                std::all_of(value.begin() + 1, value.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
            return rgb ? std::string() : tr("expected #RRGGBB");
        },
        "#RRGGBB");
    cmd->add_option("--text-color", options->textColor, tr("colour of the text"))->check(colour)->capture_default_str();
    cmd->add_option("--background", options->background, tr("background colour"))->check(colour)->capture_default_str();
    cmd->add_option("--encoding", options->encoding,
                    tr("encoding of the text pages (GBK, SHIFT_JIS, ISO-8859-1, UTF-16LE...); default: told from "
                       "each file; one too short to tell is read as GB18030 or Big5 in Chinese, refused in English"))
        ->type_name("NAME");
    cmd->add_flag("-f,--force", options->force, tr("replace a DOCUMENT.DAT that is there"));
    return {cmd, [options] { return runManual(*options); }};
}

} // namespace ebf::cli
