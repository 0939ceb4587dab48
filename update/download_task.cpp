#include "update/download_task.h"

#include <algorithm>
#include <cstdint>

namespace {

using Hold = std::lock_guard<std::mutex>;

int64_t SumOfSizes(const std::vector<DownloadBean>& beans) {
    int64_t s = 0;
    for (const DownloadBean& b : beans) s += b.size;
    return s;
}

}  // namespace

DownloadTask::DownloadTask(std::string id, std::string dir, std::vector<DownloadBean> beans, OnSuc suc, OnIng ing,
                           OnError error, OnFileSuc fileSuc, int threads)
    : taskId(std::move(id)), saveDir(std::move(dir)), downloadBeanList(std::move(beans)), onDownloadSuc(std::move(suc)),
      onDownloadIng(std::move(ing)), onDownloadError(std::move(error)), onDownloadFileSuc(std::move(fileSuc)),
      maxThreadCount(threads), totalSize(SumOfSizes(downloadBeanList)),
      totalCount(static_cast<int>(downloadBeanList.size())) {}

void DownloadTask::SetSuc(bool b) {
    Hold g(obj);
    isSuc = b;
}
void DownloadTask::SetStop(bool b) {
    Hold g(obj);
    isStop = b;
}
void DownloadTask::SetError(bool b) {
    Hold g(obj);
    isError = b;
}
void DownloadTask::SetMsg(std::string text) {
    Hold g(obj);
    msg = std::move(text);
}
void DownloadTask::SetCallbacked() {
    Hold g(obj);
    callbacked = true;
}
bool DownloadTask::IsSuc() {
    Hold g(obj);
    return isSuc;
}
bool DownloadTask::IsError() {
    Hold g(obj);
    return isError;
}
bool DownloadTask::IsStop() {
    Hold g(obj);
    return isStop;
}
bool DownloadTask::IsCallbacked() {
    Hold g(obj);
    return callbacked;
}
std::string DownloadTask::GetMsg() {
    Hold g(obj);
    return msg;
}

void DownloadTask::AddFileCount(int count, const DownloadBean* bean) {
    Hold g(obj);
    downloadedCount += count;
    if (downloadedCount >= totalCount) isSuc = true;
    if (bean) downSuccessList.push_back(*bean);
}
void DownloadTask::AddDownloadSize(int64_t n) {
    Hold g(obj);
    downloadedSize += n;
}
void DownloadTask::ReduceDownloadSize(int64_t n) {
    Hold g(obj);
    downloadedSize = std::max<int64_t>(0, downloadedSize - n);
}
void DownloadTask::AddWebExceptionCount(int n) {
    Hold g(obj);
    webExceptionCount += n;
}
bool DownloadTask::IsWebException() {
    Hold g(obj);
    return webExceptionCount > kMaxWebExceptions;
}
int64_t DownloadTask::GetDownloadedSize() {
    Hold g(obj);
    return std::min(downloadedSize, totalSize);
}
int64_t DownloadTask::GetDownloadCount() {
    Hold g(obj);
    return downloadedCount;
}

int64_t DownloadTask::GetLastCallbackSize() {
    Hold g(obj);
    return lastCallbackSize;
}
void DownloadTask::SetLastCallbackSize(int64_t n) {
    Hold g(obj);
    lastCallbackSize = n;
}
int64_t DownloadTask::GetLastCallbackTimeStamp() {
    Hold g(obj);
    return lastCallbackTimeStamp;
}
void DownloadTask::SetLastCallbackTimeStamp(int64_t ms) {
    Hold g(obj);
    lastCallbackTimeStamp = ms;
}

bool DownloadTask::NeedCallback(int64_t nowMs) {
    Hold g(obj);
    return NeedCallbackHeld(nowMs);
}

bool DownloadTask::NeedCallbackHeld(int64_t nowMs) const {
    if (totalSize > 0 && static_cast<float>(downloadedSize - lastCallbackSize) / static_cast<float>(totalSize) > 0.0005f)
        return true;
    return nowMs - lastCallbackTimeStamp > 1000;
}

int64_t DownloadTask::GetSpeed(int64_t nowMs) {
    Hold g(obj);
    const float seconds = static_cast<float>(nowMs - lastCallbackTimeStamp) / 1000.0f;
    int64_t sample = 0;
    if (seconds > 0) {
        const float rate = static_cast<float>(downloadedSize - lastCallbackSize) / seconds;
        // Range-checked before it becomes an integer.
        if (rate >= 9.0e18f) sample = INT64_MAX;
        else if (rate <= -9.0e18f) sample = INT64_MIN;
        else sample = static_cast<int64_t>(rate);
    }
    if (speeds.size() >= kMaxSpeedSamples) speeds.pop_back();
    speeds.push_front(sample);
    __int128 sum = 0;  // no overflow for any 100 samples
    for (int64_t s : speeds) sum += s;
    return static_cast<int64_t>(sum / static_cast<__int128>(speeds.size()));
}

DownloadTask::PollState DownloadTask::Poll(int64_t nowMs) {
    Hold g(obj);
    return {callbacked, !downSuccessList.empty(), isSuc, isError, webExceptionCount > kMaxWebExceptions, NeedCallbackHeld(nowMs)};
}

bool DownloadTask::isHaveFinishFileOperation() {
    Hold g(obj);
    return !downSuccessList.empty();
}

void DownloadTask::operationFinishFile() {
    std::vector<DownloadBean> finished;
    {
        Hold g(obj);
        if (!onDownloadFileSuc) return;
        finished.swap(downSuccessList);
    }
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) onDownloadFileSuc(*it);
}

void DownloadTask::SetDownloadType(int t) {
    Hold g(obj);
    downloadType = t;
}
int DownloadTask::GetDownloadType() {
    Hold g(obj);
    return downloadType;
}
