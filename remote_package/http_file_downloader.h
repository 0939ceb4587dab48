// HttpFileDownloader: the download job that fetches its URL with a plain HTTP GET on a pool worker,
// resumes with a byte range from the sink's cached length, reads through the pooled 1 MiB buffer
// under the limiter's quota and writes into the job's sink.
//
// Result codes of an attempt: 10 for network and protocol problems and for sizes the server
// announces wrongly (a 200 reply to a range request among them: the partial file is dropped, so the
// retry asks for the whole file), a reply of length 0 and HTTP errors (416 drops the partial file);
// 50 when the body ends short of or past the announced size (partial file dropped); 62 when the
// sink fails to store bytes (never retried). A cancel is noticed after the reply's head or after the
// next read. Every attempt reports exactly one result.
#pragma once

#include <memory>
#include <string>

#include "platform/http/http_client.h"
#include "remote_package/download_handler.h"

namespace threading {
class ThreadPool;
}

class HttpFileDownloader : public DownloadHandler {
public:
    explicit HttpFileDownloader(std::string url, std::shared_ptr<DownloadFileSaver> saver = nullptr);

    bool IsUseBuffer() const override { return true; }
    bool SupportInterruptRecovery() const override { return true; }

    // The workers the transfers run on (made on first use).
    static threading::ThreadPool& Pool();
    // The transfer client of every downloader (a CurlHttpClient unless replaced; for tests).
    static void SetClientFactory(std::function<std::unique_ptr<http::IHttpClient>()> factory);

    // One attempt's work, on the calling thread (the pool worker runs exactly this).
    void RunTransfer(int64_t startRange, const DownloadResult& onCompleted);

protected:
    void OnBeforeDownloading() override {}
    void OnDownloading(int64_t startRange, DownloadResult onCompleted) override;
    void OnAfterDownloading() override {}
    void OnCancelDownloading() override {}
};
