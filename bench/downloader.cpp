// The threaded downloader against plain libcurl, both reading from the same nginx on loopback into
// files of a temporary folder (removed at the end, with nginx's own folder and its files): one
// 256 MiB file on one worker, 5 files on 5 workers, 1,000 files of 10 KB on one worker against a
// loop reusing one handle; and the transport's poll of a running task against reading the same
// counters under one lock by hand. The downloader's times include its MD5 check of every file.
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "bench/pair_ratio.h"
#include "core/md5_utils.h"
#include "platform/engine/console.h"
#include "sdk/adapters/kest_log.h"
#include "update/download_job.h"
#include "update/download_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBig = 256u << 20;
constexpr std::size_t kFive = 32u << 20;
constexpr int kSmallCount = 1000;
constexpr std::size_t kSmall = 10 * 1024;

struct Files {
    std::string md5;
    int64_t size;
};

// The server, its files and the folder the downloads land in; made on first use.
struct World {
    content::ContentServer nginx;
    fs::path out;
    Files big, five[5], small[kSmallCount];

    World() {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        KestSpace::Log::enable = false;
        std::string error;
        if (!nginx.Start(&error)) throw std::runtime_error("nginx: " + error);
        out = fs::temp_directory_path() / ("qn_bench_dl_" + std::to_string(::getpid()));
        fs::create_directories(out);
        big = Put("big.bin", kBig, 1);
        // The seeds 1, 10 to 14 and 100 to 1099 do not overlap, so no two files start from the
        // same x.
        for (int i = 0; i < 5; ++i) five[i] = Put("five/" + std::to_string(i) + ".bin", kFive, 10 + i);
        for (int i = 0; i < kSmallCount; ++i) small[i] = Put("small/" + std::to_string(i) + ".bin", kSmall, 100 + i);
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(out, ec);
    }
    // Serves n bytes of repeatable noise and returns their MD5 and size. x must not start at zero,
    // since the xorshift would stay there; the odd factor times seed + 1 is nonzero for the seeds
    // used here. A size that is no multiple of 8 would leave its last bytes zero; 10,240 bytes
    // take exactly 1,280 steps.
    Files Put(const std::string& name, std::size_t n, int seed) {
        std::string bytes(n, '\0');
        uint64_t x = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(seed + 1);
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(&bytes[i], &x, 8);
        }
        nginx.Put(name, bytes);
        return {QuarnCore::Misc::MD5Utils::GetMD5(std::string_view(bytes)), static_cast<int64_t>(n)};
    }
    // Empties the folder between passes, so each download starts with no file in place. The
    // subfolders go too, and on the plain side Plain makes them again.
    void Clean() {
        std::error_code ec;
        fs::remove_all(out, ec);
        fs::create_directories(out, ec);
    }
};

World& W() {
    static std::unique_ptr<World> w = std::make_unique<World>();
    return *w;
}

size_t ToFile(char* d, size_t s, size_t n, void* f) { return std::fwrite(d, s, n, static_cast<std::FILE*>(f)) * s; }

// A plain transfer into a file on `curl`.
void Plain(CURL* curl, const std::string& url, const fs::path& to) {
    // Clean removes the subfolders, and fopen does not create them. Five threads may get here at
    // once for the same folder; one that already exists is no error.
    fs::create_directories(to.parent_path());
    std::FILE* f = std::fopen(to.c_str(), "wb");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
    // Options stay on a handle between transfers, so the file must be set anew each time: the
    // previous one is already closed.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
    const CURLcode rc = curl_easy_perform(curl);
    std::fclose(f);
    if (rc != CURLE_OK) throw std::runtime_error(curl_easy_strerror(rc));
}

// The downloader: the beans on `threads` workers until the task succeeds.
void Framework(std::vector<DownloadBean> beans, int threads) {
    auto task = std::make_shared<DownloadTask>("bench", W().out.string(), std::move(beans), nullptr, nullptr, nullptr,
                                               nullptr, threads);
    DownloadManager m;
    m.Download(task);
    // Success is noticed at the next check, so a pass can read about 200 µs longer than the work
    // took.
    while (!task->IsSuc()) {
        if (task->IsError() || task->IsWebException()) throw std::runtime_error(task->GetMsg());
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The name serves as URL path, as path below the output folder and as the bean's name:
// "five/3.bin" is fetched from /five/3.bin into five/3.bin under out.
DownloadBean Bean(const std::string& name, const Files& f) {
    return DownloadBean(W().nginx.Url("/" + name), (W().out / name).string(), f.md5, name, f.size);
}

void BM_HandBig(benchmark::State& state) {
    World& w = W();
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        Plain(curl, w.nginx.Url("/big.bin"), w.out / "big.bin");
        // Deleting 256 MiB is not part of the transfer, so the clock stands still meanwhile.
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
    curl_easy_cleanup(curl);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBig));
}
void BM_DownloaderBig(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        Framework({Bean("big.bin", w.big)}, 1);
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBig));
}
BENCHMARK(BM_HandBig)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DownloaderBig)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
QN_PAIR("one 256 MiB file, 1 worker (with its MD5)", "BM_HandBig",
        "BM_DownloaderBig", 0.4, qnbench::Clock::Real);

