#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ebf::test {

/// Makes at `path` something that is no regular file and that a reader
/// must refuse: a FIFO (POSIX), a folder on Windows, whose named pipes
/// live outside the file system. False when it cannot be made.
bool makeNonFile(const std::filesystem::path &path);

/// The id of a process that has ended, and of one that runs and is not
/// this one (this one's parent).
std::uint64_t endedProcessId();
std::uint64_t otherLiveProcessId();

/// Limits this process's address space to `bytes`; false where the system
/// has no such limit.
bool limitAddressSpace(std::uint64_t bytes);

/// The device that reads as nothing ("/dev/null", "NUL").
std::string nullDevice();

} // namespace ebf::test
