#pragma once

#include "common/progress.h"
#include "common/result.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>

namespace ebf {

/// Runs one long operation at a time on a worker thread and reports its
/// progress to the window through queued signals, so the window keeps
/// repainting. The finishing callback runs on the window's thread.
class JobRunner : public QObject {
    Q_OBJECT
public:
    explicit JobRunner(QObject *parent = nullptr);
    ~JobRunner() override;

    bool isBusy() const { return m_thread != nullptr; }

    /// Starts `work` on a worker; `finished` runs on this object's thread
    /// afterwards. `work` must not touch widgets. Only one job at a time.
    /// When `work` throws, `faulted` is emitted instead of `finished` running.
    void start(std::function<void(ProgressSink &)> work, std::function<void()> finished);

    /// Asks the running job to stop and waits until it has cleaned up.
    void cancelAndWait();
    /// Asks the running job to stop and returns at once; it ends as it
    /// would by itself (its finishing callback runs, seeing Cancelled).
    void cancel() { m_cancel = true; }
    /// Whether a stop was asked of the running job; callable from any thread.
    bool cancelRequested() const { return m_cancel.load(); }

signals:
    void rangeChanged(int maximum);
    void positionChanged(int position);
    void busyChanged(bool busy);
    /// The job ended by an exception (memory ran out...), as its Error.
    void faulted(const ebf::Error &error);

private:
    class Sink;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    /// Set by the worker before it ends; read after its finished signal.
    std::optional<Error> m_fault;
};

} // namespace ebf
