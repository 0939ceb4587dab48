#include "remote_package/engine_web_request_downloader.h"

#include <algorithm>
#include <exception>

#include "core/failures.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/console.h"
#include "platform/engine/web_request.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/package_utils.h"

using Scheduler = RemotePackage::DownloadManager;

// One attempt's report: given once, whoever gives it first.
struct EngineWebRequestDownloaderBase::Attempt {
    int version = 0;
    DownloadResult onCompleted;
    bool given = false;
    void Give(DownloadResultState r, int code, const std::string& message) {
        if (given) return;
        given = true;
        onCompleted(r, code, message, false);
    }
    // A cancel's report, in a later scheduler tick: never inside the cancel that caused it.
    void GiveCanceledLater() {
        if (given) return;
        given = true;
        Scheduler::MainThreadDelayInvoke([done = onCompleted] { done(DownloadResultState::Canceled, 0, "", false); });
    }
};

float EngineWebRequestDownloaderBase::Progress() const {
    if (!webRequest) return 0;
    const float p = webRequest->DownloadProgress();
    return p <= 0 ? 0 : p;
}

void EngineWebRequestDownloaderBase::ReportNewBytes(engine::WebRequest& request) {
    const int64_t now = request.DownloadedBytes();
    if (now - lastReceiveLength > 0) ReceiveData(now - lastReceiveLength);
    lastReceiveLength = now;
}

void EngineWebRequestDownloaderBase::Tick(float deltaTime) {
    DownloadHandler::Tick(deltaTime);
    // A copy: the poll inside may end the attempt, and a receiver may cancel it.
    if (std::shared_ptr<engine::WebRequest> r = webRequest) ReportNewBytes(*r);
}

void EngineWebRequestDownloaderBase::OnDownloading(int64_t, DownloadResult onCompleted) {
    std::shared_ptr<engine::WebRequest> request = MakeRequest();
    if (ExpectTotalLength && *ExpectTotalLength > 0) request->SetMaxTextReply(*ExpectTotalLength);
    webRequest = request;
    auto a = std::make_shared<Attempt>();
    a->version = ++version;
    a->onCompleted = std::move(onCompleted);
    attempt = a;
    lastReceiveLength = 0;
    SetDownloadedLength(0);
    std::weak_ptr<DownloadHandler> weak = weak_from_this();
    request->AddCompleted([weak, a](engine::WebRequest& r) {
        auto self = weak.lock();
        if (!self) return;
        auto* me = static_cast<EngineWebRequestDownloaderBase*>(self.get());
        if (!me->sending) {
            me->OnRequestCompleted(a, r);
            return;
        }
        // Ended inside the send: reported in a later tick, not inside the attempt's start.
        Scheduler::MainThreadDelayInvoke([weak, a, keep = r.shared_from_this()] {
            if (auto later = weak.lock()) static_cast<EngineWebRequestDownloaderBase*>(later.get())->OnRequestCompleted(a, *keep);
        });
    });
    sending = true;
    request->SendWebRequest();
    sending = false;
}

void EngineWebRequestDownloaderBase::OnRequestCompleted(const std::shared_ptr<Attempt>& a, engine::WebRequest& request) {
    using R = DownloadResultState;
    if (a->version != version) {
        a->GiveCanceledLater();
        return;
    }
    ReportNewBytes(request);
    if (!request.IsDone()) return;
    if (PackageUtils::IsNetResultError(request)) {
        a->Give(R::Failed, 10, request.Error());
        return;
    }
    try {
        Deliver(request);
    } catch (const core::IOException& e) {
        a->Give(R::Failed, 62, "写入本地数据异常:" + core::Describe(e));
        return;
    } catch (const std::exception& e) {
        const std::string text = core::Describe(e);
        engine::Console::LogError(text);
        a->Give(R::Failed, 20, text);
        return;
    }
    a->Give(R::Success, 0, "");
}

void EngineWebRequestDownloaderBase::OnCancelDownloading() {
    ++version;
    if (std::shared_ptr<engine::WebRequest> r = std::move(webRequest)) r->Abort();
    // The abort ends a running request, whose completion gives the cancel; an attempt whose request
    // had ended without a report yet gets it here.
    if (std::shared_ptr<Attempt> a = std::move(attempt)) a->GiveCanceledLater();
}

std::shared_ptr<engine::WebRequest> EngineWebRequestDownloader::MakeRequest() { return engine::WebRequest::Get(Url); }

void EngineWebRequestDownloader::Deliver(engine::WebRequest& request) {
    const std::string& body = request.Text();
    // The body in one piece (these jobs never resume, so the retry budget stays as it is), handed
    // over in parts that an int counts.
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    std::size_t done = 0;
    do {
        const std::size_t n = std::min<std::size_t>(body.size() - done, std::size_t{1} << 30);
        Saver().Write(std::span<const uint8_t>(bytes + done, n), 0, static_cast<int>(n));
        done += n;
    } while (done < body.size());
}

std::shared_ptr<engine::WebRequest> EngineWebRequestABDownloader::MakeRequest() {
    return engine::WebRequest::GetAssetBundle(Url);
}

void EngineWebRequestABDownloader::Deliver(engine::WebRequest& request) {
    if (!request.AssetBundleContent()) throw core::InvalidOperationException(request.BundleError());
}

engine::AssetBundle* EngineWebRequestABDownloader::DownloadedDatas() const {
    return webRequest ? webRequest->AssetBundleContent() : nullptr;
}
