#pragma once

#include "common/result.h"

#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ebf {

/// Runs short reading work (planning the chosen discs) on a thread of its
/// own so the window never waits on a disc, and keeps only the latest
/// answer: a run started while an earlier one is still reading supersedes
/// it, and the earlier one's callback never runs. The callbacks run on this
/// object's thread. Destroying it waits for the threads still running.
class LatestTask : public QObject {
    Q_OBJECT
public:
    explicit LatestTask(QObject *parent = nullptr);
    ~LatestTask() override;

    /// Starts `work` on a new thread; `done` runs afterwards on this
    /// object's thread, unless another run was started meanwhile or
    /// discard() was called. `work` must not touch widgets; a throw from it
    /// is caught and given to `done` as its Error (see currentFault).
    void run(std::function<void()> work, std::function<void(const std::optional<Error> &fault)> done);
    /// The latest run's answer will not be wanted.
    void discard();
    /// Whether the latest run has not answered yet.
    bool isRunning() const { return m_pending; }

signals:
    /// The latest run started (true) or answered or was discarded (false).
    void runningChanged(bool running);

private:
    std::vector<QThread *> m_threads;
    std::uint64_t m_generation = 0;
    bool m_pending = false;
};

} // namespace ebf
