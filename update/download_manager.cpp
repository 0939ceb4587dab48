#include "update/download_manager.h"

#include <curl/curl.h>
#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <set>
#include <system_error>

#include "platform/engine/console.h"
#include "platform/engine/web_request.h"
#include "resource/path_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_loom.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/adapters/tool_sdk.h"

namespace fs = std::filesystem;
using KestSpace::Log;

struct DownloadManager::Run {
    explicit Run(std::shared_ptr<DownloadTask> t) : task(std::move(t)) {}

    std::shared_ptr<DownloadTask> task;
    std::atomic<bool> isStop{false};
    std::deque<DownloadBean> queue;      // under the task's lock
    std::map<std::string, int> repeats;  // localPath key → later beans naming it (fixed once started)
    std::string caFile;                  // extra trusted certificates of the web requests

    std::optional<DownloadBean> Take() {
        std::lock_guard<std::mutex> g(task->obj);
        if (isStop || queue.empty()) return std::nullopt;
        DownloadBean b = std::move(queue.front());
        queue.pop_front();
        return b;
    }
    // A copy of the bean with its current retries; nothing after a stop.
    void AddToQueue(const DownloadBean& bean) {
        std::lock_guard<std::mutex> g(task->obj);
        if (!isStop) queue.push_back(bean);
    }
    void Stop() {
        std::lock_guard<std::mutex> g(task->obj);
        isStop = true;
        queue.clear();
    }
};

namespace {

using Run = DownloadManager::Run;

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The key two beans naming the same file share.
std::string PathKey(const std::string& saveDir, const std::string& localPath) {
    const fs::path p(localPath);
    return (p.is_absolute() ? p : fs::absolute(fs::path(saveDir)) / p).lexically_normal().string();
}

void DeleteFile(DownloadTask& task, const fs::path& path) {
    std::lock_guard<std::mutex> g(task.obj);
    std::error_code ec;
    if (fs::exists(path, ec)) fs::remove(path, ec);
}

// Deletes an existing file at `target`, then moves the temporary file there.
bool TagFileSuc(const fs::path& temp, const fs::path& target, std::string& error) {
    std::error_code ec;
    if (fs::exists(target, ec)) fs::remove(target, ec);
    fs::rename(temp, target, ec);
    if (ec) error = "can't move " + temp.string() + " to " + target.string() + ": " + ec.message();
    return !ec;
}

void LogShushu(const DownloadBean& bean, const std::string& error) {
    if (!KestSpace::ShuShuSDK::mInited) {
        Log::w("数数未初始化，不能上报");
        return;
    }
    KestSpace::KestLoom::QueueOnMainThread([url = bean.url, path = bean.name, error] {
        nlohmann::ordered_json props = nlohmann::ordered_json::object();
        props["url"] = url;
        props["path"] = path;
        props["msg"] = error;
        ToolSDK::GetInstance().GameStepInfo("-40303", props);
    });
}

// One transfer's state, shared with libcurl's callbacks.
struct Transfer {
    Run* run;
    std::stop_token* stop;
    std::FILE* file;
    int64_t start = 0, lastByte = 0, written = 0;
    bool gotResponse = false, timedOut = false, stopped = false, writeFailed = false;

    bool StopAsked() const { return run->isStop || stop->stop_requested(); }
};

size_t OnBody(char* data, size_t size, size_t n, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    const size_t bytes = size * n;
    t->lastByte = SteadyMs();
    if (t->StopAsked()) {  // the chunk just read is not written
        t->stopped = true;
        return 0;
    }
    if (std::fwrite(data, 1, bytes, t->file) != bytes) {
        t->writeFailed = true;
        return 0;
    }
    t->written += static_cast<int64_t>(bytes);
    t->run->task->AddDownloadSize(static_cast<int64_t>(bytes));
    return bytes;
}

size_t OnHeader(char*, size_t size, size_t n, void* user) {
    Transfer* t = static_cast<Transfer*>(user);
    t->gotResponse = true;
    t->lastByte = SteadyMs();
    return size * n;
}

// Called at least once a second, also while nothing arrives: the stop check and the time-outs.
int OnTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    Transfer* t = static_cast<Transfer*>(user);
    if (t->StopAsked()) {
        t->stopped = true;
        return 1;
    }
    const int64_t now = SteadyMs();
    if (!t->gotResponse ? now - t->start > DownloadManager::kResponseTimeoutMs
                        : now - t->lastByte > DownloadManager::kReadTimeoutMs) {
        t->timedOut = true;
        return 1;
    }
    return 0;
}

