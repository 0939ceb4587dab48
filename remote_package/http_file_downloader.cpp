/*
 * Runs each download attempt as one transfer on a worker of a shared thread pool. OnDownloading
 * queues RunTransfer, which checks the response head, then copies the body piece by piece into a
 * load buffer and writes it to the sink at the pace the granted quota allows. A cancel is noticed
 * by reading the job's state at the head and before each piece is written. The first outcome
 * reported stands, and later ones are ignored.
 */
#include "remote_package/http_file_downloader.h"

#include <cstring>
#include <exception>
#include <mutex>

#include "platform/threading/thread_pool.h"

namespace {

// The lock and the factory are function statics, built on first use, so they are ready even if
// called during static initialization.
std::mutex& FactoryLock() {
    static std::mutex m;
    return m;
}
std::function<std::unique_ptr<http::IHttpClient>()>& Factory() {
    static std::function<std::unique_ptr<http::IHttpClient>()> f;
    return f;
}

// The factory runs with the lock held, so it must not call SetClientFactory: the mutex is not
// recursive. An empty factory selects the curl client.
std::unique_ptr<http::IHttpClient> MakeClient() {
    std::lock_guard<std::mutex> g(FactoryLock());
    if (Factory()) return Factory()();
    return std::make_unique<http::CurlHttpClient>();
}

}  // namespace

HttpFileDownloader::HttpFileDownloader(std::string url, std::shared_ptr<DownloadFileSaver> saver)
    : DownloadHandler(std::move(url), std::move(saver)) {
    // The connection limit belongs to the client class and not to a job, so it is set once, by the
    // first job constructed.
    static std::once_flag once;
    std::call_once(once, [] { http::CurlHttpClient::SetConnectionsPerServer(20); });
}

threading::ThreadPool& HttpFileDownloader::Pool() {
    // Enough workers for the scheduler's 15 running jobs and the ones started directly beside them.
    static threading::ThreadPool pool(32, "HttpDownload");
    return pool;
}

// Affects transfers that create their client afterwards; a running one keeps the client it has.
void HttpFileDownloader::SetClientFactory(std::function<std::unique_ptr<http::IHttpClient>()> factory) {
    std::lock_guard<std::mutex> g(FactoryLock());
    Factory() = std::move(factory);
}

void HttpFileDownloader::OnDownloading(int64_t startRange, DownloadResult onCompleted) {
    // The queued work holds this strong reference, so the job outlives its transfer and the raw
    // pointer beside it stays valid.
    std::shared_ptr<DownloadHandler> self = shared_from_this();
    auto* me = static_cast<HttpFileDownloader*>(self.get());
    if (!Pool().QueueUserWorkItem([self, me, startRange, onCompleted] { me->RunTransfer(startRange, onCompleted); }))
        throw core::InvalidOperationException("the download workers have stopped");
}

