/*
 * Installs the remote catalogue, tracks through a cache object which packages are downloaded, and
 * turns requests for a bundle path into loads or downloads. Initialize has to install a catalogue
 * before a bundle request is accepted, and the queues before a download can start. Requests for
 * one path share an entry in loadAbCallbacks: the first starts the work, later ones append their
 * callback, and Deliver takes the callbacks out and runs them. Download reports cross to the main
 * thread through the locked action queue and find their entry again by path and serial.
 * UpdateFrame drives the ticks, that queue, the timers and the download queues.
 */
#include "remote_package/package_manager.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>
#include <tuple>

#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/web_request.h"
#include "remote_package/batch_download_package_listener.h"
#include "remote_package/debug_info_collector.h"
#include "remote_package/download_complete_listener.h"
#include "remote_package/download_queue.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_group.h"
#include "remote_package/package_info.h"
#include "remote_package/package_packer.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"
#include "remote_package/spare_entries.h"

namespace fs = std::filesystem;

namespace {

engine::Ref<PackageManager> g_instance;

std::string DefaultCacheDir() { return engine::Application::PersistentDataPath() + "/RemoteBundles"; }

void LogFailure(const char* what, const std::exception& e) { engine::Console::LogError(std::string(what) + e.what()); }

// Runs outside code so that a throw ends just that one call and is logged. Without it one failing
// tick, queued action or bundle callback would keep those after it from running.
template <class F>
void Guarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogFailure(what, e);
    } catch (...) {
        engine::Console::LogError(std::string(what) + "unknown failure");
    }
}

std::shared_ptr<RemoteResConfig> ParseCatalogue(const std::string& bytes) {
    return RemoteResConfig::From(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// A file that can't be opened gives none, while a read that breaks off throws. An empty file gives
// an empty string, which still counts as found.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw core::IOException("Cannot read " + path);
    return bytes;
}

}  // namespace

// ---- lifecycle ----

PackageManager* PackageManager::Instance() {
    if (PackageManager* pm = g_instance.Get()) return pm;
    engine::GameObject* go = engine::GameObject::Create("RemoteBundleManager");
    engine::DontDestroyOnLoad(go);
    go->AddComponent<PackageManager>();  // Awake makes it the instance
    return g_instance.Get();
}

// Unlike Instance, this does not create the object, so the result may be null.
PackageManager* PackageManager::Existing() { return g_instance.Get(); }

void PackageManager::Awake() {
    g_instance = this;
    mainThreadId = std::this_thread::get_id();
    // Without local storage the flag and catalogue files are left alone, and LoadAssetBundle
    // fetches from the content server when no load hook is set.
    SaveToLocalDisk = engine::Application::Platform() != engine::RuntimePlatform::WebGLPlayer;
    // A cache that SetCacheDir has already installed is kept.
    if (!cache) cache = std::make_unique<PackageCache>(DefaultCacheDir());
    loadingAssetBundlesListener = std::make_unique<BatchDownloadPackageListener>("LoadingAssetBundles");
    loadingAssetBundlesListener->Start();
}

// Defined here, where the types behind the unique_ptr members are complete, as unique_ptr needs
// them to be when it deletes.
PackageManager::~PackageManager() = default;

void PackageManager::OnDestroy() {
    for (const auto& w : inFlight)
        if (std::shared_ptr<engine::WebRequest> r = w.lock()) r->Abort();
    inFlight.clear();
    // The flag is cleared before Release, so the queues are released once for an initialised
    // manager and not at all for one that never got a catalogue.
    if (initialized) {
        initialized = false;
        Release();
    }
    if (loadingAssetBundlesListener) {
        // The tick list holds plain pointers, so the listener has to leave it before it is
        // destroyed with the manager.
        RemoveTick(loadingAssetBundlesListener.get());
        loadingAssetBundlesListener->Stop();
    }
}

void PackageManager::Send(const std::shared_ptr<engine::WebRequest>& request, std::function<void(engine::WebRequest&)> handler) {
    // Finished requests are dropped from the list at each send, which keeps it from growing
    // without end; OnDestroy aborts what is still alive.
    inFlight.erase(std::remove_if(inFlight.begin(), inFlight.end(), [](const auto& w) { return w.expired(); }), inFlight.end());
    inFlight.push_back(request);
    // The handler holds the request until it has run (the engine watches requests weakly).
    request->AddCompleted([request, handler = std::move(handler)](engine::WebRequest& r) { handler(r); });
    // Sent after the handler is attached, so a request that finishes at once still finds it.
    request->SendWebRequest();
}

void PackageManager::Release() {
    if (loadingAssetBundlesListener) loadingAssetBundlesListener->Stop();
    if (queueManager) {
        // The queues are stopped while they still exist. After the reset StartRequest fails
        // through QueuesOf, while StopRequest does nothing.
        queueManager->StopAll();
        queueManager->Release();
        queueManager.reset();
    }
}

// Installs a new cache object, so whatever the old one had loaded goes with it. Both Init methods
// load the flags and file names, so the folder has to be chosen before them. An empty name means
// the default folder.
void PackageManager::SetCacheDir(std::string dir) {
    if (dir.empty()) dir = DefaultCacheDir();
    cache = std::make_unique<PackageCache>(std::move(dir));
}

void PackageManager::SetRemoteURLRoot(std::string root) {
    // The URL builders add their own slash, so one at the end is dropped: "host/res/" becomes
    // "host/res". Just one goes, so "host/res//" keeps a slash.
    if (!root.empty() && root.back() == '/') root.pop_back();
    remoteURLRoot = std::move(root);
}

// ---- start-up ----

