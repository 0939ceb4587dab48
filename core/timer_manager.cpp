#include "core/timer_manager.h"

#include <chrono>
#include <exception>
#include <limits>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/failures.h"
#include "core/log.h"
#include "core/system_get_time.h"

namespace QuarnCore {

Timer::Timer(Action call_, float delay_, bool once_, bool ignoreScale_, int customParam)
    : call(std::move(call_)), delay(delay_), once(once_), ignoreScale(ignoreScale_), customParam_(customParam) {}

void Timer::Reset(IGetTime& src) { endTime = Now(src) + delay; }

bool Timer::IsReset(IGetTime& src) const { return Now(src) >= endTime; }

namespace {

using TimerPtr = std::shared_ptr<Timer>;

// One position of the list. The due time and clock choice are copied next to the pointer so
// that a tick over idle timers reads the list sequentially and never follows the pointer.
struct Entry {
    float endTime = 0.0f;
    bool ignoreScale = false;
    TimerPtr timer;

    explicit operator bool() const { return timer != nullptr; }
    friend bool operator==(const Entry& a, const Entry& b) { return a.timer == b.timer; }
};

// The class-wide state. Members are destroyed in reverse order, so the thread stops (and is
// joined) before the list and the lock it uses go away.
struct State {
    std::recursive_mutex lock;  // re-entered by callbacks that add or remove timers
    QNList<Entry> timerList;
    IGetTime* getTime = nullptr;
    std::shared_ptr<IGetTime> keepAlive;

    // Earliest due time of the live entries of each clock. While `dirty` is false the list holds no
    // empty entry and these bounds are exact, so a tick before both has nothing to do; a full tick
    // sets `dirty` while it runs (callbacks re-arm and empty entries) and recomputes them at its end.
    float earliestScaled = kNever;
    float earliestUnscaled = kNever;
    bool dirty = false;

    std::mutex threadLock;  // guards `thread`; never held while `lock` is wanted by the thread
    std::jthread thread;

    static constexpr float kNever = std::numeric_limits<float>::infinity();

    void Note(const Entry& e) {
        float& earliest = e.ignoreScale ? earliestUnscaled : earliestScaled;
        if (e.endTime < earliest) earliest = e.endTime;
    }
    void Recompute() {
        earliestScaled = earliestUnscaled = kNever;
        bool empty = false;
        const Entry* d = timerList.Data();
        for (int i = 0; i < timerList.size; ++i) {
            if (!d[i].timer) empty = true;
            else Note(d[i]);
        }
        dirty = empty;
    }
};

State& S() {
    static State state;
    return state;
}

bool IsSystemSource(IGetTime* src) { return dynamic_cast<SystemGetTime*>(src) != nullptr; }

void Tick(bool fromThread);

void ThreadLoop(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (stop.stop_requested()) break;
        try {
            Tick(true);
        } catch (const std::exception& e) {
            QuarnCore::Log::Error("TimerManager: ", std::string(e.what()));
        } catch (...) {
            QuarnCore::Log::Error("TimerManager: unknown error");
        }
    }
}

void StartThread() {
    State& s = S();
    std::lock_guard g(s.threadLock);
    if (s.thread.joinable()) return;
    s.thread = std::jthread(ThreadLoop);
}

// Stops and joins the thread, unless called from the thread itself (it then keeps running).
void StopThread() {
    State& s = S();
    std::jthread old;
    {
        std::lock_guard g(s.threadLock);
        if (!s.thread.joinable() || s.thread.get_id() == std::this_thread::get_id()) return;
        old = std::move(s.thread);
    }
    old.request_stop();
    old.join();
}

void Tick(bool fromThread) {
    State& s = S();
    std::lock_guard g(s.lock);
    IGetTime* src = s.getTime;
    if (!src) return;
    if (fromThread && !IsSystemSource(src)) return;
    QNList<Entry>& list = s.timerList;
    // Both clocks are read once, and again after every callback (which may take time), so that
    // each timer is tested against the time as it is when its turn comes.
    float scaled = src->GetTime();
    float unscaled = src->GetUnscaledTime();
    if (!s.dirty && scaled < s.earliestScaled && unscaled < s.earliestUnscaled) return;   // nothing due
    s.dirty = true;
    for (int i = list.size - 1; i >= 0; --i) {
        if (i >= list.size) continue;  // a callback shortened the list (Dispose)
        // Skip idle entries without touching the timers themselves.
        for (const Entry* d = list.Data(); i >= 0; --i) {
            const Entry& e = d[i];
            if (!e.timer || (e.ignoreScale ? unscaled : scaled) >= e.endTime) break;
        }
        if (i < 0) break;
        const Entry& entry = list[i];
        if (!entry.timer) {
            list.RemoveAt(i);
            continue;
        }
        if ((entry.ignoreScale ? unscaled : scaled) < entry.endTime) continue;
        const TimerPtr timer = entry.timer;
        if (timer->Call()) timer->Call()();
        src = s.getTime;
        if (!src) {  // the callback cleared the source: nothing can be re-armed
            if (i < list.size && list[i].timer == timer && timer->Once()) list[i] = Entry{};
            return;
        }
        scaled = src->GetTime();
        unscaled = src->GetUnscaledTime();
        // The callback may have emptied this entry, or disposed the list and added new timers.
        if (i >= list.size || list[i].timer != timer) continue;
        if (timer->Once()) {
            list[i] = Entry{};
        } else {
            timer->Reset(*src);
            list[i].endTime = timer->EndTime();
        }
    }
    s.Recompute();
}

}  // namespace

