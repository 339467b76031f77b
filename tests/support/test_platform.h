#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ebf::test {

/// Whether this build runs under a sanitizer that reserves terabytes of
/// shadow address space, so a limit of the address space cannot be tried.
/// GCC names them by macros, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool UNDER_ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
inline constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif
#else
inline constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

/// Whether named pipes live in the file system (POSIX FIFOs; Windows keeps
/// them apart).
bool fifosExist();

/// Makes a FIFO at `path`; false where that cannot be.
bool makeNonFile(const std::filesystem::path &path);

/// The id of a process that has ended, and of one that runs and is not
/// this one (this one's parent).
std::uint64_t endedProcessId();
std::uint64_t otherLiveProcessId();

/// Limits this process's address space to `bytes`; false where the system
/// has no such limit.
bool limitAddressSpace(std::uint64_t bytes);

/// Whether a file being written has a name before it is committed
/// (Windows: a hidden one the system removes when the process dies).
bool pendingFilesHaveNames();

/// Whether the system lets a test make symbolic links.
bool symlinksCanBeMade();

/// Whether the Linux programs that make fixtures (chdman, bchunk) run here.
bool linuxToolsRunHere();

/// The device that reads as nothing ("/dev/null", "NUL").
std::string nullDevice();

/// Whether the system asks a program to end by signals (SIGTERM): not
/// Windows, whose window program is told by console and session events.
bool stopSignalsAreSignals();

/// How many files this process holds open (Linux: /proc/self/fd); none
/// where the system does not tell files apart from its other handles.
std::optional<std::size_t> openFileCount();

} // namespace ebf::test
