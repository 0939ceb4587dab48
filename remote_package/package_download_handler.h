// PackageDownloadHandler: the download of one catalogue package, shared by every requester
// (PackageDownloadHandlerProxy) that asked for it. The download queues keep one per package, attach
// the proxies, and start, pause, resume and stop it.
//
// Start: a package the manager already counts as downloaded (with SaveToLocalDisk) completes at once
// without a job: waiting proxies hear OnStart, paused ones OnResume (a proxy found stopped meanwhile
// is skipped, and the walk goes on), the queue slot completes, then every proxy hears OnSuccess and
// OnStop. Otherwise the job is built on the first start and kept (sink: the package's cache file with
// SaveToLocalDisk, else an EmptySaver; transfer: the engine's request on the web player or with
// UseWWWRequest, the bundle kept in memory without SaveToLocalDisk; else HttpFileDownloader) and
// started, or resumed when it is paused.
//
// The job's end: a failure is reported with its code. A success with SaveToLocalDisk and either an
// archive or CRCValidate has the file checked (and unpacked) on a pool worker; a file that fails the
// check is fetched again, four downloads in all, before its code is reported (separate from the job's
// own network retries). From the job's end until the report (isStopping) Start, Stop, Pause and
// Resume do nothing. The report runs on the main thread in the manager's next update: the queue
// first, then the package recorded as downloaded and OnSuccess, or OnFailed, then OnStop.
//
// Stop stops the job and tells nobody; without a job it completes the queue slot. Pause marks the
// handler paused (for good, until it is recycled) and pauses the job; Resume resumes it only after a
// pause.
//
// Pooled by the queue manager (owned through shared pointers); a recycled handler drops the result
// of a check still running on a worker. Reports to proxies walk a snapshot of the proxy list; a proxy
// that throws is logged and the next one is still told.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "remote_package/download_handler_receiver.h"
#include "remote_package/download_state.h"
#include "remote_package/package_info.h"
#include "remote_package/safe_operate_list.h"
#include "remote_package/simple_object_pool.h"

class DebugInfoCollector;
class DownloadHandler;
class DownloadQueue;
class PackageDownloadHandlerProxy;
class PackageManager;
class SpeedLimiter;

class PackageDownloadHandler : public IDownloadHandlerReceiver,
                               public ISimpleObjectPoolItem,
                               public std::enable_shared_from_this<PackageDownloadHandler> {
public:
    // True in a web-browser player (read from the engine's platform by the first handler made).
    static bool isWebGL;

    // `manager` none: the package manager instance at the time of use.
    explicit PackageDownloadHandler(PackageManager* manager = nullptr);
    ~PackageDownloadHandler() override;
    PackageDownloadHandler(const PackageDownloadHandler&) = delete;
    PackageDownloadHandler& operator=(const PackageDownloadHandler&) = delete;

    // The package, or none. Setting one sets Url (the manager's request address) and Id.
    std::shared_ptr<PackageInfo> Package() const {
        std::lock_guard<std::mutex> g(packageLock);
        return package;
    }
    void SetPackage(std::shared_ptr<PackageInfo> value);
    // The package's path, "" without a package.
    std::string PackagePath() const {
        std::lock_guard<std::mutex> g(packageLock);
        return package ? package->Path : std::string();
    }
    int32_t Id() const { return id; }
    const std::string& Url() const { return url; }
    int64_t DownloadedLength() const { return downloadedLength.load(); }
    void SetDownloadedLength(int64_t value) { downloadedLength.store(value); }
    float Progress() const { return progress.load(); }
    void SetProgress(float value) { progress.store(value); }

    const SafeOperateList<PackageDownloadHandlerProxy*>& Proxys() const { return proxys; }
    std::size_t ProxyCount() const { return proxys.Count(); }
    // Stoped without proxies, else the largest wish among them.
    DownloadState ExpectState() const;
    SpeedLimiter* SpeedLimit() const { return speedLimt; }
    // Also the job's, when it exists.
    void SetSpeedLimit(SpeedLimiter* limiter);

    // Once each.
    void AddProxy(PackageDownloadHandlerProxy* proxy);
    void RemoveProxy(PackageDownloadHandlerProxy* proxy);

    void Start();
    void Stop();
    void Pause();
    void Resume();

    void WriteDebugInfo(DebugInfoCollector& collector) const;

    // IDownloadHandlerReceiver: the job's reports.
    void OnStart(DownloadHandler* handler) override;
    void OnStop(DownloadHandler* handler) override;
    void OnPause(DownloadHandler* handler) override;
    void OnResume(DownloadHandler* handler) override;
    void OnFailed(DownloadHandler* handler, int errorCode, const std::string& message) override;
    void OnSuccess(DownloadHandler* handler) override;
    void OnProgressChanged(DownloadHandler* handler) override;
    void OnReceiveData(DownloadHandler* handler, uint64_t length) override;

    // ISimpleObjectPoolItem.
    void OnSpwaned() override;
    void OnRecycled() override;

    // Read and written by the download queues (main thread).
    std::shared_ptr<DownloadHandler> downloadHandler;
    DownloadQueue* currentDownloadQueue = nullptr;
    int32_t retryTimes = 4;
    bool IsPuased = false;
    bool isStopping = false;

private:
    PackageManager& Manager() const;
    template <class F>
    void NotifyProxies(const char* what, F&& call);
    void BuildJob();
    void SimulatedDownloadCompleted();
    void OnCheckDone(bool ok, int errorCode, const std::string& message);
    // Queues the report for the manager's next update.
    void HandleEndInvoke(bool jobSucceeded, bool isSeparatOK, int errorCode, std::string errorMessage);
    void Report(bool jobSucceeded, bool isSeparatOK, int errorCode, const std::string& errorMessage);

    PackageManager* packageManager;
    SafeOperateList<PackageDownloadHandlerProxy*> proxys;
    mutable std::mutex packageLock;
    std::shared_ptr<PackageInfo> package;
    int32_t id = 0;
    std::string url;
    std::atomic<float> progress{0};
    std::atomic<int64_t> downloadedLength{0};
    SpeedLimiter* speedLimt = nullptr;
    // Changes at every recycling: a result that belongs to an earlier use is dropped.
    std::atomic<uint64_t> useToken{0};
};
