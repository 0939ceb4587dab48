// DownloadHandler: one download job of one URL. A state machine (Start, Pause, Resume, Stop, with a
// pending operation for requests that arrive while the job is busy or cancelling) drives one
// transfer attempt after another through the hooks a concrete downloader fills in, hands the bytes
// to a sink (DownloadFileSaver), draws read quota from a SpeedLimiter and reports every event to its
// receivers. Retries: up to RetryTimes after the first attempt, RetryDelay seconds apart (at least
// 0.1), counted in the scheduler's ticks; bytes stored with InterruptRecovery give back the whole
// budget, unless the attempt then drops them (the count goes back to the attempt's own); code 62 (the
// sink failed) is final at once.
//
// Threads: the control operations, Tick and the end of every attempt (OnAfterDownloading, success,
// failure, retries) run on the main thread; the downloader's transfer thread calls WriteReceiveData,
// ReceiveData, GetLoadBuffer and the completion callback, and reads the state without the lock.
// Locks: the job lock (re-entrant: receivers call back into the job from its notifications) is taken
// before the scheduler's lock, never after it: the scheduler lets its own lock go before it calls a
// job. Transfer threads take neither; only the limiter's, the buffer pool's, the receiver list's and
// the main-thread queue's.
//
// Jobs are owned through shared pointers (the scheduler and each running transfer hold one).
#pragma once

#include <any>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "remote_package/download_file_saver.h"
#include "remote_package/download_handler_receiver.h"
#include "remote_package/safe_operate_list.h"
#include "remote_package/simple_object_pool.h"
#include "remote_package/speed_limiter.h"

class DebugInfoCollector;

class DownloadHandler : public ISpeedRestricted, public std::enable_shared_from_this<DownloadHandler> {
public:
    enum class DownloadState : int32_t { None = 0, Downloading = 1, CancelDownloading = 2, Paused = 3, Stoped = 4, Completed = 5 };
    enum class NextOperate : int32_t { None = 0, Start = 1, Stop = 2, Pause = 3, Resume = 4 };
    enum class DownloadResultState : int32_t { Success = 0, Failed = 1, Canceled = 2 };
    // One call per attempt: (result, error code, message, clearDownloadCache).
    using DownloadResult = std::function<void(DownloadResultState, int, const std::string&, bool)>;
    using Buffer = std::vector<uint8_t>;

    static constexpr int BUFFER_LENGTH = 1048576;
    static constexpr int CALL_TIMES_FOR_EVERY_CYCLE = 25;
    static constexpr int EVERY_CYCLE_TICK = 1000;

    // Fails with an argument failure "url" for an empty address; without a sink a MemorySaver.
    explicit DownloadHandler(std::string url, std::shared_ptr<DownloadFileSaver> saver = nullptr);
    ~DownloadHandler() override;
    DownloadHandler(const DownloadHandler&) = delete;
    DownloadHandler& operator=(const DownloadHandler&) = delete;

    void Start();
    void Pause();
    void Resume();
    void Stop();

    void AddReceiver(IDownloadHandlerReceiver* r);
    void TryAddReceiver(IDownloadHandlerReceiver* r);
    void RemoveReceiver(IDownloadHandlerReceiver* r);
    bool ContainsReceiver(IDownloadHandlerReceiver* r);

    // ISpeedRestricted.
    int Speed() const override;
    int BufferLength() const override { return IsUseBuffer() ? BUFFER_LENGTH : INT_MAX; }
    // The job's own limiter, else the scheduler's global one.
    SpeedLimiter* SpeedLimit() const override;
    void SetSpeedLimit(SpeedLimiter* limiter) override { speedLimit.store(limiter); }