void HttpFileDownloader::RunTransfer(int64_t startRange, const DownloadResult& onCompleted) {
    using R = DownloadResultState;
    // The callbacks below report their own reason and then stop the transfer by returning false;
    // this flag keeps the general outcome after Get from being reported on top.
    bool reported = false;
    auto report = [&](R r, int code, const std::string& message, bool clear = false) {
        if (reported) return;
        reported = true;
        onCompleted(r, code, message, clear);
    };
    try {
        std::unique_ptr<http::IHttpClient> client = MakeClient();
        http::HttpRequest request;
        request.url = Url;
        request.rangeFrom = startRange >= 1 ? startRange : 0;
        // The cast comes before the multiplication, so any fraction of a second is dropped: 2.5
        // would give 2000.
        const int timeoutMs = static_cast<int>(AsyncDownloadTimeout) * 1000;
        request.responseTimeoutMs = timeoutMs;
        request.readTimeoutMs = timeoutMs;
        SetDownloadedLength(startRange);

        int64_t contentLength = -1;
        std::shared_ptr<Buffer> buf;
        // Lives outside the data callback, because a grant may last over several calls of it.
        std::size_t credit = 0;  // read quota granted and not yet used
        const http::HttpOutcome outcome = client->Get(
            request,
            [&](const http::HttpHead& head) {
                // Handled apart from the other error statuses because it also asks for the partial
                // file to be cleared; the branch below keeps that file.
                if (head.status == 416) {
                    report(R::Failed, 10, "请求断点续传位置错误:" + std::to_string(startRange), true);
                    return false;
                }
                if (head.status < 200 || head.status >= 300) {
                    report(R::Failed, 10, "HTTP error " + std::to_string(head.status) + ": " + Url);
                    return false;
                }
                if (State() == DownloadState::CancelDownloading) {
                    report(R::Canceled, 0, "");
                    return false;
                }
                contentLength = head.contentLength;
                if (contentLength == 0) {
                    report(R::Failed, 10, "网络返回数据长度为0:" + Url);
                    return false;
                }
                // Resuming at 1000 with 500 bytes to come gives 1500, which is the figure to
                // compare with the expected length and, at the end, with the bytes held.
                TotalLength = DownloadedLength() + contentLength;
                const bool rangeIgnored = startRange >= 1 && head.status != 206;
                if ((ExpectTotalLength && *ExpectTotalLength != TotalLength.load()) || rangeIgnored) {
                    // A 200 to a range request holds the whole file: the partial file goes, so the
                    // retry asks for all of it.
                    report(R::Failed, 10,
                           "请求数据长度跟实际长度不相符:[" + (ExpectTotalLength ? std::to_string(*ExpectTotalLength) : std::string()) + "," +
                               std::to_string(TotalLength.load()) + "]\n" + Url,
                           rangeIgnored);
                    return false;
                }
                return true;
            },
            [&](std::span<const uint8_t> data) {
                std::size_t done = 0;
                while (done < data.size()) {
                    // A grant is used up over the following pieces before the limiter is asked again.
                    if (credit == 0) {
                        int quota = 0;
                        GetLoadBuffer(true, buf, quota);
                        credit = static_cast<std::size_t>(std::max(quota, 0));
                    }
                    // With 100000 bytes received, a credit of 65536 and a buffer of 16384, the
                    // piece is 16384 and 49152 of credit remains.
                    const std::size_t take = std::min<std::size_t>({data.size() - done, credit, buf ? buf->size() : 0});
                    credit -= std::min(credit, take);
                    // Tested before the empty piece below, so a canceled job that got no buffer or
                    // quota still reports canceled and not a failure.
                    if (State() == DownloadState::CancelDownloading) {
                        report(R::Canceled, 0, "");
                        return false;
                    }
                    // An empty piece would never advance done, and the loop would not end.
                    if (take == 0) throw core::InvalidOperationException("no read buffer");
                    std::memcpy(buf->data(), data.data() + done, take);
                    try {
                        WriteReceiveData(*buf, 0, static_cast<int>(take));
                    } catch (const std::exception& e) {
                        report(R::Failed, 62, std::string("写入本地数据异常:") + e.what());
                        return false;
                    }
                    ReceiveData(static_cast<int64_t>(take));
                    done += take;
                }
                return true;
            });
        if (reported) return;
        using K = http::HttpOutcome::Kind;
        // A body that was cut off is judged by its byte count like a completed one: 1500 of 1500
        // is a success, while 1200 of 1500 fails with 50 and clears the cache.
        if (outcome.kind == K::Completed || outcome.bodyCut) {
            if (DownloadedLength() == TotalLength.load()) {
                report(R::Success, 0, "");
            } else {
                report(R::Failed, 50,
                       "文件流读取异常，长度不匹配:" + Url + "\n" + std::to_string(DownloadedLength()) + "/" +
                           std::to_string(TotalLength.load()) + "\nrange:" + std::to_string(startRange) +
                           ",contentLength:" + std::to_string(contentLength),
                       true);
            }
            return;
        }
        // Clear stays false here, so the part already stored is kept.
        report(R::Failed, 10, "网络异常:" + Url + "\n" + outcome.error);
    } catch (const std::exception& e) {
        // Also reached if onCompleted itself throws; the flag is set by then, so the callback is
        // not run a second time.
        report(R::Failed, 10, "网络异常:" + Url + "\n" + e.what());
    }
}
