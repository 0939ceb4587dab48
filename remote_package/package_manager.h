// PackageManager: the remote-package module's single entry point, a component on the kept scene
// object "RemoteBundleManager".
//
// It holds the settings (set by the caller before start-up), loads the remote catalogue
// (RemoteResConfig) from the content server or from the cache folder, cleans the cache when the
// catalogue version changes (PackageCache), and drives the module from its per-frame update:
//   1. every registered ITick, in the order added (a failure logged, the next one runs);
//   2. the actions handed to the main thread, first in first out, until none is left (actions queued
//      by those actions run in the same pass);
//   3. once a second of frame time, OnSpeedChanged with the bytes every package download received
//      in that second (also 0);
//   4. the bundle-load time-out: LoadABTimeout once, when bundle downloads have kept the game waiting
//      LoadABTimeoutTime seconds of real time;
//   5. the download queues (made at Initialize; until then there are none): the policy, the limiters,
//      every queue's dispatch, and the finished package downloads back to their pool.
// An idle frame allocates nothing.
//
// Start-up (once): InitFromHttpConfig (the catalogue file from the server, or from the cache when the
// version did not change) or InitFromConfig (a catalogue the caller has); both end in Initialize.
//
// URLs: catalogue files at RemoteURLRoot/[Version/]name, packages at RemoteURLRoot/[ABDirectorName/]path
// (the folders only when Version is set); a trailing '/' of RemoteURLRoot is dropped.
//
// Cache: with SaveToLocalDisk (false only in a web-browser build) packages and the bookkeeping files
// live below CacheDir (default "<persistent folder>/RemoteBundles", a trailing '/' dropped); without
// it nothing is written and the downloaded state comes from the CheckDownloaded hooks.
//
// Bundle look-ups for the resource loader: ABRemoteState, IsABDownloaed, IsInRemotePackage,
// TryLoadAssetBundle (requests of one bundle merged; a bundle whose package is downloaded opened from
// the cache; otherwise its package downloaded through a proxy in the Load queue, followed by the
// "LoadingAssetBundles" batch and every open sampling batch, then opened). Every waiting callback
// runs once: with the bundle, or with none after a failure without OnLoadAssetBundleFailed, a
// cancel, a bundle that does not open, or StopAll.
//
// Package groups: one PackageGroup tree for each top-level group of the catalogue, made at
// Initialize and kept by name; the game starts, pauses and resumes them and reads their figures.
//
// Threads: the manager runs on the thread that made it (the main thread). Other threads reach it only
// through MainThreadDelayInvoke/MainThreadInvoke, AddDownloadedLength and the downloaded-state queries.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/call_back.h"
#include "core/delegate.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/component.h"
#include "remote_package/package_cache.h"
#include "remote_package/tick.h"

namespace engine {
class WebRequest;
}
class BatchDownloadPackageListener;
class DownloadPolicy;
class DownloadQueueManager;
class PackageDownloadHandlerProxy;
class PackageGroup;
class DownloadCompleteListener;
class IPackagePacker;
class PackageInfo;
class RemoteResConfig;

class PackageManager : public engine::Behaviour {
public:
    static constexpr const char* ABS_DIR_NAME = "abs";
    static constexpr const char* CONFIG_NAME = "ABConfig.bytes";

    // The manager; made on a new kept scene object "RemoteBundleManager" when there is none.
    static PackageManager* Instance();
    // The manager when one exists, else none (never makes one).
    static PackageManager* Existing();

    // ---- settings ----
    int32_t RetryTimes = 3;
    float AsyncDownloadTimeout = 30;
    std::string Version;
    std::string ABDirectorName = ABS_DIR_NAME;
    bool SaveToLocalDisk = true;  // false in a web-browser build (set at creation)
    bool UseWWWRequest = false;
    bool InterruptRecovery = true;
    std::shared_ptr<IPackagePacker> PackagePacker;
    bool CRCValidate = true;
    bool VersionChangeClearAll = false;
    float LoadABTimeoutTime = std::numeric_limits<float>::max();

    // The cache folder: "" gives the default, a trailing '/' is dropped. Set before start-up (the
    // bookkeeping loaded so far is forgotten).
    const std::string& CacheDir() const { return cache->CacheDir(); }
    void SetCacheDir(std::string dir);
    const std::string& RemoteURLRoot() const { return remoteURLRoot; }
    void SetRemoteURLRoot(std::string root);  // a trailing '/' dropped

