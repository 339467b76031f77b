/*
 * Starts the command-line program without a shell, waits for it to end and returns its exit status
 * with all it wrote to stdout and stderr. Both streams go to temporary files, so a child with much
 * output cannot stall on a full pipe while the parent waits.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace ebf::test {

namespace {
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

CliRun runCli(const std::vector<std::string> &args)
{
    char outName[] = "/tmp/ebf-cli-out-XXXXXX";
    char errName[] = "/tmp/ebf-cli-err-XXXXXX";
    const int outFd = ::mkstemp(outName);
    const int errFd = ::mkstemp(errName);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("mkstemp failed");

    std::vector<std::string> argv{EBF_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers refer to the strings in argv, which must not change until the program has
    // started.
    std::vector<char *> cargv;
    for (auto &a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, EBF_CLI, &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    if (rc != 0)
        throw std::runtime_error("cannot start " EBF_CLI);
    int status = 0;
    ::waitpid(pid, &status, 0);

    CliRun run;
    // A program ended by a signal gets 128 plus its number, so signal 9 gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = slurp(outName);
    run.err = slurp(errName);
    std::remove(outName);
    std::remove(errName);
    return run;
}

} // namespace ebf::test
