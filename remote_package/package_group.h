// PackageGroup: a named set of catalogue packages downloaded together, with child groups below it.
//
// The package manager builds one tree for each top-level group of the catalogue. A started group
// asks the manager which of its own packages are downloaded (at once or through the asynchronous
// hook; answers of an older run are dropped by the run token `version`), then, from its per-frame
// Tick, starts the missing ones through pooled requester proxies, highest Priority first, at most one
// new download a tick and at most ConcurrentCount under way; it starts its child groups, reports
// progress (OnGroupProgressChanged), the bytes received each second (OnSpeedChanged) and completes
// (OnSpeedChanged(0), then OnCompleted) when its own packages are done and its children complete
// (IsComplete), also in the first check of a run, so a group made only of child groups completes
// with them. A parent completing in the frame in which a child's run finished lets that child
// complete (with its reports) before it stops the tree.
//
// A failed package (after the download's own retries): under None it goes back to the front of the
// wait list and is tried again, without limit, after every other waiting package; under Confirm and
// StopAll the group stops with its children. Either way OnError(code, message, path, url) is raised
// from the manager's delayed main-thread queue, and the failure is passed up: a parent under Confirm
// or StopAll stops too, and every group above raises its own OnError.
//
// States: None (built) -> Start -> Downloading <-> Paused -> Stoped (Stop, completion, a failure under
// Confirm) -> Start again (a new run). Start acts from None and Stoped, Pause from Downloading,
// Resume from Paused, Stop from Downloading and Paused. While Downloading or Paused the group is in
// the manager's ticks. A stopped run keeps its wait list, so it is not complete.
//
// Threads: control, Tick and the success and failure reports run on the main thread under the
// group's re-entrant lock (a parent's before its children's when it starts or stops them, a child's
// before its parent's when it reports a failure). Progress and received bytes may come from download
// threads: they set an atomic flag and add atomically. The downloaded answers may come from any
// thread; the rest of the run then continues on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "remote_package/download_state.h"
#include "remote_package/package_download_receiver.h"
#include "remote_package/package_info.h"
#include "remote_package/tick.h"

class DownloadQueue;
class PackageDownloadHandlerProxy;
class PackageGroupInfo;
class PackageManager;

enum class DownloadFileErrorHandMethod : int32_t { None = 0, Confirm = 1, StopAll = 2 };

class PackageGroup : public IDownloader, public IPackageDownloadReceiver, public ITick {
public:
    // errorCode, errorMessage, the package path, its request address.
    using ErrorDelegate = std::function<void(int32_t, const std::string&, const std::string&, const std::string&)>;
    // downloadCount, totalCount, downloadedLength, totalLength.
    using ProgressCallback = std::function<void(int32_t, int32_t, int64_t, int64_t)>;

    explicit PackageGroup(std::string name);
    // The catalogue group's packages in order, then its child groups built the same way. A duplicate
    // package path or child name fails (argument failure).
    explicit PackageGroup(const PackageGroupInfo& config);
    // Leaves the ticks; its proxies stop and go back to their pool.
    ~PackageGroup() override;
    PackageGroup(const PackageGroup&) = delete;
    PackageGroup& operator=(const PackageGroup&) = delete;

    // ---- the tree ----
    // A path already added fails (argument failure).
    void AddDownloadFile(const std::shared_ptr<PackageInfo>& package);
    // The package holding that bundle path in the manager's catalogue; an unknown path logs the error
    // "未找到package信息:<path>" and adds nothing.
    void AddDownloadFile(const std::string& path);
    void AddDownloadFiles(const std::vector<std::shared_ptr<PackageInfo>>& packages);
    void AddDownloadFiles(const std::vector<std::string>& paths);
    // A child name already there fails (argument failure). The group owns its children.
    void AddGroup(std::unique_ptr<PackageGroup> group);
    PackageGroup* GetGroup(const std::string& groupName) const;
    // "a/b/c": child a, then its child b, then c; a bare name is looked up among the children; a path
    // that begins with '/' (or an empty name) gives none.
    PackageGroup* GetGroupByPath(const std::string& groupPath) const;
    PackageGroup* Parent() const { return parent; }
    const std::vector<std::unique_ptr<PackageGroup>>& Children() const { return children; }

    // ---- control (main thread) ----
    void Start() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    DownloadState State() const;
    DownloadQueue* ExpectQueue() const { return expectQueue; }
    // A different queue is stored and handed to every running proxy (children keep their own).
    void SetExpectQueue(DownloadQueue* queue);

