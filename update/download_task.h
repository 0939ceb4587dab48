// DownloadTask: one multi-file download job. Worker threads take files, add bytes and finish or fail
// them; the main thread reads the counters and runs the callbacks. All state is guarded by the
// task's own lock; callbacks run on the main thread without it.
//
// Files are fetched in list order (several workers share the list). A network failure puts the file
// back at the end of the list and counts one network exception; past 30 the job fails
// ("IsWebException"). A file whose path would leave the job's folder fails the job at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct DownloadFile {
    std::string url;   // the file's address
    std::string path;  // relative to the job's folder
    int64_t size = 0;  // as announced (for totalSize)
};

class DownloadTask {
public:
    static constexpr int kMaxWebExceptions = 30;

    DownloadTask(std::string saveDir, std::vector<DownloadFile> files);

    const std::string saveDir;
    const int64_t totalSize;  // sum of the announced sizes

    bool IsCallbacked() const;
    void SetCallbacked();
    bool isHaveFinishFileOperation() const;
    // Main thread: onDownloadFileSuc for every file finished since the last call, last first.
    void operationFinishFile();
    bool IsSuc() const;    // every file finished
    bool IsError() const;  // failed (a bad path, more than 30 network exceptions)
    bool IsWebException() const;
    std::string GetMsg() const;
    int64_t GetDownloadedSize() const;
    int GetDownloadCount() const;
    int GetTotalCount() const;
    // More than 0.05 % of totalSize since the last report, or more than 1000 ms (`nowMs`, a
    // steady-clock time in milliseconds).
    bool NeedCallback(int64_t nowMs) const;
    // Bytes per second since the last report, averaged over the last up to 100 samples (each call
    // adds one sample).
    double GetSpeed(int64_t nowMs);
    void SetLastCallbackSize(int64_t size);
    void SetLastCallbackTimeStamp(int64_t ms);

    std::function<void(const std::string& saveDir)> onDownloadSuc;
    std::function<void(const std::string& msg)> onDownloadError;
    std::function<void(int64_t downloaded, int64_t total, int files, int totalFiles, double speed)> onDownloadIng;
    std::function<void(const DownloadFile& file)> onDownloadFileSuc;

    // Worker side.
    std::optional<DownloadFile> TakeNext();  // none when nothing is left or the job ended
    void AddBytes(int64_t n);
    void FileDone(const DownloadFile& f);
    void FileNetworkFailure(const DownloadFile& f, int64_t bytesToForget, const std::string& msg);
    void Fail(const std::string& msg);
    bool Ended() const;  // succeeded or failed

private:
    mutable std::mutex lock_;
    std::deque<DownloadFile> todo_;
    std::vector<DownloadFile> finishedWaiting_;
    int totalCount_;
    int done_ = 0;
    int inFlight_ = 0;
    int webExceptions_ = 0;
    int64_t downloaded_ = 0;
    int64_t lastSize_ = 0;
    int64_t lastTime_ = 0;
    bool callbacked_ = false;
    bool error_ = false;
    std::string msg_;
    std::deque<double> speeds_;
};
