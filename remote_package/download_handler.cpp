/*
 * Runs one download as a state machine whose attempts are retried, paused, resumed or stopped.
 * BeginAttempt prepares the limiter, buffer and sink and hands over to the downloader's
 * OnDownloading; OnAttemptCompleted closes the sink and posts FinishOnMainThread, which carries
 * out a pending operation or reports the result. A failure that may be retried waits in state
 * Completed until Tick has counted retryDelay down. Start, Pause, Resume and Stop share a
 * recursive lock, and what they cannot do at once they leave in nextOperate, which CarryOutPending
 * performs later.
 */
#include "remote_package/download_handler.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>
#include <typeinfo>

#include "core/failures.h"
#include "core/number_format.h"
#include "platform/engine/console.h"
#include "remote_package/debug_info_collector.h"
#include "remote_package/download_scheduler.h"

using Scheduler = RemotePackage::DownloadManager;

namespace {

// Rethrowing is how the type behind an exception_ptr is found, so this also serves a catch (...)
// that has no object to ask.
std::string WhatOf(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown exception";
    }
}

// The class name of a downloader as written in its code: demangled, without namespaces.
std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && dem ? std::string(dem.get()) : std::string(type.name());
    // "a::B" becomes "B". A template name such as "B<a::C>" stays whole, because its last "::" may
    // lie inside the arguments and the cut would leave "C>".
    if (const auto at = name.rfind("::"); at != std::string::npos && name.find('<') == std::string::npos) name.erase(0, at + 2);
    return name;
}

}  // namespace

const char* DownloadStateName(DownloadHandler::DownloadState s) {
    switch (s) {
        case DownloadHandler::DownloadState::None: return "None";
        case DownloadHandler::DownloadState::Downloading: return "Downloading";
        case DownloadHandler::DownloadState::CancelDownloading: return "CancelDownloading";
        case DownloadHandler::DownloadState::Paused: return "Paused";
        case DownloadHandler::DownloadState::Stoped: return "Stoped";
        case DownloadHandler::DownloadState::Completed: return "Completed";
    }
    return "?";
}

const char* NextOperateName(DownloadHandler::NextOperate o) {
    switch (o) {
        case DownloadHandler::NextOperate::None: return "None";
        case DownloadHandler::NextOperate::Start: return "Start";
        case DownloadHandler::NextOperate::Stop: return "Stop";
        case DownloadHandler::NextOperate::Pause: return "Pause";
        case DownloadHandler::NextOperate::Resume: return "Resume";
    }
    return "?";
}

// BeginAttempt borrows a buffer here and EndWork gives it back, so a job holds one only while an
// attempt runs.
SimpleObjectPool<DownloadHandler::Buffer>& DownloadHandler::BufferPool() {
    static SimpleObjectPool<Buffer> pool(1, [] { return std::make_shared<Buffer>(BUFFER_LENGTH); });
    return pool;
}

// An empty url throws before anything is set; a null sink means the bytes are collected in memory.
DownloadHandler::DownloadHandler(std::string url, std::shared_ptr<DownloadFileSaver> sink) {
    if (url.empty()) throw core::ArgumentNullException("url");
    Url = std::move(url);
    saver = sink ? std::move(sink) : std::make_shared<MemorySaver>();
}

DownloadHandler::~DownloadHandler() {
    // A job destroyed in the middle of an attempt is still entered in the limiter by its bare
    // pointer.
    if (joinedLimiter) joinedLimiter->RemveSpeedRestricted(this);
}

template <class F>
void DownloadHandler::Notify(const char* what, F&& call) {
    // Each receiver has its own try, so a throwing one does not keep the report from the rest. The
    // control operations also rely on this: they hold isStateHanding raised across a report, and
    // an escaping exception would leave it raised.
    auto e = receivers.GetEnumerator();
    while (e.MoveNext()) {
        try {
            call(e.Current());
        } catch (const std::exception& x) {
            engine::Console::LogError(std::string("download receiver ") + what + " failed: " + x.what());
        } catch (...) {
            engine::Console::LogError(std::string("download receiver ") + what + " failed");
        }
    }
}

