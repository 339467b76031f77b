#include "platform.h"

#include <csignal>
#include <unistd.h>

namespace ebf::cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int)
{
    g_interrupted = 1;
}

} // namespace

std::vector<std::string> utf8Arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void prepareConsole() {}

bool stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void installInterruptHandler()
{
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool interrupted()
{
    return g_interrupted != 0;
}

std::string pluginFolder()
{
    return {};
}

const char *drawingPlatform()
{
    return "offscreen";
}

} // namespace ebf::cli
