#include "update/download_task.h"

#include <numeric>

namespace {

int64_t Sum(const std::vector<DownloadFile>& files) {
    int64_t s = 0;
    for (const DownloadFile& f : files) s += f.size;
    return s;
}

}  // namespace

DownloadTask::DownloadTask(std::string dir, std::vector<DownloadFile> files)
    : saveDir(std::move(dir)), totalSize(Sum(files)), todo_(files.begin(), files.end()),
      totalCount_(static_cast<int>(files.size())) {}

bool DownloadTask::IsCallbacked() const {
    std::lock_guard<std::mutex> g(lock_);
    return callbacked_;
}
void DownloadTask::SetCallbacked() {
    std::lock_guard<std::mutex> g(lock_);
    callbacked_ = true;
}
bool DownloadTask::isHaveFinishFileOperation() const {
    std::lock_guard<std::mutex> g(lock_);
    return !finishedWaiting_.empty();
}
void DownloadTask::operationFinishFile() {
    std::vector<DownloadFile> now;
    {
        std::lock_guard<std::mutex> g(lock_);
        now.swap(finishedWaiting_);
    }
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (onDownloadFileSuc) onDownloadFileSuc(*it);
}
bool DownloadTask::IsSuc() const {
    std::lock_guard<std::mutex> g(lock_);
    return !error_ && done_ == totalCount_;
}
bool DownloadTask::IsError() const {
    std::lock_guard<std::mutex> g(lock_);
    return error_;
}
bool DownloadTask::IsWebException() const {
    std::lock_guard<std::mutex> g(lock_);
    return webExceptions_ > kMaxWebExceptions;
}
std::string DownloadTask::GetMsg() const {
    std::lock_guard<std::mutex> g(lock_);
    return msg_;
}
int64_t DownloadTask::GetDownloadedSize() const {
    std::lock_guard<std::mutex> g(lock_);
    return downloaded_;
}
int DownloadTask::GetDownloadCount() const {
    std::lock_guard<std::mutex> g(lock_);
    return done_;
}
int DownloadTask::GetTotalCount() const { return totalCount_; }

bool DownloadTask::NeedCallback(int64_t nowMs) const {
    std::lock_guard<std::mutex> g(lock_);
    return static_cast<double>(downloaded_ - lastSize_) > static_cast<double>(totalSize) * 0.0005 || nowMs - lastTime_ > 1000;
}

double DownloadTask::GetSpeed(int64_t nowMs) {
    std::lock_guard<std::mutex> g(lock_);
    const int64_t ms = nowMs - lastTime_;
    const double sample = ms > 0 ? static_cast<double>(downloaded_ - lastSize_) * 1000.0 / static_cast<double>(ms) : 0.0;
    speeds_.push_back(sample);
    if (speeds_.size() > 100) speeds_.pop_front();
    return std::accumulate(speeds_.begin(), speeds_.end(), 0.0) / static_cast<double>(speeds_.size());
}

void DownloadTask::SetLastCallbackSize(int64_t size) {
    std::lock_guard<std::mutex> g(lock_);
    lastSize_ = size;
}
void DownloadTask::SetLastCallbackTimeStamp(int64_t ms) {
    std::lock_guard<std::mutex> g(lock_);
    lastTime_ = ms;
}

std::optional<DownloadFile> DownloadTask::TakeNext() {
    std::lock_guard<std::mutex> g(lock_);
    if (error_ || todo_.empty()) return std::nullopt;
    DownloadFile f = std::move(todo_.front());
    todo_.pop_front();
    ++inFlight_;
    return f;
}

void DownloadTask::AddBytes(int64_t n) {
    std::lock_guard<std::mutex> g(lock_);
    downloaded_ += n;
}

void DownloadTask::FileDone(const DownloadFile& f) {
    std::lock_guard<std::mutex> g(lock_);
    --inFlight_;
    ++done_;
    finishedWaiting_.push_back(f);
}

void DownloadTask::FileNetworkFailure(const DownloadFile& f, int64_t bytesToForget, const std::string& msg) {
    std::lock_guard<std::mutex> g(lock_);
    --inFlight_;
    downloaded_ -= bytesToForget;
    if (++webExceptions_ > kMaxWebExceptions) {
        error_ = true;
        msg_ = msg;
        return;
    }
    todo_.push_back(f);
}

void DownloadTask::Fail(const std::string& msg) {
    std::lock_guard<std::mutex> g(lock_);
    if (error_) return;
    error_ = true;
    msg_ = msg;
}

bool DownloadTask::Ended() const {
    std::lock_guard<std::mutex> g(lock_);
    return error_ || done_ == totalCount_;
}