enum class Outcome { Done, Stopped, Network, Other };

struct Result {
    Outcome outcome = Outcome::Done;
    std::string error, message;  // the failure's kind and its text
};

Result Fetch(CURL* curl, Transfer& t, const DownloadBean& bean, int64_t from) {
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, bean.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnTick);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, DownloadManager::kBufferSize);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, DownloadManager::kResponseTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.run->caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, t.run->caFile.c_str());
    std::string range;
    if (bean.size >= 1) {
        range = std::to_string(from) + "-" + std::to_string(bean.size);
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    }
    t.start = t.lastByte = SteadyMs();
    const CURLcode rc = curl_easy_perform(curl);
    Result r;
    if (rc == CURLE_OK) return r;
    const std::string text = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
    r.error = "curl error " + std::to_string(static_cast<int>(rc)) + " (" + curl_easy_strerror(rc) + ")";
    if (t.stopped) {
        r.outcome = Outcome::Stopped;
    } else if (t.timedOut) {
        r.outcome = Outcome::Network;
        r.message = "the peer sent nothing in time: " + bean.url;
    } else if (t.writeFailed) {
        r.outcome = Outcome::Other;
        r.message = "can't write the temporary file: " + std::string(std::strerror(errno));
    } else if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL || rc == CURLE_OUT_OF_MEMORY ||
               rc == CURLE_FAILED_INIT || rc == CURLE_BAD_FUNCTION_ARGUMENT || rc == CURLE_WRITE_ERROR) {
        r.outcome = Outcome::Other;
        r.message = text;
    } else {
        r.outcome = Outcome::Network;
        if (rc == CURLE_HTTP_RETURNED_ERROR) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            r.message = "HTTP status " + std::to_string(status) + ": " + bean.url;
        } else {
            r.message = text;
        }
    }
    return r;
}

// `rel` below `base` (a resolved folder) with every link followed, dangling ones too (a link that
// points nowhere yet would be created where it points); none past 40 links or on an error.
std::optional<fs::path> Resolve(const fs::path& base, const std::string& rel) {
    fs::path cur = base;
    std::deque<fs::path> todo;
    for (const fs::path& part : fs::path(rel)) todo.push_back(part);
    int links = 0;
    while (!todo.empty()) {
        const fs::path part = todo.front();
        todo.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur.parent_path();
            continue;
        }
        const fs::path next = cur / part;
        std::error_code ec;
        const fs::file_status st = fs::symlink_status(next, ec);
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) return std::nullopt;
        if (!ec && fs::is_symlink(st)) {
            if (++links > 40) return std::nullopt;
            const fs::path target = fs::read_symlink(next, ec);
            if (ec) return std::nullopt;
            if (target.is_absolute()) cur = target.root_path();
            std::vector<fs::path> parts;
            for (const fs::path& t : target.relative_path()) parts.push_back(t);
            for (auto it = parts.rbegin(); it != parts.rend(); ++it) todo.push_front(*it);
            continue;
        }
        cur = next;
    }
    return cur;
}

