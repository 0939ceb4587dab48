/*
 * Downloads a file over the engine's web request, taking chunks in on the main thread and storing
 * them on one shared writer thread. OnBeforeDownloading registers the job with the writer,
 * OnDownloading sends the request, WantWriteReceiveData queues copies of the chunks, and WriteStep
 * drains that queue into the sink. An attempt can be ended by its completion, by a cancel or by
 * the writer, and Attempt::Take lets one of them report. The job's version number tells the
 * running attempt from older ones, while writeLock guards the queue, the completion flag and the
 * report waiting for the writer.
 */
#include "remote_package/engine_web_downloader.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <map>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/web_request.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/package_utils.h"
#include "remote_package/simple_object_pool.h"

using Scheduler = RemotePackage::DownloadManager;

namespace {

// Returns -1 for an empty text, a character that is no digit, or a number too large. Blanks are
// skipped, so " 1024" gives 1024 and "10x" gives -1.
int64_t ParseContentLength(const std::string& text) {
    if (text.empty()) return -1;
    int64_t n = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t') continue;
        // The limit is tested before multiplying, because signed overflow is undefined: (INT64_MAX
        // - 9) / 10 is the largest n for which n * 10 + 9 still fits.
        if (c < '0' || c > '9' || n > (INT64_MAX - 9) / 10) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

// One attempt's report: given once, by whoever takes it first (the main thread or the writer).
struct EngineWebDownloader::Attempt {
    // Compared with the job's version, which a new attempt and a cancel both raise; a difference
    // means this attempt is over.
    int version = 0;
    int64_t startRange = 0;
    DownloadResult onCompleted;
    bool headChecked = false;   // main thread
    // Remembers why the receive handler stopped the transfer, so the completion can report the
    // refused range instead of the engine's own error.
    bool rangeRefused = false;  // main thread
    std::atomic<bool> given{false};
    // exchange returns the old value, so even when both threads call at once only one of them sees
    // false and may report.
    bool Take() { return !given.exchange(true); }
    // The right to report is taken now and the callback runs later, so no other result can slip in
    // between.
    void GiveCanceledLater() {
        if (!Take()) return;
        Scheduler::MainThreadDelayInvoke([done = onCompleted] { done(DownloadResultState::Canceled, 0, "", false); });
    }
};

// What every EngineWebDownloader shares: the writer steps by job id, the pool of chunk streams and
// the one writer thread (declared last, so it stops first).
struct EngineWebDownloader::Shared {
    // Held through a shared_ptr so that its address identifies one registration: two steps with
    // the same job id can still be told apart.
    struct Step {
        std::weak_ptr<DownloadHandler> job;
    };
    std::mutex lock;
    std::map<int, std::shared_ptr<Step>> operateList;
    std::condition_variable_any wake;
    // Keeps a signal that arrives while the writer is busy and not waiting; a bare notify would be
    // lost then.
    bool signalled = false;
    SimpleObjectPool<Buffer> memoryStreamPool{2};
    std::jthread worker;

    // Members are built in declaration order, so the lock, the map and the pool exist before the
    // thread starts to use them.
    Shared() : worker([this](std::stop_token stop) { Run(stop); }) {}

    void Signal() {
        {
            std::lock_guard<std::mutex> g(lock);
            signalled = true;
        }
        wake.notify_all();
    }

    void Register(int id, std::weak_ptr<DownloadHandler> job) {
        {
            std::lock_guard<std::mutex> g(lock);
            operateList[id] = std::make_shared<Step>(Step{std::move(job)});
        }
        Signal();
    }

    // Each pass visits a snapshot of the steps, so the lock is free while sinks are written and
    // the main thread can register or signal without waiting for the disk.
    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            std::vector<std::pair<int, std::shared_ptr<Step>>> now;
            {
                std::lock_guard<std::mutex> g(lock);
                now.assign(operateList.begin(), operateList.end());
            }
            for (const auto& [id, step] : now) {
                // The strong reference keeps the job alive through its step; a job that is already
                // gone leaves keep false and its step is removed.
                std::shared_ptr<DownloadHandler> job = step->job.lock();
                bool keep = false;
                try {
                    keep = job && static_cast<EngineWebDownloader*>(job.get())->WriteStep();
                } catch (const std::exception& e) {
                    engine::Console::LogError(std::string("EngineWebDownloader writer: ") + e.what());
                    // After an exception the step stays registered and is run again in the next
                    // pass.
                    keep = true;
                }
                if (!keep) {
                    // Only this step: the job may have registered a newer one meanwhile.
                    std::lock_guard<std::mutex> g(lock);
                    if (auto it = operateList.find(id); it != operateList.end() && it->second == step) operateList.erase(it);
                }
                job.reset();
            }
            std::unique_lock<std::mutex> l(lock);
            // The timeout matters as well as the signal: a cancel changes the job's state without
            // signalling, and the next timed pass then drops its step.
            if (!signalled) wake.wait_for(l, stop, std::chrono::milliseconds(100), [this] { return signalled; });
            // Cleared only after the wait, so a signal raised during the pass skips the wait and
            // leads straight to another pass.
            signalled = false;
        }
    }
};