    // ---- figures ----
    int32_t CurrentGroupTotalCount() const { return static_cast<int32_t>(downloadInfoList.size()); }
    int32_t CurrentGroupDownloadedCount() const;
    int32_t TotalCount() const;
    int32_t DownloadedCount() const;
    int64_t CurrentGroupTotalLength() const { return totalLength; }
    int64_t CurrentGroupDownloadedLength() const;
    int64_t TotalLength() const;
    int64_t DownloadedLength() const;
    double CurrentGroupProgress() const;
    float Progress() const;
    bool IsCurrentComplete() const;
    bool IsComplete() const;
    // Packages of the current run still to be started, and downloads under way.
    std::size_t WaitingCount() const;
    std::size_t DownloadingCount() const;
    int32_t Version() const { return version.load(); }

    // ---- asynchronous queries (nothing without a callback) ----
    void GetCurrentProgressAsync(ProgressCallback progressCallback) const;
    void GetProgressAsync(ProgressCallback progressCallback) const;
    void IsCurrentCompleteAsync(std::function<void(bool)> checkCallback) const;
    void IsCompleteAsync(std::function<void(bool)> checkCallback) const;

    // ---- IPackageDownloadReceiver, through the group's proxies ----
    void OnStart(PackageDownloadHandler*) override {}
    void OnStop(PackageDownloadHandler*) override {}
    void OnPause(PackageDownloadHandler*) override {}
    void OnResume(PackageDownloadHandler*) override {}
    void OnFailed(PackageDownloadHandler* handler, int32_t errorCode, const std::string& message) override;
    void OnSuccess(PackageDownloadHandler* handler) override;
    void OnProgressChanged(PackageDownloadHandler* handler) override;
    void OnReceiveData(PackageDownloadHandler* handler, uint64_t length) override;

    // A child's failure (the group argument is not read).
    void OnClildOnFailed(PackageGroup* group, PackageDownloadHandler* handler, int32_t errorCode, const std::string& message);
    void OnChildSuccess(PackageDownloadHandler*) { downloadProgressChanged = true; }
    void OnChildProgressChanged() { downloadProgressChanged = true; }
    void OnChildReceiveData(uint64_t length) { downloadedLengthCache.fetch_add(static_cast<int64_t>(length)); }

    // ITick: with the engine's frame time.
    void Tick() override;
    void Tick(float deltaTime);

    std::string Name;
    int32_t ConcurrentCount = 3;
    DownloadFileErrorHandMethod ErrorHandMethod = DownloadFileErrorHandMethod::None;
    bool StartClearDownloadedList = false;
    std::function<void()> OnGroupProgressChanged;
    std::function<void(int64_t)> OnSpeedChanged;
    std::function<void()> OnCompleted;
    ErrorDelegate OnError;

private:
    void OnAnswer(int32_t token, const std::shared_ptr<PackageInfo>& package, bool downloaded);
    void ContinueRun(int32_t token);
    void OnDownloadCompleted();
    void QueueError(int32_t errorCode, const std::string& message, const std::string& path, const std::string& url);
    void MarkChanged();
    void Record(const std::shared_ptr<PackageInfo>& package);
    bool CountedDownloaded(const PackageInfo& package) const;
    static void GiveBack(std::shared_ptr<PackageDownloadHandlerProxy> proxy);

    PackageManager* packageManager;
    std::vector<std::shared_ptr<PackageInfo>> downloadInfoList;  // the own packages, in order
    std::unordered_map<std::string, std::shared_ptr<PackageInfo>> downloadInfoMap;
    std::vector<std::shared_ptr<PackageInfo>> waitDownloadList;  // the next one is taken from the back
    std::unordered_set<std::string> waitDownloadMap;
    std::map<std::string, std::shared_ptr<PackageDownloadHandlerProxy>> downloadingMap;
    mutable std::recursive_mutex locker;
    std::atomic<DownloadState> downloadState{DownloadState::None};
    std::atomic<bool> downloadProgressChanged{false};
    float timeCache = 0;
    std::atomic<int64_t> downloadedLengthCache{0};
    int32_t downloadedCount = 0;
    int64_t totalLength = 0;
    std::vector<std::unique_ptr<PackageGroup>> children;  // in the order added
    PackageGroup* parent = nullptr;
    std::atomic<int32_t> version{0};
    int32_t answerCount = 0;
    DownloadQueue* expectQueue = nullptr;
    mutable std::mutex loadedLock;
    std::unordered_map<std::string, std::shared_ptr<PackageInfo>> currentGroupLoadedMap;
    // Work queued for later (answers, errors) holds this weakly: a destroyed group drops it.
    std::shared_ptr<PackageGroup*> life;
};
