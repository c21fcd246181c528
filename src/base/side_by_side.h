#pragma once

#include <cstddef>
#include <functional>

namespace lumrask {

// How many parts runInParts can run at once: the caller's thread and the threads kept for the
// purpose, one per core (at most kMostParts in all), or fewer as AtMostParts says on this
// thread; 1 when the system has one core or no thread could be started.
size_t partsAtOnce();
inline constexpr size_t kMostParts = 16;

// How many cores this process may run on: those its affinity allows (taskset, a container's set
// of cores), or the machine's where that cannot be read.
size_t coresForThisProcess();

// Has partsAtOnce() say `parts` (1 .. kMostParts), or what the machine gives again with 0: work
// is then split as on a machine of that many cores, run on the threads this one has. For tests.
void splitAsIfCores(size_t parts);

// Has partsAtOnce() say at most `parts` on the thread that makes it while it lives, and
// runInParts there take no more threads (the caller's included): 1 keeps the thread's work to
// itself, and does not start the kept threads; 0 lifts the bound. What a thread that works on
// articles of its own holds, as the threads beside its parts do.
class AtMostParts {
  public:
    explicit AtMostParts(size_t parts);
    ~AtMostParts();
    AtMostParts(const AtMostParts&) = delete;
    AtMostParts& operator=(const AtMostParts&) = delete;

  private:
    size_t before_;
};

// Runs part(0) .. part(parts - 1), all at once as far as cores allow: part 0 on the caller's
// thread, the others on it and on threads kept for the purpose (started on first use), each
// taking the next part not yet taken; no more threads than partsAtOnce() says. Threads busy with
// another caller's parts take none, so that when all are busy (or the system has one core) every
// part runs on the caller's thread, one after the other: the parts must not depend on each other.
// Every part runs, even after one has failed. Returns when all are done; rethrows the exception of
// the first part (in part order) that failed.
void runInParts(size_t parts, const std::function<void(size_t)>& part);

// What the parts of a call keep apart, each its own (a vector's end, a count), stands this far
// apart, alignas(kCacheLine): parts on two cores writing to one cache line take it from each
// other at every write.
inline constexpr size_t kCacheLine = 64;

// runInParts with two parts: `here` is part 0, `beside` part 1. Beside keeps one core to itself
// and here has the others: within beside partsAtOnce() says 1, within here one fewer than
// outside. (Beside work split into parts would take cores from here's parts, and here split into
// as many parts as there are cores would leave one part to run after the others.)
void runSideBySide(const std::function<void()>& beside, const std::function<void()>& here);

// Has the kept threads wake now if they sleep, ahead of a runInParts soon to come, so that the
// call does not wait for them to wake.
void wakeSideBySide();

}  // namespace lumrask
