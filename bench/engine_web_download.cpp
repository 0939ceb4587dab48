// The package checksum over 64 MiB in memory against zlib's crc32 alone on the same bytes, and one
// EngineWebDownloader job of a 256 MiB file from nginx on loopback against an HttpFileDownloader job
// of the same file, both into a DiskFileSaver and driven by the scheduler's ticks on this thread.
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "apps/content_server/content_server.h"
#include "bench/pair_ratio.h"
#include "platform/engine/console.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/engine_web_downloader.h"
#include "remote_package/http_file_downloader.h"
#include "remote_package/package_utils.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kCrcBytes = 64u << 20;
constexpr std::size_t kBig = 256u << 20;

// Repeatable bytes: the start value is fixed, and the xorshift never reaches zero from a nonzero
// start. It writes whole 8-byte steps only, which fits both sizes used here.
std::string Noise(std::size_t n) {
    std::string bytes(n, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::memcpy(&bytes[i], &x, 8);
    }
    return bytes;
}

// Made once and shared by both checksum cases, so they read the same memory. Each fetches it
// before its loop, which keeps the filling out of the timing.
const std::string& CrcBytes() {
    static const std::string bytes = Noise(kCrcBytes);
    return bytes;
}

void BM_HandCrc(benchmark::State& state) {
    const std::string& b = CrcBytes();
    for (auto _ : state) {
        // The length goes in as a uInt; 67,108,864 fits in its 32 bits, but 4 GiB or more would be
        // cut by the cast.
        uLong c = crc32(0L, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size()));
        benchmark::DoNotOptimize(c);
    }
}

// An input stream reading the bytes where they are (no copy when it is made).
struct BytesBuf : std::streambuf {
    explicit BytesBuf(const std::string& b) {
        // setg wants char*, though the stream only reads. b must outlive this object, since just
        // pointers into it are kept.
        char* p = const_cast<char*>(b.data());
        // The whole string is the get area from the start; when it is used up, the default
        // underflow reports end of file.
        setg(p, p, p + b.size());
    }
};

void BM_StreamCrc(benchmark::State& state) {
    const std::string& b = CrcBytes();
    for (auto _ : state) {
        BytesBuf buf(b);
        std::istream in(&buf);
        uint32_t c = PackageUtils::StreamCrc(in);
        benchmark::DoNotOptimize(c);
    }
}

struct World {
    content::ContentServer nginx;
    fs::path out;
    World() {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        std::string error;
        if (!nginx.Start(&error)) throw std::runtime_error("nginx: " + error);
        out = fs::temp_directory_path() / ("qn_bench_engine_web_" + std::to_string(::getpid()));
        fs::create_directories(out);
        nginx.Put("big.bin", Noise(kBig));
        RemotePackage::DownloadManager::SetMainThread();
    }
    ~World() {
        std::error_code ec;
        fs::remove_all(out, ec);
    }
};

// Only the download cases call this, so a run limited to the checksums starts no server.
World& W() {
    static std::unique_ptr<World> w = std::make_unique<World>();
    return *w;
}

// Works with any job type that has the constructor and members used here, so both downloaders go
// through the same saver setup, tick loop and checks.
template <class Job>
void RunJob(benchmark::State& state, const char* name) {
    World& w = W();
    for (auto _ : state) {
        const std::string to = (w.out / name).string();
        auto sink = std::make_shared<DiskFileSaver>(to);
        sink->SetTempFilePath(to + ".cache");
        auto job = std::make_shared<Job>(w.nginx.Url("/big.bin"), sink);
        job->AsyncDownloadTimeout = 120;
        job->Start();
        auto last = std::chrono::steady_clock::now();
        while (!job->IsDone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = std::chrono::steady_clock::now();
            // Tick gets the measured seconds since the last call, at least about 0.002, because a
            // sleep may last longer than asked.
            RemotePackage::DownloadManager::Tick(std::chrono::duration<float>(now - last).count());
            last = now;
        }
        // The size is read only after success: file_size throws if the file is missing.
        if (!job->IsSuccessed || fs::file_size(to) != kBig) state.SkipWithError(("job failed: " + job->ErrorMessage).c_str());
        fs::remove(to);
    }
}

void BM_HttpJob(benchmark::State& state) { RunJob<HttpFileDownloader>(state, "http.bin"); }
void BM_EngineWebJob(benchmark::State& state) { RunJob<EngineWebDownloader>(state, "engine.bin"); }

}  // namespace

BENCHMARK(BM_HandCrc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamCrc)->Unit(benchmark::kMillisecond);
// Real time, because this thread sleeps through much of a job and its own CPU time would miss the
// wait. The checksums above do all their work on this thread and keep the default clock.
BENCHMARK(BM_HttpJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_EngineWebJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
QN_PAIR("package checksum of 64 MiB against zlib's crc32", "BM_HandCrc", "BM_StreamCrc", 0.95);
QN_PAIR("one 256 MiB file: engine web downloader against the HTTP file downloader", "BM_HttpJob", "BM_EngineWebJob", 0.5,
        qnbench::Clock::Real);

QN_PAIR_MAIN()
