/*
 * Carries one package from request to final report: builds a transfer job, listens to it as
 * receiver and passes its events on to the attached proxies. Start leads to BuildJob, or to
 * SimulatedDownloadCompleted for a package already on disk. The job's OnStop opens the end phase,
 * where a file that needs checking goes to a pool worker and comes back through OnCheckDone; the
 * outcome then goes through HandleEndInvoke to Report. isStopping marks that phase, and useToken
 * ties late callbacks to the use that created them. The handler must be owned by a shared pointer,
 * since several paths call shared_from_this.
 */
#include "remote_package/package_download_handler.h"

#include <exception>
#include <optional>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/threading/thread_pool.h"
#include "remote_package/debug_info_collector.h"
#include "remote_package/download_error_code.h"
#include "remote_package/download_file_saver.h"
#include "remote_package/download_handler.h"
#include "remote_package/download_queue.h"
#include "remote_package/engine_web_request_downloader.h"
#include "remote_package/http_file_downloader.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_manager.h"

// Stays false until the first constructor runs, so a read before that doesn't yet reflect the
// platform.
bool PackageDownloadHandler::isWebGL = false;

namespace {

void LogProxyFailure(const char* what, const char* detail) {
    engine::Console::LogError(std::string("package download proxy ") + what + " failed: " + detail);
}

}  // namespace

PackageDownloadHandler::PackageDownloadHandler(PackageManager* manager) : packageManager(manager) {
    // The static local runs its initializer once per process, even when several handlers are
    // constructed at the same time; later constructors skip the platform query.
    static const bool platformRead = [] {
        isWebGL = engine::Application::Platform() == engine::RuntimePlatform::WebGLPlayer;
        return true;
    }();
    (void)platformRead;
}

PackageDownloadHandler::~PackageDownloadHandler() {
    if (downloadHandler) {
        // The job may outlive this handler (its transfer holds it): it reports to nobody any more.
        downloadHandler->RemoveReceiver(this);
        // An exception that left a destructor would end the process, so a failing Stop is only
        // logged.
        try {
            downloadHandler->Stop();
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("PackageDownloadHandler: ") + e.what());
        }
    }
}

// The manager given at construction wins over the global instance, which is looked up anew on
// every call; with neither, this throws instead of returning a null reference.
PackageManager& PackageDownloadHandler::Manager() const {
    PackageManager* pm = packageManager ? packageManager : PackageManager::Existing();
    if (!pm) throw core::InvalidOperationException("A package download needs the package manager");
    return *pm;
}

void PackageDownloadHandler::SetPackage(std::shared_ptr<PackageInfo> value) {
    // Without a manager there is no address yet (the handler can't start then either).
    PackageManager* pm = value ? (packageManager ? packageManager : PackageManager::Existing()) : nullptr;
    // The manager is looked up before the lock is taken, so the lock covers only the fields. With
    // a null value the package and url end up empty and id becomes 0; with a package but no
    // manager, id is set and url stays empty.
    std::lock_guard<std::mutex> g(packageLock);
    package = std::move(value);
    url.clear();  // the pooled handler's address is rebuilt in the room it kept
    if (pm) pm->AppendPackageRequestUrl(url, package->Path);
    id = package ? package->Id : 0;
}

DownloadState PackageDownloadHandler::ExpectState() const {
    bool any = false;
    DownloadState best = DownloadState::None;
    proxys.ReadEach([&](PackageDownloadHandlerProxy* p) {
        any = true;
        const DownloadState s = p->State();
        // The larger numeric value wins, so the declaration order of DownloadState decides which
        // wish prevails; reordering it would change what the queues see.
        if (static_cast<int32_t>(s) > static_cast<int32_t>(best)) best = s;
    });
    return any ? best : DownloadState::Stoped;
}

