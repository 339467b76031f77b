#pragma once

namespace ebf::cli {

inline constexpr int EXIT_OK = 0;
/// The operation failed; the program's message went to stderr.
inline constexpr int EXIT_FAILED = 1;
/// The command line itself was wrong.
inline constexpr int EXIT_USAGE = 2;
/// Stopped by Ctrl-C; nothing half-written is left behind.
inline constexpr int EXIT_INTERRUPTED = 130;

} // namespace ebf::cli
