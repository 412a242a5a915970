/*
 * Passes control between nested routines and hands their waits to the current World's scheduler.
 * An awaited child takes over its parent's RoutineState and remembers the parent as its
 * continuation; when it ends, the parent resumes. The state's leaf follows whichever routine is
 * innermost.
 */
#include "platform/core/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace ph {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = Routine::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    // The outermost routine has nobody to return to, so control goes back to the scheduler, which
    // can then see done() on the suspended frame.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // A failing routine ends; the game goes on.
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::error("routine ", state ? state->name : std::string("?"), " failed: ", what);
    // Nested routines share this state, so the flag ends the whole chain: further waits are not
    // queued and the scheduler frees the slot.
    if (state) state->cancelled = true;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    cp.state = parent.promise().state;
    cp.continuation = parent;
    if (cp.state) cp.state->leaf = child;
    return child;
}

void WaitSeconds::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    if (s) World::current().scheduler().waitSeconds(s, h, seconds);
}

bool WaitUntil::await_ready() const noexcept { return World::current().scheduler().isDue(time); }

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    if (s) World::current().scheduler().waitUntil(s, h, time);
}

void WaitNextFrame::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    if (s) World::current().scheduler().waitNextFrame(s, h);
}

}  // namespace ph