void PackageDownloadHandler::SetSpeedLimit(SpeedLimiter* limiter) {
    speedLimt = limiter;
    if (downloadHandler) downloadHandler->SetSpeedLimit(limiter);
}

void PackageDownloadHandler::AddProxy(PackageDownloadHandlerProxy* proxy) {
    if (proxy) proxys.AddUnique(proxy);
}

void PackageDownloadHandler::RemoveProxy(PackageDownloadHandlerProxy* proxy) { proxys.Remove(proxy); }

template <class F>
void PackageDownloadHandler::NotifyProxies(const char* what, F&& call) {
    // Exceptions are caught per proxy, inside the loop, so one that throws neither cuts the walk
    // short nor reaches the job or queue code that triggered the report. `what` serves only the
    // log text.
    auto e = proxys.GetEnumerator();
    while (e.MoveNext()) {
        PackageDownloadHandlerProxy* p = e.Current();
        try {
            call(p);
        } catch (const std::exception& x) {
            LogProxyFailure(what, x.what());
        } catch (...) {
            LogProxyFailure(what, "unknown failure");
        }
    }
}

// ---- control ----

void PackageDownloadHandler::BuildJob() {
    PackageManager& pm = Manager();
    const std::shared_ptr<PackageInfo> pkg = Package();
    std::shared_ptr<DownloadFileSaver> sink;
    if (pm.SaveToLocalDisk) {
        const std::string disk = pm.PathToDiskPath(pkg->Path);
        if (disk.empty()) throw core::IOException("The package path leaves the package cache: " + pkg->Path);
        sink = std::make_shared<DiskFileSaver>(disk);
    } else {
        sink = std::make_shared<EmptySaver>();
    }
    std::shared_ptr<DownloadHandler> job;
    // The sink and the transfer are chosen separately: UseWWWRequest with SaveToLocalDisk, for
    // instance, gives an EngineWebRequestDownloader writing through a DiskFileSaver, while without
    // SaveToLocalDisk it is the AB variant with an EmptySaver.
    if (isWebGL || pm.UseWWWRequest) {
        if (pm.SaveToLocalDisk) job = std::make_shared<EngineWebRequestDownloader>(url, sink);
        else job = std::make_shared<EngineWebRequestABDownloader>(url, sink);
    } else {
        job = std::make_shared<HttpFileDownloader>(url, sink);
    }
    job->UserData = pkg;
    job->SetInterruptRecovery(pm.InterruptRecovery);
    // A size of 0 (unknown) sets no bound: any cached bytes would otherwise count as too many.
    if (pkg->Size > 0) job->ExpectTotalLength = pkg->Size;
    job->RetryTimes = pm.RetryTimes;
    job->AsyncDownloadTimeout = pm.AsyncDownloadTimeout;
    job->SetSpeedLimit(speedLimt);
    // Assigned last, so an exception in an earlier step leaves downloadHandler null and a later
    // Start builds the job from scratch.
    downloadHandler = std::move(job);
}

void PackageDownloadHandler::Start() {
    if (isStopping) return;
    PackageManager& pm = Manager();
    const std::shared_ptr<PackageInfo> pkg = Package();
    if (!pkg) throw core::InvalidOperationException("A package download without a package can't start");
    if (pm.SaveToLocalDisk && pm.IsDownloaded(pkg.get())) {
        // Runs synchronously: the proxies hear their callbacks before Start returns, unlike the
        // normal end, which is deferred through HandleEndInvoke.
        SimulatedDownloadCompleted();
        return;
    }
    if (!downloadHandler) {
        try {
            BuildJob();
        } catch (const std::exception& e) {
            // A package the cache can't take ends like a failed download instead of staying queued.
            engine::Console::LogError(std::string("PackageDownloadHandler: ") + e.what());
            // Set by hand because no job exists whose OnStop would do it; it keeps another Start
            // from queueing a second failure before Report clears it.
            isStopping = true;
            HandleEndInvoke(false, false, static_cast<int>(DownloadErrorCode::IOException), e.what());
            return;
        }
    }
    // Stop detaches this receiver but keeps the job, so a restart has to attach it again before
    // the job begins to report.
    downloadHandler->TryAddReceiver(this);
    downloadHandler->Start();
}

