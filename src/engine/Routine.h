#pragma once
// Timed routines: sequences of steps separated by waits, written as C++20 coroutines.
//
//   Routine Blink() {
//       for (;;) { Flip(); co_await WaitSeconds{0.5}; }
//   }
//   StartRoutine("Blink", Blink());          // a component method; runs to its first wait at once
//
// A routine belongs to the component that started it and dies with it; the scene's scheduler is the only
// resumer (no threads). Waits count game time, so they stand still while the game is paused or the time scale
// is 0. `co_await OtherRoutine()` runs a nested routine to its end before going on.
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace d2g {

class RoutineScheduler;

// Resume on the next frame.
struct NextFrame {};
// Resume on the first frame at which this many seconds of game time have passed (at least one frame later).
struct WaitSeconds {
    double seconds = 0.0;
};
// Resume on the first later frame at which the condition holds; it is checked once per frame.
struct WaitUntil {
    std::function<bool()> condition;
};

class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Seconds, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        long waitFrame = 0;     // frame in which the wait began
        double resumeAt = 0.0;  // game time, for WaitSeconds
        std::function<bool()> until;
        Handle child;   // nested routine being awaited (not owned)
        Handle parent;  // routine awaiting this one (not owned)
        RoutineScheduler* scheduler = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct ToParent {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle h) noexcept {
                    if (h.promise().parent) return h.promise().parent;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return ToParent{};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitUntil w);
        auto await_transform(Routine&& nested) {
            struct Awaiter {
                Routine nested;
                Handle self{};
                bool await_ready() noexcept { return !nested.handle_ || nested.handle_.done(); }
                std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
                    self = awaiting;
                    auto& p = self.promise();
                    p.wait = WaitKind::Child;
                    p.child = nested.handle_;
                    nested.handle_.promise().parent = self;
                    nested.handle_.promise().scheduler = p.scheduler;
                    return nested.handle_;  // start it now, like a call
                }
                void await_resume() {
                    if (self) {
                        self.promise().child = {};
                        self.promise().wait = WaitKind::None;
                    }
                    if (nested.handle_ && nested.handle_.promise().error)
                        std::rethrow_exception(nested.handle_.promise().error);
                }
            };
            return Awaiter{std::move(nested)};
        }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

  private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace d2g
