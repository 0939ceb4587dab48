// KestDownloadJob: one multi-file download job as the SDK transport polls it once per frame
// (KestNetwork::MultiDownload). update/ implements it over DownloadManager and DownloadTask; the
// state it reads is safe to read while the job's workers run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace KestSpace {

class KestDownloadJob {
public:
    virtual ~KestDownloadJob() = default;

    // What one frame's pass needs, read at once (one hold of the job's lock).
    struct PollState {
        bool callbacked = false, haveFinished = false, suc = false, error = false, webException = false,
             needCallback = false;
    };

    virtual void Start() = 0;  // the workers start
    virtual void Stop() = 0;   // the workers stop; nothing is reported after it

    virtual bool IsCallbacked() const = 0;
    virtual void SetCallbacked() = 0;
    virtual bool isHaveFinishFileOperation() const = 0;
    virtual void operationFinishFile() = 0;  // main thread
    virtual bool IsSuc() const = 0;
    virtual bool IsError() const = 0;
    virtual bool IsWebException() const = 0;
    virtual std::string GetMsg() const = 0;
    virtual const std::string& SaveDir() const = 0;
    virtual int64_t TotalSize() const = 0;
    virtual int64_t GetDownloadedSize() const = 0;
    virtual int64_t GetDownloadCount() const = 0;
    virtual int64_t GetTotalCount() const = 0;
    virtual bool NeedCallback(int64_t nowMs) const = 0;
    virtual PollState Poll(int64_t nowMs) const = 0;
    virtual int64_t GetSpeed(int64_t nowMs) = 0;  // bytes per second
    virtual void SetLastCallbackSize(int64_t size) = 0;
    virtual void SetLastCallbackTimeStamp(int64_t ms) = 0;

    // The job's callbacks (any may be empty).
    virtual void OnDownloadSuc(const std::string& saveDir) = 0;
    virtual void OnDownloadError(const std::string& msg) = 0;
    virtual void OnDownloadIng(int64_t downloaded, int64_t total, int64_t files, int64_t totalFiles, int64_t speed) = 0;
};

}  // namespace KestSpace