void PackageManager::InitFromHttpConfig(std::function<void(bool)> callback, std::shared_ptr<DownloadPolicy> policyIn,
                                        const std::string& configName) {
    engine::Console::Log("当前缓存路径为:" + CacheDir());
    // A changed version switches the catalogue cache off for this request. With "1.0" stored and
    // Version "1.1", the copy on disk is not read and the fetched catalogue is not written. The
    // comparison is made here, before the request, because the answer may come many frames later.
    bool versionChanged = false;
    if (SaveToLocalDisk) {
        fs::create_directories(CacheDir());
        versionChanged = LocalVersion() != Version;
    }
    LoadDownloadedFlags();
    LoadDownloadedVersionFileNames();
    auto done = [callback](bool ok) {
        if (callback) callback(ok);
    };
    // The plain this is enough in the success action: it runs either at once, from a cached copy,
    // or after the request's own reference has found the manager still there. In the cached case
    // the caller's callback runs before this method returns.
    RequestVersionConfig(
        configName,
        [this, done, policyIn, versionChanged, configName](const std::string& bytes) {
            std::shared_ptr<RemoteResConfig> parsed;
            try {
                parsed = ParseCatalogue(bytes);
            } catch (const std::exception& e) {
                // The caller hears of a catalogue it can't use instead of waiting for ever, and a
                // cached copy of it goes, so the next start fetches it again.
                engine::Console::LogError("远程配置解析失败:" + configName + "\n" + e.what());
                if (SaveToLocalDisk)
                    if (const std::string file = PathToDiskPath(configName); !file.empty()) {
                        std::error_code ec;
                        fs::remove(file, ec);
                    }
                done(false);
                return;
            }
            // The cache deals with the version change before Initialize builds the groups and lets
            // bundle requests in. InitFromConfig keeps the same order.
            if (versionChanged) HandleVersionChanged(*parsed);
            Initialize(parsed, policyIn);
            done(true);
        },
        [done, configName](const std::string& error) {
            engine::Console::LogError("访问远程配置失败:" + configName + "\n" + error);
            done(false);
        },
        !versionChanged);
}

// The synchronous counterpart for a catalogue already in hand: it is ready when the call returns,
// and a missing catalogue fails before the cache is touched.
void PackageManager::InitFromConfig(std::shared_ptr<RemoteResConfig> configIn, std::shared_ptr<DownloadPolicy> policyIn) {
    if (!configIn) throw core::ArgumentNullException("config");
    engine::Console::Log("当前缓存路径为:" + CacheDir());
    if (SaveToLocalDisk) fs::create_directories(CacheDir());
    LoadDownloadedFlags();
    LoadDownloadedVersionFileNames();
    if (SaveToLocalDisk && LocalVersion() != Version) HandleVersionChanged(*configIn);
    Initialize(std::move(configIn), std::move(policyIn));
}

void PackageManager::Initialize(std::shared_ptr<RemoteResConfig> configIn, std::shared_ptr<DownloadPolicy> policyIn) {
    initialized = true;
    if (!configIn) throw core::ArgumentNullException("config");
    config = std::move(configIn);
    isConfigInited = true;
    IndexWaiting();  // bundles still waiting take the slots of their paths in this catalogue
    // A new catalogue replaces the groups of an earlier one.
    for (auto& [name, group] : groupMap) group->Stop();
    // Destroying the old groups ends the life of pointers that GetGroup gave out earlier. It also
    // has to come before the loop below, because AddGroup refuses a name that is already there.
    groupMap.clear();
    for (const std::shared_ptr<PackageGroupInfo>& info : config->Children)
        if (info) AddGroup(std::make_unique<PackageGroup>(*info));
    policy = std::move(policyIn);
    // The old queues are stopped and released before their manager is replaced, so their downloads
    // do not run on beside the new ones.
    if (queueManager) {
        queueManager->StopAll();
        queueManager->Release();
    }
    queueManager = std::make_unique<DownloadQueueManager>(this, policy);
    queueManager->Initialize();
    // Read back from the queue manager, so this object and the queues use the same policy;
    // DownloadAssetBundle takes the load queue from it.
    policy = queueManager->Policy;
    // Hands over a speed that was set before these queues existed.
    queueManager->SetSpeed(speed);
}

void PackageManager::SetSpeed(int32_t value) {
    speed = value;
    if (queueManager) queueManager->SetSpeed(value);
}

namespace {

// Starting, pausing, resuming and changing a request go through here and fail before Initialize or
// after Release, instead of using a null pointer.
DownloadQueueManager& QueuesOf(const std::unique_ptr<DownloadQueueManager>& queues) {
    if (!queues) throw core::InvalidOperationException("The package manager is not initialised: no download queues yet");
    return *queues;
}

}  // namespace

void PackageManager::StartRequest(PackageDownloadHandlerProxy* proxy) { QueuesOf(queueManager).StartRequest(proxy); }
// Stopping without queues does nothing instead of failing, so a proxy can still be stopped after
// Release.
void PackageManager::StopRequest(PackageDownloadHandlerProxy* proxy) {
    if (queueManager) queueManager->StopRequest(proxy);
}
void PackageManager::PauseRequest(PackageDownloadHandlerProxy* proxy) { QueuesOf(queueManager).PauseRequest(proxy); }
void PackageManager::ResumeRequest(PackageDownloadHandlerProxy* proxy) { QueuesOf(queueManager).ResumeRequest(proxy); }
void PackageManager::ChangeResquest(PackageDownloadHandlerProxy* proxy) { QueuesOf(queueManager).ChangeResquest(proxy); }

void PackageManager::SetPackageZIPPacker() { PackagePacker = std::make_shared<PackageZIPPacker>(); }

// ---- catalogue files ----

std::string PackageManager::GetVersionRequestUrl(const std::string& path) const {
    // For root "host", Version "1.2" and path "list" this gives "host/1.2/list"; with an empty
    // Version it gives "host/list". Package addresses are built differently, with a fixed folder
    // in place of the version.
    if (Version.empty()) return remoteURLRoot + "/" + path;
    return remoteURLRoot + "/" + Version + "/" + path;
}

std::string PackageManager::GetPackageRequestUrl(const std::string& path) const {
    std::string url;
    AppendPackageRequestUrl(url, path);
    return url;
}

// Appends to whatever out already holds. A set Version only decides whether the package folder is
// put in and is not itself part of the address: root "host", folder "ab" and path "x" give
// "host/ab/x", or "host/x" when Version is empty.
void PackageManager::AppendPackageRequestUrl(std::string& out, const std::string& path) const {
    const bool folder = !Version.empty();
    // Room for the whole address is taken once, so the appends below don't regrow the string. A
    // root of 10, a folder of 2 and a path of 5 reserve 10 + 2 + 3 + 5 = 20, and 19 are written.
    out.reserve(out.size() + remoteURLRoot.size() + 2 + (folder ? ABDirectorName.size() + 1 : 0) + path.size());
    out += remoteURLRoot;
    out += '/';
    if (folder) {
        out += ABDirectorName;
        out += '/';
    }
    out += path;
}

