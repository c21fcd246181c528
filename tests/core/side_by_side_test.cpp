// Work split between the caller's thread and the threads kept for it.

#include "base/side_by_side.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/split_as_if_cores.h"
#include "support/thread_count.h"

namespace lumrask {
namespace {

// Also with the kept threads woken ahead at any moment: asleep, spinning, or at work.
TEST(SideBySide, RunsBothPartsAndReturnsWhenBothAreDone) {
    for (int round = 0; round < 1000; ++round) {
        if (round % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (round % 3 == 0) wakeSideBySide();
        std::vector<int> halves(2, 0);
        runSideBySide(
            [&] {
                if (round % 5 == 0) wakeSideBySide();
                halves[1] = round;
            },
            [&] { halves[0] = -round; });
        ASSERT_EQ(halves, (std::vector<int>{-round, round})) << "round " << round;
    }
}

struct FailureCase {
    const char* name;
    bool besideFails;
    bool hereFails;
    const char* reported;
};

class SideBySideFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(SideBySideFailures, ReportThePartHereFirst) {
    const FailureCase& c = GetParam();
    bool besideRan = false, hereRan = false;
    try {
        runSideBySide(
            [&] {
                besideRan = true;
                if (c.besideFails) throw std::runtime_error("beside");
            },
            [&] {
                hereRan = true;
                if (c.hereFails) throw std::runtime_error("here");
            });
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.reported);
    }
    // Whichever part fails, the other is not left running.
    EXPECT_TRUE(besideRan);
    EXPECT_TRUE(hereRan);
    // And the kept threads take work again.
    int done = 0;
    runSideBySide([&] { ++done; }, [] {});
    EXPECT_EQ(done, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SideBySideFailures,
                         testing::Values(FailureCase{"Beside", true, false, "beside"},
                                         FailureCase{"Here", false, true, "here"},
                                         FailureCase{"Both", true, true, "here"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A part that splits its own work, and callers on several threads at once, find the thread
// beside busy: their parts run one after the other on their own threads.
TEST(SideBySide, WhenTheThreadBesideIsBusyBothPartsRunHere) {
    int inner = 0;
    runSideBySide([] {}, [&] { runSideBySide([&] { inner += 1; }, [&] { inner += 10; }); });
    EXPECT_EQ(inner, 11);

    std::atomic<int> parts{0};
    {
        std::vector<std::jthread> callers;
        for (int t = 0; t < 4; ++t) {
            callers.emplace_back([&] {
                for (int round = 0; round < 500; ++round) {
                    runSideBySide([&] { ++parts; }, [&] { ++parts; });
                }
            });
        }
    }
    EXPECT_EQ(parts.load(), 4 * 500 * 2);
}

// The work beside keeps its core to itself, and the work here splits among the others; as the
// machine's again after.
TEST(SideBySide, SplitsHereAmongTheCoresLeftBeside) {
    const SplitAsIfCores split(4);
    size_t here = 0, beside = 0, nestedHere = 0;
    runSideBySide([&] { beside = partsAtOnce(); },
                  [&] {
                      here = partsAtOnce();
                      runSideBySide([] {}, [&] { nestedHere = partsAtOnce(); });
                  });
    EXPECT_EQ(here, 3u);
    EXPECT_EQ(beside, 1u);
    EXPECT_EQ(nestedHere, 2u);
    EXPECT_EQ(partsAtOnce(), 4u);
    const SplitAsIfCores one(1);
    runSideBySide([] {}, [&] { here = partsAtOnce(); });
    EXPECT_EQ(here, 1u);
}

// Many parts: each runs once, whatever the number of cores, and parts split again inside
// (finding the threads taken) still run whole.
TEST(InParts, RunsEveryPartOnceAndPartZeroOnTheCallersThread) {
    for (size_t parts : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, kMostParts, size_t{100}}) {
        std::vector<std::atomic<int>> runs(parts);
        std::vector<int> inner(parts, 0);
        std::thread::id zero;
        runInParts(parts, [&](size_t i) {
            if (i == 0) zero = std::this_thread::get_id();
            ++runs[i];
            runInParts(3, [&](size_t j) {
                if (j == 1) inner[i] += 10;
            });
        });
        for (size_t i = 0; i < parts; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << parts << " parts, part " << i;
            EXPECT_EQ(inner[i], 10) << parts << " parts, part " << i;
        }
        if (parts > 0) {
            EXPECT_EQ(zero, std::this_thread::get_id());
        }
    }
    EXPECT_GE(partsAtOnce(), 1u);
    EXPECT_LE(partsAtOnce(), kMostParts);
}

// A process held to a few cores (taskset, a container) splits its work for those, not for all
// the machine's.
TEST(InParts, CountsTheCoresTheProcessMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 3) GTEST_SKIP() << "needs three cores to leave one out";
    EXPECT_EQ(coresForThisProcess(), static_cast<size_t>(CPU_COUNT(&before)));
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, kept = 0; kept < 2; ++cpu) {
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const size_t cores = coresForThisProcess();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(cores, 2u);
}

// The first failure in part order is reported, and the parts after it still run.
TEST(InParts, ReportsTheFirstPartThatFailed) {
    std::vector<std::atomic<int>> runs(9);
    try {
        runInParts(9, [&](size_t i) {
            ++runs[i];
            if (i == 3 || i == 6) throw std::runtime_error("part " + std::to_string(i));
        });
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "part 3");
    }
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << "part " << i;
}

// Part 0 of two waits for part 1, which only a kept thread can run meanwhile: true when one
// took it within a minute (a hand-off lost would leave it waiting for ever).
bool handedToAKeptThread() {
    std::atomic<bool> done{false};
    bool taken = true;
    runInParts(2, [&](size_t i) {
        if (i == 1) {
            done.store(true, std::memory_order_release);
            done.notify_one();
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done.load(std::memory_order_acquire)) {
            if (std::chrono::steady_clock::now() > until) {
                taken = false;
                return;  // part 1 then runs here
            }
        }
    });
    return taken;
}

// The kept threads sleep between calls that come far apart, and spin between calls that follow
// each other: a part handed to them is taken either way, and every part of many calls in a row
// runs once.
TEST(InParts, KeptThreadsTakePartsAsleepOrSpinning) {
    if (partsAtOnce() < 2) GTEST_SKIP() << "needs two cores";
    for (int round = 0; round < 20; ++round) {
        // Long past the spin: the thread has gone to sleep.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(handedToAKeptThread()) << "asleep, round " << round;
    }
    for (int round = 0; round < 20000; ++round) {
        if (round % 7 == 0) wakeSideBySide();
        ASSERT_TRUE(handedToAKeptThread()) << "in a row, round " << round;
    }
    const size_t parts = 3 * partsAtOnce();
    for (int round = 0; round < 2000; ++round) {
        std::vector<int> runs(parts, 0);
        runInParts(parts, [&](size_t i) { ++runs[i]; });
        ASSERT_EQ(runs, std::vector<int>(parts, 1)) << "round " << round;
    }
}

// The process ends while the kept threads spin after a part, and while they sleep: they hold
// nothing that its end waits for.
TEST(InParts, TheProcessEndsWhileKeptThreadsWait) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a process of its own, threads and all
    for (const int sleepMs : {0, 20}) {
        SCOPED_TRACE(sleepMs);
        EXPECT_EXIT(
            {
                runInParts(partsAtOnce(), [](size_t) {});
                std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
                std::exit(3);
            },
            testing::ExitedWithCode(3), "");
    }
}

// Work kept to its thread runs every part there, and never starts the kept threads; the bound
// ends with its scope.
TEST(InParts, AtMostOnePartRunsAllOnTheCallersThreadWithoutStartingThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the kept threads not yet started
    EXPECT_EXIT(
        {
            const size_t before = testing_support::threadsOfThisProcess();
            const std::thread::id caller = std::this_thread::get_id();
            bool alone = true;
            const auto here = [&] { alone = alone && std::this_thread::get_id() == caller; };
            {
                const AtMostParts one(1);
                alone = partsAtOnce() == 1;
                wakeSideBySide();
                runInParts(8, [&](size_t) { here(); });
                runSideBySide(here, here);
            }
            const bool noneStarted = testing_support::threadsOfThisProcess() == before;
            const bool lifted = partsAtOnce() == std::min(coresForThisProcess(), kMostParts);
            std::exit(alone && noneStarted && lifted ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A bound above one holds the threads a call takes to it, the caller's included.
TEST(InParts, AtMostPartsBoundsTheThreadsACallTakes) {
    if (partsAtOnce() < 3) GTEST_SKIP() << "needs three cores";
    const AtMostParts two(2);
    EXPECT_EQ(partsAtOnce(), 2u);
    for (int round = 0; round < 50; ++round) {
        std::mutex mutex;
        std::set<std::thread::id> threads;
        std::atomic<int> started{0};
        runInParts(8, [&](size_t) {
            ++started;
            // Each part waits a little for the others to start, so that idle threads would join.
            for (int spin = 0; spin < 2000 && started.load() < 8; ++spin) std::this_thread::yield();
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        ASSERT_LE(threads.size(), 2u) << "round " << round;
    }
}

}  // namespace
}  // namespace lumrask
