// DownloadTask: one multi-file download job. Worker threads of a DownloadManager change its
// counters, flags and finished list; the main thread polls them (the SDK transport, once per frame)
// and runs the callbacks. Every mutable field is guarded by the task's lock `obj`, which the
// manager also holds for its own queue, folder and deletion steps (never nested: no step calls
// another under it); the fields marked "no lock" are fixed at construction.
//
// The job succeeds when the finished count reaches the number of files (AddFileCount sets success
// and appends the last file in one hold of the lock, so a poller that sees success must drain the
// finished list once more before it reports the completion). It fails with IsError (a message) or
// with more than 30 network errors (IsWebException, "网络异常").
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "update/download_bean.h"

class DownloadTask {
public:
    static constexpr int kMaxWebExceptions = 30;
    static constexpr std::size_t kMaxSpeedSamples = 100;

    using OnSuc = std::function<void(const std::string& filePath)>;
    // (downloadedSize, totalSize, downloadCount, totalCount, speed in bytes per second)
    using OnIng = std::function<void(int64_t, int64_t, int64_t, int64_t, int64_t)>;
    using OnError = std::function<void(const std::string& msg)>;
    using OnFileSuc = std::function<void(const DownloadBean& bean)>;

    DownloadTask(std::string taskId, std::string saveDir, std::vector<DownloadBean> downloadBeanList, OnSuc onDownloadSuc,
                 OnIng onDownloadIng, OnError onDownloadError, OnFileSuc onDownloadFileSuc = nullptr,
                 int maxThreadCount = 5);

    const std::string taskId;                         // no lock
    const std::string saveDir;                        // the folder reported on success; no lock
    const std::vector<DownloadBean> downloadBeanList;  // no lock
    // The callbacks; the poller runs them on the main thread. onDownloadFileSuc may be empty.
    OnSuc onDownloadSuc;
    OnIng onDownloadIng;
    OnError onDownloadError;
    OnFileSuc onDownloadFileSuc;
    const int maxThreadCount;  // no lock

    // The task's lock.
    std::mutex obj;

    void SetSuc(bool b);
    void SetStop(bool b);
    void SetError(bool b);
    void SetMsg(std::string text);
    void SetCallbacked();
    bool IsSuc();
    bool IsError();
    bool IsStop();
    bool IsCallbacked();
    std::string GetMsg();

    // downloadedCount += count; success when it reaches totalCount; then `bean` (when given) joins
    // the finished list; all in one hold of the lock.
    void AddFileCount(int count, const DownloadBean* bean);
    void AddDownloadSize(int64_t n);
    void ReduceDownloadSize(int64_t n);  // not below 0
    void AddWebExceptionCount(int n);
    bool IsWebException();  // more than 30 network errors
    int64_t GetDownloadedSize();  // capped at totalSize
    int64_t GetDownloadCount();
    int64_t GetTotalCount() const { return totalCount; }

    int64_t GetLastCallbackSize();
    void SetLastCallbackSize(int64_t n);
    int64_t GetLastCallbackTimeStamp();
    void SetLastCallbackTimeStamp(int64_t ms);
    // More than 0.05 % of the job (single precision) since the last report, else more than 1000 ms
    // since it. `nowMs`: milliseconds since 1970 (KestUtils::GetTimestamp), given by the poller.
    bool NeedCallback(int64_t nowMs);
    // Adds one sample, (bytes since the last report) / (seconds since it), 0 when no time has
    // passed; keeps the newest 100; answers their integer mean.
    int64_t GetSpeed(int64_t nowMs);

    // The poller's reads of one frame in one hold: callbacked, a finished file pending, success,
    // failure, more than 30 network errors, NeedCallback(nowMs).
    struct PollState {
        bool callbacked, haveFinished, suc, error, webException, needCallback;
    };
    PollState Poll(int64_t nowMs);

    bool isHaveFinishFileOperation();
    // When onDownloadFileSuc is set: the finished files taken out under the lock, then their
    // callbacks, last first, without the lock (a callback may read the task).
    void operationFinishFile();

    int64_t GetTotalSize() const { return totalSize; }
    const std::string& GetSaveDir() const { return saveDir; }
    int GetMaxThreadCount() const { return maxThreadCount; }
    void SetDownloadType(int t);
    int GetDownloadType();

private:
    bool NeedCallbackHeld(int64_t nowMs) const;  // `obj` held

    const int64_t totalSize;  // sum of the files' sizes
    const int totalCount;     // number of files
    bool isStop = false, isSuc = false, isError = false, callbacked = false;
    std::string msg;
    int downloadType = 0;
    int64_t downloadedSize = 0, lastCallbackSize = 0, lastCallbackTimeStamp = 0;
    int downloadedCount = 0, webExceptionCount = 0;
    std::deque<int64_t> speeds;  // newest first
    std::vector<DownloadBean> downSuccessList;
};
