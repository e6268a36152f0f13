// Timed routines as C++20 coroutines.
//
//   engine::Routine IeStartGame() {          // a member function of a component
//       OpenPanel();                        // runs at once, inside StartRoutine
//       co_await engine::WaitSeconds{1.0f}; // one second of game time
//       EnablePlayer();
//       co_await engine::NextFrame{};       // one frame
//   }
//   StartRoutine(IeStartGame());
//
// Waits resume in the frame's routine phase (after every OnFrame, before OnLateFrame).
// A component can stop the routines it started (StopAllRoutines); disabling it does not
// stop them, deactivating its object does. Routines take arguments by value and keep
// lasting state in the component's fields: a routine's frame outlives the call that
// started it, so references and capturing lambdas would dangle.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

class Scene;

// Waits this many seconds of game time (stopped by time scale 0). A wait of 0 or less
// resumes at the next routine phase, never inside the call that started it.
struct WaitSeconds {
    float seconds;
};
// Waits until the routine phase of the next frame.
struct NextFrame {};

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Frame };

    struct promise_type {
        Scene* scene = nullptr;
        WaitKind wait = WaitKind::None;
        double wakeTime = 0.0;
        std::uint64_t suspendFrame = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        // Suspended until the scene registers it, then resumed inside StartRoutine.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        // The scene destroys finished routines.
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Nothing may throw through the frame loop.
        void unhandled_exception() { std::terminate(); }

        struct Awaiter {
            promise_type* promise;
            WaitKind kind;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) noexcept;
            void await_resume() const noexcept { promise->wait = WaitKind::None; }
        };
        Awaiter await_transform(WaitSeconds w) { return {this, WaitKind::Seconds, w.seconds}; }
        Awaiter await_transform(NextFrame) { return {this, WaitKind::Frame, 0.0f}; }
    };

    Routine(Routine&& other) noexcept : m_Handle(std::exchange(other.m_Handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            m_Handle = std::exchange(other.m_Handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started is simply dropped.
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scene.
    Handle Release() { return std::exchange(m_Handle, {}); }

private:
    explicit Routine(Handle h) : m_Handle(h) {}
    void Reset() {
        if (m_Handle) m_Handle.destroy();
        m_Handle = {};
    }
    Handle m_Handle;
};

// Identifies a started routine, for StopRoutine. 0 is "none".
using RoutineId = std::uint64_t;

} // namespace engine