// rwCache governs both directions: whether a copy on disk may answer, and whether the reply is
// written there. A copy on disk answers at once and without asking the server, so both callbacks
// can run before this method returns.
void PackageManager::RequestVersionConfig(const std::string& configName, std::function<void(const std::string&)> onSuccess,
                                          std::function<void(const std::string&)> onFailed, bool rwCache) {
    const std::string file = PathToDiskPath(configName);
    if (file.empty()) {
        if (onFailed) onFailed("The catalogue file name \"" + configName + "\" leaves the package cache");
        return;
    }
    if (rwCache && SaveToLocalDisk) {
        std::optional<std::string> cached;
        try {
            cached = ReadFile(file);
        } catch (const std::exception&) {
            cached.reset();  // unreadable: fetched again
        }
        if (cached) {
            if (onSuccess) onSuccess(*cached);
            return;
        }
    }
    auto request = engine::WebRequest::Get(GetVersionRequestUrl(configName));
    // The reply may arrive after the manager is gone, so the handler asks this reference first and
    // does nothing when it is empty.
    engine::Ref<PackageManager> self(this);
    Send(request, [self, file, configName, onSuccess, onFailed, rwCache](engine::WebRequest& r) {
        PackageManager* pm = self.Get();
        if (!pm) return;
        if (PackageUtils::IsNetResultError(r)) {
            if (onFailed) onFailed(r.Error());
            return;
        }
        if (rwCache && pm->SaveToLocalDisk) {
            try {
                pm->KeepCatalogue(configName, file, r.Text());
            } catch (const std::exception& e) {
                // A catalogue that arrived but could not be stored counts as a failed request. The
                // return keeps the success callback from running as well.
                if (onFailed) onFailed(e.what());
                return;
            }
        }
        // Called outside the try above, so an exception from the caller's callback is not mistaken
        // for a failed store.
        if (onSuccess) onSuccess(r.Text());
    });
}

// Follows the same steps as RequestVersionConfig but hands over an opened asset bundle: from the
// file when the cache may be used, otherwise from the bytes of the reply.
void PackageManager::RequestVersionConfigAb(const std::string& configName, std::function<void(engine::AssetBundle*)> onSuccess,
                                            std::function<void(const std::string&)> onFailed, bool rwCache) {
    const std::string file = PathToDiskPath(configName);
    if (file.empty()) {
        if (onFailed) onFailed("The catalogue file name \"" + configName + "\" leaves the package cache");
        return;
    }
    std::error_code ec;
    if (rwCache && SaveToLocalDisk && fs::is_regular_file(file, ec)) {
        if (onSuccess) onSuccess(engine::AssetBundle::LoadFromFile(file));
        return;
    }
    auto request = engine::WebRequest::Get(GetVersionRequestUrl(configName));
    request->SetMaxTextReply(0);  // the bundle is held whole, whatever its size
    engine::Ref<PackageManager> self(this);
    Send(request, [self, file, configName, onSuccess, onFailed, rwCache](engine::WebRequest& r) {
        PackageManager* pm = self.Get();
        if (!pm) return;
        if (PackageUtils::IsNetResultError(r)) {
            if (onFailed) onFailed(r.Error());
            return;
        }
        if (rwCache && pm->SaveToLocalDisk) {
            try {
                pm->KeepCatalogue(configName, file, r.Text());
                engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(file);
                if (onSuccess) onSuccess(bundle);
            } catch (const std::exception& e) {
                if (onFailed) onFailed(e.what());
            }
            return;
        }
        if (onSuccess) onSuccess(engine::AssetBundle::LoadFromMemory(r.Text()));
    });
}

// ---- ticks and the main thread ----

void PackageManager::AddTick(ITick* tick) {
    if (!tick) throw core::ArgumentNullException("tick");
    std::lock_guard<std::mutex> g(ticksLock);
    // Duplicates are not filtered. An object added twice is ticked twice a frame, and RemoveTick
    // takes out one of the two. The list does not own its objects, so each has to be removed
    // before it dies.
    ticks.push_back(tick);
}

void PackageManager::RemoveTick(ITick* tick) {
    std::lock_guard<std::mutex> g(ticksLock);
    if (auto it = std::find(ticks.begin(), ticks.end(), tick); it != ticks.end()) ticks.erase(it);
}

bool PackageManager::ContainsTick(ITick* tick) const {
    std::lock_guard<std::mutex> g(ticksLock);
    return std::find(ticks.begin(), ticks.end(), tick) != ticks.end();
}

// May be called from any thread. The action runs in the next drain of the queue, or in the current
// one when it is queued by an action that is being run; StopAll discards what is still waiting.
void PackageManager::MainThreadDelayInvoke(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::mutex> g(mainthreadLock);
    mainthreadCallback.push_back(std::move(action));
}

// On the main thread the action runs at once, ahead of those already queued, and its exceptions
// are logged instead of reaching the caller. From another thread it joins the queue.
void PackageManager::MainThreadInvoke(std::function<void()> action) {
    if (!action) return;
    if (IsMainThread()) {
        Guarded("PackageManager main-thread action: ", action);
        return;
    }
    MainThreadDelayInvoke(std::move(action));
}

void PackageManager::MainThreadGuard() const {
    if (!IsMainThread()) throw core::InvalidOperationException("只能在主线程中调用方法");
}

void PackageManager::RunTicks() {
    {
        std::lock_guard<std::mutex> g(ticksLock);
        // Ticks run from a copy and without the lock, because a tick may call AddTick or
        // RemoveTick, which take the same non-recursive mutex. An object added during this pass is
        // first ticked in the next frame.
        tickSnapshot.assign(ticks.begin(), ticks.end());
    }
    for (ITick* t : tickSnapshot) {
        {
            // One removed by an earlier tick of this frame is not ticked any more.
            std::lock_guard<std::mutex> g(ticksLock);
            // The pointer is compared but not followed until it is found in the live list, since a
            // removed object may already be destroyed.
            if (std::find(ticks.begin(), ticks.end(), t) == ticks.end()) continue;
        }
        Guarded("PackageManager tick: ", [t] { t->Tick(); });
    }
    tickSnapshot.clear();
}

void PackageManager::DrainMainThreadQueue() {
    // The queue is swapped out and run without the lock, again until nothing is left, so actions
    // queued by these actions run in the same pass, in order.
    for (;;) {
        {
            std::lock_guard<std::mutex> g(mainthreadLock);
            if (mainthreadCallback.empty()) return;
            // The running list is empty here, so the swap also gives the queue back the room of
            // the last batch. An action that queues itself again on each run would keep this loop,
            // and the frame, from ending.
            mainthreadRunning.swap(mainthreadCallback);
        }
        for (auto& action : mainthreadRunning) Guarded("PackageManager main-thread action: ", action);
        mainthreadRunning.clear();
    }
}

void PackageManager::Update() { UpdateFrame(engine::Time::DeltaTime()); }

