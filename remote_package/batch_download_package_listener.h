// BatchDownloadPackageListener: follows many package downloads at once and reports their total
// progress, the bytes received per second and the completion of the batch.
//
// Add counts each package path once (a second proxy of the same path is ignored) and joins the
// proxy's receivers; Start puts the batch into the package manager's per-frame ticks, which report
// progress (when anything changed) and, once per second of frame time, the bytes received in that
// second. With autoCompleted, the batch reports its completion once it is closed with Stop and every
// added package has succeeded: at the last success, or in Stop itself when they all succeeded before.
// Clear forgets the added proxies and the figures, but keeps the count of successes and the list of
// running downloads.
//
// Byte totals are 64-bit, so a batch above 2 GiB keeps its figures.
//
// Threads: the receiver reports come from download threads; the running list has its own lock, the
// success count and the received bytes are atomic. Tick, Add, Clear, Start and Stop run on the main
// thread. The completion callbacks run on the thread of the last success (or of Stop).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "remote_package/package_download_receiver.h"
#include "remote_package/tick.h"

class PackageDownloadHandlerProxy;

class BatchDownloadPackageListener : public IPackageDownloadReceiver, public ITick {
public:
    explicit BatchDownloadPackageListener(std::string name);
    ~BatchDownloadPackageListener() override;
    BatchDownloadPackageListener(const BatchDownloadPackageListener&) = delete;
    BatchDownloadPackageListener& operator=(const BatchDownloadPackageListener&) = delete;

    void Start();
    void Stop();
    void Add(const std::shared_ptr<PackageDownloadHandlerProxy>& proxy);
    void Clear();

    int32_t DownloadedCount() const { return downloadedCount.load(); }
    int64_t TotalDonwloadLength() const { return totalDonwloadLength; }
    int64_t DownloadedLength() const;
    double Progress() const;
    bool IsStoped() const { return isStoped.load(); }

    // IPackageDownloadReceiver.
    void OnStart(PackageDownloadHandler* handler) override;
    void OnStop(PackageDownloadHandler* handler) override;
    void OnPause(PackageDownloadHandler*) override {}
    void OnResume(PackageDownloadHandler*) override {}
    void OnFailed(PackageDownloadHandler*, int32_t, const std::string&) override {}
    void OnSuccess(PackageDownloadHandler* handler) override;
    void OnProgressChanged(PackageDownloadHandler*) override {}
    void OnReceiveData(PackageDownloadHandler* handler, uint64_t length) override;

    // ITick: from the package manager's per-frame update.
    void Tick() override;
    // The same with a given frame time (Tick uses the engine's).
    void Tick(float deltaTime);

    bool autoCompleted = false;
    std::string Name;
    int32_t TotalCount = 0;
    std::function<void(int64_t)> OnSpeedChanged;
    std::function<void()> OnBatchProgressChanged;
    std::function<void()> OnCompleted;

private:
    void OnAllDownloadedSuccessed();

    // The added proxies by package path. Entries of a cleared batch are kept (emptied, at most
    // kSpareEntries) and reused by the next additions.
    using ProxyDict = std::unordered_map<std::string, std::shared_ptr<PackageDownloadHandlerProxy>>;
    ProxyDict proxyDict;
    std::vector<ProxyDict::node_type> spareEntries;
    static constexpr std::size_t kSpareEntries = 128;
    std::vector<PackageDownloadHandler*> downloading;
    mutable std::mutex downloadingLock;
    std::atomic<bool> progresschanged{false};
    float timeCache = 0;
    std::atomic<int64_t> downloadedLengthCache{0};
    std::atomic<bool> isStoped{false};
    std::atomic<int32_t> downloadedCount{0};
    int64_t totalDonwloadLength = 0;
    std::atomic<bool> completionGiven{false};  // the completion of the current additions was reported
    std::atomic<bool> ticking{false};
};