    // ---- hooks (each optional) ----
    core::Delegate<bool(const std::string& path)> CheckDownloadedImpl;
    core::Delegate<void(const std::string& path, std::function<void(bool)> answer)> CheckDownloadedAsyncImpl;
    core::Delegate<void(const std::string& path, int32_t errorCode, const std::string& message, std::function<void()> retry)>
        OnLoadAssetBundleFailed;
    core::Delegate<void(const std::shared_ptr<PackageInfo>& package)> OnLoadNotReadyAsset;
    core::Delegate<void()> LoadABTimeout;
    core::Delegate<void(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> deliver)> OnLoadImpl;
    core::Delegate<void(int64_t bytes)> OnSpeedChanged;
    core::Delegate<void()> OnVersionChanged;

    // ---- start-up ----
    // Loads the flags and names, fetches `configName` (from the cache when the version is
    // unchanged: then the callback runs inside this call), cleans the cache on a version change and
    // initialises. The callback gets false when the file can't be fetched or read as a catalogue.
    void InitFromHttpConfig(std::function<void(bool)> callback, std::shared_ptr<DownloadPolicy> policy = nullptr,
                            const std::string& configName = CONFIG_NAME);
    // Start-up with a catalogue the caller has (none: refused, "config").
    void InitFromConfig(std::shared_ptr<RemoteResConfig> config, std::shared_ptr<DownloadPolicy> policy = nullptr);
    // The common last step: stores the catalogue (none: refused, "config") and the policy.
    void Initialize(std::shared_ptr<RemoteResConfig> config, std::shared_ptr<DownloadPolicy> policy = nullptr);
    bool Initialized() const { return initialized; }
    const std::shared_ptr<RemoteResConfig>& Config() const { return config; }
    const std::shared_ptr<DownloadPolicy>& Policy() const { return policy; }
    void SetPackageZIPPacker();

    // ---- catalogue files ----
    // The file's bytes: from the cache at once (rwCache, SaveToLocalDisk and a cached copy), else
    // from GetVersionRequestUrl(configName) when the request completes (then cached with rwCache).
    void RequestVersionConfig(const std::string& configName, std::function<void(const std::string&)> onSuccess,
                              std::function<void(const std::string&)> onFailed, bool rwCache);
    // The same for a catalogue delivered as an asset bundle.
    void RequestVersionConfigAb(const std::string& configName, std::function<void(engine::AssetBundle*)> onSuccess,
                                std::function<void(const std::string&)> onFailed, bool rwCache);
    std::string GetVersionRequestUrl(const std::string& path) const;
    std::string GetPackageRequestUrl(const std::string& path) const;
    // The same address appended to `out` (a kept string reuses its room).
    void AppendPackageRequestUrl(std::string& out, const std::string& path) const;

    // ---- ticks and the main thread ----
    // A missing tick is refused ("tick"); no duplicate check. RemoveTick takes the first occurrence.
    void AddTick(ITick* tick);
    void RemoveTick(ITick* tick);
    bool ContainsTick(ITick* tick) const;
    // Runs the action in the next update (also when called on the main thread).
    void MainThreadDelayInvoke(std::function<void()> action);
    // On the main thread at once (a failure logged); on any other thread in the next update.
    void MainThreadInvoke(std::function<void()> action);
    // Refuses (InvalidOperationException "只能在主线程中调用方法") on any thread but the main one.
    void MainThreadGuard() const;
    bool IsMainThread() const { return std::this_thread::get_id() == mainThreadId; }
    // Package downloads add every received byte count here (any thread).
    void AddDownloadedLength(int64_t bytes) { downloadedLengthCache.fetch_add(bytes, std::memory_order_relaxed); }

    // The download speed limit in bytes a second (0 or less: none), the download queues' limiter.
    int32_t Speed() const { return speed; }
    void SetSpeed(int32_t value);

