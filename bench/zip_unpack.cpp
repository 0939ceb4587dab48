// Unpacking a 2,000-file, 50 MB archive: KestZipHelper with its frames run back to back against
// libzip extracting the same archive alone (the same 262,144-byte buffer, plain writes). The
// helper's longest frame is printed after the runs.
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pair_ratio.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "update/kest_zip_helper.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 2000;
constexpr std::size_t kFileBytes = 25000;  // 2,000 x 25,000 = 50 MB

const fs::path& Root() {
    // Made once, on the first call. /dev/shm is preferred because Linux holds it in memory, which
    // keeps disk speed out of the figures. The process id keeps two runs apart, and what an
    // earlier process with the same id left behind is removed.
    static const fs::path root = [] {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path r = base / ("qn-bench-zip-" + std::to_string(::getpid()));
        fs::remove_all(r, ec);
        fs::create_directories(r / "data");
        return r;
    }();
    return root;
}

// Text-like bytes (a 64-letter alphabet): deflate takes them to about three quarters.
const fs::path& Archive() {
    static const fs::path path = [] {
        const fs::path p = Root() / "big.zip";
        // With a last argument of 0, zip_source_buffer neither copies nor frees the bytes, and
        // libzip reads them in zip_close(). The strings must live and stay put until then, so the
        // vector has its full size from the start and is cleared only after the close.
        static std::vector<std::string> bodies(kFiles);
        uint32_t x = 12345;
        int err = 0;
        zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (int i = 0; i < kFiles; ++i) {
            std::string& b = bodies[i];
            b.resize(kFileBytes);
            // The fixed seed and 32-bit wraparound give the same bytes on each run. Six bits of x
            // are added to '0', so characters run from '0' to 'o' and carry 6 bits in 8, hence the
            // three quarters.
            for (char& c : b) c = static_cast<char>('0' + (((x = x * 1664525u + 1013904223u) >> 24) & 63));
            const std::string name = "res/dir" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".bin";
            zip_file_add(z, name.c_str(), zip_source_buffer(z, b.data(), b.size(), 0), ZIP_FL_OVERWRITE);
        }
        zip_close(z);
        bodies.clear();
        return p;
    }();
    return path;
}

void BM_LibzipAlone(benchmark::State& state) {
    const fs::path out = Root() / "hand";
    std::vector<char> buffer(262144);
    for (auto _ : state) {
        // Deleting the last output stays off the clock, while making each entry's folder below is
        // part of the measured work.
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        int err = 0;
        zip_t* z = zip_open(Archive().c_str(), ZIP_RDONLY, &err);
        const zip_int64_t n = zip_get_num_entries(z, 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            const std::string name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
            const fs::path target = out / name;
            fs::create_directories(target.parent_path());
            zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
            int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            zip_int64_t r;
            while ((r = zip_fread(f, buffer.data(), buffer.size())) > 0)
                if (::write(fd, buffer.data(), static_cast<std::size_t>(r)) != r) state.SkipWithError("write");
            ::close(fd);
            zip_fclose(f);
        }
        // The archive was only read, so it is discarded, which writes nothing back.
        zip_discard(z);
    }
}
BENCHMARK(BM_LibzipAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double longestFrameMs = 0;  // a frame of the routine
double longestCallMs = 0;   // the call itself: the sizing pass and the first slice

void BM_KestZipHelper(benchmark::State& state) {
    // The console is silenced so that log output does not count as unpacking time.
    engine::Console::SetEcho(false);
    engine::Console::SetEnabled(false);
    engine::Application::SetPersistentDataPath((Root() / "data").string());
    const fs::path out = Root() / "kest";
    const fs::path archive = out / "big.zip";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        // A hard link gives the helper its own archive path without copying the data. It needs
        // both names on one file system, which holds as both are under Root(), and deleting the
        // output folder removes the link but not the archive.
        fs::create_hard_link(Archive(), archive);
        state.ResumeTiming();
        bool done = false;
        auto start = std::chrono::steady_clock::now();
        // The success and the failure callback both set done, so the frame loop below ends either
        // way.
        KestZipHelper::Instance().UnZipFiles({archive.string()}, false, [](int64_t, int64_t) {},
                                             [&](const std::string&) { done = true; },
                                             [&](const std::string& m) {
                                                 done = true;
                                                 state.SkipWithError(m.c_str());
                                             });
        bool first = true;
        for (;;) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            (first ? longestCallMs : longestFrameMs) = std::max(first ? longestCallMs : longestFrameMs, ms);
            first = false;
            if (done) break;
            start = std::chrono::steady_clock::now();
            engine::Engine::RunFrame(0.016f);
        }
    }
}
BENCHMARK(BM_KestZipHelper)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

QN_PAIR("unpack 2,000 files, 50 MB: libzip alone vs KestZipHelper", "BM_LibzipAlone", "BM_KestZipHelper", 0.8,
        qnbench::Clock::Real);

int main(int argc, char** argv) {
    // Built before the benchmarks start; otherwise the first to ask for it would pay for making
    // the archive, in BM_LibzipAlone inside the timed part.
    Archive();
    const int rc = ::qnbench::PairMain(argc, argv);
    std::printf("KestZipHelper longest slice: %.2f ms in a frame, %.2f ms in the call (sizing pass and first slice)\n",
                longestFrameMs, longestCallMs);
    std::error_code ec;
    fs::remove_all(Root(), ec);
    return rc;
}
