#include "platform.h"

#include <windows.h>

#include <shellapi.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace ebf::cli {

namespace {

std::atomic<bool> g_interrupted{false};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        // The job notices, stops, and removes what it began; the system
        // waits for that after a close (up to its own time limit).
        g_interrupted = true;
        return TRUE;
    default:
        return FALSE;
    }
}

std::string utf8(const wchar_t *text)
{
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string out(static_cast<std::size_t>(length - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    return out;
}

} // namespace

std::vector<std::string> utf8Arguments(int argc, char **argv)
{
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(utf8(wide[i]));
    ::LocalFree(wide);
    return out;
}

void prepareConsole()
{
    // The program writes UTF-8; a console shows it as such only when told.
    // (Into a file or a pipe the bytes go as they are.)
    ::SetConsoleOutputCP(CP_UTF8);
    // Lines end in "\n" as on Linux: what goes into a file or a pipe is the
    // same on both systems, and a console shows it the same.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // "\r" redraws the progress bar; escape sequences are not used.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}

bool stderrIsTerminal()
{
    return ::_isatty(::_fileno(stderr)) != 0;
}

void installInterruptHandler()
{
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool interrupted()
{
    return g_interrupted;
}

std::string pluginFolder()
{
    // Qt looks beside the program only once an application object exists;
    // a build that imports a JPEG has none.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : utf8(name.substr(0, slash).c_str());
}

const char *drawingPlatform()
{
    return "windows";
}

} // namespace ebf::cli
