#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace lumrask::cli {

// Whatever happens, the workers are stopped before the queues they take from go.
template <typename Task>
struct StopWorkers {
    std::mutex& mutex;
    bool& stopping;
    std::deque<std::pair<size_t, Task>>& queue;
    std::condition_variable& taskReady;
    std::vector<std::jthread>& workers;
    ~StopWorkers() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            queue.clear();
        }
        taskReady.notify_all();
        workers.clear();
    }
};

// Works on the tasks that next() hands out, on `jobs` threads, and hands each result to deliver
// on the calling thread in the order of the tasks, as soon as it and all before it are done. At
// most `window` tasks are taken ahead of the one delivered next, so that the memory needed does
// not grow with the number of tasks. deliver returning false ends the run: tasks not yet begun
// are dropped, those under way finish unseen. With one job, everything runs on the calling
// thread, one task after another, as when the system gives no thread at all.
//
// next() and deliver() run on the calling thread only; work() on any, at the same time as
// itself, and must not throw (a failure is part of its result).
template <typename Task, typename Result, typename Next, typename Work, typename Deliver>
void runInOrder(size_t jobs, size_t window, Next&& next, Work&& work, Deliver&& deliver) {
    const auto alone = [&] {
        while (std::optional<Task> task = next()) {
            Result result = work(*task);
            if (!deliver(result)) return;
        }
    };
    if (jobs <= 1) return alone();
    window = std::max(window, jobs);

    std::mutex mutex;
    std::condition_variable taskReady, resultReady;
    std::deque<std::pair<size_t, Task>> queue;
    std::deque<std::optional<Result>> done;  // from the next to deliver on
    size_t delivered = 0;
    bool stopping = false;

    std::vector<std::jthread> workers;
    const StopWorkers<Task> stop{mutex, stopping, queue, taskReady, workers};
    workers.reserve(jobs);
    for (size_t i = 0; i < jobs; ++i) {
        try {
            workers.emplace_back([&] {
                for (;;) {
                    std::unique_lock lock(mutex);
                    taskReady.wait(lock, [&] { return stopping || !queue.empty(); });
                    if (queue.empty()) return;
                    auto [index, task] = std::move(queue.front());
                    queue.pop_front();
                    lock.unlock();
                    Result result = work(task);
                    lock.lock();
                    done[index - delivered] = std::move(result);
                    if (index == delivered) resultReady.notify_one();
                }
            });
        } catch (const std::system_error&) {
            break;  // the system gives no more threads: those there are do the work
        }
    }
    if (workers.empty()) return alone();

    size_t issued = 0;
    bool more = true;
    for (;;) {
        while (more && issued - delivered < window) {
            std::optional<Task> task = next();
            if (!task) {
                more = false;
                break;
            }
            std::lock_guard lock(mutex);
            queue.emplace_back(issued++, std::move(*task));
            done.emplace_back();
            taskReady.notify_one();
        }
        if (delivered == issued) return;
        std::unique_lock lock(mutex);
        resultReady.wait(lock, [&] { return done.front().has_value(); });
        Result result = std::move(*done.front());
        done.pop_front();
        ++delivered;
        lock.unlock();
        if (!deliver(result)) return;
    }
}

}  // namespace lumrask::cli
