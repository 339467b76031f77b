#include "asset_options.h"
#include "catalog.h"
#include "command.h"
#include "exit_codes.h"
#include "failure.h"
#include "offscreen_application.h"

#include "common/file_names.h"
#include "eboot/load_eboot.h"
#include "io/file.h"
#include "psp_preview.h"

#include <CLI/CLI.hpp>

#include <QBuffer>
#include <QImageWriter>

#include <iostream>
#include <memory>
#include <optional>

namespace ebf::cli {

namespace {

struct PreviewOptions {
    std::optional<std::string> package;
    std::string output;
    std::optional<std::string> title;
    AssetOptions assets;
};

int runPreview(const PreviewOptions &o)
{
    // The title is drawn with fonts.
    const OffscreenApplication app;

    // A package's pictures and title, or the defaults a build would give;
    // the options change them as they change a build's.
    AssetSlots slots = AssetSlots::defaults(pictureLanguage());
    std::string title = "Playstation Game";
    if (o.package) {
        auto loaded = loadEboot(pathFromUtf8(*o.package));
        if (!loaded)
            return reportFailure(loaded.error());
        slots = loaded.value().assets;
        title = loaded.value().title;
    }
    if (o.title)
        title = *o.title;
    if (Status st = applyAssetOptions(o.assets, slots); !st)
        return reportFailure(st.error());

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(renderPspPreview(slots, title)))
        return reportFailure(Error{ErrorCode::BadPicture, Reason::PictureEncode, pathFromUtf8(o.output)});
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(png.constData()),
                                              static_cast<std::size_t>(png.size()));
    if (Status st = writeFileAtomically(pathFromUtf8(o.output), bytes, ErrorCode::CannotCreate); !st)
        return reportFailure(st.error());
    std::cout << trf("The preview was written: {1}", {o.output}) << '\n';
    return EXIT_OK;
}

} // namespace

Command addPreviewCommand(CLI::App &app)
{
    auto options = std::make_shared<PreviewOptions>();
    CLI::App *cmd = app.add_subcommand(
        "preview", tr("Draw how the PSP's game menu shows a package's pictures and title, as a 480x272 PNG"));
    cmd->add_option("EBOOT.PBP", options->package,
                    tr("the package whose pictures and title are drawn (default: the "
                       "pictures a build gives without options)"));
    cmd->add_option("-o,--output", options->output, tr("the PNG file to write"))->type_name("FILE")->required();
    cmd->add_option("-t,--title", options->title, tr("the title to draw instead of the package's"));
    addAssetOptions(*cmd, options->assets);
    return {cmd, [options] { return runPreview(*options); }};
}

} // namespace ebf::cli
