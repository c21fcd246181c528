#include "base/side_by_side.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <span>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace lumrask {

namespace {

// Tells the core that this thread is waiting in a loop.
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// One runInParts call's parts, taken one at a time by whichever thread is free.
struct Job {
    const std::function<void(size_t)>& part;
    const size_t parts;
    std::vector<std::exception_ptr>& errors;
    std::atomic<size_t> next{1};  // part 0 is the caller's own

    void run(size_t i) {
        try {
            part(i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
    void work() {
        for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < parts;) run(i);
    }
};

// A kept thread, which takes parts for one caller at a time. Both it and the caller wait
// spinning for a while before they sleep: the calls that split their work come in bursts a
// fraction of a millisecond apart, and waking a sleeping thread costs tens of microseconds
// (70 on these virtual machines), as much as a part itself may take.
class alignas(kCacheLine) Worker {
  public:
    // Takes the thread for one job, unless another caller has it.
    bool take() { return !taken_.exchange(true, std::memory_order_acquire); }

    // Has the taken thread work on the job beside the caller.
    void post(Job& job) {
        job_ = &job;
        state_.store(kPosted, std::memory_order_release);
        state_.notify_one();
    }

    // Waits until the thread is done with the job it was posted, and gives it back.
    void finish() {
        waitFor(kDone);
        state_.store(kIdle, std::memory_order_relaxed);
        taken_.store(false, std::memory_order_release);
    }

    // Has a sleeping thread wake and wait spinning again.
    void wake() {
        int idle = kIdle;
        if (state_.compare_exchange_strong(idle, kWoken, std::memory_order_relaxed))
            state_.notify_one();
    }

    [[noreturn]] void serve() {
        for (;;) {
            waitFor(kPosted);
            job_->work();
            state_.store(kDone, std::memory_order_release);
            state_.notify_one();
        }
    }

  private:
    enum State : int { kIdle, kWoken, kPosted, kDone };
    static constexpr auto kSpinning = std::chrono::milliseconds(2);
    // Waits of this many turns pause rather than yield: a yield is a system call each turn,
    // and the spinning threads' calls slowed those at work, while most waits between the
    // rounds of a split end within the few tens of microseconds these pauses take.
    static constexpr unsigned kPausing = 2048;

    // Spins, then sleeps until the state changes, then spins again.
    void waitFor(int wanted) {
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kSpinning;
            for (unsigned i = 1;; ++i) {
                if (state_.load(std::memory_order_acquire) == wanted) return;
                if (i < kPausing) {
                    pause();
                    continue;
                }
                // Then yielding: on a busy machine the thread with work to do may be waiting for
                // this core.
                std::this_thread::yield();
                if (i % 16 == 0 && std::chrono::steady_clock::now() > until) break;
            }
            const int s = state_.load(std::memory_order_acquire);
            if (s == wanted) return;
            state_.wait(s, std::memory_order_acquire);
        }
    }

    std::atomic<bool> taken_{false};
    std::atomic<int> state_{kIdle};
    Job* job_ = nullptr;
};

// The kept threads, one per core besides the caller's; they live as long as the process and are
// never joined.
class Workers {
  public:
    static Workers& get() {
        static Workers* const workers = new Workers;
        return *workers;
    }
    std::span<Worker> all() { return {workers_.data(), started_}; }

  private:
    Workers() {
        const size_t wanted = std::min(coresForThisProcess(), kMostParts);
        for (; started_ + 1 < wanted; ++started_) {
            Worker* w = &workers_[started_];
            try {
                std::thread([w] {
                    pthread_setname_np(pthread_self(), "lumrask-part");  // as ps and perf show it
                    w->serve();
                }).detach();
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    std::array<Worker, kMostParts - 1> workers_;
    size_t started_ = 0;
};

// What splitAsIfCores said, or 0.
std::atomic<size_t> splitAs{0};

// The most parts this thread's work is to be split into while runSideBySide runs it, or 0: as
// many as the machine's.
thread_local size_t partsHere = 0;

// Has partsAtOnce() say at most `parts` on this thread while it lives.
class PartsHere {
  public:
    explicit PartsHere(size_t parts) : before_(std::exchange(partsHere, parts)) {}
    ~PartsHere() { partsHere = before_; }
    PartsHere(const PartsHere&) = delete;
    PartsHere& operator=(const PartsHere&) = delete;

  private:
    size_t before_;
};

}  // namespace

size_t coresForThisProcess() {
    // More threads than the cores allowed would only take turns on them, spinning as they wait.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        if (const int cores = CPU_COUNT(&allowed); cores > 0) return static_cast<size_t>(cores);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

size_t partsAtOnce() {
    const size_t as = splitAs.load(std::memory_order_relaxed);
    const size_t all = as != 0 ? as : Workers::get().all().size() + 1;
    return partsHere != 0 ? std::min(all, partsHere) : all;
}

void splitAsIfCores(size_t parts) {
    splitAs.store(std::min(parts, kMostParts), std::memory_order_relaxed);
}

void wakeSideBySide() {
    for (Worker& w : Workers::get().all()) w.wake();
}

void runInParts(size_t parts, const std::function<void(size_t)>& part) {
    if (parts == 0) return;
    std::vector<std::exception_ptr> errors(parts);
    Job job{part, parts, errors};
    std::array<Worker*, kMostParts - 1> taken;
    size_t helpers = 0;
    if (parts > 1) {
        for (Worker& w : Workers::get().all()) {
            if (helpers + 1 == parts) break;
            if (w.take()) {
                w.post(job);
                taken[helpers++] = &w;
            }
        }
    }
    job.run(0);
    job.work();
    for (size_t i = 0; i < helpers; ++i) taken[i]->finish();
    for (const std::exception_ptr& error : errors) {
        if (error) std::rethrow_exception(error);
    }
}

void runSideBySide(const std::function<void()>& beside, const std::function<void()>& here) {
    const size_t all = partsAtOnce();
    runInParts(2, [&](size_t i) {
        const PartsHere parts(i == 0 ? std::max<size_t>(all - 1, 1) : 1);
        i == 0 ? here() : beside();
    });
}

}  // namespace lumrask
