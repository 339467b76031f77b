// The window program's calls to the system: how it is asked to end.
#include "stop_signals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>

#include <windows.h>

#include <atomic>
#include <cassert>

namespace ebf {

namespace {

/// The one object the console's handler reaches; it runs on a thread of
/// the system's, so it only queues the signal.
std::atomic<StopSignals *> g_instance{nullptr};

BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (StopSignals *instance = g_instance.load())
            QMetaObject::invokeMethod(instance, &StopSignals::stopRequested, Qt::QueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    assert(g_instance.load() == nullptr);
    g_instance = this;
    // Started from a console, Ctrl-C and closing it end the program; the
    // session's end reaches a window program as a request to save its work.
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, &StopSignals::stopRequested);
}

StopSignals::~StopSignals()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    g_instance = nullptr;
}

} // namespace ebf