// The order matters: actions queued by the ticks run in the same frame, while those queued by the
// download queues, which tick last, wait for the next one.
void PackageManager::UpdateFrame(float deltaTime) {
    RunTicks();
    DrainMainThreadQueue();
    timeCache += deltaTime;
    // The remainder is dropped, not carried over. Frames of 0.4 s reach 1.2 s at the third frame,
    // so that report covers 1.2 s of data and the next count starts from 0.
    if (timeCache >= 1.0f) {
        timeCache = 0;
        // Reading and zeroing in one atomic step loses no bytes that another thread adds in
        // between.
        const int64_t bytes = downloadedLengthCache.exchange(0);
        if (OnSpeedChanged) Guarded("PackageManager OnSpeedChanged: ", [&] { OnSpeedChanged(bytes); });
    }
    // Zero means that no wait is being timed. Clearing it before the hook makes the timeout fire
    // once; the clock starts again only when the number of waits has gone back to zero and a new
    // one begins.
    if (firstTriggerLoadTime > 0 && engine::Time::RealtimeSinceStartup() - firstTriggerLoadTime >= LoadABTimeoutTime) {
        firstTriggerLoadTime = 0;
        if (LoadABTimeout) Guarded("PackageManager LoadABTimeout: ", [&] { LoadABTimeout(); });
    }
    if (queueManager) queueManager->Tick(deltaTime);
}

// ---- the cache ----

std::string PackageManager::LocalVersion() const { return SaveToLocalDisk ? cache->LocalVersion() : std::string(); }

void PackageManager::WriteLocalVersion() {
    if (SaveToLocalDisk) cache->WriteLocalVersion(Version);
}

void PackageManager::LoadDownloadedFlags() {
    if (SaveToLocalDisk) cache->LoadDownloadedFlags();
}

void PackageManager::SaveDownloadedFlags() { cache->SaveDownloadedFlags(); }

void PackageManager::KeepCatalogue(const std::string& configName, const std::string& file, const std::string& bytes) {
    const std::vector<std::string> names = cache->DownloadedVersionFileNames();
    if (std::find(names.begin(), names.end(), configName) == names.end()) {
        // The name is listed and saved before the file is written, so a stop between the two
        // leaves a listed name without a file and not a new file missing from the list.
        cache->AddDownloadedVersionFileName(configName);
        cache->SaveDownloadedVersionFileNames();
    }
    // Written beside and renamed over the old copy: a kill leaves one whole file.
    PackageCache::WriteFileAtomically(file, bytes);
}

void PackageManager::LoadDownloadedVersionFileNames() {
    if (SaveToLocalDisk) cache->LoadDownloadedVersionFileNames();
}

void PackageManager::SaveDownloadedVersionFileNames() { cache->SaveDownloadedVersionFileNames(); }

void PackageManager::OnDownloadSuccess(const PackageInfo& package) {
    // Flags are kept by Id, the package's position in the catalogue, so they mean something only
    // together with the catalogue they were set under.
    if (SaveToLocalDisk) cache->SetDownloaded(package.Id);
}

// The flag answers first, then the hook. Without local storage the hook alone decides, and without
// a hook the answer is no.
bool PackageManager::IsDownloaded(const PackageInfo* package) const {
    if (!package) return false;
    if (SaveToLocalDisk && cache->IsFlagged(package->Id)) return true;
    return CheckDownloadedImpl ? CheckDownloadedImpl(package->Path) : false;
}

// The callback may run before this method returns, or whenever and on whatever thread the
// asynchronous hook chooses to answer.
void PackageManager::IsDownloadedAsync(const PackageInfo* package, std::function<void(bool)> checkCallback) const {
    if (!checkCallback) return;
    if (!package) {
        checkCallback(false);
        return;
    }
    // Answered after the flag was read, not while its lock is held: the callback may ask again.
    if (SaveToLocalDisk && cache->IsFlagged(package->Id)) {
        checkCallback(true);
        return;
    }
    if (CheckDownloadedAsyncImpl) {
        CheckDownloadedAsyncImpl(package->Path, std::move(checkCallback));
        return;
    }
    checkCallback(IsDownloaded(package));
}

bool PackageManager::HandleSeparatPackage(const PackageInfo& package, int& errorCode, std::optional<std::string>& error) {
    return cache->HandleSeparatPackage(package, CRCValidate, PackagePacker.get(), errorCode, error);
}

int PackageManager::HandleVersionChanged(const RemoteResConfig& newConfig) {
    // The cache calls a copy, so changing OnVersionChanged in the meantime does not affect this
    // run.
    const core::Delegate<void()> hook = OnVersionChanged;
    return cache->HandleVersionChanged(newConfig, Version, VersionChangeClearAll, [hook] {
        if (hook) hook();
    });
}

void PackageManager::ClearCache() {
    if (SaveToLocalDisk && !CacheDir().empty()) cache->ClearCache();
}

// ---- catalogue look-ups and bundle requests ----

std::shared_ptr<PackageInfo> PackageManager::GetPackageByPath(const std::string& path) const {
    if (!isConfigInited || !config) return nullptr;
    return config->GetRemotePackageByABName(path);
}

bool PackageManager::IsInRemotePackage(const std::string& abPath) const { return GetPackageByPath(abPath) != nullptr; }

bool PackageManager::IsABDownloaed(const std::string& abPath) const {
    const std::shared_ptr<PackageInfo> p = GetPackageByPath(abPath);
    return p && IsDownloaded(p.get());
}

// 0 means the path is not in the catalogue (or there is none yet), 1 that its package is
// downloaded, 2 that it still has to be downloaded.
int PackageManager::ABRemoteState(const std::string& abPath) const {
    const std::shared_ptr<PackageInfo> p = GetPackageByPath(abPath);
    if (!p) return 0;
    return IsDownloaded(p.get()) ? 1 : 2;
}