EngineWebDownloader::Shared& EngineWebDownloader::S() {
    static Shared shared;
    return shared;
}

bool EngineWebDownloader::AssetDownloadHandler::ReceiveData(std::span<const uint8_t> chunk) {
    return writeAction && writeAction(chunk.data(), 0, static_cast<int>(chunk.size()));
}

std::string EngineWebDownloader::AssetDownloadHandler::GetData() const {
    throw core::NotSupportedException(
        "The data of an EngineWebDownloader is not read directly: it goes to the job's sink, and a downloaded asset "
        "bundle is loaded through the package manager's load operation");
}

EngineWebDownloader::EngineWebDownloader(std::string url, std::shared_ptr<DownloadFileSaver> saver)
    : DownloadHandler(std::move(url), std::move(saver)) {
    S();  // the writer runs before the first job needs it
}

// The writer holds a strong reference during a step, so no chunk of this job is being written
// here; what is still queued goes back to the pool.
EngineWebDownloader::~EngineWebDownloader() {
    std::lock_guard<std::mutex> g(writeLock);
    DropQueued();
}

// A chunk the writer has already taken off the queue is not counted, even if its write is still
// running.
std::size_t EngineWebDownloader::QueuedChunks() const {
    std::lock_guard<std::mutex> g(writeLock);
    return memoryStreams.size();
}

// The completion flag goes with the chunks: left set on an emptied queue, it would let the writer
// report success for bytes that were never stored.
void EngineWebDownloader::DropQueued() {
    for (auto& chunk : memoryStreams) S().memoryStreamPool.Recycle(std::move(chunk));
    memoryStreams.clear();
    isComple = false;
}

void EngineWebDownloader::Tick(float deltaTime) {
    DownloadHandler::Tick(deltaTime);
    // The engine's request moves on when polled; a copy, since the poll may end the attempt.
    if (std::shared_ptr<engine::WebRequest> r = webRequest) r->IsDone();
}

void EngineWebDownloader::OnBeforeDownloading() { S().Register(Id, weak_from_this()); }

