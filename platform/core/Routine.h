// Waiting routines as C++20 coroutines.
//
//   Routine GameManager::GameEnd(float t) { co_await seconds(t); GameOver(); }
//   startRoutine("GameEnd", GameEnd(8));
//
// A routine runs at once up to its first wait. `co_await seconds(s)` resumes in the first frame
// whose scaled game time is at least `s` later; `co_await nextFrame()` resumes next frame;
// `co_await untilTime(t)` resumes in the first frame whose scaled game time is at least `t`, and
// does not wait at all when that time has already come; `co_await otherRoutine()` runs another
// routine inside this one. Waiting routines sit in a
// time-ordered queue, so routines that are not due cost nothing per frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/Pool.h"

namespace ph {

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        static void* operator new(std::size_t size) { return pool::allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { pool::deallocate(p, size); }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_h(h) {}
    Routine(Routine&& o) noexcept : m_h(std::exchange(o.m_h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    bool valid() const { return bool(m_h); }
    Handle release() { return std::exchange(m_h, {}); }

    // Awaiting a routine runs it as a step of the awaiting one.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{m_h}; }

private:
    void reset() {
        if (m_h) m_h.destroy();
        m_h = {};
    }
    Handle m_h;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    double time;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Seconds of scaled game time.
inline WaitSeconds seconds(double s) { return WaitSeconds{s}; }
// A game time to wait for. A routine that steps at a steady pace (a typewriter) keeps a running
// deadline with it: a wait per step would round every step up to whole frames and fall behind.
inline WaitUntil untilTime(double gameTime) { return WaitUntil{gameTime}; }
inline WaitNextFrame nextFrame() { return {}; }

}  // namespace ph