void PackageDownloadHandler::Stop() {
    if (isStopping) return;
    if (downloadHandler) {
        // Detached first, so the OnStop that the job raises while stopping isn't taken here for a
        // failed download and passed on to the proxies.
        downloadHandler->RemoveReceiver(this);
        downloadHandler->Stop();
        return;
    }
    if (currentDownloadQueue) currentDownloadQueue->OnDownloadCompleted(shared_from_this());
}

void PackageDownloadHandler::Pause() {
    if (isStopping) return;
    IsPuased = true;
    if (downloadHandler) downloadHandler->Pause();
}

void PackageDownloadHandler::Resume() {
    if (isStopping || !IsPuased) return;
    if (downloadHandler) downloadHandler->Resume();
}

void PackageDownloadHandler::SimulatedDownloadCompleted() {
    const std::shared_ptr<PackageInfo> pkg = Package();
    progress = 1;
    downloadedLength = pkg ? pkg->Size : 0;
    // Holds a reference until the last notification, in case the queue or a proxy drops its own on
    // the way.
    std::shared_ptr<PackageDownloadHandler> self = shared_from_this();
    NotifyProxies("OnStart", [this](PackageDownloadHandlerProxy* p) {
        switch (p->State()) {
            case DownloadState::None:
            case DownloadState::Downloading: p->OnStart(this); break;
            case DownloadState::Paused: p->OnResume(this); break;
            default: break;  // stopped meanwhile (already detached): nothing, and the walk goes on
        }
    });
    if (currentDownloadQueue) currentDownloadQueue->OnDownloadCompleted(self);
    NotifyProxies("OnSuccess", [this](PackageDownloadHandlerProxy* p) { p->OnSuccess(this); });
    NotifyProxies("OnStop", [this](PackageDownloadHandlerProxy* p) { p->OnStop(this); });
}

// ---- the job's reports ----

void PackageDownloadHandler::OnStart(DownloadHandler* h) {
    // Progress is copied from the job before the proxies are told, so a proxy that reads this
    // handler in its callback sees the job's current figures.
    if (h) {
        progress = h->Progress();
        downloadedLength = h->DownloadedLength();
    }
    NotifyProxies("OnStart", [this](PackageDownloadHandlerProxy* p) { p->OnStart(this); });
}

void PackageDownloadHandler::OnPause(DownloadHandler* h) {
    // A report from a job other than the current one, such as one dropped at recycling, is
    // ignored.
    if (h != downloadHandler.get()) return;
    NotifyProxies("OnPause", [this](PackageDownloadHandlerProxy* p) { p->OnPause(this); });
}

void PackageDownloadHandler::OnResume(DownloadHandler* h) {
    if (h != downloadHandler.get()) return;
    progress = h->Progress();
    downloadedLength = h->DownloadedLength();
    NotifyProxies("OnResume", [this](PackageDownloadHandlerProxy* p) { p->OnResume(this); });
}

// Empty on purpose: OnStop reads the job's ErrorCode and ErrorMessage, so reporting here too would
// tell the proxies twice.
void PackageDownloadHandler::OnFailed(DownloadHandler*, int, const std::string&) {}

void PackageDownloadHandler::OnSuccess(DownloadHandler* h) {
    if (!isWebGL) return;
    auto* ab = dynamic_cast<EngineWebRequestABDownloader*>(h);
    // The cast gives null for a job that isn't the in-memory bundle kind, in which case there is
    // nothing to hand over.
    if (!ab || h != downloadHandler.get()) return;
    engine::AssetBundle* bundle = nullptr;
    bool taken = false;
    NotifyProxies("bundle hand-over", [&](PackageDownloadHandlerProxy* p) {
        if (!p->isLoadRequest) return;
        // The bundle is fetched only when a load request is found, and only once; further load
        // requests get the same pointer. With no load request DownloadedDatas isn't called.
        if (!taken) {
            bundle = ab->DownloadedDatas();
            taken = true;
        }
        p->assetBundle = bundle;
    });
}

