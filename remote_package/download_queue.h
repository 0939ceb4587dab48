// The download queues: every package download of the module runs through one DownloadQueueManager,
// owned by the package manager.
//
// DownloadQueueManager keeps at most one PackageDownloadHandler per catalogue package (however many
// proxies ask for it), attaches every started proxy to it and places it in one of the policy's three
// queues: Load (bundles the game waits for), Normal (the default wish of a proxy) and Silent (when no
// proxy of the handler wishes Load or Normal). Handlers come from a pool (5 made in advance) and go
// back to it in the tick after they finished, never inside the calls that completed them.
//
// DownloadQueue runs at most ParallelCount handlers, in arrival order; its state is Idle, Downloading
// (a dispatch started something) or Paused. Each queue has its own speed limiter below the manager's.
// A dispatch hands the queue's limiter to the handler (and its job); a handler leaving the queue
// gives it back, so a job that starts again later never reaches a limiter freed with its queue.
// A handler moved to another queue is paused on its way out and waits at the end of the new one.
// When a queue's last running handler completes it turns Idle, even with handlers waiting: they
// start at the next tick. A queue also turns Idle when a stop or a pause takes its last running
// handler, and when a dispatch leaves nothing running (a package that was already downloaded).
//
// DownloadPolicy chooses a handler's queue and reacts to queue state changes. Both policies pause
// the Normal and Silent queues while the Load queue is Downloading; otherwise the Normal queue is
// resumed and the Silent queue is paused while the Normal one is Downloading, else resumed.
// DefaultDownloadPolicy runs 3 handlers per queue, VDMDownloadPolicy 5.
//
// Threads: everything runs on the main thread (start, pause, resume, change and completion check it).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "remote_package/package_download_handler.h"
#include "remote_package/simple_object_pool.h"
#include "remote_package/speed_limiter.h"

class DebugInfoCollector;
class DownloadQueueManager;
class PackageDownloadHandlerProxy;
class PackageInfo;
class PackageManager;

class DownloadQueue {
public:
    using Handler = std::shared_ptr<PackageDownloadHandler>;
    enum class QueueState : int32_t { Idle = 0, Paused = 1, Downloading = 2 };

    DownloadQueue(DownloadQueueManager* queueManager, PackageManager* packageManager, std::shared_ptr<SpeedLimiter> limiter);
    // The handlers still held forget this queue.
    ~DownloadQueue();
    DownloadQueue(const DownloadQueue&) = delete;
    DownloadQueue& operator=(const DownloadQueue&) = delete;

    uint32_t ID() const { return id; }
    QueueState State() const { return state; }
    // An unchanged state does nothing; a change tells the policy, then OnStateChanged (a failure of
    // that callback is logged).
    void SetState(QueueState value);

    uint32_t ParallelCount = 5;
    std::function<void(QueueState)> OnStateChanged;

    void StartRequest(const Handler& handler);
    void AddToQueue(const Handler& handler);
    void RemoveFromQueue(const Handler& handler);
    void StopRequest(const Handler& handler);
    void PauseRequest(const Handler& handler);
    void ResumeRequest(const Handler& handler);
    void ChangeResquest(const Handler& handler);
    void Pause();
    void Resume();
    void OnDownloadCompleted(const Handler& handler);
    // Stops every running handler and forgets every handler; the state stays.
    void StopAll();
    void Tick(float deltaTime);
    void DispatchDownloadTask();
    void Initialize() {}
    void Release() {}

    SpeedLimiter* Limiter() const { return speedLimiter.get(); }
    // Stores the limiter and hands it to every running handler.
    void SetSpeedLimiter(std::shared_ptr<SpeedLimiter> limiter);
    int Speed() const { return speedLimiter ? speedLimiter->Speed() : SpeedLimiter::kUnlimited; }
    // 0 or less: no limit.
    void SetSpeed(int value) {
        if (speedLimiter) speedLimiter->SetSpeed(value);
    }

    std::size_t WaitingCount() const { return downloadHandlerMap.size(); }
    std::size_t DownloadingCount() const { return downloadingHandlerMap.size(); }
    bool IsWaiting(const PackageDownloadHandler* handler) const;
    bool IsDownloading(const PackageDownloadHandler* handler) const;

    void WriteDebugInfo(DebugInfoCollector& collector) const;

    static const char* StateName(QueueState s);

private:
    // Idle when nothing runs after a handler left (stopped or paused), unless waiting ones start.
    void IdleWhenEmpty();
    // A handler that leaves this queue (removed, stopped with it, or left behind as it goes) no
    // longer names it, nor its limiter: a job must never reach a limiter its queue has freed.
    void Forget(PackageDownloadHandler& handler) const;

    static std::atomic<uint32_t> staticID;
    uint32_t id;
    std::deque<Handler> downloadHandlerMap;       // waiting, first in first out
    std::vector<Handler> downloadingHandlerMap;   // running, in start order
    DownloadQueueManager* queueManager;
    PackageManager* packageManager;
    std::shared_ptr<SpeedLimiter> speedLimiter;
    QueueState state = QueueState::Idle;
};

class DownloadPolicy {
public:
    using Handler = std::shared_ptr<PackageDownloadHandler>;
    virtual ~DownloadPolicy() = default;

