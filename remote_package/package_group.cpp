/*
 * Downloads a named set of packages, together with its child groups, as one job with common
 * progress, speed, error and completion callbacks. Start asks the package manager which packages
 * are already there; OnAnswer collects the answers, and the last one posts ContinueRun, which
 * registers the tick, sorts the waiting list and starts the children. From then on Tick feeds
 * waiting packages to pooled proxies, whose reports return through OnSuccess, OnFailed,
 * OnProgressChanged and OnReceiveData. The waiting list, the running map and the counters are
 * shared under the re-entrant locker; a run number tells late answers from current ones.
 */
#include "remote_package/package_group.h"

#include <algorithm>
#include <exception>

#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/time.h"
#include "remote_package/package_download_handler.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_manager.h"
#include "remote_package/remote_res_config.h"

namespace {

// Logs whatever f throws and carries on, so one failing proxy or user callback does not cut short
// a loop over the others or the tick.
template <class F>
void GroupGuarded(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("PackageGroup ") + what + ": " + e.what());
    } catch (...) {
        engine::Console::LogError(std::string("PackageGroup ") + what + " failed");
    }
}

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

// life holds a pointer to this group and callbacks keep only a weak reference to it, so one that
// runs after the group is gone finds it expired and does nothing. The 128 is reserved space, not a
// limit.
PackageGroup::PackageGroup(std::string name)
    : Name(std::move(name)), packageManager(PackageManager::Instance()), life(std::make_shared<PackageGroup*>(this)) {
    downloadInfoList.reserve(128);
    downloadInfoMap.reserve(128);
}

// Builds the whole tree recursively: each non-null child entry becomes a group of its own. A
// repeated package path or sibling name throws out of the constructor.
PackageGroup::PackageGroup(const PackageGroupInfo& config) : PackageGroup(config.Name) {
    AddDownloadFiles(config.AbList);
    for (const std::shared_ptr<PackageGroupInfo>& child : config.Children)
        if (child) AddGroup(std::make_unique<PackageGroup>(*child));
}

PackageGroup::~PackageGroup() {
    // Reset first, so callbacks still queued can no longer reach the group while it is taken
    // apart.
    life.reset();
    if (PackageManager* pm = PackageManager::Existing()) pm->RemoveTick(this);
    std::map<std::string, std::shared_ptr<PackageDownloadHandlerProxy>> running;
    {
        Lock g(locker);
        // Swapped out under the lock, so the loop below walks a map that no report can change.
        running.swap(downloadingMap);
    }
    for (auto& [path, proxy] : running) {
        // The group stops listening before the stop, so it gets no reports during its own
        // destruction. The stop must come before GiveBack, because recycling resets the proxy's
        // state without leaving the download.
        proxy->RemoveReceiver(this);
        GroupGuarded("stop", [&proxy = proxy] { proxy->Stop(); });
        GiveBack(std::move(proxy));
    }
}

void PackageGroup::GiveBack(std::shared_ptr<PackageDownloadHandlerProxy> proxy) {
    if (proxy) PackageDownloadHandlerProxy::Pool().Recycle(std::move(proxy));
}

// ---- the tree ----

void PackageGroup::AddDownloadFile(const std::shared_ptr<PackageInfo>& package) {
    if (!package) throw core::ArgumentNullException("package");
    // Checked before anything is changed, so a rejected duplicate leaves totalLength, the map and
    // the list as they were.
    if (downloadInfoMap.count(package->Path))
        throw core::ArgumentException("An item with the same key has already been added: " + package->Path);
    totalLength += package->Size;
    downloadInfoMap.emplace(package->Path, package);
    downloadInfoList.push_back(package);
}

// An unknown path is logged and skipped, so the rest of a path list is still added; a path that is
// already in the group throws.
void PackageGroup::AddDownloadFile(const std::string& path) {
    std::shared_ptr<PackageInfo> package = packageManager ? packageManager->GetPackageByPath(path) : nullptr;
    if (!package) {
        engine::Console::LogError("未找到package信息:" + path);
        return;
    }
    AddDownloadFile(package);
}