    // ---- package download requests (each proxy handed to the download queues; main thread) ----
    // Before Initialize there are no queues: the requests then fail (InvalidOperationException).
    void StartRequest(PackageDownloadHandlerProxy* proxy);
    void StopRequest(PackageDownloadHandlerProxy* proxy);
    void PauseRequest(PackageDownloadHandlerProxy* proxy);
    void ResumeRequest(PackageDownloadHandlerProxy* proxy);
    void ChangeResquest(PackageDownloadHandlerProxy* proxy);
    // The download queues, none before Initialize.
    DownloadQueueManager* QueueManager() const { return queueManager.get(); }
    ~PackageManager() override;

    // ---- the cache ----
    std::string PathToDiskPath(const std::string& path) const { return cache->PathToDiskPath(path); }
    // "version.txt"'s text with SaveToLocalDisk, else "".
    std::string LocalVersion() const;
    // Stores Version into "version.txt" (with SaveToLocalDisk).
    void WriteLocalVersion();
    void LoadDownloadedFlags();
    void SaveDownloadedFlags();
    void LoadDownloadedVersionFileNames();
    void SaveDownloadedVersionFileNames();
    std::vector<std::string> DownloadedVersionFileNames() const { return cache->DownloadedVersionFileNames(); }
    // A verified download reached the main thread: its flag is set and saved (with SaveToLocalDisk).
    void OnDownloadSuccess(const PackageInfo& package);
    bool IsDownloaded(const PackageInfo* package) const;
    // The answer may come later (from the hook); a flagged package answers at once.
    void IsDownloadedAsync(const PackageInfo* package, std::function<void(bool)> checkCallback) const;
    bool HandleSeparatPackage(const PackageInfo& package, int& errorCode, std::optional<std::string>& error);
    // The version-change clean-up with the new catalogue; answers the number of files deleted.
    int HandleVersionChanged(const RemoteResConfig& newConfig);
    // Deletes the cache folder (with SaveToLocalDisk) and forgets every flag.
    void ClearCache();
    PackageCache& Cache() { return *cache; }

    // ---- catalogue look-ups ----
    // The package holding the bundle, none without a catalogue.
    std::shared_ptr<PackageInfo> GetPackageByPath(const std::string& path) const;
    bool IsInRemotePackage(const std::string& abPath) const;
    bool IsABDownloaed(const std::string& abPath) const;
    // 0: no catalogue or not remote; 1: its package is downloaded; 2: remote, not yet downloaded.
    int ABRemoteState(const std::string& abPath) const;
    // False when no catalogue package holds the bundle (the callback never runs). Otherwise true, and
    // the callback gets the bundle (none when it could not be had) later, or at once from a hook;
    // callbacks of one bundle are merged while its load is pending, and run in the order given.
    bool TryLoadAssetBundle(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> callback);
    // Stops the running download of the bundle (its package's job stops when nobody else wants it);
    // the waiting callbacks get none.
    void TryCancleLoadAssetBundle(const std::string& path);
    // The open sampling batch of that name, or a new one (completion reported), started and kept:
    // every bundle download started while it is open joins it.
    std::shared_ptr<BatchDownloadPackageListener> BeginSampleLoadAbs(const std::string& name);
    // Closes the batch of that name: it reports completion when its last download succeeds.
    void EndSampleLoadAbs(const std::string& name);
    int32_t WaitLoadCount() const { return waitLoadCount; }
    float FirstTriggerLoadTime() const { return firstTriggerLoadTime; }
    // The request of the bundle's running (or failed, awaiting retry) download, or none.
    PackageDownloadHandlerProxy* LoadAbProxy(const std::string& path) const;
    std::size_t LoadAbProxyCount() const { return loadAbDownloads; }
    std::size_t LoadAbCallbackCount() const { return loadAbCallbacks.size() - unrequestedWaiting; }

    // ---- package groups ----
    // A second group of the same name fails (argument failure).
    void AddGroup(std::unique_ptr<PackageGroup> group);
    PackageGroup* GetGroup(const std::string& name) const;
    // "top/child/..." : the top-level group, then its children by name; none for a bare name, a
    // leading '/' or an unknown name.
    PackageGroup* GetGroupByPath(const std::string& path) const;
    bool IsGroupDownloaded(const std::string& name) const;
    // Starts the group with ConcurrentCount 10 and the Confirm error policy. False, with a console
    // error, when no group has that name.
    bool TryLoadGroup(const std::string& name, std::function<void()> onCompleted,
                      std::function<void(int32_t, const std::string&, const std::string&, const std::string&)> onError);
    void PauseGroupDownload(const std::string& name);
    void ResumeGroupDownload(const std::string& name);
    int64_t GetGroupTotalSize(const std::string& name) const;
    int64_t GetGroupDownloadSize(const std::string& name) const;

