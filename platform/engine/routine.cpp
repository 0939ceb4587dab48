/*
 * Runs coroutines as routines hosted by behaviours. Start takes the coroutine out of its Routine,
 * lists it in the World and runs its first step at once. Each co_await goes through an
 * await_transform or WaitFor, which records in the shared RoutineState what is waited for.
 * RunRoutines then polls those records and steps the routines that are ready, while end-of-frame
 * waits have their own queue, emptied by RunEndOfFrame. Finish is the one way out: it frees the
 * coroutine, releases the host and wakes the routines waiting for this one.
 */
#include "platform/engine/routine.h"

#include <algorithm>
#include <exception>

#include "platform/engine/console.h"
#include "platform/engine/world.h"

namespace engine {
namespace detail {

// One started routine. Lives as long as a handle or the scheduler refers to it; the coroutine
// frame itself is freed as soon as the routine ends.
struct RoutineState {
    enum class Wait { None, NextFrame, GameTime, RealTime, Condition, EndOfFrame, Routine, Operation };

    std::coroutine_handle<Routine::promise_type> handle;
    Behaviour* host = nullptr;  // cleared when the routine ends
    Wait wait = Wait::None;
    double until = 0;
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> other;
    std::shared_ptr<AsyncOperation> operation;
    std::vector<std::shared_ptr<RoutineState>> waiters;  // routines waiting for this one
    // Weak, so that the state doesn't keep itself alive. The promise has only a raw pointer and
    // needs this to enter its routine in another's waiters.
    std::weak_ptr<RoutineState> self;
    // Keeps RunRoutines from stepping a routine twice in one frame.
    int last_step_frame = 0;
    bool running = false;
    bool finished = false;
    bool stop_requested = false;