// False means the catalogue does not know the path and the callback was not kept. Otherwise the
// callback joins the entry of its path: if "ui/a" is asked for twice while it downloads, one
// download runs and one Deliver answers both in the order they asked.
bool PackageManager::TryLoadAssetBundle(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> callback) {
    // One look-up by text: the catalogue's map entry also names the slot of a running load.
    if (!isConfigInited || !config) return false;
    const int64_t entry = config->FindABEntry(path);
    if (entry < 0 || !config->PackageOfABEntry(entry)) return false;
    WaitingMap::value_type* waiting = WaitingAt(entry);
    bool made = false;
    if (!waiting || waiting->first != path) waiting = &*FindOrMakeWaiting(path, entry, made);  // the map by text decides
    if (!made && waiting->second.requested) {
        waiting->second.callbacks.push_back(std::move(callback));  // the running load serves it, after the earlier ones
        return true;
    }
    // The bundle's first request (an entry no request held counts as new).
    SetRequested(waiting->second, true);
    waiting->second.callbacks.push_back(std::move(callback));
    const std::shared_ptr<PackageInfo> package = config->PackageOfABEntry(entry);
    if (!SaveToLocalDisk && OnLoadImpl) {
        engine::Ref<PackageManager> self(this);
        QuarnCore::CallBack<engine::AssetBundle*> deliver([self, package, path](engine::AssetBundle* bundle) {
            PackageManager* pm = self.Get();
            if (!pm) return;
            // The path is looked up again instead of using the entry from the outer call, because
            // by the time the hook answers that entry may have been delivered or stopped. No
            // bundle from the hook means the package is downloaded.
            if (bundle) pm->Deliver(path, bundle);
            else pm->DownloadAssetBundle(package, pm->HoldWaitingForDownload(path));
        });
        OnLoadImpl(path, deliver);
        return true;
    }
    if (IsDownloaded(package.get())) LoadAssetBundle(path, nullptr);  // the queues are not touched
    else DownloadAssetBundle(package, *waiting);
    return true;
}

void PackageManager::RunWaiting(const WaitingCallbacks& callbacks, engine::AssetBundle* bundle) {
    for (const auto& c : callbacks)
        if (!c.IsNone()) Guarded("PackageManager bundle callback: ", [&] { c(bundle); });
}

PackageManager::WaitingMap::iterator PackageManager::FindOrMakeWaiting(const std::string& path, int64_t entry, bool& made) {
    // An entry delivered earlier keeps its name's and its list's room.
    WaitingMap::iterator it;
    // When the entry already exists, made is false and nothing about it is changed, including its
    // slot.
    std::tie(it, made) = spare_entries::TryEmplace(loadAbCallbacks, spareWaiting, path);
    if (!made) return it;
    it->second.callbacks.reserve(kWaitingReserve);  // a few joining requests append without regrowing
    TakeWaitingSlot(*it, entry);
    return it;
}

// Links an entry and its catalogue number both ways: waitingAt[n] points to the entry whose own
// number is n. The pointers stay good because map nodes don't move. A negative number, for a path
// outside the catalogue, takes no slot, and the entry is then found by its text alone.
void PackageManager::TakeWaitingSlot(WaitingMap::value_type& waiting, int64_t entry) {
    if (entry < 0) return;
    const std::size_t e = static_cast<std::size_t>(entry);
    if (e >= waitingAt.size()) {
        const RemoteResConfig::PackageMapType* map = config ? config->PackageMap() : nullptr;
        // Grows straight to the size of the catalogue's map: number 5 among 300 paths gives max(6,
        // 300) = 300 slots, so later numbers need no further growth.
        waitingAt.resize(std::max(e + 1, map ? map->size() : 0), nullptr);
    }
    // An earlier holder loses its number, so that it can't clear the slot of its successor when it
    // leaves.
    if (WaitingMap::value_type* holder = waitingAt[e]) holder->second.entry = -1;
    waitingAt[e] = &waiting;
    waiting.second.entry = entry;
}

void PackageManager::LeaveWaitingSlot(WaitingMap::value_type& waiting) {
    const int64_t entry = waiting.second.entry;
    waiting.second.entry = -1;
    if (entry >= 0 && waitingAt[static_cast<std::size_t>(entry)] == &waiting) waitingAt[static_cast<std::size_t>(entry)] = nullptr;
}

// Numbers from the previous catalogue may name other paths in the new one, so all slots are
// emptied and each waiting entry is looked up again. Entries whose path is gone keep -1.
void PackageManager::IndexWaiting() {
    std::fill(waitingAt.begin(), waitingAt.end(), nullptr);
    for (WaitingMap::value_type& waiting : loadAbCallbacks) {
        waiting.second.entry = -1;
        if (config) TakeWaitingSlot(waiting, config->FindABEntry(waiting.first));
    }
}

// The count moves only on a real change, so repeating a value does no harm. Entries leaving the
// map are set to requested first, which takes them out of the count of unrequested ones.
void PackageManager::SetRequested(Waiting& waiting, bool requested) {
    if (waiting.requested == requested) return;
    waiting.requested = requested;
    if (requested) --unrequestedWaiting;
    else ++unrequestedWaiting;
}

PackageManager::WaitingMap::node_type PackageManager::TakeWaiting(WaitingMap::iterator it) {
    // The slot has to be freed before the extraction, or it would go on pointing to an entry that
    // is no longer in the map.
    LeaveWaitingSlot(*it);
    SetRequested(it->second, true);
    return loadAbCallbacks.extract(it);
}

PackageManager::WaitingMap::value_type& PackageManager::HoldWaitingForDownload(const std::string& path) {
    if (auto it = loadAbCallbacks.find(path); it != loadAbCallbacks.end()) return *it;
    bool made = false;
    WaitingMap::iterator it = FindOrMakeWaiting(path, config ? config->FindABEntry(path) : -1, made);
    // An entry made here holds a download that nobody is waiting for, so the next
    // TryLoadAssetBundle for this path counts as its first request.
    SetRequested(it->second, false);
    return *it;
}

// Resets an entry for reuse. Its download has to be ended beforehand: clearing the mark here
// neither recycles the proxy nor lowers loadAbDownloads.
void PackageManager::KeepSpareWaiting(WaitingMap::node_type node) {
    if (node.empty()) return;
    Waiting& w = node.mapped();
    w.callbacks.clear();
    w.entry = -1;
    w.requested = true;
    w.downloading = false;
    w.download.serial = 0;
    w.download.waiting = false;
    // Two limits hold the spare store down: the number of entries, and the room of each callback
    // list, so one crowded request does not keep its memory for good.
    if (spareWaiting.size() < kSpareWaiting && w.callbacks.capacity() <= kSpareWaitingRoom) spareWaiting.push_back(std::move(node));
}

void PackageManager::Deliver(const std::string& path, engine::AssetBundle* bundle) {
    auto it = loadAbCallbacks.find(path);
    if (it == loadAbCallbacks.end()) return;
    if (it->second.downloading) {
        // Handed a bundle while its download runs on: the callbacks are taken out, and the entry
        // stays for the download alone.
        const WaitingCallbacks callbacks = std::move(it->second.callbacks);
        // A moved-from vector has no promised content, so it is cleared explicitly before the
        // entry is used again.
        it->second.callbacks.clear();
        SetRequested(it->second, false);
        RunWaiting(callbacks, bundle);
        return;
    }
    // Taken out first: a callback may ask for the same bundle again.
    WaitingMap::node_type node = TakeWaiting(it);
    // The callbacks run from the extracted node, which stays whole even if one of them asks for
    // the same path and a new entry is made. Only afterwards is the node emptied and kept as a
    // spare.
    RunWaiting(node.mapped().callbacks, bundle);
    KeepSpareWaiting(std::move(node));
}