void DownloadHandler::AddReceiver(IDownloadHandlerReceiver* r) {
    if (r) receivers.Add(r);
}
void DownloadHandler::TryAddReceiver(IDownloadHandlerReceiver* r) {
    if (r && !receivers.Contains(r)) receivers.Add(r);
}
void DownloadHandler::RemoveReceiver(IDownloadHandlerReceiver* r) { receivers.Remove(r); }
bool DownloadHandler::ContainsReceiver(IDownloadHandlerReceiver* r) { return receivers.Contains(r); }

SpeedLimiter* DownloadHandler::SpeedLimit() const {
    // The job's own limiter goes before the scheduler's shared one. The own pointer is read once,
    // so a change in between cannot turn the answer into null after the test.
    SpeedLimiter* own = speedLimit.load();
    return own ? own : &Scheduler::SpeedLimit();
}

int DownloadHandler::Speed() const {
    SpeedLimiter* l = SpeedLimit();
    return l ? l->Speed() : INT_MAX;
}

float DownloadHandler::Progress() const {
    const int64_t total = TotalLength.load();
    // The total stays 0 until it is known, and dividing by it would give NaN. With 300 of 1200
    // bytes the result is 0.25.
    if (total == 0) return 0;
    return static_cast<float>(static_cast<double>(downloadedLength.load()) / static_cast<double>(total));
}

std::string DownloadHandler::DebugText() const {
    return std::string("state:") + DownloadStateName(state.load()) + ",nextOperate:" + NextOperateName(nextOperate) +
           ",downloadingTimes:" + std::to_string(downloadingTimes.load()) +
           ",retryDelay:" + QuarnCore::NumberFormat::FormatFloat(retryDelay);
}

void DownloadHandler::WriteDebugInfo(DebugInfoCollector& collector) const { collector.Write(DebugText()); }

// Replaces the figure where ReceiveData adds to it. The value does not enter receiveDataCache, so
// it is not reported as newly received data.
void DownloadHandler::SetDownloadedLength(int64_t value) {
    downloadedLength = value;
    Notify("OnProgressChanged", [this](IDownloadHandlerReceiver* r) { r->OnProgressChanged(this); });
}

// Cancels without recording a next operation: unless one is pending already, the attempt is
// finished by its own result.
void DownloadHandler::HandleDownloadingCancel() {
    state = DownloadState::CancelDownloading;
    OnCancelDownloading();
}

// ---- control operations ----

void DownloadHandler::Start() {
    std::lock_guard<std::recursive_mutex> g(locker);
    switch (state.load()) {
        case DownloadState::Downloading: return;
        // The old attempt is still winding down. FinishOnMainThread finds this entry and begins
        // the new attempt, so two never share the sink.
        case DownloadState::CancelDownloading: nextOperate = NextOperate::Start; return;
        case DownloadState::Paused: Resume(); return;
        default: break;
    }
    // Reached when a receiver calls back from inside a report: the recursive lock lets the same
    // thread in again, and the call is only noted for the outer operation to settle.
    if (isStateHanding) {
        nextOperate = NextOperate::Start;
        return;
    }
    isStateHanding = true;
    nextOperate = NextOperate::None;
    try {
        Id = Scheduler::Start(this);
    } catch (...) {
        // A rejected start leaves the job free for another try.
        isStateHanding = false;
        throw;
    }
    // A receiver may call Stop or Pause from here. On a new job Stop sees isStateHanding and just
    // records itself; the check below then finds it and CarryOutPending stops the job before any
    // attempt began.
    Notify("OnStart", [this](IDownloadHandlerReceiver* r) { r->OnStart(this); });
    isStateHanding = false;
    if (nextOperate == NextOperate::None || nextOperate == NextOperate::Start) {
        nextOperate = NextOperate::None;
        BeginAttempt();
    } else {
        CarryOutPending();
    }
}

