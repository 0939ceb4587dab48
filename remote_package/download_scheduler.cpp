/*
 * Moves download jobs between a waiting queue, a running list and a paused table that live in one
 * process-wide State under one lock. Add queues a job and a later Tick passes it to Start, which
 * registers it as running and then calls the job itself. Stop, Pause and Resume likewise change
 * the collections first and call the job afterwards. Received bytes and main-thread actions come
 * in through an atomic counter and a separately locked queue, and Tick empties both.
 */
#include "remote_package/download_scheduler.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "remote_package/download_handler.h"

namespace RemotePackage {
namespace {

using Job = DownloadManager::Job;

struct State {
    // The deque holds the start order and the map finds the same jobs by id; both must change
    // together under locker.
    std::deque<Job> waitDownloads;
    std::map<int, Job> waitDownloadMap;
    // A vector despite its name, in start order and searched by id.
    std::vector<Job> downloadingMap;
    std::map<int, Job> pauseMap;
    // The last id given out. Ids start at 1, so an Id of 0 or less marks a job that was never
    // registered.
    int idCache = 0;
    std::mutex locker;
    float timeCache = 0;
    std::atomic<int64_t> downloadedLengthCache{0};
    std::atomic<std::thread::id> mainThreadId{std::thread::id()};
    // Separate from locker, so posting an action never waits for work on the job collections.
    std::mutex callbackLock;
    std::deque<std::function<void()>> mainthreadCallback;
    std::mutex speedLock;
    std::vector<std::function<void(int64_t)>> onSpeedChanged;
    SpeedLimiter speedLimit;
};

State& S() {
    static State* s = [] {
        auto* st = new State();  // lives to the process's end: transfers may still report late
        st->mainThreadId = std::this_thread::get_id();
        return st;
    }();
    return *s;
}

// The caller must hold locker. The result shares ownership, so the job outlives its removal from
// the list; null when the id isn't running.
Job FindRunning(State& s, int id) {
    for (const Job& j : s.downloadingMap)
        if (j->Id == id) return j;
    return nullptr;
}

// The caller must hold locker. A job that isn't in the list changes nothing.
void RemoveRunning(State& s, const Job& job) {
    s.downloadingMap.erase(std::remove(s.downloadingMap.begin(), s.downloadingMap.end(), job), s.downloadingMap.end());
}

// Failures are logged and swallowed here, so one throwing action can't take down the tick or the
// remaining actions of its batch.
void RunAction(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("main-thread action failed: ") + e.what());
    } catch (...) {
        engine::Console::LogError("main-thread action failed");
    }
}

// The driver object's component; engine objects are touched on the main thread only.
engine::Ref<DownloadManager::Updater>& DriverRef() {
    static engine::Ref<DownloadManager::Updater> driver;
    return driver;
}

}  // namespace

void DownloadManager::Updater::Update() { DownloadManager::Tick(engine::Time::DeltaTime()); }

void DownloadManager::Updater::OnDestroy() { DownloadManager::StopAll(); }

DownloadManager::Updater* DownloadManager::Driver() {
    if (Updater* u = DriverRef().Get()) return u;
    S();
    // State records whichever thread touches it first, which could be a transfer thread, so the id
    // is set again from the thread that makes the driver.
    SetMainThread();
    engine::GameObject* go = engine::GameObject::Create(kDriverObjectName);
    engine::DontDestroyOnLoad(go);
    Updater* u = go->AddComponent<Updater>();
    DriverRef() = u;
    return u;
}

int DownloadManager::Add(const Job& handler) {
    if (!handler) throw core::ArgumentNullException("handler");
    if (handler->Id > 0)
        throw core::ArgumentNullException("DownloadHandler.Id是:" + std::to_string(handler->Id) + ",可能已经在下载中了");
    Driver();
    State& s = S();
    std::lock_guard<std::mutex> g(s.locker);
    handler->Id = ++s.idCache;
    s.waitDownloads.push_back(handler);
    s.waitDownloadMap[handler->Id] = handler;
    return handler->Id;
}

// A waiting job is only taken out of the queue, without a call to its Stop; an id that isn't
// waiting is handed to Stop, which covers running and paused jobs.
void DownloadManager::Remove(int id) {
    State& s = S();
    {
        std::lock_guard<std::mutex> g(s.locker);
        auto it = s.waitDownloadMap.find(id);
        if (it != s.waitDownloadMap.end()) {
            Job job = it->second;
            s.waitDownloadMap.erase(it);
            s.waitDownloads.erase(std::remove(s.waitDownloads.begin(), s.waitDownloads.end(), job), s.waitDownloads.end());
            return;
        }
    }
    Stop(id);
}