// Tries the sources in a fixed order: the bundle in hand, the load hook, a bundle that is already
// open, the file on disk, and without local storage the content server.
void PackageManager::LoadAssetBundle(const std::string& path, engine::AssetBundle* inHand) {
    if (inHand) {
        Deliver(path, inHand);
        return;
    }
    if (OnLoadImpl) {
        auto it = loadAbCallbacks.find(path);
        QuarnCore::CallBack<engine::AssetBundle*> entry;
        if (it != loadAbCallbacks.end()) {
            std::shared_ptr<const WaitingCallbacks> waiting;
            // The callbacks move into a shared holder because the hook may answer after the entry
            // is gone. They leave the map before the load here, so a request that comes while the
            // hook works starts a load of its own.
            if (it->second.requested) waiting = std::make_shared<const WaitingCallbacks>(std::move(it->second.callbacks));
            if (it->second.downloading) {
                it->second.callbacks.clear();  // the entry stays for its download alone
                SetRequested(it->second, false);
            } else {
                TakeWaiting(it);
            }
            if (waiting) entry = QuarnCore::CallBack<engine::AssetBundle*>([waiting](engine::AssetBundle* b) { RunWaiting(*waiting, b); });
        }
        OnLoadImpl(path, entry);
        return;
    }
    if (SaveToLocalDisk) {
        // A bundle that is open already is handed over as it is.
        for (engine::AssetBundle* b : engine::AssetBundle::GetAllLoadedAssetBundles())
            if (b->BundleName() == path) {
                Deliver(path, b);
                return;
            }
        const std::string disk = PathToDiskPath(path);
        if (disk.empty() || !IsActiveAndEnabled()) {
            Deliver(path, nullptr);
            return;
        }
        StartRoutine(CoOpen(this, path, engine::AssetBundle::LoadFromFileAsync(disk)));
        return;
    }
    // No disk storage: the bundle straight from the content server; a failure may be retried by the
    // hook, which sends the same request again.
    engine::Ref<PackageManager> self(this);
    // The sender holds itself only weakly; a request in flight and a retry handed out hold it.
    auto send = std::make_shared<std::function<void()>>();
    // A strong capture would make the function own itself, and it would not be freed.
    std::weak_ptr<std::function<void()>> weakSend = send;
    *send = [self, path, weakSend]() {
        PackageManager* pm = self.Get();
        std::shared_ptr<std::function<void()>> keep = weakSend.lock();
        if (!pm || !keep) return;
        auto req = engine::WebRequest::GetAssetBundle(pm->GetPackageRequestUrl(path));
        pm->Send(req, [self, path, keep](engine::WebRequest& r) {
            PackageManager* pm = self.Get();
            if (!pm) return;
            // With the hook set, the waiting callbacks stay in the map until a retry succeeds or
            // they are stopped. Without it a failed request goes on to Deliver, so they still get
            // an answer.
            if (PackageUtils::IsNetResultError(r) && pm->OnLoadAssetBundleFailed) {
                std::function<void()> retry = [keep] { (*keep)(); };
                pm->OnLoadAssetBundleFailed(path, static_cast<int32_t>(DownloadErrorCode::NetError), r.Error(), retry);
                return;
            }
            pm->Deliver(path, r.AssetBundleContent());
        });
    };
    (*send)();
}

// The path is taken by value because the coroutine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine PackageManager::CoOpen(PackageManager* self, std::string path, std::shared_ptr<engine::AssetBundleCreateRequest> req) {
    co_await req;
    engine::AssetBundle* bundle = nullptr;
    try {
        bundle = req->assetBundle();  // a file that does not open was reported by the engine
    } catch (const std::exception& e) {
        LogFailure("PackageManager bundle open: ", e);
    }
    self->Deliver(path, bundle);
}

void PackageManager::WaitBegan() {
    // Overlapping waits share one clock, started by the first: with waits begun at 10 s and 12 s
    // it stays at 10 until both have ended.
    if (waitLoadCount++ == 0) firstTriggerLoadTime = engine::Time::RealtimeSinceStartup();
}

void PackageManager::WaitEnded() {
    // Counts at or below zero are set to zero, so an end without a matching begin, such as one
    // after StopAll has cleared the count, can't spoil the next wait.
    if (--waitLoadCount <= 0) {
        waitLoadCount = 0;
        firstTriggerLoadTime = 0;
    }
}

PackageDownloadHandlerProxy* PackageManager::LoadAbProxy(const std::string& path) const {
    auto it = loadAbCallbacks.find(path);
    return it != loadAbCallbacks.end() && it->second.downloading ? it->second.download.proxy.get() : nullptr;
}

// The serial tells apart two downloads of one path. If number 7 is cancelled and the path starts
// again as 8, a late report carrying 7 finds nothing and is dropped.
PackageManager::Waiting* PackageManager::FindLoadAbDownload(const std::string& path, uint64_t serial) {
    auto it = loadAbCallbacks.find(path);
    if (it == loadAbCallbacks.end() || !it->second.downloading || it->second.download.serial != serial) return nullptr;
    return &it->second;
}

// Proxy and listener are moved out to their pools, so a second call finds nothing left to recycle.
void PackageManager::RecycleLoadAbDownload(LoadAbDownload& record) {
    if (record.proxy) {
        record.proxy->assetBundle = nullptr;
        PackageDownloadHandlerProxy::Pool().Recycle(std::move(record.proxy));
    }
    if (record.listener) DownloadCompleteListener::Pool().Recycle(std::move(record.listener));
    record.samples.clear();
    record.retry = nullptr;
}

// Does not touch the wait count: a caller whose download is still marked as waiting has to call
// WaitEnded itself, unless it resets the count as StopAll does.
void PackageManager::EndLoadAbDownload(Waiting& waiting) {
    if (!waiting.downloading) return;
    RecycleLoadAbDownload(waiting.download);
    waiting.downloading = false;
    --loadAbDownloads;
}