void DownloadHandler::Pause() {
    std::lock_guard<std::recursive_mutex> g(locker);
    switch (state.load()) {
        // Matters while Start is reporting OnStart, since the state is still None then on a new
        // job. A Start that begins later clears the entry.
        case DownloadState::None: nextOperate = NextOperate::Pause; return;
        case DownloadState::Downloading:
            if (isStateHanding) {
                nextOperate = NextOperate::Pause;
                return;
            }
            if (nextOperate == NextOperate::Pause) return;
            isStateHanding = true;
            state = DownloadState::CancelDownloading;
            // Recorded before the downloader is told to cancel, so that the end of the attempt,
            // whenever it is handled, is taken as a pause and not as a failure.
            nextOperate = NextOperate::Pause;
            OnCancelDownloading();
            // Receivers hear of the pause here, while the attempt may still be ending;
            // CarryOutPending sets Paused later without a second report.
            Notify("OnPause", [this](IDownloadHandlerReceiver* r) { r->OnPause(this); });
            isStateHanding = false;
            return;
        case DownloadState::CancelDownloading: nextOperate = NextOperate::Pause; return;
        default: return;
    }
}

void DownloadHandler::Resume() {
    std::lock_guard<std::recursive_mutex> g(locker);
    if (state == DownloadState::CancelDownloading) {
        // Turns a pause that has not taken effect yet into a resume. The report is given now, as
        // CarryOutPending gives none for Resume. Another pending operation, such as Stop, is left
        // as it is.
        if (nextOperate == NextOperate::Pause) {
            nextOperate = NextOperate::Resume;
            Notify("OnResume", [this](IDownloadHandlerReceiver* r) { r->OnResume(this); });
        }
        return;
    }
    if (state != DownloadState::Paused) return;
    if (isStateHanding) {
        nextOperate = NextOperate::Resume;
        return;
    }
    isStateHanding = true;
    // Cleared before the report, so what is found after it was recorded by a receiver during it.
    nextOperate = NextOperate::None;
    Scheduler::Resume(Id);
    Notify("OnResume", [this](IDownloadHandlerReceiver* r) { r->OnResume(this); });
    isStateHanding = false;
    if (nextOperate == NextOperate::None || nextOperate == NextOperate::Resume) {
        nextOperate = NextOperate::None;
        BeginAttempt();
    } else {
        CarryOutPending();
    }
}

void DownloadHandler::Stop() {
    std::lock_guard<std::recursive_mutex> g(locker);
    if (state == DownloadState::Stoped) return;
    if (isStateHanding) {
        nextOperate = NextOperate::Stop;
        return;
    }
    // A paused job has no attempt running, so it ends right here. A downloading one is only
    // cancelled, and CarryOutPending does the rest, including OnStop, once the attempt is over.
    if (state == DownloadState::Paused) {
        isStateHanding = true;
        downloadingTimes = 0;
        state = DownloadState::Stoped;
        Scheduler::Stop(Id);
        Notify("OnStop", [this](IDownloadHandlerReceiver* r) { r->OnStop(this); });
        isStateHanding = false;
    } else if (state == DownloadState::Downloading) {
        isStateHanding = true;
        state = DownloadState::CancelDownloading;
        nextOperate = NextOperate::Stop;
        OnCancelDownloading();
        isStateHanding = false;
    }
}

void DownloadHandler::CarryOutPending() {
    const NextOperate op = nextOperate;
    // Cleared before acting, so an operation that a receiver records during OnStop is not wiped
    // afterwards.
    nextOperate = NextOperate::None;
    switch (op) {
        case NextOperate::Start: BeginAttempt(); break;
        case NextOperate::Stop:
            state = DownloadState::Stoped;
            Scheduler::Stop(Id);
            downloadingTimes = 0;
            Notify("OnStop", [this](IDownloadHandlerReceiver* r) { r->OnStop(this); });
            break;
        case NextOperate::Pause:
            state = DownloadState::Paused;
            Scheduler::Pause(Id);
            break;
        case NextOperate::Resume:
            Scheduler::Resume(Id);
            BeginAttempt();
            break;
        case NextOperate::None: break;
    }
}

