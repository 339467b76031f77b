/*
 * Runs a program by fork and exec with its output sent to two temporary files, then waits and
 * returns their text with the status. With files instead of pipes the child cannot block on a full
 * pipe while the parent waits. Limits, folder and environment are set in the child between fork
 * and exec, so this process keeps its own.
 */
#include "program_runner.h"

#include "temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

extern char **environ;

namespace ebf::test {

void setEnvironmentVariable(const char *name, const char *value)
{
    if (value != nullptr)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

bool resourceLimitsSupported(std::string *)
{
    return true;
}

ProgramRun runProgram(const std::string &program, const std::vector<std::string> &args, const RunLimits &limits)
{
    // mkstemp writes the final name over the X's, so these must be writable arrays; the names are
    // needed again for reading and removing.
    char outName[] = "/tmp/ebf-cli-out-XXXXXX";
    char errName[] = "/tmp/ebf-cli-err-XXXXXX";
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("mkstemp failed");

    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char *> cargv;
    // The pointers lead into the strings of argv, which must stay unchanged until exec.
    for (auto &a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        if (limits.fileSizeLimit) {
            // A full disk, as far as the program can tell: writes past the
            // limit fail with EFBIG instead of killing it.
            ::signal(SIGXFSZ, SIG_IGN);
            // The limit also holds for the captured output, as stdout and stderr are regular files
            // here.
            const rlimit limit{*limits.fileSizeLimit, *limits.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.addressSpaceLimit) {
            const rlimit limit{*limits.addressSpaceLimit, *limits.addressSpaceLimit};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (!limits.workingFolder.empty() && ::chdir(limits.workingFolder.c_str()) != 0)
            ::_exit(127);
        ::setenv("XDG_DATA_HOME", limits.dataHome.c_str(), 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", limits.lang.c_str(), 1);
        // Applied last, so a test can override LANG or XDG_DATA_HOME from above. The split is at
        // the first '=', so A=b=c sets A to b=c.
        for (const std::string &variable : limits.environment) {
            const std::size_t equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        ::execvpe(program.c_str(), cargv.data(), environ);
        ::_exit(127);
    }
    ::close(outFd);
    ::close(errFd);
    // The whole delay passes even when the program ends sooner; until waitpid collects it, its id
    // is not given to another process.
    if (limits.killAfterMs) {
        ::usleep(static_cast<useconds_t>(*limits.killAfterMs) * 1000);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    if (limits.interruptWhen) {
        bool sent = false;
        // WNOHANG returns 0 while the child runs. The signal is sent once, then the loop waits for
        // the program to end by itself.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (!sent && limits.interruptWhen()) {
                ::kill(pid, SIGINT);
                sent = true;
            }
            ::usleep(5000);
        }
    } else {
        ::waitpid(pid, &status, 0);
    }

    ProgramRun run;
    // A run ended by SIGKILL gives 128 + 9 = 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readText(outName);
    run.err = readText(errName);
    std::remove(outName);
    std::remove(errName);
    return run;
}

} // namespace ebf::test