void EngineWebDownloader::OnDownloading(int64_t startRange, DownloadResult onCompleted) {
    auto a = std::make_shared<Attempt>();
    // From here on, a completion of an earlier attempt no longer matches and is treated as
    // canceled.
    a->version = ++version;
    a->startRange = startRange;
    a->onCompleted = std::move(onCompleted);
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(Url);
    request->SetTimeout(static_cast<int>(AsyncDownloadTimeout));
    // A start of 1000 asks for "bytes=1000-" and counts 1000 bytes as already held; a start of 0
    // sends no range header.
    if (startRange >= 1) {
        request->SetRequestHeader("Range", "bytes=" + std::to_string(startRange) + "-");
        SetDownloadedLength(startRange);
    }
    // The job owns the request and the request owns these callbacks, so a strong pointer here
    // would form a cycle that keeps the job alive.
    std::weak_ptr<DownloadHandler> weak = weak_from_this();
    auto handler = std::make_shared<AssetDownloadHandler>([weak](const uint8_t* buffer, int position, int length) {
        auto self = weak.lock();
        return self && static_cast<EngineWebDownloader*>(self.get())->WantWriteReceiveData(buffer, position, length);
    });
    request->SetReceiveHandler([handler](std::span<const uint8_t> chunk) { return handler->ReceiveData(chunk); });
    {
        // The attempt is installed and old chunks are dropped before the send, so the first new
        // chunk finds its attempt and follows nothing left over.
        std::lock_guard<std::mutex> g(writeLock);
        onLoadCompleted = a;
        DropQueued();
    }
    webRequest = request;
    request->AddCompleted([weak, a](engine::WebRequest& r) {
        auto self = weak.lock();
        if (!self) return;
        auto* me = static_cast<EngineWebDownloader*>(self.get());
        if (!me->sending) {
            me->OnRequestCompleted(a, r);
            return;
        }
        // Ended inside the send: handled in a later tick, not inside the attempt's start.
        Scheduler::MainThreadDelayInvoke([weak, a, keep = r.shared_from_this()] {
            if (auto later = weak.lock()) static_cast<EngineWebDownloader*>(later.get())->OnRequestCompleted(a, *keep);
        });
    });
    sending = true;
    request->SendWebRequest();
    sending = false;
}

bool EngineWebDownloader::WantWriteReceiveData(const uint8_t* buffer, int position, int length) {
    std::shared_ptr<Attempt> a;
    {
        std::lock_guard<std::mutex> g(writeLock);
        a = onLoadCompleted;
    }
    // A failed write clears onLoadCompleted, so the next chunk is refused here and the transfer
    // ends; a cancel is noticed by the version or the missing request.
    if (!a || a->version != version || !webRequest) return false;
    if (!a->headChecked) {
        a->headChecked = true;
        const long status = webRequest->ResponseCode();
        if (a->startRange >= 1 && status != 206) {
            // The whole file would be appended to the part already held.
            a->rangeRefused = true;
            return false;
        }
        const int64_t contentLength = ParseContentLength(webRequest->GetResponseHeader("Content-Length"));
        // Content-Length covers only the part being sent: a start of 1000 and a length of 500 give
        // a total of 1500. An unusable header leaves TotalLength unchanged.
        if (contentLength >= 0) TotalLength = (a->startRange >= 1 ? a->startRange : 0) + contentLength;
    }
    if (length <= 0) return true;
    std::shared_ptr<Buffer> chunk = S().memoryStreamPool.Spwan();
    chunk->assign(buffer + position, buffer + position + length);
    {
        std::lock_guard<std::mutex> g(writeLock);
        memoryStreams.push_back(std::move(chunk));
    }
    S().Signal();
    return true;
}

// Runs the callback on the calling thread, except for a cancel. Callers have released writeLock,
// since the callback may lead back into code that takes it. A report without an attempt is
// ignored, which WriteStep relies on when it finds nothing to do.
void EngineWebDownloader::Give(const Report& r) {
    if (!r.attempt) return;
    if (r.result == DownloadResultState::Canceled) {
        r.attempt->GiveCanceledLater();
        return;
    }
    if (r.attempt->Take()) r.attempt->onCompleted(r.result, r.code, r.message, r.clearCache);
}