    DownloadQueueManager* queueManager = nullptr;
    PackageManager* packageManager = nullptr;
    std::shared_ptr<DownloadQueue> LoadQueue, NormalQueue, SilentQueue;

    // Sets the three queues' ParallelCount (5 each here).
    virtual void Initialize();
    virtual void Release() {}
    // None for a handler without proxies; Load when a proxy whose state is the handler's expected
    // one wishes Load, else Normal when one wishes Normal, else Silent.
    virtual DownloadQueue* GetCurrentDownloadQueue(const Handler& handler);
    virtual void OnQueueStateChanged(DownloadQueue* queue) = 0;
    virtual void WriteDebugInfo(DebugInfoCollector&) {}
    virtual void Tick(float) {}
    // The name written into debug dumps.
    virtual const char* TypeName() const = 0;

    // The manager limiter's speed.
    int Speed() const;
    void SetSpeed(int value);

protected:
    // Load Downloading: Normal and Silent paused; else Normal resumed, and Silent paused while Normal
    // is Downloading, else resumed.
    void ApplyPreemption();
};

class DefaultDownloadPolicy : public DownloadPolicy {
public:
    void Initialize() override;
    void OnQueueStateChanged(DownloadQueue*) override { ApplyPreemption(); }
    const char* TypeName() const override { return "DefaultDownloadPolicy"; }
};

class VDMDownloadPolicy : public DownloadPolicy {
public:
    // One per process, made on first use.
    static const std::shared_ptr<VDMDownloadPolicy>& Instance();
    void Initialize() override;
    void OnQueueStateChanged(DownloadQueue*) override { ApplyPreemption(); }
    const char* TypeName() const override { return "VDMDownloadPolicy"; }
    // The Normal queue's limit (0 or less: none).
    void SetSpeedLimit(int speed);
};

class DownloadQueueManager {
public:
    using Handler = std::shared_ptr<PackageDownloadHandler>;

    explicit DownloadQueueManager(PackageManager* packageManager, std::shared_ptr<DownloadPolicy> policy = nullptr);
    ~DownloadQueueManager();
    DownloadQueueManager(const DownloadQueueManager&) = delete;
    DownloadQueueManager& operator=(const DownloadQueueManager&) = delete;

    // A DefaultDownloadPolicy when none was given; the Load, Normal and Silent queues made in that
    // order and handed to the policy, whose Initialize runs.
    void Initialize();
    void Release();

    std::shared_ptr<DownloadQueue> CreateDownloadQueue();
    // False when no queue has that id; the queue's handlers are not stopped.
    bool DeleteDownloadQueue(uint32_t id);
    DownloadQueue* GetDownloadQueue(uint32_t id) const;
    std::size_t QueueCount() const { return downloadQueues.size(); }

    void StartRequest(PackageDownloadHandlerProxy* proxy);
    void PauseRequest(PackageDownloadHandlerProxy* proxy);
    void ResumeRequest(PackageDownloadHandlerProxy* proxy);
    void StopRequest(PackageDownloadHandlerProxy* proxy);
    void ChangeResquest(PackageDownloadHandlerProxy* proxy);
    void ChangeDownloadHandler(const Handler& handler);
    // The package's handler; with `create` a new one from the pool when there is none (a missing
    // package then fails).
    Handler GeOrCreateDownloadHandler(const std::shared_ptr<PackageInfo>& package, bool create);
    DownloadQueue* GetCurrentDownloadQueue(const Handler& handler);
    // The handler leaves the package map and goes back to the pool at the next tick.
    void OnDownloadCompleted(const Handler& handler);
    void OnQueueStateChanged(DownloadQueue* queue);
    void StopAll();

    int Speed() const { return speedLimiter->Speed(); }
    void SetSpeed(int value) { speedLimiter->SetSpeed(value); }
    SpeedLimiter& Limiter() { return *speedLimiter; }

    // The policy's tick, the limiters' tick, every queue's dispatch, then the finished handlers back
    // to the pool.
    void Tick(float deltaTime);
    void WriteDebugInfo(DebugInfoCollector& collector) const;

    std::shared_ptr<DownloadPolicy> Policy;
    SimpleObjectPool<PackageDownloadHandler>& HandlerPool() { return packageDownloadHandlerPool; }
    std::size_t HandlerCount() const { return packageDownloadHandlers.size(); }
    std::size_t RecycleWaiting() const;

private:
    void DefaultExpectQueue(PackageDownloadHandlerProxy* proxy) const;
    using HandlerMap = std::unordered_map<const PackageInfo*, Handler>;
    // The package's entry leaves the map and is kept (emptied, at most kSpareHandlerEntries) for the
    // next package.
    void ForgetHandlerEntry(HandlerMap::iterator it);

    PackageManager* packageManager;
    std::shared_ptr<SpeedLimiter> speedLimiter;
    SimpleObjectPool<PackageDownloadHandler> packageDownloadHandlerPool;
    HandlerMap packageDownloadHandlers;
    std::vector<HandlerMap::node_type> spareHandlerEntries;
    static constexpr std::size_t kSpareHandlerEntries = 128;
    std::vector<Handler> recycleOnTick;
    mutable std::mutex recycleLock;
    std::map<uint32_t, std::shared_ptr<DownloadQueue>> downloadQueues;
    std::vector<std::shared_ptr<DownloadQueue>> tickQueues;  // this tick's queues (capacity kept)
};