void PackageManager::DownloadAssetBundle(const std::shared_ptr<PackageInfo>& package, WaitingMap::value_type& waiting) {
    // Its download (or the wait for its retry) serves the entry.
    if (waiting.second.downloading) return;
    WaitBegan();
    waiting.second.downloading = true;
    ++loadAbDownloads;
    LoadAbDownload& record = waiting.second.download;
    record.serial = ++loadAbSerial;
    // Marks that this download is counted in waitLoadCount. A failure clears the mark and a retry
    // sets it again, so begins and ends stay paired.
    record.waiting = true;
    record.proxy = PackageDownloadHandlerProxy::Pool().Spwan();
    record.proxy->SetPackage(package);
    record.proxy->StoreExpectQueue(policy ? policy->LoadQueue.get() : nullptr);
    record.proxy->isLoadRequest = true;
    record.listener = DownloadCompleteListener::Pool().Spwan();
    // The listener is recycled (its actions cleared) before the entry leaves the map, so the entry
    // outlives every call of the actions; two pointers fit in the actions without a heap copy.
    const WaitingMap::value_type* download = &waiting;
    record.listener->OnSuccessAction = [this, download] { PostLoadAbSuccess(*download); };
    record.listener->OnFailedAction = [this, download](int32_t errorCode, const std::string& message) {
        PostLoadAbFailed(*download, errorCode, message);
    };
    // The retry action is made on the download's first failure (most downloads never need one).
    record.proxy->AddReceiver(record.listener.get());
    if (loadingAssetBundlesListener) loadingAssetBundlesListener->Add(record.proxy);
    // Each sampling batch open at this moment follows the download; one opened later does not get
    // it.
    for (auto& [name, batch] : loadSampleDic) {
        batch->Add(record.proxy);
        record.samples.push_back(batch);
    }
    const std::string& path = waiting.first;
    const uint64_t serial = record.serial;
    try {
        record.proxy->Start();
    } catch (const std::exception& e) {
        // No download queues to take it: the waiting callbacks hear of it now.
        LogFailure("PackageManager bundle download: ", e);
        const std::string failed = path;  // the entry may leave the map below
        if (Waiting* w = FindLoadAbDownload(failed, serial)) EndLoadAbDownload(*w);
        WaitEnded();
        Deliver(failed, nullptr);
        return;
    }
    if (OnLoadNotReadyAsset) Guarded("PackageManager OnLoadNotReadyAsset: ", [&] { OnLoadNotReadyAsset(package); });
}

void PackageManager::PostLoadAbSuccess(const WaitingMap::value_type& download) {
    // The bundle of an in-memory download is taken at once: the request is reused later.
    PackageDownloadHandlerProxy* proxy = download.second.download.proxy.get();
    engine::AssetBundle* bundle = proxy ? proxy->assetBundle : nullptr;
    if (proxy) proxy->assetBundle = nullptr;
    if (IsDestroyed()) return;
    engine::Ref<PackageManager> self(this);
    // Path and serial are copied because the entry may be gone when the action runs. The
    // listener's call can come from a download thread, whereas the map is only handled on the main
    // thread.
    MainThreadDelayInvoke([self, path = download.first, serial = download.second.download.serial, bundle] {
        if (PackageManager* pm = self.Get()) pm->OnLoadAbSuccess(path, serial, bundle);
    });
}

void PackageManager::PostLoadAbFailed(const WaitingMap::value_type& download, int32_t errorCode, const std::string& message) {
    if (IsDestroyed()) return;
    engine::Ref<PackageManager> self(this);
    MainThreadDelayInvoke([self, path = download.first, serial = download.second.download.serial, errorCode, message] {
        if (PackageManager* pm = self.Get()) pm->OnLoadAbFailed(path, serial, errorCode, message);
    });
}

std::function<void()> PackageManager::MakeLoadAbRetry(const std::string& path, uint64_t serial) {
    engine::Ref<PackageManager> self(this);
    return [self, path, serial] {
        PackageManager* pm = self.Get();
        if (!pm) return;
        Waiting* w = pm->FindLoadAbDownload(path, serial);
        if (!w || w->download.waiting) return;  // ended, or retried already
        w->download.waiting = true;
        pm->WaitBegan();
        // The restart goes through the queue, so a retry called from inside the failure hook does
        // not start the proxy in the middle of that call. The entry is looked up again because a
        // cancel may come first.
        pm->MainThreadDelayInvoke([self, path, serial] {
            PackageManager* pm = self.Get();
            if (!pm) return;
            if (Waiting* again = pm->FindLoadAbDownload(path, serial)) again->download.proxy->Start();
        });
    };
}

void PackageManager::OnLoadAbSuccess(const std::string& path, uint64_t serial, engine::AssetBundle* bundle) {
    Waiting* waiting = FindLoadAbDownload(path, serial);
    if (!waiting) return;  // cancelled or stopped meanwhile
    if (waiting->download.waiting) WaitEnded();
    // Ended before the load, because Deliver keeps an entry in the map as long as its download is
    // marked as running.
    EndLoadAbDownload(*waiting);
    LoadAssetBundle(path, bundle);
}

void PackageManager::OnLoadAbFailed(const std::string& path, uint64_t serial, int32_t errorCode, const std::string& message) {
    Waiting* waiting = FindLoadAbDownload(path, serial);
    if (!waiting) return;
    LoadAbDownload* record = &waiting->download;
    // The wait ends with the failure, so the load timeout does not run on while the hook decides
    // about a retry. The entry still counts as downloading, and new requests for the path join it.
    if (record->waiting) {
        record->waiting = false;
        WaitEnded();
    }
    if (OnLoadAssetBundleFailed) {
        // The request, the listener and the waiting callbacks stay for the retry. One retry action
        // per download, made on its first failure and handed out again for every later one.
        if (!record->retry) record->retry = MakeLoadAbRetry(path, serial);
        // A copy, because the hook may cancel the load, and that clears the stored action while it
        // may still be in use.
        const std::function<void()> retry = record->retry;
        Guarded("PackageManager OnLoadAssetBundleFailed: ", [&] { OnLoadAssetBundleFailed(path, errorCode, message, retry); });
        return;
    }
    EndLoadAbDownload(*waiting);
    engine::Console::LogError("请求加载资源失败:" + std::to_string(errorCode) + "\n" + message);
    // The loader falls back or reports instead of waiting for ever.
    Deliver(path, nullptr);
}

// Acts only on an entry with a download, including one that failed and waits for its retry; a
// bundle being opened from disk is left alone. The waiting callbacks get null.
void PackageManager::TryCancleLoadAssetBundle(const std::string& path) {
    auto it = loadAbCallbacks.find(path);
    if (it == loadAbCallbacks.end() || !it->second.downloading) return;
    Waiting& waiting = it->second;
    // The entry stays in the map (its slot and place unchanged) until its listener is back in the pool.
    Guarded("PackageManager bundle cancel: ", [&] { waiting.download.proxy->Stop(); });
    // After a failure the wait has already ended, so ending it unconditionally would take away
    // another load's count.
    if (waiting.download.waiting) WaitEnded();
    EndLoadAbDownload(waiting);
    Deliver(path, nullptr);
}

