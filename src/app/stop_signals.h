#pragma once

#include <QObject>

class QSocketNotifier;

namespace ebf {

/// Turns the system's requests to end the program (SIGTERM, SIGINT and
/// SIGHUP; on Windows the console's Ctrl-C, close, logoff and shutdown and
/// the session's end) into a queued `stopRequested` signal, so the program
/// can stop its job and remove what the job had begun before it ends, as
/// the command line does, instead of dying mid-write. One at a time; the
/// handlers stay for the life of the object.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

signals:
    /// The system asked the program to end; emitted on this object's thread.
    void stopRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace ebf
