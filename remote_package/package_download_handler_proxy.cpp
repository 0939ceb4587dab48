/*
 * Turns a requester's start, stop, pause and resume calls into package manager requests and fans
 * the shared handler's reports out to the receivers. Each control call checks the state, writes
 * the new one and only then hands the proxy to the manager. Reports come back through the On...
 * methods, which update the proxy's own figures first and then go through Relay. Two re-entrant
 * locks split the work: locker covers the control calls, receiverLock the receiver list and the
 * relays.
 */
#include "remote_package/package_download_handler_proxy.h"

#include <exception>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "remote_package/package_download_handler.h"
#include "remote_package/package_manager.h"

namespace {

// Throws instead of creating a manager, so a control call without one fails with a clear message.
PackageManager& RequestManager() {
    PackageManager* pm = PackageManager::Existing();
    if (!pm) throw core::InvalidOperationException("A package download needs the package manager");
    return *pm;
}

}  // namespace

PackageDownloadHandlerProxy::PackageDownloadHandlerProxy(std::shared_ptr<PackageInfo> packageIn) {
    if (!packageIn) throw core::ArgumentNullException("package");
    package = std::move(packageIn);
}

PackageDownloadHandlerProxy::~PackageDownloadHandlerProxy() {
    const DownloadState s = state.load();
    if (s != DownloadState::Downloading && s != DownloadState::Paused) return;
    // A requester that lets an attached proxy go would leave the shared download pointing at it.
    PackageManager* pm = PackageManager::Existing();
    // Existing() is checked by hand because RequestManager() throws, and an exception that leaves
    // a destructor ends the program. The try block below is there for the same reason.
    if (!pm || !pm->IsMainThread()) return;
    try {
        state = DownloadState::Stoped;
        pm->StopRequest(this);
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("PackageDownloadHandlerProxy: ") + e.what());
    }
}

void PackageDownloadHandlerProxy::SetExpectQueue(DownloadQueue* queue) {
    if (queue == expectQueue) return;
    expectQueue = queue;
    if (state.load() == DownloadState::Downloading) RequestManager().ChangeResquest(this);
}

void PackageDownloadHandlerProxy::Start() {
    std::lock_guard<std::recursive_mutex> g(locker);
    const DownloadState s = state.load();
    // With downloadFailed set the state is not looked at, so a failed proxy that reads Paused
    // starts again too. Without it a paused proxy needs Resume.
    if (!downloadFailed && s != DownloadState::None && s != DownloadState::Stoped) return;
    state = DownloadState::Downloading;
    // Cleared before the request: a failure reported from inside StartRequest sets the flag again
    // and must not be wiped afterwards.
    downloadFailed = false;
    RequestManager().StartRequest(this);
}

void PackageDownloadHandlerProxy::Stop() {
    std::lock_guard<std::recursive_mutex> g(locker);
    if (state.load() == DownloadState::Stoped) return;
    // Written before the request, so a receiver that calls Stop again from inside it returns at
    // the check above.
    state = DownloadState::Stoped;
    RequestManager().StopRequest(this);
}

void PackageDownloadHandlerProxy::Pause() {
    std::lock_guard<std::recursive_mutex> g(locker);
    if (state.load() != DownloadState::Downloading) return;
    state = DownloadState::Paused;
    RequestManager().PauseRequest(this);
}

void PackageDownloadHandlerProxy::Resume() {
    std::lock_guard<std::recursive_mutex> g(locker);
    if (state.load() != DownloadState::Paused) return;
    state = DownloadState::Downloading;
    RequestManager().ResumeRequest(this);
}

template <class F>
void PackageDownloadHandlerProxy::Relay(const char* what, F&& call) {
    std::lock_guard<std::recursive_mutex> g(receiverLock);
    // A pooled snapshot: receivers may change the list meanwhile (applied from the next report).
    std::shared_ptr<std::vector<IPackageDownloadReceiver*>> snapshot = SimpleObjectPool<std::vector<IPackageDownloadReceiver*>>::Global().Spwan();
    snapshot->assign(receivers.begin(), receivers.end());
    for (IPackageDownloadReceiver* r : *snapshot) {
        // AddReceiver does not reject null, so null entries are skipped here.
        if (!r) continue;
        try {
            call(r);
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("package download receiver ") + what + " failed: " + e.what());
        } catch (...) {
            engine::Console::LogError(std::string("package download receiver ") + what + " failed");
        }
    }
    // Emptied before it goes back, so the pool keeps no receiver pointers; the vector's capacity
    // stays for the next relay.
    snapshot->clear();
    SimpleObjectPool<std::vector<IPackageDownloadReceiver*>>::Global().Recycle(std::move(snapshot));
}

void PackageDownloadHandlerProxy::OnStart(PackageDownloadHandler* h) {
    Relay("OnStart", [h](IPackageDownloadReceiver* r) { r->OnStart(h); });
}
void PackageDownloadHandlerProxy::OnStop(PackageDownloadHandler* h) {
    Relay("OnStop", [h](IPackageDownloadReceiver* r) { r->OnStop(h); });
}
void PackageDownloadHandlerProxy::OnPause(PackageDownloadHandler* h) {
    Relay("OnPause", [h](IPackageDownloadReceiver* r) { r->OnPause(h); });
}
void PackageDownloadHandlerProxy::OnResume(PackageDownloadHandler* h) {
    Relay("OnResume", [h](IPackageDownloadReceiver* r) { r->OnResume(h); });
}
void PackageDownloadHandlerProxy::OnFailed(PackageDownloadHandler* h, int32_t errorCode, const std::string& message) {
    // Set before the relay, so a receiver may call Start from its own OnFailed and get past the
    // state check.
    downloadFailed = true;
    Relay("OnFailed", [&](IPackageDownloadReceiver* r) { r->OnFailed(h, errorCode, message); });
}
void PackageDownloadHandlerProxy::OnSuccess(PackageDownloadHandler* h) {
    progress = 1;
    Relay("OnSuccess", [h](IPackageDownloadReceiver* r) { r->OnSuccess(h); });
}
void PackageDownloadHandlerProxy::OnProgressChanged(PackageDownloadHandler* h) {
    // Without a handler the last known progress stays, and the report is still relayed.
    if (h) progress = h->Progress();
    Relay("OnProgressChanged", [h](IPackageDownloadReceiver* r) { r->OnProgressChanged(h); });
}
void PackageDownloadHandlerProxy::OnReceiveData(PackageDownloadHandler* h, uint64_t length) {
    Relay("OnReceiveData", [h, length](IPackageDownloadReceiver* r) { r->OnReceiveData(h, length); });
}

// Resets the state without telling the manager, so a proxy that still takes part in a download has
// to be stopped before it is recycled.
void PackageDownloadHandlerProxy::OnRecycled() {
    {
        std::lock_guard<std::recursive_mutex> g(receiverLock);
        receivers.clear();
    }
    package.reset();
    state = DownloadState::None;
    progress = 0;
    downloadFailed = false;
    isLoadRequest = false;
}
