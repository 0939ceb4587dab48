#include "update/download_manager.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/engine/web_request.h"
#include "sdk/adapters/kest_loom.h"

namespace {

namespace fs = std::filesystem;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Sink {
    std::FILE* file;
    DownloadTask* task;
    std::stop_token* stop;
    int64_t written = 0;
};

size_t Write(char* data, size_t size, size_t n, void* user) {
    Sink* s = static_cast<Sink*>(user);
    if (s->stop->stop_requested()) return 0;
    const size_t bytes = size * n;
    if (std::fwrite(data, 1, bytes, s->file) != bytes) return 0;
    s->written += static_cast<int64_t>(bytes);
    s->task->AddBytes(static_cast<int64_t>(bytes));
    return bytes;
}

// Aborts a transfer (also one waiting for the peer) once the worker is asked to stop.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Sink*>(user)->stop->stop_requested() ? 1 : 0;
}

}  // namespace

DownloadManager::~DownloadManager() { StopDownload(); }

bool DownloadManager::SafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find(':') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == ".." || part == ".") return false;
    return path.find('\\') == std::string::npos;
}

void DownloadManager::Download(std::shared_ptr<DownloadTask> task, int threads) {
    StopDownload();
    task_ = std::move(task);
    alive_ = std::make_shared<std::atomic<bool>>(true);
    KestSpace::KestLoom::Initialize();
    task_->SetLastCallbackTimeStamp(NowMs());
    for (int i = 0; i < std::max(1, threads); ++i)
        workers_.emplace_back([this](std::stop_token st) { Work(st); });
}

void DownloadManager::StopDownload() {
    if (alive_) alive_->store(false);
    for (auto& w : workers_) w.request_stop();
    workers_.clear();  // joins
}

bool DownloadManager::Running() const { return !workers_.empty() && task_ && !task_->Ended(); }

void DownloadManager::Work(std::stop_token stop) {
    std::shared_ptr<DownloadTask> task = task_;
    std::shared_ptr<std::atomic<bool>> alive = alive_;
    auto report = [this, alive] {
        KestSpace::KestLoom::QueueOnMainThread([this, alive] {
            if (alive->load()) Report();
        });
    };
    const std::string ca = engine::WebRequest::TrustedCaFile();  // read once, on the worker
    CURL* curl = curl_easy_init();
    while (!stop.stop_requested()) {
        std::optional<DownloadFile> f = task->TakeNext();
        if (!f) break;
        if (!SafeRelativePath(f->path)) {
            task->Fail("the file path \"" + f->path + "\" leaves the download folder");
            break;
        }
        const fs::path target = fs::path(task->saveDir) / f->path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        const fs::path tmp = target.string() + ".tmp";
        std::FILE* file = std::fopen(tmp.c_str(), "wb");
        if (!file) {
            task->Fail("can't write " + tmp.string());
            break;
        }
        Sink sink{file, task.get(), &stop};
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, f->url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        if (!ca.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());  // beside the system's
        const CURLcode rc = curl_easy_perform(curl);
        std::fclose(file);
        if (rc == CURLE_OK) {
            fs::rename(tmp, target, ec);
            if (ec) {
                task->Fail("can't write " + target.string());
                break;
            }
            task->FileDone(*f);
        } else {
            fs::remove(tmp, ec);
            if (stop.stop_requested()) break;
            task->FileNetworkFailure(*f, sink.written, std::string("download failed: ") + curl_easy_strerror(rc) + " " + f->url);
        }
        report();
    }
    curl_easy_cleanup(curl);
    report();
}

void DownloadManager::Report() {
    DownloadTask& t = *task_;
    if (t.IsCallbacked()) return;
    if (t.isHaveFinishFileOperation()) t.operationFinishFile();
    const int64_t now = NowMs();
    if (t.NeedCallback(now) || t.Ended()) {
        const double speed = t.GetSpeed(now);
        const int64_t size = t.GetDownloadedSize();
        if (t.onDownloadIng) t.onDownloadIng(size, t.totalSize, t.GetDownloadCount(), t.GetTotalCount(), speed);
        t.SetLastCallbackSize(size);
        t.SetLastCallbackTimeStamp(now);
    }
    if (t.IsError()) {
        t.SetCallbacked();
        if (t.onDownloadError) t.onDownloadError(t.GetMsg());
    } else if (t.IsSuc()) {
        t.SetCallbacked();
        if (t.onDownloadSuc) t.onDownloadSuc(t.saveDir);
    }
}