int64_t LengthOf(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

// One worker: beans from the run's queue until it is empty or the run stops.
class Worker {
public:
    Worker(std::shared_ptr<Run> run, std::string name, std::stop_token stop)
        : run_(std::move(run)), task_(*run_->task), name_(std::move(name)), stop_(std::move(stop)) {}

    void Loop() {
        curl_ = curl_easy_init();
        if (!curl_) {
            Fail("can't start an HTTP transfer on " + name_);
            return;
        }
        while (!Stopped()) {
            std::optional<DownloadBean> bean = run_->Take();
            if (!bean) break;
            try {
                One(*bean);
            } catch (const std::exception& e) {  // a worker never dies of one file
                Other(*bean, fs::path(bean->localPath + DownloadManager::kTempSuffix), "exception", e.what());
            }
        }
        curl_easy_cleanup(curl_);
    }

private:
    bool Stopped() const { return run_->isStop || stop_.stop_requested(); }

    // The task fails with `msg` and the run stops.
    void Fail(const std::string& msg) {
        task_.SetError(true);
        task_.SetMsg(msg);
        task_.SetStop(true);
        run_->Stop();
    }

    void Finished(const DownloadBean& bean) {
        auto it = run_->repeats.find(PathKey(task_.saveDir, bean.localPath));
        task_.AddFileCount(1 + (it == run_->repeats.end() ? 0 : it->second), &bean);
    }

    void One(DownloadBean& bean) {
        counted_ = 0;
        const std::string tempName = bean.localPath + DownloadManager::kTempSuffix;
        const auto target = DownloadManager::ResolveInside(task_.saveDir, bean.localPath);
        const auto temp = DownloadManager::ResolveInside(task_.saveDir, tempName);
        if (!target || !temp) {
            const std::string msg = "the file path \"" + bean.localPath + "\" leaves the download folder";
            Log::e(msg);
            Fail(msg);
            return;
        }
        std::error_code folder;
        {
            std::lock_guard<std::mutex> g(task_.obj);
            fs::create_directories(temp->parent_path(), folder);
        }
        if (folder) {
            Other(bean, tempName, "folder", "can't make the folder " + temp->parent_path().string() + ": " + folder.message());
            return;
        }
        // An earlier temporary file: too long, complete, or kept for resuming. Only this worker
        // touches it (one worker per localPath), so its MD5 is read without the task's lock.
        std::error_code ec;
        if (fs::exists(*temp, ec)) {
            const int64_t len = LengthOf(*temp);
            if (len > bean.size) {
                DeleteFile(task_, *temp);
            } else if (len == bean.size) {
                if (Md5Matches(*temp, bean)) {
                    std::string error;
                    if (!TagFileSuc(*temp, *target, error)) {
                        Other(bean, tempName, "move", error);
                        return;
                    }
                    task_.AddDownloadSize(len);  // the file's bytes are done
                    Finished(bean);
                    return;
                }
                DeleteFile(task_, *temp);
            }
        }
        std::FILE* file = std::fopen(temp->c_str(), "ab");
        if (!file) {
            Other(bean, tempName, "open", "can't open " + temp->string() + ": " + std::strerror(errno));
            return;
        }
        const int64_t from = LengthOf(*temp);
        task_.AddDownloadSize(from);
        Transfer t{run_.get(), &stop_, file};
        const Result r = Fetch(curl_, t, bean, from);
        std::fclose(file);
        counted_ = from + t.written;
        if (r.outcome == Outcome::Stopped) {
            Log::i("线程" + name_ + "已被停止。");
            task_.SetStop(true);
            return;  // the partial file stays for a later run
        }
        if (r.outcome == Outcome::Network) {
            Network(bean, r);
            return;
        }
        if (r.outcome == Outcome::Other) {
            Other(bean, tempName, r.error, r.message);
            return;
        }
        if (Stopped()) return;
        if (!Md5Matches(*temp, bean)) {
            const std::string msg = tempName + " MD5不正确";
            Log::e(msg);
            DeleteFile(task_, *temp);
            if (bean.retryCount < 1) {
                Fail(msg);
                return;
            }
            --bean.retryCount;
            run_->AddToQueue(bean);
            task_.ReduceDownloadSize(counted_);
            return;
        }
        std::string error;
        if (!TagFileSuc(*temp, *target, error)) {
            Other(bean, tempName, "move", error);
            return;
        }
        Finished(bean);
    }

    bool Md5Matches(const fs::path& temp, const DownloadBean& bean) {
        try {
            return KestSpace::KestUtils::GetMD5HashFromFile(temp.string()) == Lower(bean.md5);
        } catch (const std::exception& e) {
            Log::e(e.what());
            return false;
        }
    }

    void Network(const DownloadBean& bean, const Result& r) {
        LogShushu(bean, r.message);
        engine::Console::LogError(r.error);
        engine::Console::LogError(r.message);
        engine::Console::LogError(bean.url + " 下载异常1");
        task_.AddWebExceptionCount(1);
        if (task_.IsWebException()) {
            Fail("网络异常");
            return;
        }
        run_->AddToQueue(bean);
        task_.ReduceDownloadSize(counted_);
    }

    // A failure that is not the network's: the bean's retries, then the task fails.
    void Other(DownloadBean bean, const fs::path& tempName, const std::string& error, const std::string& message) {
        engine::Console::LogError(error);
        engine::Console::LogError(message);
        engine::Console::LogError(bean.url + " 下载异常2");
        LogShushu(bean, message);
        if (bean.retryCount < 1) {
            Fail(tempName.string() + " 文件下载异常2");
            return;
        }
        --bean.retryCount;
        run_->AddToQueue(bean);
        task_.ReduceDownloadSize(counted_);  // the temporary file stays: the retry resumes it
    }

    std::shared_ptr<Run> run_;
    DownloadTask& task_;
    std::string name_;
    std::stop_token stop_;
    CURL* curl_ = nullptr;
    int64_t counted_ = 0;  // bytes of the current bean added to the task's size
};

}  // namespace

