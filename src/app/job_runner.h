#pragma once

#include "common/progress.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>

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
    void start(std::function<void(ProgressSink &)> work, std::function<void()> finished);

    /// Asks the running job to stop and waits until it has cleaned up.
    void cancelAndWait();

signals:
    void rangeChanged(int maximum);
    void positionChanged(int position);
    void busyChanged(bool busy);

private:
    class Sink;
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
};

} // namespace ebf