    virtual bool IsUseBuffer() const { return false; }
    virtual float Progress() const;
    virtual bool SupportInterruptRecovery() const = 0;
    virtual void Reset() { Id = 0; }
    virtual void Tick(float deltaTime);
    // "state:{0},nextOperate:{1},downloadingTimes:{2},retryDelay:{3}" of this job, written into the
    // collector's current line (main thread).
    virtual void WriteDebugInfo(DebugInfoCollector& collector) const;
    // The same text on its own.
    std::string DebugText() const;

    void ResetRetryTimes() { downloadingTimes = 0; }
    void HandleDownloadingCancel();

    int64_t DownloadedLength() const { return downloadedLength.load(); }
    void SetDownloadedLength(int64_t value);  // reports progress
    bool InterruptRecovery() const { return interruptRecovery; }
    void SetInterruptRecovery(bool value) { interruptRecovery = value && SupportInterruptRecovery(); }
    bool IsError() const { return ErrorCode > 0; }
    DownloadState State() const { return state.load(); }
    NextOperate PendingOperate() const { return nextOperate; }
    int DownloadingTimes() const { return downloadingTimes; }
    bool ForceStop() const { return forceStop; }
    void SetForceStop(bool value) { forceStop = value; }
    DownloadFileSaver& Saver() { return *saver; }

    // Read buffers shared by every job (1 MiB each).
    static SimpleObjectPool<Buffer>& BufferPool();

    int RetryTimes = 5;
    float RetryDelay = 1;
    float AsyncDownloadTimeout = 30;
    int Id = 0;
    std::string Url;
    std::atomic<int64_t> TotalLength{0};
    std::optional<int64_t> ExpectTotalLength;
    std::any UserData;
    bool IsDone = false;
    int ErrorCode = 0;
    std::string ErrorMessage;
    bool IsSuccessed = false;

protected:
    virtual void OnBeforeDownloading() = 0;
    virtual void OnDownloading(int64_t startRange, DownloadResult onCompleted) = 0;
    virtual void OnAfterDownloading() = 0;
    virtual void OnCancelDownloading() = 0;

    // For downloaders, on the transfer thread.
    void WriteReceiveData(const Buffer& buffer, int position, int length);
    void ReceiveData(int64_t receiveLength);
    // The held buffer and, when reading, the bytes to read now (waiting for quota); always true.
    bool GetLoadBuffer(bool isRead, std::shared_ptr<Buffer>& outBuffer, int& length);

    std::atomic<DownloadState> state{DownloadState::None};

private:
    void BeginAttempt();
    void EndWork();
    void OnAttemptCompleted(DownloadResultState resultState, int errorCode, std::string errorMessage, bool clearDownloadCache);
    void FinishOnMainThread(DownloadResultState resultState, int errorCode, const std::string& errorMessage);
    void CarryOutPending();
    void DownloadFailed(int errorCode, const std::string& message);
    void DownloadSuccess();
    void ReportReceivedData();
    template <class F>
    void Notify(const char* what, F&& call);

    NextOperate nextOperate = NextOperate::None;
    bool isStateHanding = false;
    std::recursive_mutex locker;
    SafeOperateList<IDownloadHandlerReceiver*> receivers;
    std::atomic<int64_t> downloadedLength{0};
    float retryDelay = 0;
    std::atomic<int> downloadingTimes{0};
    int attemptTimes = 0;  // downloadingTimes as the running attempt began
    bool interruptRecovery = false;
    std::atomic<int64_t> receiveDataCache{0};
    std::shared_ptr<DownloadFileSaver> saver;
    std::atomic<bool> forceStop{false};
    std::shared_ptr<Buffer> buffer;
    int timeForEveryCycle = EVERY_CYCLE_TICK / CALL_TIMES_FOR_EVERY_CYCLE;
    std::atomic<SpeedLimiter*> speedLimit{nullptr};
    SpeedLimiter* joinedLimiter = nullptr;  // the limiter the running attempt joined
};

const char* DownloadStateName(DownloadHandler::DownloadState s);
const char* NextOperateName(DownloadHandler::NextOperate o);
