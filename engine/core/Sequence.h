#pragma once
// Timed sequences: C++20 coroutines that wait for game time, the next frame
// or the next physics step between their steps.
//
//   Sequence Open() {
//       for (int i = 0; i < 50; ++i) { Turn(); co_await NextPhysicsStep(); }
//       co_await Seconds(1.0f);
//   }
//   ...  StartSequence(Open());
//
// The runtime owns a started sequence; it ends when the coroutine returns,
// when it is stopped, or when its behaviour's object is deactivated or
// destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using SequenceId = uint64_t;

enum class WaitKind : uint8_t { None, Seconds, NextFrame, NextPhysicsStep };

class Sequence {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double due = 0.0;  // game time for WaitKind::Seconds
        std::exception_ptr error;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine over to the runtime.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
double SequenceNow();
}

/// Waits `seconds` of game time (resumes in the frame phase once due).
struct Seconds {
    float seconds;
    explicit Seconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::Seconds;
        h.promise().due = detail::SequenceNow() + seconds;
    }
    void await_resume() const noexcept {}
};

/// Waits for the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

/// Waits for the next physics step's sequence pass.
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = WaitKind::NextPhysicsStep;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
