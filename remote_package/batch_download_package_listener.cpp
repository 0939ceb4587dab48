/*
 * Gathers the reports of many downloads into shared figures and turns them into callbacks for the
 * whole batch. Add joins the listener to a proxy; from then on OnReceiveData raises atomics,
 * OnStart and OnStop edit the locked list, and Tick takes and clears the atomics and runs the
 * progress and speed callbacks. Completion has two ways in, OnSuccess and Stop, which meet in
 * OnAllDownloadedSuccessed, where completionGiven lets one of them through.
 */
#include "remote_package/batch_download_package_listener.h"

#include <algorithm>
#include <exception>

#include "platform/engine/console.h"
#include "platform/engine/time.h"
#include "remote_package/package_download_handler.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_manager.h"
#include "remote_package/spare_entries.h"

namespace {

// Logs a throwing callback instead of letting it unwind into the tick or into a download's report.
// `what` names the callback in the log.
void RunBatchCallback(const char* what, const std::function<void()>& callback) {
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("BatchDownloadPackageListener ") + what + ": " + e.what());
    } catch (...) {
        engine::Console::LogError(std::string("BatchDownloadPackageListener ") + what + " failed");
    }
}

}  // namespace

BatchDownloadPackageListener::BatchDownloadPackageListener(std::string name) : Name(std::move(name)) {}

BatchDownloadPackageListener::~BatchDownloadPackageListener() {
    // The proxies were given the bare `this`; one that outlives the listener would otherwise
    // report to a destroyed object.
    for (auto& [path, proxy] : proxyDict) proxy->RemoveReceiver(this);
    if (ticking)
        if (PackageManager* pm = PackageManager::Existing()) pm->RemoveTick(this);
}

void BatchDownloadPackageListener::Start() {
    isStoped = false;
    PackageManager::Instance()->AddTick(this);
    ticking = true;
}

void BatchDownloadPackageListener::Stop() {
    // Set before the count is read, while OnSuccess raises the count before it reads isStoped.
    // When the last success arrives at the same moment, at least one side therefore sees both
    // conditions met.
    isStoped = true;
    // Every added package may have succeeded before the batch was closed: no later success would
    // report the completion then.
    if (autoCompleted && TotalCount > 0 && downloadedCount.load() == TotalCount) OnAllDownloadedSuccessed();
}

void BatchDownloadPackageListener::Add(const std::shared_ptr<PackageDownloadHandlerProxy>& proxy) {
    if (!proxy) return;
    static const std::string kNoPath;
    const std::shared_ptr<PackageInfo>& package = proxy->Package();
    // A proxy without a package goes under the empty path, so at most one of them can be in the
    // batch.
    const std::string& path = package ? package->Path : kNoPath;
    // One look-up: a package joins once.
    const auto [entry, made] = spare_entries::TryEmplace(proxyDict, spareEntries, path);
    if (!made) return;
    entry->second = proxy;
    ++TotalCount;
    progresschanged = true;
    totalDonwloadLength += proxy->PackageSize();
    completionGiven = false;
    // Joined last: a success reported before ++TotalCount would be compared with a total that
    // lacks this package.
    proxy->AddReceiver(this);
}

void BatchDownloadPackageListener::Clear() {
    for (auto& [path, proxy] : proxyDict) proxy->RemoveReceiver(this);
    // Moves whole map nodes aside so that later additions can reuse their allocations, while the
    // proxy itself is let go at once. Of 200 entries with no spares yet, 128 are kept and the
    // clear below frees the other 72.
    while (!proxyDict.empty() && spareEntries.size() < kSpareEntries) {
        ProxyDict::node_type node = proxyDict.extract(proxyDict.begin());
        node.mapped().reset();
        spareEntries.push_back(std::move(node));
    }
    proxyDict.clear();
    TotalCount = 0;
    totalDonwloadLength = 0;
    timeCache = 0;
    downloadedLengthCache = 0;
    progresschanged = false;
    completionGiven = false;
}

int64_t BatchDownloadPackageListener::DownloadedLength() const {
    std::lock_guard<std::mutex> g(downloadingLock);
    int64_t sum = 0;
    for (PackageDownloadHandler* h : downloading) sum += h->DownloadedLength();
    return sum;
}

double BatchDownloadPackageListener::Progress() const {
    // Both sides become double first, since integer division would give 0 until the two are equal.
    return static_cast<double>(DownloadedLength()) / static_cast<double>(totalDonwloadLength);
}

void BatchDownloadPackageListener::OnStart(PackageDownloadHandler* handler) {
    std::lock_guard<std::mutex> g(downloadingLock);
    downloading.push_back(handler);
}

void BatchDownloadPackageListener::OnStop(PackageDownloadHandler* handler) {
    std::lock_guard<std::mutex> g(downloadingLock);
    if (auto it = std::find(downloading.begin(), downloading.end(), handler); it != downloading.end()) downloading.erase(it);
}

void BatchDownloadPackageListener::OnReceiveData(PackageDownloadHandler*, uint64_t length) {
    progresschanged = true;
    downloadedLengthCache += static_cast<int64_t>(length);
}

void BatchDownloadPackageListener::OnSuccess(PackageDownloadHandler* handler) {
    if (handler) {
        if (auto it = proxyDict.find(handler->PackagePath()); it != proxyDict.end()) it->second->RemoveReceiver(this);
    }
    // The atomic increment gives each thread its own count: of three packages succeeding together,
    // one call gets 3 and passes the comparison.
    const int32_t count = ++downloadedCount;
    if (count == TotalCount && autoCompleted && isStoped) OnAllDownloadedSuccessed();
}

void BatchDownloadPackageListener::OnAllDownloadedSuccessed() {
    if (completionGiven.exchange(true)) return;
    if (ticking) {
        if (PackageManager* pm = PackageManager::Existing()) pm->RemoveTick(this);
        ticking = false;
    }
    // The ticks have just ended, so a change noted since the last one is reported here or not at
    // all.
    RunBatchCallback("OnProgressChanged", OnBatchProgressChanged);
    RunBatchCallback("OnCompleted", OnCompleted);
}

void BatchDownloadPackageListener::Tick() { Tick(engine::Time::DeltaTime()); }

void BatchDownloadPackageListener::Tick(float deltaTime) {
    // The flag is read and cleared in one step, so data arriving while the callback runs raises it
    // again for the next tick.
    if (progresschanged.exchange(false)) RunBatchCallback("OnProgressChanged", OnBatchProgressChanged);
    timeCache += deltaTime;
    if (timeCache >= 1.0f) {
        timeCache = 0;
        // Taken even when no callback is set, so one set later does not get a backlog. The
        // exchange loses no bytes that a download thread adds meanwhile.
        const int64_t bytes = downloadedLengthCache.exchange(0);
        if (OnSpeedChanged) {
            try {
                OnSpeedChanged(bytes);
            } catch (const std::exception& e) {
                engine::Console::LogError(std::string("BatchDownloadPackageListener OnSpeedChanged: ") + e.what());
            }
        }
    }
}
