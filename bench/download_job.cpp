// One HttpFileDownloader job of a 256 MiB file from nginx on loopback into a DiskFileSaver, driven by
// the scheduler's ticks on this thread, against a plain libcurl transfer of the same file into a
// file. Each side also reports the process's CPU time per 100 MB (user + system).
#include <curl/curl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "apps/content_server/content_server.h"
#include "bench/pair_ratio.h"
#include "platform/engine/console.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"

namespace {

namespace fs = std::filesystem;
// These 268,435,456 bytes are the size of the served file, the size both cases check their result
// against and the amount Report divides by.
constexpr std::size_t kBig = 256u << 20;

struct World {
    content::ContentServer nginx;
    fs::path out;
    World() {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        std::string error;
        if (!nginx.Start(&error)) throw std::runtime_error("nginx: " + error);
        out = fs::temp_directory_path() / ("qn_bench_job_" + std::to_string(::getpid()));
        fs::create_directories(out);
        std::string bytes(kBig, '\0');
        uint64_t x = 0x9E3779B97F4A7C15ull;
        // Each step of the xorshift fills 8 bytes. A nonzero x never becomes zero, and the fixed
        // start gives the same file on every run.
        for (std::size_t i = 0; i + 8 <= kBig; i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            std::memcpy(&bytes[i], &x, 8);
        }
        nginx.Put("big.bin", bytes);
        // The call takes no thread argument, so it goes by its caller: W() is first called on the
        // thread that later calls Tick.
        RemotePackage::DownloadManager::SetMainThread();
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(out, ec);
    }
};

// Built on the first call and destroyed at normal exit. Both cases call it before they read the
// CPU clock, so making and serving the file is not counted.
World& W() {
    static std::unique_ptr<World> w = std::make_unique<World>();
    return *w;
}

double CpuSeconds() {
    // RUSAGE_SELF adds up all threads of this process, so any transfer threads count too, while
    // child processes do not.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Divides by the passes and then by 2.684, the file's size in units of 100 MB: 1.0 s of CPU over 2
// passes gives about 0.186.
void Report(benchmark::State& state, double cpu) {
    state.counters["cpu_s_per_100MB"] = cpu / static_cast<double>(state.iterations()) / (static_cast<double>(kBig) / 100e6);
}

// fwrite returns whole items, so the factor s turns them into the byte count libcurl expects back;
// a smaller number makes the transfer fail with CURLE_WRITE_ERROR.
size_t ToFile(char* d, size_t s, size_t n, void* f) { return std::fwrite(d, s, n, static_cast<std::FILE*>(f)) * s; }

void BM_HandFile(benchmark::State& state) {
    World& w = W();
    const double cpu0 = CpuSeconds();
    for (auto _ : state) {
        const fs::path to = w.out / "hand.bin";
        std::FILE* f = std::fopen(to.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, w.nginx.Url("/big.bin").c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // Closing flushes the stdio buffer; before that, file_size could miss the last bytes.
        std::fclose(f);
        // Without CURLOPT_FAILONERROR an HTTP error page also ends in CURLE_OK, and then the size
        // check catches it.
        if (rc != CURLE_OK || fs::file_size(to) != kBig) state.SkipWithError("plain transfer failed");
        fs::remove(to);
    }
    Report(state, CpuSeconds() - cpu0);
}

void BM_JobFile(benchmark::State& state) {
    World& w = W();
    const double cpu0 = CpuSeconds();
    for (auto _ : state) {
        const std::string to = (w.out / "job.bin").string();
        auto job = std::make_shared<HttpFileDownloader>(w.nginx.Url("/big.bin"), std::make_shared<DiskFileSaver>(to));
        static_cast<DiskFileSaver&>(job->Saver()).SetTempFilePath(to + ".cache");
        job->Start();
        auto last = std::chrono::steady_clock::now();
        // The end is noticed only after a sleep and a tick, so a pass can read about 2 ms longer
        // than the job took.
        while (!job->IsDone) {
            // Frames of real length (the limiter's windows are seconds of frame time).
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = std::chrono::steady_clock::now();
            RemotePackage::DownloadManager::Tick(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        // file_size throws when the file is missing, so IsSuccessed is tested first.
        if (!job->IsSuccessed || fs::file_size(to) != kBig) state.SkipWithError(("job failed: " + job->ErrorMessage).c_str());
        fs::remove(to);
    }
    Report(state, CpuSeconds() - cpu0);
}

}  // namespace

BENCHMARK(BM_HandFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_JobFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
QN_PAIR("one 256 MiB file into a file: download job against plain libcurl", "BM_HandFile", "BM_JobFile", 0.7,
        qnbench::Clock::Real);

QN_PAIR_MAIN()
