#pragma once

// What the command line needs of the system, one file per platform
// (platform_posix.cpp, platform_windows.cpp).

#include <string>
#include <vector>

namespace ebf::cli {

/// The program's arguments as UTF-8, the program's name first. On Windows
/// they are read from the system as UTF-16 (argv holds them in the ANSI
/// code page, which cannot hold every name); elsewhere argv is UTF-8.
std::vector<std::string> utf8Arguments(int argc, char **argv);

/// Readies the console: UTF-8 output, so that Chinese shows (Windows).
void prepareConsole();

/// Whether standard error is a terminal (a progress bar is drawn there).
bool stderrIsTerminal();

/// From now on Ctrl-C (and SIGTERM; on Windows also Ctrl-Break and the
/// console being closed) sets interrupted() instead of ending the program.
void installInterruptHandler();
/// Ctrl-C was pressed (see installInterruptHandler).
bool interrupted();

/// Where Qt's plugins (picture formats, the drawing platform) lie beside
/// the program, in UTF-8: the program's own folder on Windows, where they
/// are shipped with it; empty elsewhere, where the system's Qt finds its own.
std::string pluginFolder();

/// The Qt platform plugin that draws without a window: "offscreen", or
/// "windows" on Windows, whose offscreen plugin finds no fonts.
const char *drawingPlatform();

} // namespace ebf::cli