void PackageDownloadHandler::OnProgressChanged(DownloadHandler* h) {
    if (h) {
        progress = h->Progress();
        downloadedLength = h->DownloadedLength();
    }
    NotifyProxies("OnProgressChanged", [this](PackageDownloadHandlerProxy* p) { p->OnProgressChanged(this); });
}

void PackageDownloadHandler::OnReceiveData(DownloadHandler*, uint64_t length) {
    // Without a manager the bytes go uncounted, but the proxies are still told.
    if (PackageManager* pm = packageManager ? packageManager : PackageManager::Existing())
        pm->AddDownloadedLength(static_cast<int64_t>(length));
    NotifyProxies("OnReceiveData", [this, length](PackageDownloadHandlerProxy* p) { p->OnReceiveData(this, length); });
}

void PackageDownloadHandler::OnStop(DownloadHandler* h) {
    // The isStopping test drops a repeated stop, so one end of the job leads to one check or
    // report.
    if (!h || h != downloadHandler.get() || isStopping) return;
    isStopping = true;
    if (!h->IsSuccessed) {
        HandleEndInvoke(false, false, h->ErrorCode, h->ErrorMessage);
        return;
    }
    PackageManager& pm = Manager();
    const std::shared_ptr<PackageInfo> pkg = Package();
    // No check is needed when nothing was saved, or when the file is a plain one and CRCValidate
    // is off; the success is then reported directly.
    if (!(pm.SaveToLocalDisk && pkg && (pkg->Packed() || pm.CRCValidate))) {
        HandleEndInvoke(true, true, 0, std::string());
        return;
    }
    // The worker holds only a weak reference, so a running check doesn't keep the handler alive.
    // The token covers the other case, a handler that is alive but reused: captured as 7, it no
    // longer matches once recycling has made it 8.
    std::weak_ptr<PackageDownloadHandler> weak = weak_from_this();
    const uint64_t token = useToken.load();
    PackageManager* manager = &pm;
    auto check = [weak, token, manager, pkg] {
        int code = 0;
        std::string message;
        bool ok = false;
        try {
            std::optional<std::string> error;
            ok = manager->HandleSeparatPackage(*pkg, code, error);
            // An exception must not escape into the pool's worker, so it becomes a failed check
            // with the IOException code and goes through the same retry path.
            if (error) message = *error;
        } catch (const std::exception& e) {
            code = static_cast<int>(DownloadErrorCode::IOException);
            message = e.what();
        }
        // The handler may have gone or been recycled meanwhile: the result is then dropped.
        if (weak.expired()) return;
        // The token is compared on the main thread, just before use, so a recycling that happens
        // while the result waits in the manager's queue is noticed too.
        manager->MainThreadInvoke([weak, token, ok, code, message] {
            std::shared_ptr<PackageDownloadHandler> self = weak.lock();
            if (!self || self->useToken.load() != token) return;
            self->OnCheckDone(ok, code, message);
        });
    };
    // When the pool refuses the item, the check runs right here on the calling thread, so the
    // handler isn't left with isStopping set and no result.
    if (!threading::ThreadPool::Shared().QueueUserWorkItem(check)) check();
}

