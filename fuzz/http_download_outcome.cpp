// One HTTP download attempt over any reply: (status, Content-Length, body length, cached length,
// expected length) from the input, the reply played by a scripted client inside the process, the
// job's sink a DiskFileSaver in a scratch folder. The attempt ends with one of the downloader's
// codes (0, 10, 50, 110); a success leaves exactly the announced (and expected) length; a kept partial
// file is never longer than the expected length; nothing but the final file and its ".cache" appears.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "platform/http/http_client.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"

namespace {

namespace fs = std::filesystem;
using Scheduler = RemotePackage::DownloadManager;

// Turns the input bytes into a Reply, a cached length and an optional expected length, then runs
// one HttpFileDownloader job against a ScriptedClient that plays the reply. The loop calls
// Scheduler::Tick until the job is done, after which its code, message and files are checked. A
// broken rule goes to Fault, which ends the process. The folder is emptied and the client factory
// replaced on each run, so runs don't share files or replies.
[[noreturn]] void Fault(const std::string& what, const std::string& detail) { fuzzing::Mismatch(what.c_str(), detail, ""); }

struct Reply {
    int status = 200;
    // A value of -1 means that no length is announced. bodyLength is chosen independently, so the
    // body may be shorter or longer than announced.
    int64_t contentLength = -1;
    int64_t bodyLength = 0;
};

class ScriptedClient : public http::IHttpClient {
public:
    explicit ScriptedClient(Reply r) : r_(r) {}
    // Calls onHead once and then onBody piece by piece, all before returning. A false from either
    // callback ends the reply as Stopped, with no further calls.
    http::HttpOutcome Get(const http::HttpRequest& req, const OnHead& onHead, const OnBody& onBody) override {
        http::HttpOutcome o;
        o.headReceived = true;
        // A server honours the range with 206 only when the script says 206.
        o.head = {r_.status, r_.contentLength};
        (void)req;
        if (!onHead(o.head)) {
            o.kind = http::HttpOutcome::Kind::Stopped;
            return o;
        }
        // The transport stops at the announced length; a shorter body is a cut connection.
        int64_t left = r_.contentLength >= 0 ? std::min(r_.contentLength, r_.bodyLength) : r_.bodyLength;
        std::string chunk(4096, 'b');
        while (left > 0) {
            // The last piece may be short: 5000 bytes go out as 4096 and then 904.
            const std::size_t n = static_cast<std::size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
            if (!onBody(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(chunk.data()), n))) {
                o.kind = http::HttpOutcome::Kind::Stopped;
                return o;
            }
            left -= static_cast<int64_t>(n);
        }
        // Announcing 100 with a body of 40 sends 40 bytes and ends as Failed; announcing 40 with a
        // body of 100 sends 40 and completes. Without an announced length the whole body is sent
        // and it completes.
        if (r_.contentLength >= 0 && r_.bodyLength < r_.contentLength) {
            o.kind = http::HttpOutcome::Kind::Failed;
            o.bodyCut = true;
            o.error = "cut";
        } else {
            o.kind = http::HttpOutcome::Kind::Completed;
        }
        return o;
    }

private:
    Reply r_;
};

