#include "io/write_behind.h"

#include <exception>
#include <utility>

namespace ebf {

WriteBehind::WriteBehind(const File &file, std::uint64_t from, std::uint64_t hintStep, std::uint64_t flushStep)
    : m_file(file), m_hintStep(hintStep), m_flushStep(flushStep), m_hinted(from), m_end(from), m_flushed(from)
{
    // Without a thread of its own (the system has none to give) the file's
    // final flush does all the work: slower, never wrong.
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::exception &) { // std::system_error, or std::bad_alloc for its state
    }
}

WriteBehind::~WriteBehind()
{
    (void)finish();
}

void WriteBehind::wroteUpTo(std::uint64_t end)
{
    if (end >= m_hinted + m_hintStep) {
        m_file.startWriteback(m_hinted, end - m_hinted);
        m_hinted = end;
    }
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_end = end;
        wake = m_end >= m_flushed + m_flushStep;
    }
    if (wake)
        m_wake.notify_one();
}

Status WriteBehind::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_failure;
}

unsigned WriteBehind::flushes() const
{
    std::lock_guard lock(m_mutex);
    return m_flushCount;
}

void WriteBehind::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto due = [this] { return m_end >= m_flushed + m_flushStep; };
        m_wake.wait(lock, [&] { return m_stop || due(); });
        // A flush that fell due is done even when stopping, so what finish()
        // reports does not depend on when this thread got to run; below one
        // step the file's own final flush does the rest.
        if (!due())
            return;
        const std::uint64_t upTo = m_end;
        lock.unlock();
        Status st = m_file.syncData();
        lock.lock();
        m_flushed = upTo;
        ++m_flushCount;
        // After a failure there is nothing to gain from more flushes.
        if (!st) {
            m_failure = std::move(st);
            return;
        }
    }
}

} // namespace ebf
