/*
 * Answers for POSIX systems what tests ask about their platform, some as fixed facts and the rest
 * through system calls.
 */
#include "test_platform.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace ebf::test {

bool fifosExist()
{
    return true;
}

bool makeNonFile(const std::filesystem::path &path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

std::uint64_t endedProcessId()
{
    const pid_t child = ::fork();
    // _Exit skips the exit handlers and stream flushing that the child inherited from the test
    // program. Waiting for the child then reaps it, so that not even a zombie keeps the id.
    if (child == 0)
        std::_Exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<std::uint64_t>(child);
}

std::uint64_t otherLiveProcessId()
{
    return static_cast<std::uint64_t>(::getppid());
}

bool limitAddressSpace(std::uint64_t bytes)
{
    // Both the soft and the hard limit are set, so an unprivileged process cannot raise it again.
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

bool pendingFilesHaveNames()
{
    return false;
}

bool symlinksCanBeMade()
{
    return true;
}

bool linuxToolsRunHere()
{
    return true;
}

std::optional<std::size_t> openFileCount()
{
    std::error_code ec;
    std::filesystem::directory_iterator fds("/proc/self/fd", ec);
    // Without /proc the count is unknown, which differs from zero.
    if (ec)
        return std::nullopt;
    // The listing holds one descriptor of its own, on every call alike.
    std::size_t count = 0;
    for (auto it = fds; it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

std::string nullDevice()
{
    return "/dev/null";
}

bool stopSignalsAreSignals()
{
    return true;
}

} // namespace ebf::test