DownloadManager::~DownloadManager() { EndWorkers(); }

DownloadManager& DownloadManager::Instance() {
    static DownloadManager instance;
    return instance;
}

std::optional<fs::path> DownloadManager::ResolveInside(const std::string& saveDir, const std::string& path) {
    if (saveDir.empty() || path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    std::error_code ec;
    const fs::path dir = fs::absolute(fs::path(saveDir), ec).lexically_normal();
    if (ec) return std::nullopt;
    std::string rel = path;
    if (fs::path(path).is_absolute()) {
        std::string d = dir.string();
        while (d.size() > 1 && d.back() == '/') d.pop_back();
        if (path.size() <= d.size() + 1 || path.compare(0, d.size(), d) != 0 || path[d.size()] != '/') return std::nullopt;
        rel = path.substr(d.size() + 1);
    }
    if (!ResourceLoad::PathManager::IsContainedRelativePath(rel)) return std::nullopt;
    const fs::path base = fs::weakly_canonical(dir, ec);
    if (ec) return std::nullopt;
    const std::optional<fs::path> full = Resolve(base, rel);
    if (!full) return std::nullopt;
    // Inside: the folder's parts are a proper prefix of the file's.
    auto b = base.begin(), f = full->begin();
    for (; b != base.end(); ++b, ++f) {
        if (b->empty() && std::next(b) == base.end()) break;  // a trailing separator
        if (f == full->end() || *b != *f) return std::nullopt;
    }
    if (f == full->end()) return std::nullopt;
    return full;
}

void DownloadManager::EndWorkers() {
    std::vector<std::jthread> old;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (run_) run_->Stop();
        old.swap(ths);
        names_.clear();
    }
    for (auto& t : old) t.request_stop();
    old.clear();  // joins
}

void DownloadManager::Download(std::shared_ptr<DownloadTask> task) {
    if (!task) {
        Log::e("任务为空！");
        return;
    }
    if (task->downloadBeanList.empty()) {
        engine::Console::Log("没有需要下载的文件。");
        task->SetSuc(true);
        return;
    }
    maxCount = std::max(1, task->maxThreadCount);
    {
        std::lock_guard<std::mutex> g(lock_);
        for (const Named& w : names_) {
            const bool alive = w.alive->load();
            engine::Console::Log(w.name + " " + (alive ? "Running" : "Stopped") + "  " + (alive ? "True" : "False"));
        }
    }
    EndWorkers();
    auto run = std::make_shared<Run>(task);
    run->caFile = engine::WebRequest::TrustedCaFile();
    task->SetStop(false);
    task->SetSuc(false);
    task->SetError(false);
    task->SetMsg("");
    std::set<std::string> seen;
    for (const DownloadBean& bean : task->downloadBeanList) {
        const std::string key = PathKey(task->saveDir, bean.localPath);
        if (!seen.insert(key).second) {
            // One worker per temporary file: the repeat is counted when the first one finishes.
            Log::e(bean.localPath + " 文件已存在列表中");
            ++run->repeats[key];
            continue;
        }
        run->queue.push_back(bean);
    }
    std::lock_guard<std::mutex> g(lock_);
    currTask = task;
    run_ = run;
    for (int i = 0; i < maxCount; ++i) {
        std::string name = "Thread-" + std::to_string(i);
        auto alive = std::make_shared<std::atomic<bool>>(true);
        names_.push_back({name, alive});
        ths.emplace_back([run, name, alive](std::stop_token st) {
            Worker(run, name, st).Loop();
            alive->store(false);
        });
        pthread_setname_np(ths.back().native_handle(), name.c_str());
    }
}

void DownloadManager::StopDownload() {
    std::lock_guard<std::mutex> g(lock_);
    if (!currTask || !run_) return;
    run_->Stop();
}

bool DownloadManager::isStoped() {
    std::lock_guard<std::mutex> g(lock_);
    return run_ && run_->isStop;
}

std::shared_ptr<DownloadTask> DownloadManager::GetTask() {
    std::lock_guard<std::mutex> g(lock_);
    return currTask;
}
