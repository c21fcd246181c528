// How the parts of a call are run, and why it is fast without taking cores from others.
//
// runInParts hands parts to threads kept for the purpose, one per core the process may use
// besides the caller's; they are started on first use and live as long as the process. Each
// kept thread has a state word: the caller takes a free thread, posts its job (the state goes
// to posted), works on parts itself, and waits for each thread it took to say done. A thread
// that waits, for a job or for its helpers, first spins reading the word (a pause a turn), for
// about as long as being woken from sleep costs, and only then sleeps on the word (a futex,
// through std::atomic::wait). A wait that ends within the spin costs a fraction of a
// microsecond; one that would end later costs at most the spin more than sleeping at once
// would have: a wait never costs much more than twice the best choice, whether the work comes
// soon or not at all. A part handed to a spinning thread is taken in about 2 µs
// (BM_HandOffToASpinningThread). Waking a sleeping thread takes about 7 µs when the waker then
// waits, 15–60 µs on a busy machine, so the spin is 50 µs. (When the waker goes on working, as
// the caller does with its own part, the kernel often puts the woken thread on the waker's core,
// where it starts only a tick later: BM_HandOffToASleepingThread, 0.5–1.5 ms here. The parts are
// taken one at a time by whichever thread is free, so a thread that starts late only leaves
// more of them to the caller: the round takes about what one thread would, and a wake-up.) The
// spin never yields: sched_yield is a system call a turn, and on cores shared with other
// processes a yielding thread still wants the core and takes turns from those at work.
//
// Rounds of parts that follow each other within microseconds find the threads still spinning;
// where the caller works longer between two rounds, the threads sleep meanwhile, and the wake-up
// the next round pays is small beside the work that came before it. The view's first round
// wakes the threads ahead (wakeSideBySide) while the caller orders the keys. Between articles,
// and in a process whose cores work on articles of their own, the threads sleep and take no CPU.
//
// Work kept to one thread (AtMostParts(1): lumrask-cli --jobs 1, an article per core) never
// touches the kept threads, which are then not even started; and lumrask-cli splits only what
// pays for the hand-offs: an article's view goes side by side from 64 KB on (paysSideBySide).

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

// A kept thread, which takes parts for one caller at a time. It and the caller wait as the
// essay above says: a short spin, then sleep.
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

    // Has a sleeping thread wake and spin again.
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
    // About what waking a sleeping thread costs (see above).
    static constexpr auto kSpinning = std::chrono::microseconds(50);
    // The clock is read once in this many turns: a read takes as long as a few pauses.
    static constexpr unsigned kTurnsPerClock = 64;

    // Spins, then sleeps until the state changes; a wake that is not yet the state wanted
    // (wake(), or the caller's kIdle) spins again.
    void waitFor(int wanted) {
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kSpinning;
            for (unsigned i = 1;; ++i) {
                if (state_.load(std::memory_order_acquire) == wanted) return;
                pause();
                if (i % kTurnsPerClock == 0 && std::chrono::steady_clock::now() > until) break;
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

// The most parts this thread's work is to be split into (AtMostParts), or 0: as many as the
// machine's.
thread_local size_t partsHere = 0;

}  // namespace

size_t coresForThisProcess() {
    // More threads than the cores allowed would only take turns on them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        if (const int cores = CPU_COUNT(&allowed); cores > 0) return static_cast<size_t>(cores);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

AtMostParts::AtMostParts(size_t parts) : before_(std::exchange(partsHere, parts)) {}

AtMostParts::~AtMostParts() { partsHere = before_; }

size_t partsAtOnce() {
    // Work kept to its thread does not even start the kept threads.
    if (partsHere == 1) return 1;
    const size_t as = splitAs.load(std::memory_order_relaxed);
    const size_t all = as != 0 ? as : Workers::get().all().size() + 1;
    return partsHere != 0 ? std::min(all, partsHere) : all;
}

void splitAsIfCores(size_t parts) {
    splitAs.store(std::min(parts, kMostParts), std::memory_order_relaxed);
}

void wakeSideBySide() {
    if (partsHere == 1) return;
    for (Worker& w : Workers::get().all()) w.wake();
}

void runInParts(size_t parts, const std::function<void(size_t)>& part) {
    if (parts == 0) return;
    std::vector<std::exception_ptr> errors(parts);
    Job job{part, parts, errors};
    std::array<Worker*, kMostParts - 1> taken;
    size_t helpers = 0;
    // No more threads than this thread's work may have, itself included.
    const size_t threads = partsHere != 0 ? std::min(parts, partsHere) : parts;
    if (threads > 1) {
        for (Worker& w : Workers::get().all()) {
            if (helpers + 1 == threads) break;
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
        const AtMostParts parts(i == 0 ? std::max<size_t>(all - 1, 1) : 1);
        i == 0 ? here() : beside();
    });
}

}  // namespace lumrask