// ---- attempts ----

void DownloadHandler::EndWork() {
    // Works a second time without harm, since both members are empty by then. It has to run before
    // the job is reported finished, or the limiter would go on counting a job that no longer
    // loads.
    if (joinedLimiter) {
        joinedLimiter->RemveSpeedRestricted(this);
        joinedLimiter = nullptr;
    }
    if (buffer) BufferPool().Recycle(std::move(buffer));
    // Leaves the pointer null whatever Recycle did with it, so the next BeginAttempt takes a
    // buffer from the pool again.
    buffer.reset();
}

// Needs the state lock held, as Start, Resume, Tick and FinishOnMainThread do. It may end the job
// before it returns: a throwing hook or sink, or a sink that already holds the whole file, leads
// straight to DownloadFailed or DownloadSuccess.
void DownloadHandler::BeginAttempt() {
    IsDone = false;
    state = DownloadState::Downloading;
    ErrorCode = 0;
    ErrorMessage.clear();
    receiveDataCache = 0;
    // The attempt leaves the limiter it joined, also when the job's limiter is changed meanwhile.
    SpeedLimiter* limiter = SpeedLimit();
    if (limiter != joinedLimiter) {
        if (joinedLimiter) joinedLimiter->RemveSpeedRestricted(this);
        joinedLimiter = limiter;
        if (limiter) limiter->AddSpeedRestricted(this);
    }
    if (IsUseBuffer() && !buffer) buffer = BufferPool().Spwan();
    try {
        OnBeforeDownloading();
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("OnBeforeDownloading: ") + e.what());
        // Counted as an attempt, so a hook that always throws ends the job after its retries.
        ++downloadingTimes;
        EndWork();
        DownloadFailed(-1, "OnBeforeDownloading异常");
        return;
    }
    retryDelay = 0;
    // Keeps a copy of the count, because WriteReceiveData may set downloadingTimes to 0 during the
    // attempt; OnAttemptCompleted puts the copy back when the bytes are dropped.
    attemptTimes = ++downloadingTimes;
    try {
        int64_t cacheLength = 0;
        saver->Initialize(interruptRecovery, cacheLength);
        // Compares what the sink holds with the expected length. For 1000 expected bytes, 1200
        // held are dropped and fail with 110, exactly 1000 finish without any transfer, and 400
        // make the downloader go on from offset 400.
        if (cacheLength >= 1 && ExpectTotalLength) {
            const int64_t expected = *ExpectTotalLength;
            if (cacheLength > expected) {
                saver->DownloadCompleted(false);
                EndWork();
                saver->Release();
                OnAfterDownloading();
                DownloadFailed(110, "本地数据长度超过了最大长度了:" + std::to_string(cacheLength) + ">" + std::to_string(expected));
                return;
            }
            if (cacheLength == expected) {
                saver->DownloadCompleted(true);
                EndWork();
                saver->Release();
                OnAfterDownloading();
                // Nothing was transferred, so ReceiveData never ran; setting both lengths makes
                // Progress give 1.
                downloadedLength = cacheLength;
                TotalLength = cacheLength;
                DownloadSuccess();
                return;
            }
        }
        // The downloader's callback must not keep the job alive; once the job is gone, its
        // completion is ignored. The job has to be owned by a shared_ptr, otherwise the lock fails
        // and no attempt would ever be finished.
        std::weak_ptr<DownloadHandler> weak = weak_from_this();
        OnDownloading(cacheLength, [weak](DownloadResultState r, int code, const std::string& message, bool clear) {
            if (auto self = weak.lock()) self->OnAttemptCompleted(r, code, message, clear);
        });
    } catch (const std::exception& e) {
        EndWork();
        // A sink that fails again is only logged, so that DownloadFailed below still runs and the
        // job does not stay in Downloading.
        try {
            saver->DownloadCompleted(false);
            saver->Release();
        } catch (const std::exception& inner) {
            engine::Console::LogError(std::string("download sink: ") + inner.what());
        }
        engine::Console::LogError(std::string("OnDownloading: ") + e.what());
        DownloadFailed(-1, "OnDownloading异常");
    }
}

