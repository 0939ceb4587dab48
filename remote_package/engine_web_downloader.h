// EngineWebDownloader: a download job over the engine's web request that resumes with a byte range
// from the sink's cached length. The engine hands each received chunk to the job's AssetDownloadHandler
// (on the main thread, inside the request's poll); the chunk is copied into a pooled memory stream
// and queued, and one background writer shared by every such job writes the queued chunks into the
// sinks and reports the bytes. Success is given only once the last chunk is written: when the
// request ends with chunks still queued, the writer gives it after writing them.
//
// Outcomes: an engine error gives 10 and the engine's text (a 416 answer also drops the partial
// file); an answer of 200 to a range request ends the attempt with 10 and drops the partial file
// instead of appending the whole file to it; a sink that fails to store a chunk gives 62 and
// "写入本地数据异常:" with the failure, any other failure of the writer 20 (logged). A cancel
// (pause, stop) aborts the request, drops the chunks not yet written and is reported as canceled in
// a later scheduler tick. Every attempt reports exactly one result. The time-out is
// AsyncDownloadTimeout in whole seconds. Neither the pooled read buffer nor the limiter's quota is
// used; the job joins its limiter for the length of an attempt.
//
// Threads: control, the request and the chunk intake on the main thread (the job's ticks poll the
// request); sink writes, received-data reports and a success after queued chunks on the writer. The
// writer waits up to 100 ms for work, woken by every queued chunk and every completion.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "remote_package/download_handler.h"

namespace engine {
class WebRequest;
}

class EngineWebDownloader : public DownloadHandler {
public:
    // The engine's streaming receive handler: every chunk goes to writeAction.
    class AssetDownloadHandler {
    public:
        explicit AssetDownloadHandler(std::function<bool(const uint8_t*, int, int)> writeAction)
            : writeAction(std::move(writeAction)) {}
        bool ReceiveData(std::span<const uint8_t> chunk);
        // Always fails: this downloader's bytes go to its sink, never to a reader.
        [[noreturn]] std::string GetData() const;

    private:
        std::function<bool(const uint8_t*, int, int)> writeAction;
    };

    explicit EngineWebDownloader(std::string url, std::shared_ptr<DownloadFileSaver> saver = nullptr);
    ~EngineWebDownloader() override;

    bool IsUseBuffer() const override { return false; }
    bool SupportInterruptRecovery() const override { return true; }
    void Tick(float deltaTime) override;

    // The request of the running attempt (for tests and diagnostics).
    const std::shared_ptr<engine::WebRequest>& Request() const { return webRequest; }
    // Chunks received and not yet written (for tests and diagnostics).
    std::size_t QueuedChunks() const;

protected:
    void OnBeforeDownloading() override;
    void OnDownloading(int64_t startRange, DownloadResult onCompleted) override;
    void OnAfterDownloading() override {}
    void OnCancelDownloading() override;

private:
    struct Attempt;
    struct Shared;
    static Shared& S();

    // Main thread: a chunk of the running request (false ends the transfer).
    bool WantWriteReceiveData(const uint8_t* buffer, int position, int length);
    void OnRequestCompleted(const std::shared_ptr<Attempt>& attempt, engine::WebRequest& request);
    // The writer's step; false once the job no longer needs it.
    bool WriteStep();
    void DropQueued();  // under writeLock
    struct Report {
        std::shared_ptr<Attempt> attempt;
        DownloadResultState result = DownloadResultState::Success;
        int code = 0;
        std::string message;
        bool clearCache = false;
    };
    static void Give(const Report& report);
    // Main thread: ends the running attempt with `report`, dropping the chunks not written; while the
    // writer is inside a chunk, it gives the report once that chunk is written.
    void EndAttempt(Report report);

    std::shared_ptr<engine::WebRequest> webRequest;
    int version = 0;
    std::shared_ptr<Attempt> onLoadCompleted;  // the running attempt's report, until given (writeLock)
    std::deque<std::shared_ptr<Buffer>> memoryStreams;  // writeLock
    bool isComple = false;                              // writeLock
    bool writerBusy = false;  // the writer holds a chunk not yet written and reported (writeLock)
    Report pending;           // an end the writer gives after its chunk (writeLock)
    mutable std::mutex writeLock;
    bool sending = false;
};
