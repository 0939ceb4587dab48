// Download jobs over the engine's own web request, the whole body held by the engine:
// - EngineWebRequestDownloader: a plain GET; on success the body goes to the sink in one piece.
// - EngineWebRequestABDownloader: the engine's asset-bundle GET; the opened bundle stays with the
//   request and is handed out by DownloadedDatas until the next attempt or a cancel.
// Neither resumes (each retry fetches the whole file again), uses the pooled read buffer or asks the
// limiter for quota; each joins its limiter for the length of an attempt. No time-out is set. A reply
// held in memory is bounded by ExpectTotalLength when it is set, else by the engine's limit.
//
// Outcomes: an engine error (IsNetResultError) gives 10 and the engine's text; a sink that fails to
// store the body gives 62 and "写入本地数据异常:" with the failure; any other failure (bytes that are
// no asset bundle among them) is logged and gives 20 and the failure's text. A completion that
// belongs to an earlier attempt (after a cancel) is reported as canceled, in a later scheduler tick.
//
// Threads: everything runs on the main thread: the job's ticks poll the request and report the bytes
// it received since the last tick; the completion arrives from the poll (or the abort) that ends it.
#pragma once

#include <memory>
#include <string>

#include "remote_package/download_handler.h"

namespace engine {
class AssetBundle;
class WebRequest;
}

class EngineWebRequestDownloaderBase : public DownloadHandler {
public:
    bool SupportInterruptRecovery() const override { return false; }
    float Progress() const override;
    void Tick(float deltaTime) override;
    // The request of the running attempt (for tests and diagnostics).
    const std::shared_ptr<engine::WebRequest>& Request() const { return webRequest; }

protected:
    using DownloadHandler::DownloadHandler;
    virtual std::shared_ptr<engine::WebRequest> MakeRequest() = 0;
    // Hands a successful request's result on; a failure becomes the attempt's outcome.
    virtual void Deliver(engine::WebRequest& request) = 0;

    void OnBeforeDownloading() override {}
    void OnDownloading(int64_t startRange, DownloadResult onCompleted) override;
    void OnAfterDownloading() override {}
    void OnCancelDownloading() override;

    std::shared_ptr<engine::WebRequest> webRequest;
    int64_t lastReceiveLength = 0;
    int version = 0;

private:
    struct Attempt;
    void OnRequestCompleted(const std::shared_ptr<Attempt>& attempt, engine::WebRequest& request);
    void ReportNewBytes(engine::WebRequest& request);
    std::shared_ptr<Attempt> attempt;  // the running attempt's report, until given
    bool sending = false;              // inside the request's send
};

class EngineWebRequestDownloader : public EngineWebRequestDownloaderBase {
public:
    explicit EngineWebRequestDownloader(std::string url, std::shared_ptr<DownloadFileSaver> saver = nullptr)
        : EngineWebRequestDownloaderBase(std::move(url), std::move(saver)) {}

protected:
    std::shared_ptr<engine::WebRequest> MakeRequest() override;
    void Deliver(engine::WebRequest& request) override;
};

class EngineWebRequestABDownloader : public EngineWebRequestDownloaderBase {
public:
    explicit EngineWebRequestABDownloader(std::string url, std::shared_ptr<DownloadFileSaver> saver = nullptr)
        : EngineWebRequestDownloaderBase(std::move(url), std::move(saver)) {}

    // The bundle of the current request, or none.
    engine::AssetBundle* DownloadedDatas() const;

protected:
    std::shared_ptr<engine::WebRequest> MakeRequest() override;
    void Deliver(engine::WebRequest& request) override;
};