    // ---- the rest ----
    BatchDownloadPackageListener* LoadingAssetBundlesListener() const { return loadingAssetBundlesListener.get(); }
    // Empties the ticks, the bundle requests and the main-thread queue; stops the "LoadingAssetBundles"
    // batch. The manager can be used again.
    void StopAll();
    // The state of the download queues as indented text ("" without queues).
    std::string GetDebugInfo() const;

    // The per-frame update's steps with this frame time (Update runs them with the engine's).
    void UpdateFrame(float deltaTime);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The in-flight state of each bundle, one entry per path, which owns all of it: the waiting
    // callbacks in the order given (appending copies nothing), the catalogue map entry whose
    // waitingAt slot names the entry (-1: none), and the bundle's download record while
    // `downloading` (its request and listener from their pools, the sampling batches it joined, the
    // retry action). An entry that no request holds (`requested` false: the callbacks were handed
    // out while the download ran on, or a hook's late answer started a download for requests that
    // were stopped) stays only for its download and is not counted as a waiting bundle; the next
    // request of the bundle treats it as new.
    using WaitingCallbacks = std::vector<QuarnCore::CallBack<engine::AssetBundle*>>;
    struct LoadAbDownload {
        uint64_t serial = 0;
        std::shared_ptr<PackageDownloadHandlerProxy> proxy;
        std::shared_ptr<DownloadCompleteListener> listener;
        // The sampling batches it joined, kept alive while it runs.
        std::vector<std::shared_ptr<BatchDownloadPackageListener>> samples;
        std::function<void()> retry;
        bool waiting = false;  // counted in waitLoadCount
    };
    struct Waiting {
        WaitingCallbacks callbacks;
        int64_t entry = -1;
        bool requested = true;
        bool downloading = false;
        LoadAbDownload download;  // valid while downloading
    };
    using WaitingMap = std::unordered_map<std::string, Waiting>;

    // Records a fetched catalogue's name among the cached ones and keeps its bytes at `file`;
    // throws when the cache folder can't take them.
    void KeepCatalogue(const std::string& configName, const std::string& file, const std::string& bytes);
    void Release();
    // Sends the request; the handler runs when it completes (the request is kept alive until then,
    // and aborted when the manager goes).
    void Send(const std::shared_ptr<engine::WebRequest>& request, std::function<void(engine::WebRequest&)> handler);
    void RunTicks();
    void DrainMainThreadQueue();
    void LoadAssetBundle(const std::string& path, engine::AssetBundle* inHand);
    // Starts the bundle's download unless its entry has one (running, or failed and awaiting its retry).
    void DownloadAssetBundle(const std::shared_ptr<PackageInfo>& package, WaitingMap::value_type& waiting);
    // The bundle's entry for a download that a hook's answer starts: the one in the map, or a new
    // entry that no request holds.
    WaitingMap::value_type& HoldWaitingForDownload(const std::string& path);
    void Deliver(const std::string& path, engine::AssetBundle* bundle);
    // The bundle's waiting entry, made (from a spare one when there is one) unless the map holds it
    // already; `made` tells which. A made entry takes the slot of its catalogue map entry.
    WaitingMap::iterator FindOrMakeWaiting(const std::string& path, int64_t entry, bool& made);
    // The entry named by the slot of that catalogue map entry, or none.
    WaitingMap::value_type* WaitingAt(int64_t entry) const {
        return static_cast<uint64_t>(entry) < waitingAt.size() ? waitingAt[static_cast<std::size_t>(entry)] : nullptr;
    }
    // Gives the entry the slot of its catalogue map entry (the slot's earlier holder loses it).
    void TakeWaitingSlot(WaitingMap::value_type& waiting, int64_t entry);
    // Frees the entry's slot, before the entry leaves the map.
    void LeaveWaitingSlot(WaitingMap::value_type& waiting);
    // Every waiting entry takes the slot of its path in the current catalogue.
    void IndexWaiting();
    // Marks an entry held by requests again (or no longer), keeping unrequestedWaiting.
    void SetRequested(Waiting& waiting, bool requested);
    // The entry out of the map, its slot freed first and counted as requested again (a download it
    // holds is the caller's to end).
    WaitingMap::node_type TakeWaiting(WaitingMap::iterator it);
    // An entry taken out of the map: emptied and kept as a spare (or freed).
    void KeepSpareWaiting(WaitingMap::node_type node);
    // Each callback in order; one that fails is logged and the next still runs.
    static void RunWaiting(const WaitingCallbacks& callbacks, engine::AssetBundle* bundle);
    void WaitBegan();
    void WaitEnded();
    // The listener actions of a download record (main thread, while the record is held): each hands
    // the outcome to the next update, which looks the record up again by path and serial.
    void PostLoadAbSuccess(const WaitingMap::value_type& download);
    void PostLoadAbFailed(const WaitingMap::value_type& download, int32_t errorCode, const std::string& message);
    // The record of the download with that serial, or none (it ended, was cancelled or stopped).
    Waiting* FindLoadAbDownload(const std::string& path, uint64_t serial);
    // The entry's download ends: its request and listener back to their pools (the entry stays).
    void EndLoadAbDownload(Waiting& waiting);
    // The retry action of the download with that serial (restarts it at the next update, once per failure).
    std::function<void()> MakeLoadAbRetry(const std::string& path, uint64_t serial);
    void OnLoadAbSuccess(const std::string& path, uint64_t serial, engine::AssetBundle* bundle);
    void OnLoadAbFailed(const std::string& path, uint64_t serial, int32_t errorCode, const std::string& message);
    // The record's request and listener back to their pools.
    static void RecycleLoadAbDownload(LoadAbDownload& record);
    static engine::Routine CoOpen(PackageManager* self, std::string path, std::shared_ptr<engine::AssetBundleCreateRequest> req);

