#include "base/side_by_side.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace lumrask {

namespace {

// The thread that takes the parts beside, one caller's at a time. Both it and the caller wait
// spinning for a while before they sleep: the calls that split their work come in bursts a
// fraction of a millisecond apart, and waking a sleeping thread costs tens of microseconds
// (70 on these virtual machines), as much as a part itself may take.
class SideThread {
  public:
    // The thread, or null when there is no second core or no thread could be started.
    static SideThread* get() {
        static SideThread* const thread = []() -> SideThread* {
            if (std::thread::hardware_concurrency() < 2) return nullptr;
            auto* side = new SideThread;  // lives as long as the process: never joined
            try {
                std::thread([side] { side->serve(); }).detach();
            } catch (const std::system_error&) {
                delete side;
                return nullptr;
            }
            return side;
        }();
        return thread;
    }

    // Has a sleeping thread wake and wait spinning again.
    void wake() {
        int idle = kIdle;
        if (state_.compare_exchange_strong(idle, kWoken, std::memory_order_relaxed))
            state_.notify_one();
    }

    // Takes the thread for one part, unless another caller has it.
    bool take() { return !taken_.exchange(true, std::memory_order_acquire); }

    // Runs the part beside while `here` runs on this thread; the thread must be taken, and is
    // given back.
    std::exception_ptr run(const std::function<void()>& beside, const std::function<void()>& here,
                           std::exception_ptr& besideError) {
        task_ = &beside;
        state_.store(kPosted, std::memory_order_release);
        state_.notify_one();
        std::exception_ptr hereError;
        try {
            here();
        } catch (...) {
            hereError = std::current_exception();
        }
        waitFor(kDone);
        besideError = std::exchange(error_, nullptr);
        state_.store(kIdle, std::memory_order_relaxed);
        taken_.store(false, std::memory_order_release);
        return hereError;
    }

  private:
    enum State : int { kIdle, kWoken, kPosted, kDone };
    static constexpr auto kSpinning = std::chrono::milliseconds(2);

    // Spins, then sleeps until the state changes, then spins again.
    void waitFor(int wanted) {
        for (;;) {
            const auto until = std::chrono::steady_clock::now() + kSpinning;
            for (unsigned i = 1;; ++i) {
                if (state_.load(std::memory_order_acquire) == wanted) return;
                // Yielding, not pausing: on a busy machine the thread with work to do may be
                // waiting for this core.
                std::this_thread::yield();
                if (i % 16 == 0 && std::chrono::steady_clock::now() > until) break;
            }
            const int s = state_.load(std::memory_order_acquire);
            if (s == wanted) return;
            state_.wait(s, std::memory_order_acquire);
        }
    }

    [[noreturn]] void serve() {
        for (;;) {
            waitFor(kPosted);
            try {
                (*task_)();
            } catch (...) {
                error_ = std::current_exception();
            }
            state_.store(kDone, std::memory_order_release);
            state_.notify_one();
        }
    }

    std::atomic<bool> taken_{false};
    std::atomic<int> state_{kIdle};
    const std::function<void()>* task_ = nullptr;
    std::exception_ptr error_;
};

}  // namespace

void wakeSideBySide() {
    if (SideThread* side = SideThread::get()) side->wake();
}

void runSideBySide(const std::function<void()>& beside, const std::function<void()>& here) {
    SideThread* side = SideThread::get();
    if (!side || !side->take()) {
        here();
        beside();
        return;
    }
    std::exception_ptr besideError;
    if (const std::exception_ptr hereError = side->run(beside, here, besideError)) {
        std::rethrow_exception(hereError);
    }
    if (besideError) std::rethrow_exception(besideError);
}

}  // namespace lumrask
