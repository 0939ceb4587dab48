// Routines: C++20 coroutines driven by the frame loop and hosted by a behaviour.
//
//   Routine Blink(Renderer* r) { for (;;) { r->Toggle(); co_await WaitForSeconds{0.5f}; } }
//   RoutineHandle h = behaviour->StartRoutine(Blink(r));
//
// The first step runs inside StartRoutine; every later step runs once per frame, after its wait:
//   NextFrame{}                the routine phase of the next frame;
//   WaitForSeconds{s}          the first routine phase at which scaled game time has moved on by s;
//   WaitForSecondsRealtime{s}  the same on real time (the time scale does not touch it);
//   WaitUntil{condition}       the first routine phase, from the next frame on, at which condition() holds;
//   WaitForEndOfFrame{}        the end of the current frame (of the next one when already at its end);
//   a RoutineHandle, or a Routine (started on the same host): as soon as that routine ends;
//   a shared_ptr to an AsyncOperation: the first routine phase at which it is done.
// Waiting for a routine or an operation that is already over does not suspend. A routine never
// runs two steps in one frame except for a WaitForEndOfFrame and for a routine it waits for ending.
// A routine ends when it returns, when it is stopped, when its host behaviour is destroyed and when
// the host's object stops being active in the hierarchy; an exception that escapes it is logged as
// a console error and ends it. Disabling the host does not stop its routines.
// Do not make a capturing lambda a routine: its captures die before the routine's later steps.
// g++ 12 can destroy the operand of a co_await twice when it is a temporary holding a capturing
// lambda: name the wait first (`WaitUntil ready{[p] { return p->done; }}; co_await ready;`).
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class Behaviour;

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitForEndOfFrame {};

// Something that finishes later (a load, a request). A routine can wait for it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const { return done_; }
    float Progress() const { return done_ ? 1.0f : progress_; }
    void SetProgress(float p) { progress_ = p; }
    void Complete() { done_ = true; }

private:
    bool done_ = false;
    float progress_ = 0;
};

namespace detail {
struct RoutineState;
struct Suspend {
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};
}  // namespace detail

class Routine;

// A started routine; empty when starting failed. Copies refer to the same routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit operator bool() const { return state_ != nullptr; }
    bool IsRunning() const;  // started and not ended
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

private:
    friend class Routine;
    friend class Behaviour;
    friend struct detail::RoutineState;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::RoutineState> state_;
};

// The return type of a routine function. Owns the suspended coroutine until it is started.
class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;  // set when started

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        detail::Suspend await_transform(NextFrame);
        detail::Suspend await_transform(WaitForSeconds w);
        detail::Suspend await_transform(WaitForSecondsRealtime w);
        detail::Suspend await_transform(WaitUntil w);
        detail::Suspend await_transform(WaitForEndOfFrame);
        detail::Suspend await_transform(const RoutineHandle& other);
        detail::Suspend await_transform(Routine other);
        template <class Op>
            requires std::is_base_of_v<AsyncOperation, Op>
        detail::Suspend await_transform(std::shared_ptr<Op> op) {
            return WaitFor(std::shared_ptr<AsyncOperation>(std::move(op)));
        }
        detail::Suspend WaitFor(std::shared_ptr<AsyncOperation> op);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    friend struct detail::RoutineState;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