    bool initialized = false;
    std::shared_ptr<RemoteResConfig> config;
    bool isConfigInited = false;
    std::shared_ptr<DownloadPolicy> policy;
    std::unique_ptr<DownloadQueueManager> queueManager;
    std::unique_ptr<PackageCache> cache;
    std::string remoteURLRoot;
    int32_t speed = std::numeric_limits<int32_t>::max();
    WaitingMap loadAbCallbacks;
    // waitingAt[e] is the waiting entry whose `entry` is e, or none; a waiting entry holds at most
    // this one slot, freed before the entry leaves loadAbCallbacks. TryLoadAssetBundle's catalogue
    // look-up so finds a running load without a second look-up by text (the entry's name is still
    // compared, so a catalogue changed in place can only make it miss: the map by text decides then).
    std::vector<WaitingMap::value_type*> waitingAt;
    static constexpr std::size_t kWaitingReserve = 16;  // room reserved in a new bundle's waiting list
    // Delivered entries kept for the next bundles (at most kSpareWaiting, none with a long list).
    std::vector<WaitingMap::node_type> spareWaiting;
    static constexpr std::size_t kSpareWaiting = 128;
    static constexpr std::size_t kSpareWaitingRoom = 64;
    std::size_t loadAbDownloads = 0;     // entries downloading
    std::size_t unrequestedWaiting = 0;  // entries no request holds
    uint64_t loadAbSerial = 0;
    std::map<std::string, std::shared_ptr<BatchDownloadPackageListener>> loadSampleDic;
    std::map<std::string, std::unique_ptr<PackageGroup>> groupMap;
    std::mutex mainthreadLock;
    std::vector<std::function<void()>> mainthreadCallback;
    std::vector<std::function<void()>> mainthreadRunning;  // the batch being run (capacity kept)
    std::vector<ITick*> ticks;
    std::vector<ITick*> tickSnapshot;  // this frame's ticks (capacity kept)
    mutable std::mutex ticksLock;
    float timeCache = 0;
    std::atomic<int64_t> downloadedLengthCache{0};
    int32_t waitLoadCount = 0;
    float firstTriggerLoadTime = 0;
    std::thread::id mainThreadId;
    std::unique_ptr<BatchDownloadPackageListener> loadingAssetBundlesListener;
    std::vector<std::weak_ptr<engine::WebRequest>> inFlight;
};
