#pragma once

#include <functional>

namespace lumrask {

// Runs one call's work in two parts at once: `here` on the caller's thread and `beside` on a
// thread kept for the purpose (started on first use), so that an idle core takes a share of
// the work. When that thread is busy with another caller's part, when the system has one core,
// or when the thread cannot be started, both parts run on the caller's thread one after the
// other (the part beside not after the part here failed): the parts must not depend on each
// other. Returns when both are done; rethrows the exception of the part here, else that of the
// part beside.
void runSideBySide(const std::function<void()>& beside, const std::function<void()>& here);

// Has the thread beside wake now if it sleeps, ahead of a runSideBySide soon to come, so that
// the call does not wait for it to wake.
void wakeSideBySide();

}  // namespace lumrask
