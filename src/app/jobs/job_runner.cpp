#include "job_runner.h"

#include "common/fault.h"

#include <cassert>
#include <limits>

namespace ebf {

/// Forwards progress from the worker; signals cross to the window's thread
/// as queued events.
class JobRunner::Sink final : public ProgressSink {
public:
    Sink(JobRunner &runner) : m_runner(runner) {}
    void setRange(std::uint64_t maximum) override { emit m_runner.rangeChanged(clampToInt(maximum)); }
    void setPosition(std::uint64_t position) override { emit m_runner.positionChanged(clampToInt(position)); }
    bool cancelled() const override { return m_runner.m_cancel.load(); }

private:
    static int clampToInt(std::uint64_t v)
    {
        return v > std::uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(v);
    }
    JobRunner &m_runner;
};

JobRunner::JobRunner(QObject *parent) : QObject(parent) {}

JobRunner::~JobRunner()
{
    // Events still queued for this object die with it, so the thread can go at once.
    QThread *thread = m_thread;
    cancelAndWait();
    delete thread;
}

void JobRunner::start(std::function<void(ProgressSink &)> work, std::function<void()> finished)
{
    assert(!isBusy());
    m_cancel = false;
    m_fault.reset();
    QThread *thread = QThread::create([this, work = std::move(work)] {
        Sink sink(*this);
        // A fault must not end the program with the user's work: it is
        // reported as the job's failure instead.
        try {
            work(sink);
        } catch (...) {
            m_fault = currentFault();
        }
    });
    m_thread = thread;
    connect(thread, &QThread::finished, this, [this, thread, finished = std::move(finished)] {
        if (m_thread != thread)
            return; // cancelled and cleaned up already
        m_thread = nullptr;
        thread->deleteLater();
        emit busyChanged(false);
        if (m_fault)
            emit faulted(*m_fault);
        else
            finished();
    });
    emit busyChanged(true);
    thread->start();
}

void JobRunner::cancelAndWait()
{
    if (!m_thread)
        return;
    m_cancel = true;
    m_thread->wait();
    // The queued finishing call sees that it is no longer current and does
    // nothing; the job's callback does not run.
    QThread *done = m_thread;
    m_thread = nullptr;
    done->deleteLater();
    emit busyChanged(false);
}

} // namespace ebf