std::shared_ptr<BatchDownloadPackageListener> PackageManager::BeginSampleLoadAbs(const std::string& name) {
    // A name already in use gives back its running batch, so two callers with the same name share
    // one, and the first EndSampleLoadAbs stops it for both.
    if (auto it = loadSampleDic.find(name); it != loadSampleDic.end()) return it->second;
    auto batch = std::make_shared<BatchDownloadPackageListener>(name);
    batch->autoCompleted = true;
    batch->Start();
    loadSampleDic.emplace(name, batch);
    return batch;
}

void PackageManager::EndSampleLoadAbs(const std::string& name) {
    auto it = loadSampleDic.find(name);
    if (it == loadSampleDic.end()) return;
    // Taken out of the map before it is stopped, so a callback that begins a sample of this name
    // gets a new batch.
    std::shared_ptr<BatchDownloadPackageListener> batch = std::move(it->second);
    loadSampleDic.erase(it);
    batch->Stop();
}

// ---- the rest ----

void PackageManager::StopAll() {
    {
        std::lock_guard<std::mutex> g(ticksLock);
        ticks.clear();
    }
    if (loadingAssetBundlesListener) {
        loadingAssetBundlesListener->Stop();
        loadingAssetBundlesListener->Clear();
    }
    for (auto& [name, batch] : loadSampleDic) batch->Stop();
    loadSampleDic.clear();
    // The bundle downloads end here too, so a later request of such a bundle starts afresh. Every
    // entry is taken out first, in the map's order (the map keeps its room for the next requests);
    // the downloads stop in the order of their paths.
    std::vector<WaitingMap::node_type> waiting;
    waiting.reserve(loadAbCallbacks.size());
    while (!loadAbCallbacks.empty()) waiting.push_back(TakeWaiting(loadAbCallbacks.begin()));
    // These point into the vector above, so they are collected after it is full, and it must not
    // grow from here on.
    std::vector<WaitingMap::node_type*> downloads;
    for (WaitingMap::node_type& w : waiting)
        if (w.mapped().downloading) downloads.push_back(&w);
    std::sort(downloads.begin(), downloads.end(), [](const auto* a, const auto* b) { return a->key() < b->key(); });
    for (WaitingMap::node_type* w : downloads) {
        Waiting& record = w->mapped();
        Guarded("PackageManager bundle stop: ", [&record] { record.download.proxy->Stop(); });
        EndLoadAbDownload(record);
    }
    // Reset in one step, in place of a WaitEnded for each download stopped above.
    waitLoadCount = 0;
    firstTriggerLoadTime = 0;
    for (auto& [name, group] : groupMap) Guarded("PackageManager group stop: ", [&group = group] { group->Stop(); });
    if (queueManager) queueManager->StopAll();
    {
        std::lock_guard<std::mutex> g(mainthreadLock);
        // Cleared after the stops, so reports they queued are dropped, and before the callbacks
        // below, so work queued by those is kept.
        mainthreadCallback.clear();
    }
    // Every waiting request hears once, with none, after everything has stopped.
    for (WaitingMap::node_type& w : waiting) RunWaiting(w.mapped().callbacks, nullptr);
    for (WaitingMap::node_type& w : waiting) KeepSpareWaiting(std::move(w));
}

// ---- package groups ----

void PackageManager::AddGroup(std::unique_ptr<PackageGroup> group) {
    if (!group) throw core::ArgumentNullException("group");
    if (groupMap.count(group->Name)) throw core::ArgumentException("An item with the same key has already been added: " + group->Name);
    // The key is this copy, taken when the group is added; changing the group's public Name later
    // does not move it in the map.
    const std::string name = group->Name;
    groupMap.emplace(name, std::move(group));
}

PackageGroup* PackageManager::GetGroup(const std::string& name) const {
    auto it = groupMap.find(name);
    return it == groupMap.end() ? nullptr : it->second.get();
}

// "a/b/c" finds the top group "a" and asks it for "b/c". Unlike the group's own look-up, a bare
// name such as "a" gives none here, as does a path that begins with a slash.
PackageGroup* PackageManager::GetGroupByPath(const std::string& path) const {
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos || slash == 0) return nullptr;
    PackageGroup* top = GetGroup(path.substr(0, slash));
    return top ? top->GetGroupByPath(path.substr(slash + 1)) : nullptr;
}

bool PackageManager::IsGroupDownloaded(const std::string& name) const {
    PackageGroup* g = GetGroup(name);
    return g && g->IsComplete();
}

// True means that the group was found and told to start, not that anything is downloaded. The call
// replaces the group's earlier completion and error callbacks.
bool PackageManager::TryLoadGroup(const std::string& name, std::function<void()> onCompleted,
                                  std::function<void(int32_t, const std::string&, const std::string&, const std::string&)> onError) {
    engine::Console::LogError("======================");
    PackageGroup* g = GetGroup(name);
    if (!g) {
        engine::Console::LogError("No package group named \"" + name + "\"");
        return false;
    }
    g->OnError = std::move(onError);
    g->ConcurrentCount = 10;
    g->ErrorHandMethod = DownloadFileErrorHandMethod::Confirm;
    g->OnCompleted = std::move(onCompleted);
    // Started last, so a group that has nothing left to download already finds its callbacks and
    // settings in place.
    g->Start();
    return true;
}

void PackageManager::PauseGroupDownload(const std::string& name) {
    if (PackageGroup* g = GetGroup(name)) g->Pause();
}

void PackageManager::ResumeGroupDownload(const std::string& name) {
    if (PackageGroup* g = GetGroup(name)) g->Resume();
}

// An unknown name gives 0, the same as an empty group.
int64_t PackageManager::GetGroupTotalSize(const std::string& name) const {
    PackageGroup* g = GetGroup(name);
    return g ? g->TotalLength() : 0;
}

int64_t PackageManager::GetGroupDownloadSize(const std::string& name) const {
    PackageGroup* g = GetGroup(name);
    return g ? g->DownloadedLength() : 0;
}

std::string PackageManager::GetDebugInfo() const {
    if (!queueManager) return std::string();
    DebugInfoCollector collector;
    queueManager->WriteDebugInfo(collector);
    return collector.ToString();
}
