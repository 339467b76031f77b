// The window program's calls to the system: how it is asked to end.
#include "stop_signals.h"

#include <QSocketNotifier>

#include <cassert>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ebf {

namespace {

/// The write end the handler uses; a handler may only do what is safe in
/// a signal, and writing a byte is.
int g_wakeFd = -1;
int g_readFd = -1;

void onStopSignal(int)
{
    const char byte = 1;
    (void)!::write(g_wakeFd, &byte, 1);
}

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    assert(g_wakeFd < 0);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return; // without it the program ends on these signals as before
    g_wakeFd = fds[0];
    g_readFd = fds[1];
    m_notifier = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(g_readFd, bytes, sizeof bytes) > 0) {
        }
        emit stopRequested();
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : STOP_SIGNALS)
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals()
{
    if (g_wakeFd < 0)
        return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : STOP_SIGNALS)
        ::sigaction(signal, &action, nullptr);
    delete m_notifier;
    ::close(g_wakeFd);
    ::close(g_readFd);
    g_wakeFd = g_readFd = -1;
}

} // namespace ebf
