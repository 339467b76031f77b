#include "latest_task.h"

#include "common/fault.h"

#include <algorithm>
#include <memory>

namespace ebf {

LatestTask::LatestTask(QObject *parent) : QObject(parent) {}

LatestTask::~LatestTask()
{
    // A superseded run still reads its discs; its objects must outlive it.
    for (QThread *thread : m_threads) {
        thread->wait();
        delete thread;
    }
}

void LatestTask::run(std::function<void()> work, std::function<void(const std::optional<Error> &fault)> done)
{
    const std::uint64_t generation = ++m_generation;
    auto fault = std::make_shared<std::optional<Error>>();
    QThread *thread = QThread::create([work = std::move(work), fault] {
        try {
            work();
        } catch (...) {
            *fault = currentFault();
        }
    });
    m_threads.push_back(thread);
    connect(thread, &QThread::finished, this, [this, thread, generation, fault, done = std::move(done)] {
        std::erase(m_threads, thread);
        thread->deleteLater();
        if (generation != m_generation)
            return;
        m_pending = false;
        emit runningChanged(false);
        done(*fault);
    });
    const bool was = m_pending;
    m_pending = true;
    if (!was)
        emit runningChanged(true);
    thread->start();
}

void LatestTask::discard()
{
    ++m_generation;
    if (m_pending) {
        m_pending = false;
        emit runningChanged(false);
    }
}

} // namespace ebf