    static std::shared_ptr<RoutineState> Start(Behaviour* host, Routine&& r);
    static void Step(const std::shared_ptr<RoutineState>& s);
    static void Stop(const std::shared_ptr<RoutineState>& s);
    static void Finish(const std::shared_ptr<RoutineState>& s);
    static bool Ready(RoutineState& s);
    static std::shared_ptr<RoutineState> Of(const RoutineHandle& h) { return h.state_; }
    static RoutineHandle HandleOf(std::shared_ptr<RoutineState> s) { return RoutineHandle(std::move(s)); }
    // Empties the Routine, whose destructor would otherwise destroy the coroutine that the state
    // now owns.
    static std::coroutine_handle<Routine::promise_type> Take(Routine& r) {
        auto h = r.handle_;
        r.handle_ = nullptr;
        return h;
    }
};

std::shared_ptr<RoutineState> RoutineState::Start(Behaviour* host, Routine&& r) {
    auto h = Take(r);
    if (!h) return nullptr;
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->host = host;
    s->self = s;
    // Must be set before the first Step, because the await_transform overloads write through it as
    // soon as the body awaits.
    h.promise().state = s.get();
    ++host->routine_count_;
    World::Get().routines.push_back(s);
    Step(s);
    return s;
}

void RoutineState::Step(const std::shared_ptr<RoutineState>& s) {
    World& w = World::Get();
    s->running = true;
    s->last_step_frame = w.frame_count;
    // Cleared before resuming; the await reached during the step sets the new wait.
    s->wait = Wait::None;
    s->handle.resume();
    s->running = false;
    // A stop asked for during the step is carried out here, now that the coroutine is suspended:
    // destroying one that is still executing is undefined behaviour.
    if (s->handle.done() || s->stop_requested) {
        Finish(s);
        return;
    }
    if (s->wait == Wait::EndOfFrame) w.end_of_frame.push_back(s);
}

void RoutineState::Stop(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    if (s->running) {  // stopped from inside its own step: ends when that step suspends
        s->stop_requested = true;
        return;
    }
    Finish(s);
}

void RoutineState::Finish(const std::shared_ptr<RoutineState>& s) {
    if (s->finished) return;
    // Set first, because destroying the coroutine runs the destructors of its locals, and a Stop
    // or Finish made from there must return at once. It also keeps the host's count from dropping
    // twice.
    s->finished = true;
    if (s->handle) {
        s->handle.destroy();
        s->handle = nullptr;
    }
    if (s->host) --s->host->routine_count_;
    s->host = nullptr;
    s->condition = nullptr;
    s->operation.reset();
    s->other.reset();
    // Whoever waited for this routine goes on now, unless it already ran a step this frame.
    auto waiters = std::move(s->waiters);
    s->waiters.clear();
    int frame = World::Get().frame_count;
    for (auto& waiter : waiters) {
        if (waiter->finished || waiter->running || waiter->wait != Wait::Routine) continue;
        if (waiter->host && World::Dying(waiter->host)) continue;  // is being stopped with its host
        waiter->other.reset();
        // If this routine ends in frame 7, a waiter last stepped in frame 6 resumes right now. One
        // that already stepped in frame 7 is switched to NextFrame, and RunRoutines resumes it in
        // frame 8.
        if (waiter->last_step_frame < frame) {
            Step(waiter);
        } else {
            waiter->wait = Wait::NextFrame;
        }
    }
}

bool RoutineState::Ready(RoutineState& s) {
    World& w = World::Get();
    switch (s.wait) {
        // No frame check is needed here, as RunRoutines has already passed over routines that
        // stepped in this frame.
        case Wait::NextFrame: return true;
        case Wait::GameTime: return w.game_time >= s.until;
        case Wait::RealTime: return w.frame_real >= s.until;
        case Wait::Operation: return s.operation->IsDone();
        case Wait::Routine: return !s.other || s.other->finished;
        case Wait::Condition: {
            try {
                return s.condition();
            } catch (const std::exception& e) {
                Console::LogError(std::string(e.what()) + " (in the wait condition of a routine)");
            } catch (...) {
                Console::LogError("unknown exception (in the wait condition of a routine)");
            }
            // A condition that throws ends its routine: the answer is false, and RunRoutines
            // finishes a routine that isn't ready but has a stop requested.
            s.stop_requested = true;
            return false;
        }
        // EndOfFrame lands here, so the normal pass never resumes such a routine; RunEndOfFrame
        // does.
        default: return false;
    }
}

}  // namespace detail

using detail::RoutineState;

// ---- promise ----

void Routine::promise_type::unhandled_exception() {
    std::string name = state && state->host ? state->host->Name() : std::string();
    try {
        // Rethrown only to learn its type. The exception is logged and goes no further, so the
        // scheduler's loop carries on with the other routines.
        throw;
    } catch (const std::exception& e) {
        Console::LogError(std::string(e.what()) + " (in a routine of \"" + name + "\")");
    } catch (...) {
        Console::LogError("unknown exception (in a routine of \"" + name + "\")");
    }
}

detail::Suspend Routine::promise_type::await_transform(NextFrame) {
    state->wait = RoutineState::Wait::NextFrame;
    return {false};
}

detail::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    state->wait = RoutineState::Wait::GameTime;
    // Stored as an absolute time: at game time 10, a wait of 2.5 is over in the first pass that
    // sees 12.5 or more. Even a wait of 0 lasts until a later frame, since a routine just stepped
    // is skipped.
    state->until = World::Get().game_time + w.seconds;
    return {false};
}

detail::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    state->wait = RoutineState::Wait::RealTime;
    state->until = World::Get().frame_real + w.seconds;
    return {false};
}

detail::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    state->wait = RoutineState::Wait::Condition;
    state->condition = std::move(w.condition);
    // Calling an empty std::function would throw, so a missing condition becomes a wait for the
    // next frame.
    if (!state->condition) state->wait = RoutineState::Wait::NextFrame;
    return {false};
}

detail::Suspend Routine::promise_type::await_transform(WaitForEndOfFrame) {
    state->wait = RoutineState::Wait::EndOfFrame;
    return {false};
}

detail::Suspend Routine::promise_type::await_transform(const RoutineHandle& other) {
    std::shared_ptr<RoutineState> o = RoutineState::Of(other);
    // With no routine to wait for, or one already finished, the caller runs on without suspending;
    // nobody would be left to wake it.
    if (!o || o->finished) return {true};
    state->wait = RoutineState::Wait::Routine;
    state->other = o;
    o->waiters.push_back(state->self.lock());
    return {false};
}