void PackageGroup::AddDownloadFiles(const std::vector<std::shared_ptr<PackageInfo>>& packages) {
    for (const auto& p : packages) AddDownloadFile(p);
}

void PackageGroup::AddDownloadFiles(const std::vector<std::string>& paths) {
    for (const auto& p : paths) AddDownloadFile(p);
}

// Takes ownership of the child and gives it a plain back pointer, which the reports use to reach
// the parent. Names need to be unique among direct children only, since GetGroup finds them by
// name.
void PackageGroup::AddGroup(std::unique_ptr<PackageGroup> group) {
    if (!group) throw core::ArgumentNullException("group");
    if (GetGroup(group->Name)) throw core::ArgumentException("An item with the same key has already been added: " + group->Name);
    group->parent = this;
    children.push_back(std::move(group));
}

PackageGroup* PackageGroup::GetGroup(const std::string& groupName) const {
    for (const auto& c : children)
        if (c->Name == groupName) return c.get();
    return nullptr;
}

// Walks one name per call: "a/b/c" finds child "a", which looks up "b/c", whose child "b" looks up
// "c". An empty name anywhere gives null: "/a" has its slash at 0, and "a/" leaves an empty rest.
PackageGroup* PackageGroup::GetGroupByPath(const std::string& groupPath) const {
    const std::size_t slash = groupPath.find('/');
    if (slash == 0 || groupPath.empty()) return nullptr;
    if (slash == std::string::npos) return GetGroup(groupPath);  // the last name, among the children
    PackageGroup* child = GetGroup(groupPath.substr(0, slash));
    return child ? child->GetGroupByPath(groupPath.substr(slash + 1)) : nullptr;
}

// ---- control ----

DownloadState PackageGroup::State() const { return downloadState.load(); }

void PackageGroup::Start() {
    Lock g(locker);
    const DownloadState s = downloadState.load();
    // Only an idle or stopped group starts; a paused one needs Resume.
    if (s != DownloadState::None && s != DownloadState::Stoped) return;
    downloadState = DownloadState::Downloading;
    waitDownloadList.clear();
    waitDownloadMap.clear();
    // The proxies of an earlier run were stopped with it; they go back to the pool.
    for (auto& [path, proxy] : downloadingMap) {
        proxy->RemoveReceiver(this);
        GiveBack(std::move(proxy));
    }
    downloadingMap.clear();
    downloadedCount = 0;
    // With the flag off, the records of earlier runs stay, and the WebGL branch below then counts
    // those packages as downloaded.
    if (StartClearDownloadedList) {
        std::lock_guard<std::mutex> lg(loadedLock);
        currentGroupLoadedMap.clear();
    }
    // Gives the run its own number. If run 3 is stopped and started again, the new token is 4, and
    // answers that still carry 3 are dropped by OnAnswer and ContinueRun.
    const int32_t token = ++version;
    answerCount = 0;
    // No package means no answer would ever arrive to continue the run, so it goes on directly;
    // the children still have to be started.
    if (downloadInfoList.empty()) {
        ContinueRun(token);
        return;
    }
    // On WebGL the package manager is not asked: only the group's own records decide, and the run
    // continues within this call.
    if (engine::Application::Platform() == engine::RuntimePlatform::WebGLPlayer) {
        for (const auto& p : downloadInfoList) {
            bool loaded;
            {
                std::lock_guard<std::mutex> lg(loadedLock);
                loaded = currentGroupLoadedMap.count(p->Path) > 0;
            }
            if (loaded) {
                ++downloadedCount;
            } else {
                waitDownloadList.push_back(p);
                waitDownloadMap.insert(p->Path);
            }
        }
        ContinueRun(token);
        return;
    }
    // A copy: an answer given inside the call may not change what is walked.
    const std::vector<std::shared_ptr<PackageInfo>> own = downloadInfoList;
    std::weak_ptr<PackageGroup*> weak = life;
    for (const auto& p : own) {
        packageManager->IsDownloadedAsync(p.get(), [weak, token, p](bool downloaded) {
            if (std::shared_ptr<PackageGroup*> alive = weak.lock()) (*alive)->OnAnswer(token, p, downloaded);
        });
        // The lock is re-entrant, so a callback on this thread can stop and start the group during
        // the walk. The new run has asked its own questions, and this loop must not go on with the
        // old token.
        if (version.load() != token) return;  // an answer's callback restarted the group
    }
}