bool EngineWebDownloader::WriteStep() {
    using R = DownloadResultState;
    for (;;) {
        Report report;
        std::shared_ptr<Buffer> chunk;
        {
            std::lock_guard<std::mutex> g(writeLock);
            if (!memoryStreams.empty()) {
                chunk = std::move(memoryStreams.front());
                memoryStreams.pop_front();
                // Set under the same lock as the removal, so the main thread cannot see an empty
                // queue and report success while the last chunk is still being written.
                writerBusy = true;
            } else if (isComple) {
                isComple = false;
                report = {std::move(onLoadCompleted), R::Success, 0, "", false};
                onLoadCompleted.reset();
            }
        }
        if (!chunk) {
            Give(report);
            break;
        }
        // The sink is written without the lock: the main thread keeps queueing meanwhile.
        int code = 0;
        std::string message;
        try {
            WriteReceiveData(*chunk, 0, static_cast<int>(chunk->size()));
        } catch (const core::IOException& e) {
            code = 62;
            message = "写入本地数据异常:" + core::Describe(e);
        } catch (const std::exception& e) {
            code = 20;
            message = core::Describe(e);
            engine::Console::LogError(message);
        }
        const int64_t written = static_cast<int64_t>(chunk->size());
        S().memoryStreamPool.Recycle(std::move(chunk));
        // Counted after the sink has taken the bytes and before a success can be given, so the
        // last chunk is included by then.
        if (code == 0) ReceiveData(written);
        {
            std::lock_guard<std::mutex> g(writeLock);
            writerBusy = false;
            // An end decided by the main thread comes first, even over a failure of this very
            // write.
            if (pending.attempt) {
                // The main thread ended the attempt while this chunk was written.
                report = std::move(pending);
                pending = Report{};
            } else if (code) {
                report = {std::move(onLoadCompleted), R::Failed, code, message, false};
                onLoadCompleted.reset();
                // Writing later chunks after a failed one would leave a gap in the stored data.
                DropQueued();
            } else if (memoryStreams.empty() && isComple) {
                isComple = false;
                report = {std::move(onLoadCompleted), R::Success, 0, "", false};
                onLoadCompleted.reset();
            }
        }
        if (report.attempt) {
            Give(report);
            break;
        }
        if (code) break;
    }
    const DownloadState s = State();
    return !(s == DownloadState::CancelDownloading || s == DownloadState::Stoped || s == DownloadState::Completed);
}

void EngineWebDownloader::EndAttempt(Report report) {
    {
        std::lock_guard<std::mutex> g(writeLock);
        // Cleared only if it still belongs to this report, so ending an older attempt leaves a
        // newer one's slot in place.
        if (onLoadCompleted == report.attempt) onLoadCompleted.reset();
        DropQueued();
        if (writerBusy) {
            // Given by the writer once its chunk is written: the sink is not released under it.
            pending = std::move(report);
            return;
        }
    }
    Give(report);
}

void EngineWebDownloader::OnRequestCompleted(const std::shared_ptr<Attempt>& a, engine::WebRequest& request) {
    using R = DownloadResultState;
    if (a->version != version) {
        EndAttempt({a, R::Canceled, 0, "", false});
        return;
    }
    if (!request.IsDone()) return;
    // Tested before the network error, so that the refused range is reported with its own text and
    // the order to clear the cache.
    if (a->rangeRefused) {
        EndAttempt({a, R::Failed, 10,
                    "The server ignored the range request (status " + std::to_string(request.ResponseCode()) + "): " + Url, true});
        return;
    }
    if (PackageUtils::IsNetResultError(request)) {
        // A range past the end: the part held is wrong, the retry fetches the whole file.
        EndAttempt({a, R::Failed, 10, request.Error(), request.ResponseCode() == 416});
        return;
    }
    bool waitForWriter = false;
    {
        // The writer changes the queue and its busy flag under this lock too, so either it finds
        // isComple after its last chunk or this method finds nothing left to write and gives the
        // success itself.
        std::lock_guard<std::mutex> g(writeLock);
        if (onLoadCompleted != a) return;  // the writer gave the attempt's result already
        if (!memoryStreams.empty() || writerBusy) {
            // The writer gives the success once it has written the rest.
            isComple = true;
            waitForWriter = true;
        } else {
            onLoadCompleted.reset();
        }
    }
    if (waitForWriter) {
        S().Signal();
        return;
    }
    if (a->Take()) a->onCompleted(R::Success, 0, "", false);
}

void EngineWebDownloader::OnCancelDownloading() {
    // Raised before the abort, so a completion that arrives from inside Abort is already seen as
    // canceled. Moving webRequest out first also makes a late chunk be refused.
    ++version;
    if (std::shared_ptr<engine::WebRequest> r = std::move(webRequest)) r->Abort();
    std::shared_ptr<Attempt> a;
    {
        std::lock_guard<std::mutex> g(writeLock);
        a = onLoadCompleted;
    }
    // The abort's completion gave the cancel, unless the request had ended before.
    if (a) EndAttempt({a, DownloadResultState::Canceled, 0, "", false});
}
