#pragma once

#include "io/file.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ebf {

/// Pushes a file that grows front to back out to the device while it is
/// still being written, so the flush before its rename finds little left:
/// the device works while the data is made, instead of after. Every
/// `hintStep` bytes it asks the system to start writing them; every
/// `flushStep` bytes a thread of its own flushes the file, so the device's
/// cache empties as the file grows too.
///
/// Holds a reference to `file`, which must outlive it. A flush that fails
/// is kept and returned by finish(): the system reports a write error only
/// once, so it must not be lost before the file's final flush.
class WriteBehind {
public:
    static constexpr std::uint64_t HINT_STEP = 8u << 20;
    static constexpr std::uint64_t FLUSH_STEP = 64u << 20;

    WriteBehind(const File &file, std::uint64_t from, std::uint64_t hintStep = HINT_STEP,
                std::uint64_t flushStep = FLUSH_STEP);
    /// Stops the flushing thread, waiting for a flush in progress.
    ~WriteBehind();
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

    /// The file now holds its bytes up to `end`. Called by one thread.
    void wroteUpTo(std::uint64_t end);
    /// Stops the flushing thread after the flush that is due, if any (at
    /// least one step written since the last); the first flush failure it
    /// met, if any.
    Status finish();
    /// How many background flushes have completed, for tests.
    unsigned flushes() const;

private:
    void run();

    const File &m_file;
    const std::uint64_t m_hintStep;
    const std::uint64_t m_flushStep;
    std::uint64_t m_hinted;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::uint64_t m_end;       ///< guarded by m_mutex
    std::uint64_t m_flushed;   ///< guarded by m_mutex
    unsigned m_flushCount = 0; ///< guarded by m_mutex
    bool m_stop = false;       ///< guarded by m_mutex
    Status m_failure;          ///< guarded by m_mutex
    std::thread m_thread;
};

} // namespace ebf
