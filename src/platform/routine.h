// SPDX-License-Identifier: MIT
// Timed routines: behaviour code that runs over several frames, written as a C++20 coroutine.
//
//   Routine Blink() {
//       for (;;) { renderer.SetEnabled(!renderer.enabled()); co_await Seconds{0.5f}; }
//   }
//   StartRoutine(Blink());
//
// The first step runs inside StartRoutine; later steps run after the frame steps, before the late frame
// steps, once their wait is over. Frames come from FramePool, so starting one in play never allocates.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coro.h"
#include "platform/frame_pool.h"

namespace vorla {

// Resume in the next frame.
struct NextFrame {};
// Resume once this many seconds of game time have passed.
struct Seconds {
    float seconds = 0;
};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class Wait : std::uint8_t { None, Frame, Time };

    struct promise_type {
        Wait wait = Wait::None;
        std::uint64_t resumeFrame = 0;
        double resumeTime = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct FrameAwaiter {
            promise_type& p;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept;
            void await_resume() const noexcept {}
        };
        struct TimeAwaiter {
            promise_type& p;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept;
            void await_resume() const noexcept {}
        };
        FrameAwaiter await_transform(NextFrame) { return {*this}; }
        TimeAwaiter await_transform(Seconds s) { return {*this, s.seconds}; }

        static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) { FramePool::Free(p, size); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine; a default one names none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace vorla