void PackageDownloadHandler::OnCheckDone(bool ok, int errorCode, const std::string& message) {
    if (ok) {
        HandleEndInvoke(true, true, 0, std::string());
        return;
    }
    // With retryTimes at 4, the first three failed checks lower it to 3, 2 and 1 and each starts
    // the job again; the fourth makes it 0 and the error is reported.
    --retryTimes;
    if (retryTimes >= 1 && downloadHandler) {
        // Must be cleared before the restart, or OnStop would ignore the end of the new download
        // and nothing would be reported.
        isStopping = false;
        downloadHandler->Start();
        return;
    }
    HandleEndInvoke(true, false, errorCode, message);
}

// jobSucceeded and isSeparatOK must both be true for OnSuccess; a file that arrived but failed its
// check passes true and false and ends in OnFailed. The token is taken here, so a recycling before
// the delayed call runs drops the report.
void PackageDownloadHandler::HandleEndInvoke(bool jobSucceeded, bool isSeparatOK, int errorCode, std::string errorMessage) {
    std::weak_ptr<PackageDownloadHandler> weak = weak_from_this();
    const uint64_t token = useToken.load();
    Manager().MainThreadDelayInvoke([weak, token, jobSucceeded, isSeparatOK, errorCode, errorMessage = std::move(errorMessage)] {
        std::shared_ptr<PackageDownloadHandler> self = weak.lock();
        if (!self || self->useToken.load() != token) return;
        self->Report(jobSucceeded, isSeparatOK, errorCode, errorMessage);
    });
}

void PackageDownloadHandler::Report(bool jobSucceeded, bool isSeparatOK, int errorCode, const std::string& errorMessage) {
    // Keeps the handler alive to the end of this method even if the queue or a proxy releases it.
    std::shared_ptr<PackageDownloadHandler> self = shared_from_this();
    if (currentDownloadQueue) currentDownloadQueue->OnDownloadCompleted(self);
    if (jobSucceeded && isSeparatOK) {
        // The manager is told before the proxies, so a proxy reacting to OnSuccess finds the
        // package already recorded.
        if (const std::shared_ptr<PackageInfo> pkg = Package()) Manager().OnDownloadSuccess(*pkg);
        NotifyProxies("OnSuccess", [this](PackageDownloadHandlerProxy* p) { p->OnSuccess(this); });
    } else {
        NotifyProxies("OnFailed", [&](PackageDownloadHandlerProxy* p) { p->OnFailed(this, errorCode, errorMessage); });
    }
    // Cleared between the result and OnStop: a Start made from OnSuccess or OnFailed is still
    // ignored, while one made from OnStop is accepted.
    isStopping = false;
    NotifyProxies("OnStop", [this](PackageDownloadHandlerProxy* p) { p->OnStop(this); });
}

// ---- pool and debug ----

void PackageDownloadHandler::OnSpwaned() { retryTimes = 4; }

void PackageDownloadHandler::OnRecycled() {
    // Raising the token makes checks and reports still in flight from this use fail their
    // comparison, even after the handler has been given another package.
    ++useToken;
    proxys.Clear();
    // The job may live on after the reset through its transfer, so it must stop reporting to this
    // handler before the pointer is dropped.
    if (downloadHandler) downloadHandler->RemoveReceiver(this);
    downloadHandler.reset();
    IsPuased = false;
    isStopping = false;
    SetPackage(nullptr);
    currentDownloadQueue = nullptr;
}

void PackageDownloadHandler::WriteDebugInfo(DebugInfoCollector& collector) const {
    if (!downloadHandler) {
        collector.Write("null");
        return;
    }
    bool hasLoadRequest = false;
    auto e = proxys.GetEnumerator();
    while (e.MoveNext())
        if (e.Current()->isLoadRequest) hasLoadRequest = true;
    auto b = [](bool v) { return v ? "True" : "False"; };
    collector.WriteLine(std::string("IsPuased:") + b(IsPuased) + ",isStopping:" + b(isStopping) +
                        ",proxys:" + std::to_string(proxys.Count()) + ",hasLoadRequest:" + b(hasLoadRequest));
    collector.WriteLine("");
    downloadHandler->WriteDebugInfo(collector);
}