detail::Suspend Routine::promise_type::await_transform(Routine other) {
    if (!state->host || !other.Valid()) return {true};
    // The child takes its first step inside StartRoutine. If it ends there, or the start is
    // refused, the parent goes on without a wait.
    return await_transform(state->host->StartRoutine(std::move(other)));  // refused on an inactive host
}

detail::Suspend Routine::promise_type::WaitFor(std::shared_ptr<AsyncOperation> op) {
    if (!op || op->IsDone()) return {true};
    state->wait = RoutineState::Wait::Operation;
    state->operation = std::move(op);
    return {false};
}

// ---- Routine and handles ----

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The coroutine held until now was never started, or Take would have emptied the handle,
        // so it is freed here.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const { return state_ && !state_->finished; }

// ---- hosting ----

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    GameObject* go = GetGameObject();
    if (World::Dying(this) || go == nullptr) {
        Console::LogError("Can't start a routine on a destroyed behaviour");
        // The empty handle tells the caller of the refusal; the unstarted coroutine is freed along
        // with the parameter.
        return {};
    }
    if (!go->ActiveInHierarchy()) {
        Console::LogError("Can't start a routine on \"" + Name() + "\": its object is inactive");
        return {};
    }
    return RoutineState::HandleOf(RoutineState::Start(this, std::move(routine)));
}

void Behaviour::StopRoutine(const RoutineHandle& routine) {
    std::shared_ptr<RoutineState> s = RoutineState::Of(routine);
    // Finish clears the host, so handles of ended routines fail this test just like those of
    // another behaviour.
    if (s && s->host == this) RoutineState::Stop(s);
}

void Behaviour::StopAllRoutines() { World::Get().StopRoutinesOf(this); }

// ---- scheduler ----

void World::StopRoutinesOf(Behaviour* b) {
    // The count spares behaviours without routines a walk through the whole list.
    if (b->routine_count_ == 0) return;
    // Walked by index with a copied pointer, because finishing a routine can step its waiters, and
    // those may start routines that reallocate the list.
    for (std::size_t i = 0; i < routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = routines[i];
        if (s->host == b) RoutineState::Stop(s);
    }
}

void World::StopAllRoutines() {
    for (std::size_t i = 0; i < routines.size(); ++i) {
        std::shared_ptr<RoutineState> s = routines[i];
        s->running = false;  // a frame can't be running here
        RoutineState::Finish(s);
    }
    routines.clear();
    end_of_frame.clear();
    end_of_frame_scratch.clear();
}

void World::RunRoutines() {
    const int frame = frame_count;
    for (std::size_t i = 0; i < routines.size(); ++i) {
        // A waiting routine is only looked at; the list may grow during a step, so a routine that
        // steps is held by a copy of its pointer.
        RoutineState& r = *routines[i];
        // Routines started during this pass have already stepped in this frame, so the loop
        // reaches them but leaves them alone.
        if (r.finished || r.running || r.last_step_frame >= frame) continue;
        if (RoutineState::Ready(r)) {
            std::shared_ptr<RoutineState> s = routines[i];
            RoutineState::Step(s);
        } else if (r.stop_requested) {
            std::shared_ptr<RoutineState> s = routines[i];
            RoutineState::Finish(s);
        }
    }
    // Finished entries are removed only after the loop, so the indices above stay valid.
    std::erase_if(routines, [](const auto& s) { return s->finished; });
}

void World::RunEndOfFrame() {
    // Steps that wait for the end of frame again are added to the emptied list and run at the next
    // call. A routine that does so in an endless loop therefore gets one step per call.
    end_of_frame_scratch.swap(end_of_frame);
    for (std::size_t i = 0; i < end_of_frame_scratch.size(); ++i) {
        std::shared_ptr<RoutineState> s = end_of_frame_scratch[i];
        // An entry may have been stopped since it was queued, or may now wait for something else.
        if (!s->finished && !s->running && s->wait == RoutineState::Wait::EndOfFrame) RoutineState::Step(s);
    }
    end_of_frame_scratch.clear();
}

}  // namespace engine
