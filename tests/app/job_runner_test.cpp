// The worker behind both windows: progress crosses threads as queued
// signals, cancelling waits for the job, a fault becomes the job's error.
// Also run under the thread checker.
#include "job_runner.h"
#include "latest_task.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>

using ebf::Error;
using ebf::JobRunner;
using ebf::LatestTask;
using ebf::ProgressSink;

Q_DECLARE_METATYPE(ebf::Error)

class JobRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void progressArrivesInOrderAndFinishedRunsOnTheWindowsThread();
    void cancelAndWaitStopsTheJobWithoutItsCallback();
    void aThrowingJobIsReportedAsItsFault();
    void destroyingTheRunnerMidJobWaitsForIt();
    void onlyTheLatestTaskAnswers();
    void destroyingTheLatestTaskWaitsForEveryRun();
};

void JobRunnerTest::progressArrivesInOrderAndFinishedRunsOnTheWindowsThread()
{
    JobRunner runner;
    QSignalSpy busy(&runner, &JobRunner::busyChanged);
    std::vector<int> positions;
    connect(&runner, &JobRunner::positionChanged, this, [&](int p) { positions.push_back(p); });
    int total = 0; // written by the worker, read after finished: the runner orders them
    bool finishedOnMainThread = false;
    bool done = false;
    runner.start(
        [&total](ProgressSink &sink) {
            sink.setRange(1000);
            for (int i = 1; i <= 1000; ++i) {
                total += i;
                sink.setPosition(static_cast<std::uint64_t>(i));
            }
        },
        [&] {
            finishedOnMainThread = QThread::currentThread() == qApp->thread();
            done = true;
        });
    QVERIFY(runner.isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    QVERIFY(finishedOnMainThread);
    QCOMPARE(total, 500500);
    QVERIFY(!runner.isBusy());
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy.at(0).at(0).toBool(), true);
    QCOMPARE(busy.at(1).at(0).toBool(), false);
    QCoreApplication::processEvents();
    QCOMPARE(static_cast<int>(positions.size()), 1000);
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
}

void JobRunnerTest::cancelAndWaitStopsTheJobWithoutItsCallback()
{
    JobRunner runner;
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    bool callback = false;
    runner.start(
        [&](ProgressSink &sink) {
            started = true;
            while (!sink.cancelled())
                std::this_thread::yield();
            sawCancel = true;
        },
        [&] { callback = true; });
    while (!started)
        std::this_thread::yield();
    runner.cancelAndWait();
    QVERIFY(sawCancel);
    QVERIFY(!runner.isBusy());
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QVERIFY(!callback);

    // The runner takes the next job.
    bool second = false;
    runner.start([](ProgressSink &sink) { QVERIFY(!sink.cancelled()); }, [&] { second = true; });
    QTRY_VERIFY_WITH_TIMEOUT(second, 20000);
}

void JobRunnerTest::aThrowingJobIsReportedAsItsFault()
{
    JobRunner runner;
    QSignalSpy faults(&runner, &JobRunner::faulted);
    bool callback = false;
    runner.start([](ProgressSink &) { throw std::bad_alloc(); }, [&] { callback = true; });
    QTRY_COMPARE_WITH_TIMEOUT(faults.count(), 1, 20000);
    const auto error = faults.at(0).at(0).value<Error>();
    QCOMPARE(error.code, ebf::ErrorCode::Internal);
    QCOMPARE(error.reason, ebf::Reason::OutOfMemory);
    QVERIFY(!callback);

    runner.start([](ProgressSink &) { throw std::runtime_error("x"); }, [&] { callback = true; });
    QTRY_COMPARE_WITH_TIMEOUT(faults.count(), 2, 20000);
    QCOMPARE(faults.at(1).at(0).value<Error>().reason, ebf::Reason::UnexpectedFault);
    QVERIFY(!callback);
}

void JobRunnerTest::destroyingTheRunnerMidJobWaitsForIt()
{
    std::atomic<bool> ended{false};
    bool callback = false;
    {
        JobRunner runner;
        runner.start(
            [&](ProgressSink &sink) {
                while (!sink.cancelled())
                    sink.setPosition(1);
                ended = true;
            },
            [&] { callback = true; });
        QTest::qWait(20);
    }
    QVERIFY(ended);
    QCoreApplication::processEvents();
    QVERIFY(!callback);
}

void JobRunnerTest::onlyTheLatestTaskAnswers()
{
    LatestTask task;
    QSignalSpy running(&task, &LatestTask::runningChanged);
    std::atomic<bool> release{false};
    std::vector<int> answers;
    std::optional<Error> lastFault;
    task.run(
        [&] {
            while (!release)
                std::this_thread::yield();
        },
        [&](const std::optional<Error> &) { answers.push_back(1); });
    // Chosen again while the first still reads: only this one answers.
    task.run([] { throw std::bad_alloc(); },
             [&](const std::optional<Error> &fault) {
                 answers.push_back(2);
                 lastFault = fault;
             });
    QVERIFY(task.isRunning());
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(answers.size()), 1, 20000);
    QVERIFY(!task.isRunning());
    release = true;
    QTest::qWait(100);
    QCoreApplication::processEvents();
    QCOMPARE(answers, std::vector<int>{2});
    QVERIFY(lastFault.has_value());
    QCOMPARE(lastFault->reason, ebf::Reason::OutOfMemory);
    // One start and one end, however many runs overlapped.
    QCOMPARE(running.count(), 2);

    task.run([] {}, [&](const std::optional<Error> &) { answers.push_back(3); });
    task.discard();
    QVERIFY(!task.isRunning());
    QTest::qWait(100);
    QCOMPARE(answers, std::vector<int>{2});
}

void JobRunnerTest::destroyingTheLatestTaskWaitsForEveryRun()
{
    std::atomic<int> ended{0};
    bool answered = false;
    {
        LatestTask task;
        for (int n = 0; n < 3; ++n)
            task.run(
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    ++ended;
                },
                [&](const std::optional<Error> &) { answered = true; });
    }
    QCOMPARE(ended.load(), 3);
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

QTEST_GUILESS_MAIN(JobRunnerTest)
#include "job_runner_test.moc"
