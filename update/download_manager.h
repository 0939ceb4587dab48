// DownloadManager: runs one DownloadTask on worker threads ("Thread-0", "Thread-1", …; as many as
// the task's maxThreadCount) that share one queue of its files and fetch them over HTTP (libcurl,
// one easy handle a worker, so connections are kept alive from file to file). The workers report
// nothing: they change the task's counters, flags and finished list, and the SDK transport polls
// the task on the main thread (DownloadJob).
//
// A file is written to its localPath + ".kestTemp_" and moved into place only when its MD5
// matches. An existing temporary file longer than the file's size is deleted; one of exactly the
// size is moved into place without a request when its MD5 matches (else deleted); a shorter one is
// resumed with a Range request from its length. Reads are 8192 bytes; 15 s to the response, 5 s
// at most between bytes; https peers are verified.
//
// Failures: a network failure (no connection, a time-out, an HTTP error status, a body cut short)
// queues the file again and counts one for the task, whose 31st fails it with "网络异常"; other
// failures and MD5 mismatches use the file's retries (3), then fail the task with
// "<temp> 文件下载异常2" or "<temp> MD5不正确". Partial files stay for resume after network
// failures and stops; files that failed their MD5 are deleted.
//
// Paths: a localPath (or its temporary file) is used only when, taken relative to the task's
// folder, it passes ResourceLoad::PathManager::IsContainedRelativePath and its resolved form (links
// followed) stays inside the folder; any other path fails the task before anything is written.
// A second file with the same localPath is not fetched again (one worker per temporary file): it
// is logged, and counted when the first one finishes.
//
// StopDownload stops the run: each worker ends at its next check (at most about a second inside a
// transfer), leaving its partial file. Old workers end before a new run starts, and the destructor
// ends and joins them.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "update/download_task.h"

class DownloadManager {
public:
    static constexpr const char* kTempSuffix = ".kestTemp_";
    static constexpr long kBufferSize = 8192;
    static constexpr long kResponseTimeoutMs = 15000;
    static constexpr long kReadTimeoutMs = 5000;

    DownloadManager() = default;
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    // A shared manager (the transport makes one per job instead).
    static DownloadManager& Instance();

    // Starts a run and returns at once (main thread).
    void Download(std::shared_ptr<DownloadTask> task);
    void StopDownload();
    bool isStoped();
    std::shared_ptr<DownloadTask> GetTask();
    int MaxCount() const { return maxCount; }

    // Where `path` (absolute, or relative to `saveDir`) lies once resolved, links followed; none
    // when its name relative to the folder is refused or it resolves outside the folder.
    static std::optional<std::filesystem::path> ResolveInside(const std::string& saveDir, const std::string& path);

    struct Run;  // one run's queue, stop flag and duplicate counts

private:
    void EndWorkers();

    std::mutex lock_;  // ths, currTask and run_ (the main thread and a failing worker's StopDownload)
    std::vector<std::jthread> ths;
    struct Named {
        std::string name;
        std::shared_ptr<std::atomic<bool>> alive;  // cleared when the worker's loop ends
    };
    std::vector<Named> names_;
    std::shared_ptr<DownloadTask> currTask;
    std::shared_ptr<Run> run_;
    int maxCount = 5;
};