// Runs on whatever thread the downloader calls from. The attempt's resources and the sink are
// dealt with there; state changes and reports are posted to the main thread.
void DownloadHandler::OnAttemptCompleted(DownloadResultState resultState, int errorCode, std::string errorMessage,
                                         bool clearDownloadCache) {
    // A forced stop cleans up and goes silent: no state change, no retry and no report to
    // receivers.
    if (forceStop) {
        EndWork();
        try {
            if (!interruptRecovery) saver->DownloadCompleted(false);
            saver->Release();
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("download sink: ") + e.what());
        }
        return;
    }
    // The posted functions run later, and this strong reference keeps the job alive until they
    // have.
    std::shared_ptr<DownloadHandler> self = shared_from_this();
    try {
        // The limiter and the buffer are the attempt's; the main thread does not touch them meanwhile.
        EndWork();
        if (resultState == DownloadResultState::Success) {
            // Committed before Release and before anything is posted, so a receiver told of
            // success finds the data in its final place.
            saver->DownloadCompleted(true);
        } else if (clearDownloadCache || !interruptRecovery) {
            saver->DownloadCompleted(false);
            // Bytes that are dropped give no retry budget back: a reply that always ends in a
            // dropped partial file must run out of retries.
            downloadingTimes = attemptTimes;
        }
        saver->Release();
    } catch (...) {
        // The text is taken here, since the current exception is available only inside the handler
        // and the posted function runs after it.
        const std::string what = WhatOf(std::current_exception());
        Scheduler::MainThreadInvoke([self, what] {
            engine::Console::LogError("download sink release: " + what);
            self->OnAfterDownloading();
            self->DownloadFailed(-1, "saver release exception");
        });
        return;
    }
    Scheduler::MainThreadInvoke([self, resultState, errorCode, errorMessage] {
        self->FinishOnMainThread(resultState, errorCode, errorMessage);
    });
}

void DownloadHandler::FinishOnMainThread(DownloadResultState resultState, int errorCode, const std::string& errorMessage) {
    // Tick reports received bytes only in state Downloading, so those gathered since the last tick
    // are handed out before the state changes.
    ReportReceivedData();
    std::lock_guard<std::recursive_mutex> g(locker);
    state = DownloadState::Completed;
    try {
        OnAfterDownloading();
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("OnAfterDownloading: ") + e.what());
        DownloadFailed(-1, "OnAfterDownloading异常");
        return;
    }
    // A pending operation goes before the result, so an attempt cancelled by Pause or Stop does
    // not count as failed.
    if (nextOperate != NextOperate::None) {
        CarryOutPending();
    } else if (resultState == DownloadResultState::Failed) {
        DownloadFailed(errorCode, errorMessage);
    } else if (resultState == DownloadResultState::Success) {
        DownloadSuccess();
    }
}

void DownloadHandler::DownloadFailed(int errorCode, const std::string& message) {
    // 62 is DownloadErrorCode::WriteDiskDataException and is never retried. Other codes are
    // retried while the count is within RetryTimes: with RetryTimes 3 and no data arriving,
    // attempts 1 to 3 are repeated and the fourth failure is final.
    if (errorCode != 62 && downloadingTimes <= RetryTimes) {
        // The delay must be above 0, because Tick takes 0 to mean that no retry is waiting.
        // Receivers are not told of a failure that is retried.
        retryDelay = std::max(RetryDelay, 0.1f);
        state = DownloadState::Completed;
        return;
    }
    ErrorMessage = message;
    ErrorCode = errorCode;
    IsSuccessed = false;
    IsDone = true;
    // A later Start gets the full number of retries again.
    downloadingTimes = 0;
    {
        // Callers such as Tick and FinishOnMainThread hold this lock already, which the recursive
        // mutex allows; the failure posted by OnAttemptCompleted comes without it.
        std::lock_guard<std::recursive_mutex> g(locker);
        state = DownloadState::Stoped;
        Scheduler::Stop(Id);
    }
    Notify("OnFailed", [&](IDownloadHandlerReceiver* r) { r->OnFailed(this, errorCode, message); });
    Notify("OnStop", [this](IDownloadHandlerReceiver* r) { r->OnStop(this); });
}

