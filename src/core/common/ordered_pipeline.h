#pragma once

#include "common/fault.h"
#include "common/result.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ebf {

/// The most workers any job runs: more only costs memory (every worker
/// keeps batches in flight) and gains nothing.
inline constexpr unsigned MAX_JOBS = 256;

/// The number of workers to use for `requested`: 0 gives one per hardware
/// thread; a request is capped at four per hardware thread and at
/// MAX_JOBS. The one place where a job count from a user is bounded.
inline unsigned effectiveJobs(unsigned requested)
{
    const unsigned found = std::thread::hardware_concurrency();
    const unsigned hardware = found > 0 ? found : 1;
    const unsigned most = std::min(MAX_JOBS, 4 * hardware);
    return requested > 0 ? std::min(requested, most) : std::min(hardware, most);
}

/// Runs `count` items through three stages: `produce` and `consume` on the
/// calling thread, one item after the other in order, and `transform` on
/// `jobs` worker threads in between. So reading and writing stay
/// sequential while the costly middle step runs on every core, and the
/// output is exactly what a serial run would give. At most `slots` items
/// are in flight, which bounds the memory. The first failing stage stops
/// the run; its error is returned once every worker has stopped. A stage
/// that throws fails with the exception's Error (see currentFault).
///
/// Slot is reused from item to item; each stage gets the slot of its item.
template <class Slot>
Status runOrderedPipeline(std::size_t count, unsigned jobs, std::vector<Slot> &slots,
                          const std::function<Status(std::size_t, Slot &)> &produce,
                          const std::function<Status(Slot &)> &transform,
                          const std::function<Status(std::size_t, Slot &)> &consume)
{
    const auto serial = [&]() -> Status {
        for (std::size_t i = 0; i < count; ++i) {
            Slot &slot = slots.at(0);
            if (Status st = guarded([&] { return produce(i, slot); }); !st)
                return st;
            if (Status st = guarded([&] { return transform(slot); }); !st)
                return st;
            if (Status st = guarded([&] { return consume(i, slot); }); !st)
                return st;
        }
        return {};
    };
    if (jobs <= 1 || slots.size() < 2)
        return serial();

    enum class State { Empty, Filled, Working, Done };
    const std::size_t ring = slots.size();
    std::vector<State> state(ring, State::Empty);
    std::vector<Status> outcome(ring);
    std::mutex mutex;
    std::condition_variable workReady;
    std::condition_variable workDone;
    std::size_t produced = 0;    // items handed to the workers
    std::size_t transformed = 0; // next item a worker takes
    bool stop = false;

    auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            workReady.wait(lock, [&] { return stop || transformed < produced; });
            if (stop)
                return;
            const std::size_t item = transformed++;
            const std::size_t at = item % ring;
            state[at] = State::Working;
            lock.unlock();
            Status st = guarded([&] { return transform(slots[at]); });
            lock.lock();
            outcome[at] = std::move(st);
            state[at] = State::Done;
            workDone.notify_all();
        }
    };

    std::vector<std::thread> workers;
    workers.reserve(jobs);
    // The system may give fewer threads than asked (a memory limit, a cap
    // on processes): the job runs on those it got, or on this one alone.
    try {
        for (unsigned j = 0; j < jobs; ++j)
            workers.emplace_back(worker);
    } catch (const std::exception &) { // std::system_error, or std::bad_alloc for its state
        if (workers.empty())
            return serial();
    }
    auto finish = [&](Status result) {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        workReady.notify_all();
        for (std::thread &t : workers) {
            if (t.joinable())
                t.join();
        }
        return result;
    };

    // Whatever leaves this function, the workers are stopped and joined
    // first: a thread still joinable when destroyed ends the program.
    try {
        std::size_t consumed = 0;
        while (consumed < count) {
            // Fill every free slot, then hand the oldest finished item on.
            while (produced < count && produced - consumed < ring) {
                const std::size_t at = produced % ring;
                if (Status st = guarded([&] { return produce(produced, slots[at]); }); !st)
                    return finish(st);
                {
                    std::lock_guard lock(mutex);
                    state[at] = State::Filled;
                    ++produced;
                }
                workReady.notify_one();
            }
            const std::size_t at = consumed % ring;
            {
                std::unique_lock lock(mutex);
                workDone.wait(lock, [&] { return state[at] == State::Done; });
                state[at] = State::Empty;
            }
            if (!outcome[at])
                return finish(outcome[at]);
            if (Status st = guarded([&] { return consume(consumed, slots[at]); }); !st)
                return finish(st);
            ++consumed;
        }
        return finish({});
    } catch (...) {
        (void)finish({});
        throw;
    }
}

} // namespace ebf