void PackageGroup::OnAnswer(int32_t token, const std::shared_ptr<PackageInfo>& package, bool downloaded) {
    bool last = false;
    {
        Lock g(locker);
        if (token != version.load()) return;  // an answer of an older run
        if (downloaded) {
            ++downloadedCount;
            Record(package);
        } else if (!downloadingMap.count(package->Path) && !waitDownloadMap.count(package->Path)) {
            waitDownloadList.push_back(package);
            waitDownloadMap.insert(package->Path);
        }
        // Counts every answer, downloaded or not. With 3 packages the third answer makes last
        // true, which relies on the package list keeping its size between Start and that answer.
        last = ++answerCount == static_cast<int32_t>(downloadInfoList.size());
    }
    if (!last) return;
    std::weak_ptr<PackageGroup*> weak = life;
    // Posted after the lock is released. The token goes along because the group may be stopped and
    // restarted before the posted call runs.
    packageManager->MainThreadInvoke([weak, token] {
        if (std::shared_ptr<PackageGroup*> alive = weak.lock()) (*alive)->ContinueRun(token);
    });
}

void PackageGroup::ContinueRun(int32_t token) {
    Lock g(locker);
    if (token != version.load()) return;
    const DownloadState s = downloadState.load();
    if (s != DownloadState::Downloading && s != DownloadState::Paused) return;  // stopped meanwhile
    // A tick left registered must not be added a second time.
    if (!packageManager->ContainsTick(this)) packageManager->AddTick(this);
    downloadedLengthCache.store(0);
    // Complete only when the children are too: a group of child groups completes with them (from
    // the tick), not at its start.
    if (waitDownloadList.empty() && downloadingMap.empty() && IsComplete()) {
        OnDownloadCompleted();
        return;
    }
    // Ascending order, because Tick takes from the back: priorities 1, 3, 2 become 1, 2, 3, and
    // the package with 3 starts first. Among equal priorities the one queued last starts first.
    std::stable_sort(waitDownloadList.begin(), waitDownloadList.end(),
                     [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
    for (const auto& c : children) c->Start();
}

void PackageGroup::Tick() { Tick(engine::Time::DeltaTime()); }

// Reports changed progress, then either completes the run or starts at most one waiting package,
// so a group fills its ConcurrentCount places over several ticks. While paused it starts and
// completes nothing, but progress and speed are still reported.
void PackageGroup::Tick(float deltaTime) {
    {
        Lock g(locker);
        // exchange reads and clears the flag in one step, so many changes between two ticks give
        // one report and a change made during the callback is kept for the next tick.
        if (downloadProgressChanged.exchange(false) && OnGroupProgressChanged) GroupGuarded("OnProgressChanged", OnGroupProgressChanged);
        if (downloadState.load() == DownloadState::Downloading) {
            if (waitDownloadList.empty()) {
                if (IsComplete()) OnDownloadCompleted();
            } else if (static_cast<int32_t>(downloadingMap.size()) < ConcurrentCount) {
                std::shared_ptr<PackageInfo> package = std::move(waitDownloadList.back());
                waitDownloadList.pop_back();
                waitDownloadMap.erase(package->Path);
                std::shared_ptr<PackageDownloadHandlerProxy> proxy = PackageDownloadHandlerProxy::Pool().Spwan();
                proxy->SetPackage(package);
                // Stored without a change request: the proxy has not started yet, so there is no
                // download to move.
                proxy->StoreExpectQueue(expectQueue);
                proxy->AddReceiver(this);
                // Entered in the map before the start, so a report given from inside Start already
                // finds it.
                downloadingMap[package->Path] = proxy;
                GroupGuarded("start", [&] { proxy->Start(); });
            }
        }
    }
    // Runs outside the lock. The bytes are those received since the last report: ticks of 0.4 s
    // report on the third, at 1.2 s, and the count begins again from 0.
    timeCache += deltaTime;
    if (timeCache >= 1.0f) {
        timeCache = 0;
        const int64_t bytes = downloadedLengthCache.exchange(0);
        if (OnSpeedChanged) GroupGuarded("OnSpeedChanged", [&] { OnSpeedChanged(bytes); });
    }
}

void PackageGroup::OnDownloadCompleted() {
    downloadProgressChanged = true;
    // A child whose run finished in this frame but whose tick has not come yet completes first,
    // instead of being stopped without its report.
    for (const auto& c : children) {
        const DownloadState s = c->State();
        if ((s == DownloadState::Downloading || s == DownloadState::Paused) && c->IsComplete()) {
            Lock cg(c->locker);
            c->OnDownloadCompleted();
        }
    }
    // Stopped before the callbacks, so an OnCompleted that calls Start finds the state Stoped and
    // begins a new run.
    Stop();
    GroupGuarded("completion", [&] {
        if (OnSpeedChanged) OnSpeedChanged(0);
        if (OnCompleted) OnCompleted();
    });
}

// The state changes first, so Tick starts no further package; then the running proxies and the
// child groups follow. Children that are not downloading ignore the call.
void PackageGroup::Pause() {
    Lock g(locker);
    if (downloadState.load() != DownloadState::Downloading) return;
    downloadState = DownloadState::Paused;
    for (auto& [path, proxy] : downloadingMap) GroupGuarded("pause", [&proxy = proxy] { proxy->Pause(); });
    for (const auto& c : children) c->Pause();
}

void PackageGroup::Resume() {
    Lock g(locker);
    if (downloadState.load() != DownloadState::Paused) return;
    downloadState = DownloadState::Downloading;
    for (auto& [path, proxy] : downloadingMap) GroupGuarded("resume", [&proxy = proxy] { proxy->Resume(); });
    for (const auto& c : children) c->Resume();
}

// The stopped proxies stay in downloadingMap, so an interrupted group does not count as complete;
// the next Start or the destructor gives them back.
void PackageGroup::Stop() {
    Lock g(locker);
    const DownloadState s = downloadState.load();
    if (s == DownloadState::None || s == DownloadState::Stoped) return;
    // Set before the proxies are stopped, so a Stop called again from one of their reports returns
    // at the check above.
    downloadState = DownloadState::Stoped;
    packageManager->RemoveTick(this);
    const auto running = downloadingMap;  // a stop may report back
    for (const auto& [path, proxy] : running) GroupGuarded("stop", [&proxy = proxy] { proxy->Stop(); });
    for (const auto& c : children) c->Stop();
}

// Moves the running proxies at once; waiting packages get the new queue when Tick creates their
// proxies. Child groups keep their own queue.
void PackageGroup::SetExpectQueue(DownloadQueue* queue) {
    Lock g(locker);
    if (queue == expectQueue) return;
    expectQueue = queue;
    for (auto& [path, proxy] : downloadingMap) GroupGuarded("queue change", [&proxy = proxy, &queue] { proxy->SetExpectQueue(queue); });
}

// ---- reports ----

void PackageGroup::MarkChanged() {
    downloadProgressChanged = true;
    if (parent) parent->downloadProgressChanged = true;
}

// loadedLock is taken inside locker or alone, and no other lock is taken while it is held; keep
// that order. emplace leaves an existing record for the same path in place.
void PackageGroup::Record(const std::shared_ptr<PackageInfo>& package) {
    std::lock_guard<std::mutex> lg(loadedLock);
    currentGroupLoadedMap.emplace(package->Path, package);
}

void PackageGroup::OnSuccess(PackageDownloadHandler* handler) {
    Lock g(locker);
    // Copied first, because the path is still needed after the proxy has been given back.
    const std::string path = handler ? handler->PackagePath() : std::string();
    if (auto it = downloadingMap.find(path); it != downloadingMap.end()) {
        // The proxy is still relaying this report; it may be recycled meanwhile.
        std::shared_ptr<PackageDownloadHandlerProxy> proxy = std::move(it->second);
        downloadingMap.erase(it);
        GiveBack(std::move(proxy));
    }
    ++downloadedCount;
    // Recorded under the same hold of locker that removed the proxy, so
    // CurrentGroupDownloadedLength does not see the package missing from both places.
    if (auto it = downloadInfoMap.find(path); it != downloadInfoMap.end()) Record(it->second);
    MarkChanged();
}

// With the None method the failed package is queued again and the run goes on; with any other
// method the whole group stops. In both cases the error is queued for OnError and passed to the
// parent.
void PackageGroup::OnFailed(PackageDownloadHandler* handler, int32_t errorCode, const std::string& message) {
    Lock g(locker);
    const std::string path = handler ? handler->PackagePath() : std::string();
    const std::string url = handler ? handler->Url() : std::string();
    if (ErrorHandMethod == DownloadFileErrorHandMethod::None) {
        if (auto it = downloadingMap.find(path); it != downloadingMap.end()) {
            std::shared_ptr<PackageDownloadHandlerProxy> proxy = std::move(it->second);
            downloadingMap.erase(it);
            // A failed proxy still reads Downloading, so this Stop does reach the manager and
            // detaches the proxy before it is recycled.
            GroupGuarded("stop", [&proxy = proxy] { proxy->Stop(); });
            proxy->RemoveReceiver(this);
            GiveBack(std::move(proxy));
            // Tick takes from the back, so the front is the last place: with A and B waiting, a
            // failed C gives C, A, B, and the order of attempts is B, A, C.
            if (auto info = downloadInfoMap.find(path); info != downloadInfoMap.end() && !waitDownloadMap.count(path)) {
                // Tried again after every other waiting package.
                waitDownloadList.insert(waitDownloadList.begin(), info->second);
                waitDownloadMap.insert(path);
            }
        }
    } else {
        Stop();
    }
    QueueError(errorCode, message, path, url);
    if (parent) parent->OnClildOnFailed(this, handler, errorCode, message);
}

// Each ancestor applies its own error method, so a child may keep retrying while its parent stops
// the whole tree below it. The error then goes on upwards, and every group on the way queues its
// own OnError.
void PackageGroup::OnClildOnFailed(PackageGroup*, PackageDownloadHandler* handler, int32_t errorCode, const std::string& message) {
    Lock g(locker);
    if (ErrorHandMethod != DownloadFileErrorHandMethod::None) Stop();
    QueueError(errorCode, message, handler ? handler->PackagePath() : std::string(), handler ? handler->Url() : std::string());
    if (parent) parent->OnClildOnFailed(this, handler, errorCode, message);
}

// Takes the path and url as strings rather than the handler, since the call runs later, when the
// handler may be gone. OnError is read only then, so a callback set or removed in between counts.
void PackageGroup::QueueError(int32_t errorCode, const std::string& message, const std::string& path, const std::string& url) {
    std::weak_ptr<PackageGroup*> weak = life;
    packageManager->MainThreadDelayInvoke([weak, errorCode, message, path, url] {
        std::shared_ptr<PackageGroup*> alive = weak.lock();
        if (!alive) return;
        PackageGroup& self = **alive;
        if (self.OnError) GroupGuarded("OnError", [&] { self.OnError(errorCode, message, path, url); });
    });
}

void PackageGroup::OnProgressChanged(PackageDownloadHandler*) { MarkChanged(); }

// Only adds to atomic counters, without taking locker; Tick reads and clears them for the speed
// report.
void PackageGroup::OnReceiveData(PackageDownloadHandler*, uint64_t length) {
    downloadedLengthCache.fetch_add(static_cast<int64_t>(length));
    if (parent) parent->downloadedLengthCache.fetch_add(static_cast<int64_t>(length));
}

// ---- figures ----

bool PackageGroup::CountedDownloaded(const PackageInfo& package) const { return packageManager->IsDownloaded(&package); }

// An idle or stopped group has no current counter, so the package manager is asked about each
// package; during a run the counter kept by OnAnswer and OnSuccess is used.
int32_t PackageGroup::CurrentGroupDownloadedCount() const {
    const DownloadState s = downloadState.load();
    if (s == DownloadState::None || s == DownloadState::Stoped) {
        int32_t n = 0;
        for (const auto& p : downloadInfoList) n += CountedDownloaded(*p) ? 1 : 0;
        return n;
    }
    Lock g(locker);
    return downloadedCount;
}

int32_t PackageGroup::TotalCount() const {
    int32_t n = CurrentGroupTotalCount();
    for (const auto& c : children) n += c->TotalCount();
    return n;
}

int32_t PackageGroup::DownloadedCount() const {
    int32_t n = CurrentGroupDownloadedCount();
    for (const auto& c : children) n += c->DownloadedCount();
    return n;
}

int64_t PackageGroup::CurrentGroupDownloadedLength() const {
    const DownloadState s = downloadState.load();
    if (s == DownloadState::None || s == DownloadState::Stoped) {
        int64_t n = 0;
        for (const auto& p : downloadInfoList)
            if (CountedDownloaded(*p)) n += p->Size;
        return n;
    }
    Lock g(locker);
    // With every package counted the full size is returned without adding up single lengths.
    if (downloadedCount == CurrentGroupTotalCount()) return totalLength;
    int64_t n = 0;
    {
        // Finished packages count in full and running ones in part: with a recorded package of 100
        // bytes and a running one of 200 at progress 0.25, the result is 100 + 50 = 150.
        std::lock_guard<std::mutex> lg(loadedLock);
        for (const auto& [path, p] : currentGroupLoadedMap) n += p->Size;
    }
    for (const auto& [path, proxy] : downloadingMap) n += proxy->DownloadedLength();
    return n;
}

int64_t PackageGroup::TotalLength() const {
    int64_t n = totalLength;
    for (const auto& c : children) n += c->TotalLength();
    return n;
}

int64_t PackageGroup::DownloadedLength() const {
    int64_t n = CurrentGroupDownloadedLength();
    for (const auto& c : children) n += c->DownloadedLength();
    return n;
}

// A group with no bytes of its own, such as one that only holds child groups, gives 0 instead of
// dividing by zero.
double PackageGroup::CurrentGroupProgress() const {
    if (totalLength == 0) return 0;
    return static_cast<double>(CurrentGroupDownloadedLength()) / static_cast<double>(totalLength);
}

// Weighted by bytes over the whole tree, not by package count: 150 of 600 bytes gives 0.25 however
// many packages they belong to.
float PackageGroup::Progress() const { return static_cast<float>(DownloadedLength()) / static_cast<float>(TotalLength()); }

// Before the first start the lists are empty and say nothing, so the packages themselves are
// checked. Later, complete means nothing waits and nothing runs, which also means that a package
// queued for another attempt keeps the group incomplete.
bool PackageGroup::IsCurrentComplete() const {
    if (downloadState.load() == DownloadState::None) return CurrentGroupDownloadedCount() == CurrentGroupTotalCount();
    Lock g(locker);
    return waitDownloadList.empty() && downloadingMap.empty();
}

bool PackageGroup::IsComplete() const {
    for (const auto& c : children)
        if (!c->IsComplete()) return false;
    return IsCurrentComplete();
}

std::size_t PackageGroup::WaitingCount() const {
    Lock g(locker);
    return waitDownloadList.size();
}

std::size_t PackageGroup::DownloadingCount() const {
    Lock g(locker);
    return downloadingMap.size();
}

// ---- asynchronous queries ----

namespace {

// Totals shared by the answers of one query. The callbacks hold it by shared_ptr, so it lives
// until the last of them is gone.
struct ProgressSums {
    std::mutex lock;
    int32_t answers = 0;
    int32_t expected = 0;
    int32_t count = 0, total = 0;
    int64_t length = 0, totalLength = 0;
};

}  // namespace

void PackageGroup::GetCurrentProgressAsync(ProgressCallback progressCallback) const {
    if (!progressCallback) return;
    // Answered at once, because without packages no answer would arrive to trigger the callback.
    if (downloadInfoList.empty()) {
        progressCallback(0, 0, 0, 0);
        return;
    }
    auto sums = std::make_shared<ProgressSums>();
    // Set before the first question, as an answer may come inside the call and is compared with
    // it.
    sums->expected = static_cast<int32_t>(downloadInfoList.size());
    sums->total = sums->expected;
    for (const auto& p : downloadInfoList) sums->totalLength += p->Size;
    const std::vector<std::shared_ptr<PackageInfo>> own = downloadInfoList;
    for (const auto& p : own) {
        const int64_t size = p->Size;
        packageManager->IsDownloadedAsync(p.get(), [sums, size, progressCallback](bool downloaded) {
            bool last;
            {
                std::lock_guard<std::mutex> g(sums->lock);
                if (downloaded) {
                    ++sums->count;
                    sums->length += size;
                }
                // Decided under the lock, so exactly one answer sees the final count, and the
                // callback then runs outside it. For sizes 10, 20 and 30 with the second missing,
                // it gets 2, 3, 40 and 60.
                last = ++sums->answers == sums->expected;
            }
            if (last) progressCallback(sums->count, sums->total, sums->length, sums->totalLength);
        });
    }
}

void PackageGroup::GetProgressAsync(ProgressCallback progressCallback) const {
    if (!progressCallback) return;
    auto sums = std::make_shared<ProgressSums>();
    // One answer for the group's own packages and one per child: with two children the third
    // answer completes the sum. Each child sums its own subtree the same way before it calls add.
    sums->expected = 1 + static_cast<int32_t>(children.size());
    auto add = [sums, progressCallback](int32_t count, int32_t total, int64_t length, int64_t totalLength) {
        bool last;
        {
            std::lock_guard<std::mutex> g(sums->lock);
            sums->count += count;
            sums->total += total;
            sums->length += length;
            sums->totalLength += totalLength;
            last = ++sums->answers == sums->expected;
        }
        if (last) progressCallback(sums->count, sums->total, sums->length, sums->totalLength);
    };
    GetCurrentProgressAsync(add);
    for (const auto& c : children) c->GetProgressAsync(add);
}

void PackageGroup::IsCurrentCompleteAsync(std::function<void(bool)> checkCallback) const {
    if (!checkCallback) return;
    if (downloadState.load() == DownloadState::None) {
        GetCurrentProgressAsync([checkCallback](int32_t count, int32_t total, int64_t, int64_t) { checkCallback(count == total); });
        return;
    }
    // After a start the answer is known at once, so the callback runs inside this call, once the
    // lock is released.
    bool empty;
    {
        Lock g(locker);
        empty = waitDownloadList.empty() && downloadingMap.empty();
    }
    checkCallback(empty);
}

// A group that was never started compares the counts of its whole tree. Otherwise the children are
// asked first, and the group's own lists are checked only when the last child has answered.
void PackageGroup::IsCompleteAsync(std::function<void(bool)> checkCallback) const {
    if (!checkCallback) return;
    if (downloadState.load() == DownloadState::None) {
        GetProgressAsync([checkCallback](int32_t count, int32_t total, int64_t, int64_t) { checkCallback(count == total); });
        return;
    }
    auto own = [this] {
        Lock g(locker);
        return waitDownloadList.empty() && downloadingMap.empty();
    };
    if (children.empty()) {
        checkCallback(own());
        return;
    }
    struct Answers {
        std::mutex lock;
        std::size_t count = 0;
        bool allTrue = true;
    };
    auto answers = std::make_shared<Answers>();
    const std::size_t expected = children.size();
    std::weak_ptr<PackageGroup*> weak = life;
    for (const auto& c : children)
        c->IsCompleteAsync([answers, expected, checkCallback, weak](bool complete) {
            bool last, allTrue;
            {
                std::lock_guard<std::mutex> g(answers->lock);
                // One false answer makes the result false, but the callback still waits for every
                // child, so it is called once.
                answers->allTrue = answers->allTrue && complete;
                last = ++answers->count == expected;
                allTrue = answers->allTrue;
            }
            if (!last) return;
            if (!allTrue) {
                checkCallback(false);
                return;
            }
            std::shared_ptr<PackageGroup*> alive = weak.lock();
            // A child's answer can arrive after this group is gone; its lists can no longer be
            // read, so the caller is told false.
            if (!alive) {
                checkCallback(false);
                return;
            }
            const PackageGroup& self = **alive;
            Lock g(self.locker);
            checkCallback(self.waitDownloadList.empty() && self.downloadingMap.empty());
        });
}