// Both callers have committed and released the sink by now, so a receiver may read the result in
// OnSuccess.
void DownloadHandler::DownloadSuccess() {
    ErrorMessage.clear();
    ErrorCode = 0;
    IsSuccessed = true;
    IsDone = true;
    downloadingTimes = 0;
    {
        std::lock_guard<std::recursive_mutex> g(locker);
        state = DownloadState::Stoped;
        Scheduler::Stop(Id);
    }
    Notify("OnSuccess", [this](IDownloadHandlerReceiver* r) { r->OnSuccess(this); });
    Notify("OnStop", [this](IDownloadHandlerReceiver* r) { r->OnStop(this); });
}

void DownloadHandler::ReportReceivedData() {
    // Download threads keep adding to the counter; reading and clearing it in one step reports
    // each byte once.
    const int64_t bytes = receiveDataCache.exchange(0);
    if (bytes > 0) Notify("OnReceiveData", [&](IDownloadHandlerReceiver* r) { r->OnReceiveData(this, static_cast<uint64_t>(bytes)); });
}

void DownloadHandler::Tick(float deltaTime) {
    const DownloadState s = state.load();
    if (s == DownloadState::Downloading) {
        ReportReceivedData();
    } else if (s == DownloadState::Completed && retryDelay > 0) {
        // With RetryDelay 0 the wait is 0.1 s, so frames of 0.04 s leave 0.06, 0.02 and -0.02, and
        // the third tick begins the attempt. The job was not stopped at the scheduler in between,
        // so it needs no new Scheduler::Start.
        retryDelay -= deltaTime;
        if (retryDelay <= 0) {
            std::lock_guard<std::recursive_mutex> g(locker);
            BeginAttempt();
        }
    }
}

// ---- for downloaders ----

void DownloadHandler::WriteReceiveData(const Buffer& data, int position, int length) {
    // Bytes that stay for a resume are progress, so they give the retries back: a long download
    // that breaks off often can go on as long as each attempt brings some data.
    if (interruptRecovery) downloadingTimes = 0;
    saver->Write(std::span<const uint8_t>(data.data(), data.size()), position, length);
}

void DownloadHandler::ReceiveData(int64_t receiveLength) {
    downloadedLength += receiveLength;
    // Reported at once on the caller's thread, whereas OnReceiveData is gathered in
    // receiveDataCache until the next tick.
    Notify("OnProgressChanged", [this](IDownloadHandlerReceiver* r) { r->OnProgressChanged(this); });
    receiveDataCache += receiveLength;
    Scheduler::OnReceiveData(receiveLength);
}

bool DownloadHandler::GetLoadBuffer(bool isRead, std::shared_ptr<Buffer>& outBuffer, int& length) {
    // BeginAttempt borrows no buffer for such a downloader, so there would be only a null one to
    // hand out.
    if (!IsUseBuffer())
        throw core::InvalidOperationException("当前下载器 " + ClassNameOf(typeid(*this)) +
                                              " 的[IsUseBuffer]标记为不使用缓冲区的false，但是还在获取缓冲区相关信息");
    outBuffer = buffer;
    length = 0;
    if (!isRead) return true;
    SpeedLimiter* own = speedLimit.load();
    // Only the job's own limiter is asked for a quota here; without one the read may fill the
    // whole buffer.
    if (!own) {
        length = BUFFER_LENGTH;
        return true;
    }
    // Blocks the calling thread until the limiter grants something, asking again after each sleep.
    for (;;) {
        const int quota = own->GetQuota(this, INT_MAX);
        if (quota > 0) {
            length = quota;
            return true;
        }
        // Ends the wait on a cancel, so a downloader without quota gets back to its own code and
        // can stop.
        if (state == DownloadState::CancelDownloading) {
            length = 1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(timeForEveryCycle));
    }
}
