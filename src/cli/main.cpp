#include "catalog.h"
#include "command.h"
#include "exit_codes.h"
#include "failure.h"
#include "parse_errors.h"
#include "platform.h"

#include "common/fault.h"
#include "common/file_names.h"
#include "io/crash_point.h"

#include <CLI/CLI.hpp>

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <functional>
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

/// A file whose name starts with '-' is read as an option; when one of the
/// arguments names such a file, say how to give it.
void hintAtFilesNamedLikeOptions(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::error_code ec;
        if (arg.size() > 1 && arg[0] == '-' && std::filesystem::is_regular_file(ebf::pathFromUtf8(arg), ec))
            std::cerr << ebf::cli::trf("Note: \"{1}\" is a file whose name looks like an option; give it as "
                                       "\"./{1}\" or put \"--\" before it.",
                                       {arg})
                      << '\n';
    }
}

int runCommandLine(int systemArgc, char **systemArgv)
{
    ebf::cli::prepareConsole();
    // Every argument as UTF-8 from here on, whatever the system passed.
    std::vector<std::string> arguments = ebf::cli::utf8Arguments(systemArgc, systemArgv);
    std::vector<char *> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());
    char **argv = pointers.data();

    // The steps at which a test may cut a write off (EBOOTFORGE_CRASH_AT).
    if (ebf::crashPointListRequested()) {
        for (const std::string_view name : ebf::crashPointNames())
            std::cout << name << '\n';
        return ebf::cli::EXIT_OK;
    }
    qInstallMessageHandler(quietQtMessages);
    using namespace ebf::cli;
    if (const std::string plugins = pluginFolder(); !plugins.empty())
        QCoreApplication::addLibraryPath(QString::fromStdString(plugins));

    // Chosen before any option is described, so the help speaks it too.
    setLanguage(languageFromArguments(argc, argv).value_or(languageFromEnvironment()));

    CLI::App app{tr("ebootforge-cli: turn PS1 disc images into EBOOT.PBP packages"), "ebootforge-cli"};
    app.require_subcommand(1);
    // "/name" is a path on every system, never an option (the library's
    // default on Windows reads it as one).
    app.allow_windows_style_options(false);
    // --lang may come after the command too.
    app.fallthrough();
    // The help's headings in the chosen language; options and commands made
    // from here on take the group name.
    app.option_defaults()->group(tr("Options"));
    app.set_version_flag("--version", std::string("ebootforge ") + EBF_VERSION, tr("show the version and exit"));
    app.set_help_flag("-h,--help", tr("show this help and exit"));
    app.set_help_all_flag("--help-all", tr("show the help of every command and exit"));
    // Read before parsing (languageFromArguments); declared so it is accepted and shown.
    std::string lang;
    app.add_option("--lang", lang, tr("language of every text: en or zh (default: from LC_ALL, LC_MESSAGES or LANG)"))
        ->check(CLI::IsMember({"en", "zh"}))
        ->type_name("en|zh");
    auto formatter = app.get_formatter();
    for (const char *label :
         {"Usage", "OPTIONS", "SUBCOMMAND", "SUBCOMMANDS", "Positionals", "REQUIRED", "Needs", "Excludes", "Env"})
        formatter->label(label, tr(label));

    const std::vector<Command> commands{addBuildCommand(app),   addInfoCommand(app),   addUpdateCommand(app),
                                        addExtractCommand(app), addProbeCommand(app),  addManualCommand(app),
                                        addBaseCommand(app),    addVerifyCommand(app), addBatchCommand(app),
                                        addPreviewCommand(app)};

    const std::function<void(CLI::App &)> groupCommands = [&](CLI::App &parent) {
        for (CLI::App *command : parent.get_subcommands({})) {
            command->group(tr("Subcommands"));
            // Each command made its help flags with the library's own group name.
            for (const char *name : {"--help", "--help-all"})
                if (CLI::Option *help = command->get_option_no_throw(name); help != nullptr)
                    help->group(tr("Options"));
            groupCommands(*command);
        }
    };
    groupCommands(app);
    // The parser's own words in the chosen language too.
    translateTypeNames(app);
    app.failure_message(parseFailureMessage);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &e) {
        // Help and version are successes; every other parse error is a usage error.
        const int status = app.exit(e) == 0 ? EXIT_OK : EXIT_USAGE;
        if (status != EXIT_OK)
            hintAtFilesNamedLikeOptions(argc, argv);
        return status;
    }
    for (const Command &command : commands) {
        if (!command.subcommand->parsed())
            continue;
        // Whatever a command did not expect still ends in a message and a
        // failure status, with the temporary files removed on the way out.
        try {
            return command.run();
        } catch (...) {
            return reportFailure(ebf::currentFault());
        }
    }
    return EXIT_USAGE;
}

} // namespace

int main(int argc, char **argv)
{
    // What fails before a command runs (reading the arguments, describing
    // the options) ends in a message and a failure status too.
    try {
        return runCommandLine(argc, argv);
    } catch (...) {
        try {
            return ebf::cli::reportFailure(ebf::currentFault());
        } catch (...) {
            return ebf::cli::EXIT_FAILED;
        }
    }
}
