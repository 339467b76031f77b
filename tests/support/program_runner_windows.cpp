/*
 * Runs a program through CreateProcessW and gathers its exit status and what it printed. The
 * output goes to two temporary files instead of pipes, so a program that prints much cannot stall
 * on a full pipe while this side waits for it to end. The files are read once the process is gone
 * and then removed. Arguments and environment changes arrive as UTF-8 and are turned into the
 * single quoted command line and the UTF-16 block that Windows takes.
 */
#include "program_runner.h"

#include "common/file_names.h"
#include "temp_dir.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

namespace ebf::test {

namespace {

/// UTF-16 of any text, an argument as much as a name: its slashes stay.
std::wstring wide(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}

/// One argument quoted the way the C runtime's parser reads it back.
std::wstring quoted(const std::wstring &arg)
{
    // Backslashes alone need no quotes. An empty argument does, or it would vanish from the
    // command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote: n of them become 2n + 1, the last one
        // escaping the quote, so one backslash and a quote turn into three backslashes and a
        // quote. Before other characters they stay as they are.
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

/// The environment of this process with `changes` made (an empty value
/// removes the variable), as CreateProcessW takes it.
std::wstring environmentBlock(const std::map<std::wstring, std::wstring> &changes)
{
    std::map<std::wstring, std::wstring> variables;
    wchar_t *block = ::GetEnvironmentStringsW();
    // The block is a row of null-terminated strings that ends with an empty one.
    for (const wchar_t *at = block; *at != 0; at += std::wcslen(at) + 1) {
        const std::wstring entry = at;
        // The search starts at the second character because Windows keeps entries such as
        // "=C:=C:\folder", whose names begin with an equals sign.
        const std::size_t equals = entry.find(L'=', 1);
        if (equals != std::wstring::npos)
            variables[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(block);
    for (const auto &[name, value] : changes) {
        if (value.empty())
            variables.erase(name);
        else
            variables[name] = value;
    }
    std::wstring out;
    for (const auto &[name, value] : variables)
        out += name + L"=" + value + L'\0';
    out += L'\0';
    return out;
}

// The handle is inheritable, so the child can use it as a standard stream; the share flags let
// others open or delete the file meanwhile.
HANDLE inheritableFile(const std::wstring &path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

void setEnvironmentVariable(const char *name, const char *value)
{
    ::_putenv_s(name, value != nullptr ? value : "");
}

bool resourceLimitsSupported(std::string *why)
{
    if (why != nullptr)
        *why = "Windows has no limit of a process's file sizes or address space (RLIMIT_FSIZE, RLIMIT_AS)";
    return false;
}

ProgramRun runProgram(const std::string &program, const std::vector<std::string> &args, const RunLimits &limits)
{
    // With the process id, the counter keeps the file names of runs in parallel threads and
    // processes apart.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    const std::string stem = "ebf-run-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
    const std::filesystem::path outName = temp / pathFromUtf8(stem + ".out");
    const std::filesystem::path errName = temp / pathFromUtf8(stem + ".err");
    const HANDLE out = inheritableFile(outName.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE err = inheritableFile(errName.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE in = inheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot make the output files of a run");

    std::wstring commandLine = quoted(wide(program));
    for (const std::string &arg : args)
        commandLine += L" " + quoted(wide(arg));

    std::map<std::wstring, std::wstring> changes{
        {L"APPDATA", wide(limits.dataHome)},
        {L"XDG_DATA_HOME", wide(limits.dataHome)},
        {L"LC_ALL", L""},
        {L"LC_MESSAGES", L""},
        {L"LANG", wide(limits.lang)},
    };
    // These come after the defaults above and so override them: "LANG=C" replaces limits.lang, and
    // "LANG=" removes the variable.
    for (const std::string &variable : limits.environment) {
        const std::size_t equals = variable.find('=');
        changes[wide(variable.substr(0, equals))] = wide(variable.substr(equals + 1));
    }
    std::wstring environment = environmentBlock(changes);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // A process group of its own, so that a Ctrl-Break reaches it alone.
    const std::wstring folder = limits.workingFolder.wstring();
    // With no application name given, Windows takes the program from the first word of the command
    // line and looks it up in PATH. The call may write into the command line, so it needs a buffer
    // that can be changed.
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP, environment.data(),
                                          folder.empty() ? nullptr : folder.c_str(), &startup, &process);
    ::CloseHandle(out);
    ::CloseHandle(err);
    if (in != INVALID_HANDLE_VALUE)
        ::CloseHandle(in);
    ProgramRun run;
    if (!started) {
        run.status = 127;
    } else {
        ::CloseHandle(process.hThread);
        // Only a timeout leads to the kill; a program that ends sooner keeps its own exit status.
        // 137 equals KILLED_STATUS.
        if (limits.killAfterMs) {
            if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(*limits.killAfterMs)) == WAIT_TIMEOUT)
                ::TerminateProcess(process.hProcess, 137);
        }
        if (limits.interruptWhen) {
            bool sent = false;
            // Each wait lasts up to 5 ms, then the condition is asked again. After the one
            // Ctrl-Break the loop goes on until the program has ended.
            while (::WaitForSingleObject(process.hProcess, 5) == WAIT_TIMEOUT) {
                if (!sent && limits.interruptWhen()) {
                    ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
                    sent = true;
                }
            }
        }
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.hProcess, &code);
        ::CloseHandle(process.hProcess);
        run.status = static_cast<int>(code);
    }
    // A program that never started leaves both files empty, so its output is empty too.
    run.out = readText(outName);
    run.err = readText(errName);
    std::error_code ignored;
    std::filesystem::remove(outName, ignored);
    std::filesystem::remove(errName, ignored);
    return run;
}

} // namespace ebf::test