void BM_HandFive(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        std::vector<std::thread> ts;
        for (int i = 0; i < 5; ++i)
            ts.emplace_back([&w, i] {
                // A libcurl easy handle may be used by only one thread at a time, so each thread
                // makes its own. i is captured by value because the loop goes on changing it.
                CURL* curl = curl_easy_init();
                Plain(curl, w.nginx.Url("/five/" + std::to_string(i) + ".bin"), w.out / "five" / (std::to_string(i) + ".bin"));
                curl_easy_cleanup(curl);
            });
        // Joined while the clock runs, so a pass lasts as long as its slowest transfer. Clean must
        // also not run before the last file is closed.
        for (auto& t : ts) t.join();
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
}
void BM_DownloaderFive(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        // Framework takes the list by move, so it is built anew in each pass, within the timed
        // section.
        std::vector<DownloadBean> beans;
        for (int i = 0; i < 5; ++i) beans.push_back(Bean("five/" + std::to_string(i) + ".bin", w.five[i]));
        Framework(std::move(beans), 5);
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandFive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DownloaderFive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
QN_PAIR("5 files of 32 MiB, 5 workers (with their MD5s)", "BM_HandFive",
        "BM_DownloaderFive", 0.4, qnbench::Clock::Real);

void BM_HandSmall(benchmark::State& state) {
    World& w = W();
    // One handle serves all the transfers, so libcurl can keep its connection open instead of
    // connecting again for each small file.
    CURL* curl = curl_easy_init();
    for (auto _ : state) {
        for (int i = 0; i < kSmallCount; ++i)
            Plain(curl, w.nginx.Url("/small/" + std::to_string(i) + ".bin"), w.out / "small" / (std::to_string(i) + ".bin"));
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
    curl_easy_cleanup(curl);
}
void BM_DownloaderSmall(benchmark::State& state) {
    World& w = W();
    for (auto _ : state) {
        std::vector<DownloadBean> beans;
        for (int i = 0; i < kSmallCount; ++i) beans.push_back(Bean("small/" + std::to_string(i) + ".bin", w.small[i]));
        Framework(std::move(beans), 1);
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DownloaderSmall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
QN_PAIR("1,000 files of 10 KB, one handle / 1 worker", "BM_HandSmall",
        "BM_DownloaderSmall", 0.3, qnbench::Clock::Real);

// The counters the poll reads, kept by hand under one plain lock.
struct HandCounters {
    std::mutex lock;
    bool callbacked = false, suc = false, error = false;
    int web = 0;
    std::vector<int> finished;
    int64_t downloaded = 0, last = 0, lastTime = 0, total = 1 << 30;
};

void BM_HandPoll(benchmark::State& state) {
    HandCounters c;
    c.lastTime = 1000;
    int64_t now = 1000;
    for (auto _ : state) {
        std::lock_guard<std::mutex> g(c.lock);
        // Progress is due after a step of more than 0.05% of the total, about 536,871 of 2^30
        // bytes, or after more than 1000 units of time. Here the step is 0 and now - lastTime is
        // never above 0, so need stays false.
        bool need = static_cast<float>(c.downloaded - c.last) / static_cast<float>(c.total) > 0.0005f || now - c.lastTime > 1000;
        bool any = c.callbacked || !c.finished.empty() || c.suc || c.error || c.web > 30 || need;
        benchmark::DoNotOptimize(any);
        ++now;
        // Keeps the clock at or below 511 after the first pass: 1001 & 511 is 489, then it counts
        // up to 511 and wraps to 0. It thus stays behind the last report time of 1000.
        now &= 511;
    }
}
void BM_DownloaderPoll(benchmark::State& state) {
    // A running task, as the transport's pass sees it each frame: nothing to report.
    auto task = std::make_shared<DownloadTask>("poll", "d", std::vector<DownloadBean>{{"u", "a", "", "a", 1 << 30}},
                                               nullptr, nullptr, nullptr, nullptr, 1);
    DownloadJob job(task);
    KestSpace::KestDownloadJob& j = job;
    // The same last report time as in BM_HandPoll; with the clock below, the time since then never
    // exceeds 1000.
    task->SetLastCallbackTimeStamp(1000);
    int64_t now = 1000;
    for (auto _ : state) {
        const auto s = j.Poll(now);
        bool any = s.callbacked || s.haveFinished || s.suc || s.error || s.webException || s.needCallback;
        benchmark::DoNotOptimize(any);
        ++now;
        now &= 511;
    }
}
BENCHMARK(BM_HandPoll);
BENCHMARK(BM_DownloaderPoll);
QN_PAIR("the poll of a running task", "BM_HandPoll", "BM_DownloaderPoll", 0.5);

}  // namespace

QN_PAIR_MAIN()