DownloadManager::Job DownloadManager::Get(int id) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.locker);
    if (auto it = s.waitDownloadMap.find(id); it != s.waitDownloadMap.end()) return it->second;
    if (Job j = FindRunning(s, id)) return j;
    if (auto it = s.pauseMap.find(id); it != s.pauseMap.end()) return it->second;
    return nullptr;
}

int DownloadManager::Start(DownloadHandler* handler) {
    if (!handler) throw core::ArgumentNullException("handler");
    // Needs a job already owned by a shared_ptr; otherwise this throws before anything is
    // registered.
    Job job = handler->shared_from_this();
    Driver();
    State& s = S();
    enum class Then { Start, Resume } then = Then::Start;
    {
        std::lock_guard<std::mutex> g(s.locker);
        const int oldId = handler->Id;
        Job running = oldId > 0 ? FindRunning(s, oldId) : nullptr;
        auto paused = oldId > 0 ? s.pauseMap.find(oldId) : s.pauseMap.end();
        auto waiting = oldId > 0 ? s.waitDownloadMap.find(oldId) : s.waitDownloadMap.end();
        // Every check before any change: a rejected start leaves the collections as they were.
        if ((waiting != s.waitDownloadMap.end() && waiting->second != job) || (running && running != job) ||
            (paused != s.pauseMap.end() && paused->second != job))
            throw core::InvalidOperationException("相同Id的任务已经存在");
        handler->SetSpeedLimit(handler->SpeedLimit());
        // A queued job keeps the id Add gave it. A job started directly gets a new one: with
        // idCache at 7 it becomes 8.
        if (oldId <= 0) handler->Id = ++s.idCache;
        if (waiting != s.waitDownloadMap.end()) {
            s.waitDownloadMap.erase(waiting);
            s.waitDownloads.erase(std::remove(s.waitDownloads.begin(), s.waitDownloads.end(), job), s.waitDownloads.end());
        }
        if (running) {
            then = Then::Start;
        } else if (paused != s.pauseMap.end()) {
            // The pauseMap entry isn't moved at this point; DownloadManager::Resume is the
            // function that moves it to the running list.
            then = Then::Resume;
        } else {
            // ConccurrentCount isn't checked here: only the queue in Tick obeys it, so direct
            // starts can exceed 15.
            s.downloadingMap.push_back(job);
        }
    }
    // The scheduler's lock is let go before the job is called (the job's lock is the outer one).
    if (then == Then::Resume)
        handler->Resume();
    else
        handler->Start();
    return handler->Id;
}

// The job leaves its collection before its own Stop runs, so a nested call with the same id finds
// nothing. Waiting or unknown ids are ignored.
void DownloadManager::Stop(int id) {
    State& s = S();
    Job job;
    {
        std::lock_guard<std::mutex> g(s.locker);
        job = FindRunning(s, id);
        if (job) {
            RemoveRunning(s, job);
        } else if (auto it = s.pauseMap.find(id); it != s.pauseMap.end()) {
            job = it->second;
            s.pauseMap.erase(it);
        }
    }
    if (job) job->Stop();
}

void DownloadManager::Pause(int id) {
    State& s = S();
    Job job;
    {
        std::lock_guard<std::mutex> g(s.locker);
        job = FindRunning(s, id);
        if (!job) return;
        // Checked before the running list changes, so a failure leaves the job running.
        if (s.pauseMap.count(id)) throw core::ArgumentException("An item with the same key has already been added. Key: " + std::to_string(id));
        RemoveRunning(s, job);
        s.pauseMap[id] = job;
    }
    job->Pause();
}

// The job rejoins the running list whatever its size: resumed beside 15 others it makes 16, and
// Tick then starts nothing queued until fewer than 15 run.
void DownloadManager::Resume(int id) {
    State& s = S();
    Job job;
    {
        std::lock_guard<std::mutex> g(s.locker);
        auto it = s.pauseMap.find(id);
        if (it == s.pauseMap.end()) return;
        job = it->second;
        s.pauseMap.erase(it);
        s.downloadingMap.push_back(job);
    }
    job->Resume();
}

bool DownloadManager::TryGetDownloadingHandler(int id, Job& handler) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.locker);
    handler = FindRunning(s, id);
    return handler != nullptr;
}

