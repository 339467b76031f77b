#include "test_platform.h"

#include <windows.h>

#include <string>

namespace ebf::test {

bool fifosExist()
{
    return false;
}

bool makeNonFile(const std::filesystem::path &)
{
    return false;
}

std::uint64_t endedProcessId()
{
    // This test program again, listing no test: it ends at once.
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return 0;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
}

namespace {

/// This test program again, started suspended: a process that surely runs
/// while the tests do, ended when they end.
struct SuspendedChild {
    PROCESS_INFORMATION process{};
    SuspendedChild()
    {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                         &startup, &process);
    }
    ~SuspendedChild()
    {
        if (process.hProcess != nullptr) {
            ::TerminateProcess(process.hProcess, 0);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
    }
    SuspendedChild(const SuspendedChild &) = delete;
    SuspendedChild &operator=(const SuspendedChild &) = delete;
};

} // namespace

std::uint64_t otherLiveProcessId()
{
    static SuspendedChild child;
    return child.process.dwProcessId;
}

bool limitAddressSpace(std::uint64_t)
{
    return false;
}

bool pendingFilesHaveNames()
{
    return true;
}

bool symlinksCanBeMade()
{
    // Windows gives the right to users in developer mode or with
    // administrator rights only; Wine not at all.
    const std::filesystem::path probe = std::filesystem::temp_directory_path() / "ebf-symlink-probe";
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    std::filesystem::create_symlink("target", probe, ec);
    const bool made = !ec;
    std::filesystem::remove(probe, ec);
    return made;
}

bool linuxToolsRunHere()
{
    return false;
}

std::string nullDevice()
{
    return "NUL";
}

bool stopSignalsAreSignals()
{
    return false;
}

std::optional<std::size_t> openFileCount()
{
    // A process's handle count mixes files with events, threads and keys.
    return std::nullopt;
}

} // namespace ebf::test