void TimerManager::Init(std::shared_ptr<IGetTime> getTime) {
    State& s = S();
    IGetTime* raw = getTime.get();
    {
        std::lock_guard g(s.lock);
        s.keepAlive = std::move(getTime);
        s.getTime = raw;
    }
    if (IsSystemSource(raw)) StartThread();
    else StopThread();
}

void TimerManager::Init(IGetTime* getTime) {
    State& s = S();
    std::shared_ptr<IGetTime> old;
    {
        std::lock_guard g(s.lock);
        old = std::move(s.keepAlive);
        s.getTime = getTime;
    }
    if (IsSystemSource(getTime)) StartThread();
    else StopThread();
}

void TimerManager::AddTimer(float delay, Timer::Action call, bool once, bool ignoreScale, int customParam) {
    State& s = S();
    bool system = false;
    {
        std::lock_guard g(s.lock);
        if (!s.getTime) throw core::InvalidOperationException("TimerManager has no time source; call TimerManager.Init first");
        auto timer = std::make_shared<Timer>(std::move(call), delay, once, ignoreScale, customParam);
        timer->Reset(*s.getTime);
        const float endTime = timer->EndTime();
        s.timerList.Add(Entry{endTime, ignoreScale, std::move(timer)});
        s.Note(s.timerList[s.timerList.size - 1]);
        system = IsSystemSource(s.getTime);
    }
    if (system) StartThread();
}

void TimerManager::RemoveTimer(const Timer::Action& call) {
    State& s = S();
    std::lock_guard g(s.lock);
    QNList<Entry>& list = s.timerList;
    for (int i = list.size - 1; i >= 0; --i)
        if (list[i].timer && list[i].timer->Call() == call) {
            list[i] = Entry{};
            s.dirty = true;
        }
}

bool TimerManager::ContainsTimer(int customParam) {
    State& s = S();
    std::lock_guard g(s.lock);
    QNList<Entry>& list = s.timerList;
    for (int i = 0; i < list.size; ++i)
        if (list[i].timer && list[i].timer->customParam() == customParam) return true;
    return false;
}

void TimerManager::RemoveAllTimer(int customParam) {
    State& s = S();
    std::lock_guard g(s.lock);
    QNList<Entry>& list = s.timerList;
    for (int i = list.size - 1; i >= 0; --i)
        if (list[i].timer && list[i].timer->customParam() == customParam) {
            list[i] = Entry{};
            s.dirty = true;
        }
}

void TimerManager::Update() { Tick(false); }

void TimerManager::Dispose() {
    State& s = S();
    {
        std::lock_guard g(s.lock);
        QNList<Entry>& list = s.timerList;
        for (int i = list.size - 1; i >= 0; --i) list.RemoveAt(i);
        list.Clear();
        s.Recompute();
    }
    // Nothing is left to tick; the thread starts again with the next AddTimer.
    StopThread();
}

IGetTime* TimerManager::GetTimeSource() {
    State& s = S();
    std::lock_guard g(s.lock);
    return s.getTime;
}

int TimerManager::Count() {
    State& s = S();
    std::lock_guard g(s.lock);
    return s.timerList.size;
}

bool TimerManager::IsThreadRunning() {
    State& s = S();
    std::lock_guard g(s.threadLock);
    return s.thread.joinable();
}

}  // namespace QuarnCore
