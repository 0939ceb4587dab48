// DownloadManager: runs one DownloadTask on worker threads that fetch the job's files over HTTP
// (libcurl) into its folder: each file is written to "<path>.tmp" and renamed when complete.
// Workers report to the main thread through KestLoom: progress when the task needs a report, the
// finished files, and the final callback once. StopDownload (or destroying the manager) stops the
// workers and waits for them; nothing is reported after it.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "update/download_task.h"

class DownloadManager {
public:
    DownloadManager() = default;
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    void Download(std::shared_ptr<DownloadTask> task, int threads = 1);
    void StopDownload();
    bool Running() const;

    // Whether `path` stays inside the job's folder (relative, no "..", no root).
    static bool SafeRelativePath(const std::string& path);

private:
    void Work(std::stop_token stop);
    void Report();  // main thread
    std::shared_ptr<DownloadTask> task_;
    std::vector<std::jthread> workers_;
    std::shared_ptr<std::atomic<bool>> alive_;  // cleared by StopDownload; reports check it
};
