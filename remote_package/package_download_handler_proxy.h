// PackageDownloadHandlerProxy: one requester's handle on the download of one catalogue package.
//
// The proxy keeps what its requester wants (State: None when new, then Downloading, Paused or Stoped)
// and the queue it would like the download to run in (ExpectQueue). Start, Stop, Pause and Resume
// change the wish first and then hand the proxy to the package manager, whose download queues attach
// it to the package's one shared PackageDownloadHandler and combine the wishes of every proxy of
// that package. Start acts from None or Stoped, and again after a failure (downloadFailed) although
// the state still reads Downloading; Stop from any state but Stoped; Pause from Downloading; Resume
// from Paused. Anything else is ignored.
//
// Every report of the shared handler is passed on to the proxy's own receivers (AddReceiver appends
// without a duplicate check, RemoveReceiver takes the first occurrence), in the order they were
// added, over a snapshot, with the receiver list locked for the whole relay; the lock is re-entrant,
// so a receiver may change the list (or recycle the proxy) from inside a report, which applies from
// the next one. A receiver that throws is logged and the next one is still told.
//
// Pooled (SimpleObjectPool<PackageDownloadHandlerProxy>::Global()): recycling empties the receivers
// and resets the package, state, progress and flags; the expected queue and the bundle stay, and
// every requester sets ExpectQueue before starting a proxy.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "remote_package/download_state.h"
#include "remote_package/package_download_receiver.h"
#include "remote_package/package_info.h"
#include "remote_package/simple_object_pool.h"

namespace engine {
class AssetBundle;
}
class DownloadQueue;

class PackageDownloadHandlerProxy : public IDownloader, public IPackageDownloadReceiver, public ISimpleObjectPoolItem {
public:
    PackageDownloadHandlerProxy() = default;
    // Fails with an argument-null failure "package" for none.
    explicit PackageDownloadHandlerProxy(std::shared_ptr<PackageInfo> package);
    // A proxy that still takes part in a download leaves it.
    ~PackageDownloadHandlerProxy() override;
    PackageDownloadHandlerProxy(const PackageDownloadHandlerProxy&) = delete;
    PackageDownloadHandlerProxy& operator=(const PackageDownloadHandlerProxy&) = delete;

    const std::shared_ptr<PackageInfo>& Package() const { return package; }
    void SetPackage(std::shared_ptr<PackageInfo> value) { package = std::move(value); }
    // The package's path, "" without a package.
    std::string PackagePath() const { return package ? package->Path : std::string(); }
    // The package's catalogue size, 0 without a package.
    int64_t PackageSize() const { return package ? package->Size : 0; }
    int64_t TotalDonwloadLength() const { return PackageSize(); }
    // Progress times the package's size, multiplied in single precision and truncated.
    int64_t DownloadedLength() const {
        return static_cast<int64_t>(Progress() * static_cast<float>(PackageSize()));
    }

    DownloadState State() const { return state.load(); }
    void SetState(DownloadState value) { state.store(value); }
    float Progress() const { return progress.load(); }
    void SetProgress(float value) { progress.store(value); }

    DownloadQueue* ExpectQueue() const { return expectQueue; }
    // A different queue is stored and, while the proxy is Downloading, the download is asked to move
    // to the queue its proxies now want.
    void SetExpectQueue(DownloadQueue* queue);
    // Stores the queue without asking for a change (the queue manager's default for a new request).
    void StoreExpectQueue(DownloadQueue* queue) { expectQueue = queue; }

    bool isLoadRequest = false;
    bool downloadFailed = false;
    engine::AssetBundle* assetBundle = nullptr;

    void AddReceiver(IPackageDownloadReceiver* receiver) {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        receivers.push_back(receiver);
    }
    void RemoveReceiver(IPackageDownloadReceiver* receiver) {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        if (auto it = std::find(receivers.begin(), receivers.end(), receiver); it != receivers.end()) receivers.erase(it);
    }
    bool ContainsReceiver(IPackageDownloadReceiver* receiver) const {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        return std::find(receivers.begin(), receivers.end(), receiver) != receivers.end();
    }
    // A copy of the receivers, in the order they were added.
    std::vector<IPackageDownloadReceiver*> Receivers() const {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        return receivers;
    }

    // IDownloader (each under the proxy's lock; the requests need the main thread).
    void Start() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;

    // IPackageDownloadReceiver: the shared handler's reports, relayed.
    void OnStart(PackageDownloadHandler* handler) override;
    void OnStop(PackageDownloadHandler* handler) override;
    void OnPause(PackageDownloadHandler* handler) override;
    void OnResume(PackageDownloadHandler* handler) override;
    void OnFailed(PackageDownloadHandler* handler, int32_t errorCode, const std::string& message) override;
    void OnSuccess(PackageDownloadHandler* handler) override;
    void OnProgressChanged(PackageDownloadHandler* handler) override;
    void OnReceiveData(PackageDownloadHandler* handler, uint64_t length) override;

    // ISimpleObjectPoolItem.
    void OnSpwaned() override {}
    void OnRecycled() override;

    static SimpleObjectPool<PackageDownloadHandlerProxy>& Pool() { return SimpleObjectPool<PackageDownloadHandlerProxy>::Global(); }

private:
    template <class F>
    void Relay(const char* what, F&& call);

    std::recursive_mutex locker;
    std::shared_ptr<PackageInfo> package;
    std::atomic<DownloadState> state{DownloadState::None};
    std::atomic<float> progress{0};
    DownloadQueue* expectQueue = nullptr;
    mutable std::recursive_mutex receiverLock;
    std::vector<IPackageDownloadReceiver*> receivers;
};