void DownloadManager::Tick(float deltaTime) {
    State& s = S();
    std::vector<Job> running;
    {
        std::lock_guard<std::mutex> g(s.locker);
        s.speedLimit.Tick(deltaTime);
        // A copy, because jobs are ticked without the lock and may change the list meanwhile; one
        // removed during the pass still gets this tick.
        running = s.downloadingMap;
    }
    for (const Job& j : running) j->Tick(deltaTime);
    Job next;
    {
        std::lock_guard<std::mutex> g(s.locker);
        if (!s.waitDownloads.empty() && s.downloadingMap.size() < ConccurrentCount) {
            next = s.waitDownloads.front();
            s.waitDownloads.pop_front();
            s.waitDownloadMap.erase(next->Id);
        }
    }
    if (next) Start(next.get());

    s.timeCache += deltaTime;
    if (s.timeCache >= 1.0f) {
        // The excess is dropped, not carried over: frames of 0.4 s report at 1.2 s, with the bytes
        // of all 1.2 s.
        s.timeCache = 0;
        // Read and reset in one atomic step, so bytes arriving at the same moment count towards
        // the next report.
        const int64_t bytes = s.downloadedLengthCache.exchange(0);
        std::vector<std::function<void(int64_t)>> handlers;
        {
            std::lock_guard<std::mutex> g(s.speedLock);
            // Copied so that a handler can add or clear handlers without locking speedLock twice.
            handlers = s.onSpeedChanged;
        }
        for (const auto& h : handlers) h(bytes);
    }

    // Actions posted by a running action are run in this same tick, so an action that always posts
    // another would keep the loop from ending.
    for (;;) {
        std::deque<std::function<void()>> actions;
        {
            std::lock_guard<std::mutex> g(s.callbackLock);
            actions.swap(s.mainthreadCallback);
        }
        if (actions.empty()) break;
        for (const auto& a : actions) RunAction(a);
    }
}

void DownloadManager::OnReceiveData(int64_t length) { S().downloadedLengthCache += length; }

void DownloadManager::StopAll() {
    State& s = S();
    std::vector<Job> jobs;
    {
        std::lock_guard<std::mutex> g(s.locker);
        // Waiting jobs aren't included: they are dropped below without a call to Stop.
        jobs = s.downloadingMap;
        for (const auto& [id, j] : s.pauseMap) jobs.push_back(j);
    }
    for (const Job& j : jobs) {
        j->SetForceStop(true);
        j->Stop();
    }
    {
        // Cleared only after the stops, so anything registered while the jobs were stopping goes
        // too.
        std::lock_guard<std::mutex> g(s.locker);
        s.waitDownloads.clear();
        s.waitDownloadMap.clear();
        s.downloadingMap.clear();
        s.pauseMap.clear();
    }
    // Runs the actions still pending, including those posted during the stops. With no time added,
    // no speed report falls due.
    Tick(0);
}

void DownloadManager::MainThreadDelayInvoke(std::function<void()> action) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.callbackLock);
    s.mainthreadCallback.push_back(std::move(action));
}

// On the main thread the action runs at once, ahead of those already queued; from other threads it
// waits for the next drain in Tick.
void DownloadManager::MainThreadInvoke(std::function<void()> action) {
    if (IsMainThread()) {
        RunAction(action);
        return;
    }
    MainThreadDelayInvoke(std::move(action));
}

SpeedLimiter& DownloadManager::SpeedLimit() { return S().speedLimit; }

void DownloadManager::AddSpeedChanged(std::function<void(int64_t)> handler) {
    State& s = S();
    std::lock_guard<std::mutex> g(s.speedLock);
    s.onSpeedChanged.push_back(std::move(handler));
}

void DownloadManager::ClearSpeedChanged() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.speedLock);
    s.onSpeedChanged.clear();
}

void DownloadManager::SetMainThread() { S().mainThreadId = std::this_thread::get_id(); }
bool DownloadManager::IsMainThread() { return S().mainThreadId.load() == std::this_thread::get_id(); }

std::size_t DownloadManager::RunningCount() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.locker);
    return s.downloadingMap.size();
}
std::size_t DownloadManager::QueuedCount() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.locker);
    return s.waitDownloads.size();
}
std::size_t DownloadManager::PausedCount() {
    State& s = S();
    std::lock_guard<std::mutex> g(s.locker);
    return s.pauseMap.size();
}

}  // namespace RemotePackage
