#include "command.h"
#include "exit_codes.h"

#include <CLI/CLI.hpp>

#include <QString>
#include <QtGlobal>

#include <iostream>

#include <vector>

namespace {

/// Qt's own notes (a missing runtime folder, an image decoder's complaint
/// about a picture we already report) are no business of a command-line
/// user; only its errors are shown.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quietQtMessages);
    using namespace ebf::cli;

    CLI::App app{"ebootforge-cli: turn PS1 disc images into EBOOT.PBP packages", "ebootforge-cli"};
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("ebootforge ") + EBF_VERSION);

    const std::vector<Command> commands{addBuildCommand(app),   addInfoCommand(app),  addUpdateCommand(app),
                                        addExtractCommand(app), addProbeCommand(app), addManualCommand(app),
                                        addBaseCommand(app),    addVerifyCommand(app)};

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // Help and version are successes; every other parse error is a usage error.
        return app.exit(e) == 0 ? EXIT_OK : EXIT_USAGE;
    }
    for (const Command &command : commands) {
        if (command.subcommand->parsed())
            return command.run();
    }
    return EXIT_USAGE;
}
