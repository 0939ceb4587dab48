// RemotePackage::DownloadManager: the download jobs' scheduler, one per process, all static (the
// update layer's DownloadManager is another class). It keeps the queued jobs (first in, first out),
// the running list and the paused table (a job is in at most one of them), starts one queued job per
// tick while fewer than ConccurrentCount (15) run, ticks the global root limiter and every running
// job each frame, reports the bytes of all jobs once per second of frame time (OnSpeedChanged), and
// runs on the main thread the actions transfer threads hand over (MainThreadInvoke).
//
// Driver: the first Add or Start (on the main thread) makes the scene object "DownloadManager", kept
// across scene loads, with an Updater component that calls Tick with the frame's time every frame
// and StopAll when the object is destroyed (the application's end, an engine reset). Should the
// object be gone, the next Add or Start makes it again.
//
// Threads: everything but OnReceiveData and MainThreadInvoke / MainThreadDelayInvoke from other
// threads is called on the main thread, recorded on first use (or by SetMainThread). Locks: the
// scheduler's lock is plain; it is let go before any call into a job, so it is only ever taken
// inside a job's lock, never the other way round. Main-thread actions are swapped out of their queue
// under its lock and run without it, until the queue stays empty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "remote_package/speed_limiter.h"

class DownloadHandler;

namespace RemotePackage {

class DownloadManager {
public:
    // The per-frame driver on the "DownloadManager" object.
    class Updater : public engine::Behaviour {
    protected:
        void Update() override;
        void OnDestroy() override;
    };
    static constexpr const char* kDriverObjectName = "DownloadManager";

    using Job = std::shared_ptr<DownloadHandler>;
    static constexpr unsigned ConccurrentCount = 15;

    // Queues the job; it starts in a later tick. Fails for a missing job and for one already holding
    // an id.
    static int Add(const Job& handler);
    static void Remove(int id);
    static Job Get(int id);
    // Registers a starting job (from its own Start) and gives its id; fails with "相同Id的任务已经存在"
    // when another job holds the id.
    static int Start(DownloadHandler* handler);
    static void Stop(int id);
    static void Pause(int id);
    static void Resume(int id);
    static bool TryGetDownloadingHandler(int id, Job& handler);
    static void Tick(float deltaTime);
    static void OnReceiveData(int64_t length);
    static void StopAll();
    static void MainThreadDelayInvoke(std::function<void()> action);
    static void MainThreadInvoke(std::function<void()> action);

    static SpeedLimiter& SpeedLimit();
    // Handlers of the bytes received by all jobs in the last second.
    static void AddSpeedChanged(std::function<void(int64_t)> handler);
    static void ClearSpeedChanged();
    // Records the calling thread as the main thread.
    static void SetMainThread();
    static bool IsMainThread();
    // The driver of this scheduler, made when missing (main thread).
    static Updater* Driver();

    static std::size_t RunningCount();
    static std::size_t QueuedCount();
    static std::size_t PausedCount();
};

}  // namespace RemotePackage
