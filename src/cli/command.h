#pragma once

#include <functional>

namespace CLI {
class App;
}

namespace ebf::cli {

/// A registered subcommand and what runs it once parsed; `run` returns the
/// process exit status.
struct Command {
    CLI::App *subcommand;
    std::function<int()> run;
};

/// Each subcommand registers its options on `app` and returns itself.
Command addBuildCommand(CLI::App &app);
Command addInfoCommand(CLI::App &app);
Command addUpdateCommand(CLI::App &app);
Command addExtractCommand(CLI::App &app);
Command addProbeCommand(CLI::App &app);
Command addManualCommand(CLI::App &app);
Command addBaseCommand(CLI::App &app);
Command addVerifyCommand(CLI::App &app);
Command addBatchCommand(CLI::App &app);
Command addPreviewCommand(CLI::App &app);

} // namespace ebf::cli