// Reads a big-endian number and moves the caller's data and size past it. Missing bytes count as
// zero, so any input is long enough: a lone 0x12 read as two bytes gives 0x1200.
uint32_t Take(const uint8_t*& data, size_t& size, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | (size ? *data : 0);
        if (size) {
            ++data;
            --size;
        }
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path box = fs::temp_directory_path() / ("qn_fuzz_http_" + std::to_string(::getpid()));
    // The initializer runs once per process, so the exit handler is registered a single time and
    // the main thread is set before the first Tick.
    static const bool once = [] {
        fuzzing::Quiet();
        Scheduler::SetMainThread();
        std::atexit([] {  // the run's scratch folder goes with the process
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("qn_fuzz_http_" + std::to_string(::getpid())), ignored);
        });
        return true;
    }();
    (void)once;
    static const int kStatuses[] = {200, 206, 204, 301, 404, 416, 500, 199, 299};
    Reply r;
    r.status = kStatuses[Take(data, size, 1) % (sizeof kStatuses / sizeof kStatuses[0])];
    const uint32_t cl = Take(data, size, 2);
    // The top bit means no announced length; otherwise the value wraps into 0 to 8999, so 10000
    // becomes 1000.
    r.contentLength = (cl & 0x8000) ? -1 : static_cast<int64_t>(cl % 9000);
    r.bodyLength = Take(data, size, 2) % 9000;
    const int64_t cached = Take(data, size, 2) % 9000;
    const uint32_t ex = Take(data, size, 2);
    const bool hasExpected = (ex & 0x8000) == 0;
    // Computed even when the top bit says there is no expectation, so use it only together with
    // hasExpected.
    const int64_t expected = ex % 9000;

    // Leftovers from the previous input would otherwise be taken for files of this run.
    fs::remove_all(box);
    fs::create_directories(box);
    const std::string target = (box / "f.bin").string();
    // A cached length of 0 leaves no cache file at all, rather than an empty one.
    if (cached > 0) std::ofstream(target + ".cache", std::ios::binary) << std::string(static_cast<std::size_t>(cached), 'c');
    // The reply is captured by value because the factory stays set after this function returns.
    HttpFileDownloader::SetClientFactory([r] { return std::make_unique<ScriptedClient>(r); });
    auto sink = std::make_shared<DiskFileSaver>(target);
    // Must be the same path as the file written above, or the cached length would play no part.
    sink->SetTempFilePath(target + ".cache");
    auto job = std::make_shared<HttpFileDownloader>("http://127.0.0.1:1/f.bin", sink);
    job->SetInterruptRecovery(true);
    job->RetryTimes = 0;
    if (hasExpected) job->ExpectTotalLength = expected;
    job->Start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto last = std::chrono::steady_clock::now();
    while (!job->IsDone) {
        // The limit is ten seconds of real time, so a job that never finishes is reported with its
        // inputs instead of looping forever.
        if (std::chrono::steady_clock::now() > end)
            Fault("the attempt never ended", job->DebugText() + " status " + std::to_string(r.status) + " length " +
                                                 std::to_string(r.contentLength) + " body " + std::to_string(r.bodyLength) +
                                                 " cached " + std::to_string(cached) + " expected " +
                                                 (hasExpected ? std::to_string(expected) : std::string("none")));
        // Frames of real length: the limiter's windows are seconds of frame time.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        const auto now = std::chrono::steady_clock::now();
        Scheduler::Tick(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    const int code = job->ErrorCode;
    static const std::set<int> kCodes = {0, 10, 50, 110};
    if (!kCodes.count(code)) Fault("unknown code", std::to_string(code) + " " + job->ErrorMessage);
    // The rfind at position 0 is a prefix test. Failures must name the host, except code 110 and
    // messages starting with this text.
    if (code != 0 && job->ErrorMessage.find("127.0.0.1") == std::string::npos && code != 110 &&
        job->ErrorMessage.rfind("请求断点续传位置错误:", 0) != 0)
        Fault("message without the URL", job->ErrorMessage);
    if (job->IsSuccessed) {
        // file_size throws when the target is missing, so a success without a file stops the run
        // too.
        const auto len = static_cast<int64_t>(fs::file_size(target));
        if (hasExpected && len != expected) Fault("success with a file of another size", std::to_string(len));
        if (len != job->TotalLength.load()) Fault("success with a file of another size than announced", std::to_string(len));
    }
    if (fs::exists(target + ".cache")) {
        const auto kept = static_cast<int64_t>(fs::file_size(target + ".cache"));
        // A partial file of exactly the expected length is allowed.
        if (hasExpected && kept > expected) Fault("a kept partial file longer than expected", std::to_string(kept));
        if (code == 50) Fault("a partial file kept after 50", std::to_string(kept));
    }
    // Looks at names directly in the folder, directories included, and does not descend into them.
    for (const auto& e : fs::directory_iterator(box)) {
        const std::string n = e.path().filename().string();
        if (n != "f.bin" && n != "f.bin.cache") Fault("a file outside the sink's two", n);
    }
    return 0;
}
