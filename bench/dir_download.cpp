// The directory download flow against the threaded downloader alone, both through the SDK
// transport's frames with nginx on loopback: 1,000 files of 10 KB on 5 workers, the flow adding its
// list download, the comparison of every listed file by size and record, and one record per
// finished file (goal: ratio >= 0.8); the longest main-thread frame of the flow's runs is the
// counter "longest_frame_ms". Then the records of one frame's finished files (200), written by the
// transport's pass in one transaction, against the same rows through a raw prepared upsert on a
// second connection to the same file (goal >= 0.8).
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "bench/pair_ratio.h"
#include "core/md5_utils.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_network.h"
#include "update/download_job.h"
#include "update/download_task.h"
#include "update/game_download_sdk.h"
#include "update/kest_game_download_db.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 10 * 1024;
constexpr int kFrameRows = 200;

struct DirWorld {
    content::ContentServer nginx;
    fs::path root;
    std::vector<DownloadBean> beans;  // the downloader-alone side's files, same as the list's
    double longestFrameMs = 0;

    DirWorld() {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        KestSpace::Log::enable = false;
        std::string error;
        if (!nginx.Start(&error)) throw std::runtime_error("nginx: " + error);
        root = fs::temp_directory_path() / ("qn_bench_dirdl_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        engine::Application::SetPersistentDataPath(root.string());
        std::string list;
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(kFileSize, static_cast<char>('a' + i % 26));
            std::memcpy(bytes.data(), &i, sizeof i);
            const std::string name = "f/" + std::to_string(i) + ".bin";
            nginx.Put("pack/" + name, bytes);
            const std::string md5 = QuarnCore::Misc::MD5Utils::GetMD5(std::string_view(bytes));
            list += "v|" + md5 + "|" + name + "|" + std::to_string(kFileSize) + "\n";
            beans.emplace_back(nginx.Url("/pack/" + name), (root / "alone" / name).string(), md5, name,
                               static_cast<int64_t>(kFileSize));
        }
        nginx.Put("pack/files.list", list);
        KestGameDownloadDB::Instance();
    }
    ~DirWorld() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Frames (with a short sleep, as a device's frame pacing gives the workers time) until `done`.
    template <class F>
    void Frames(F&& done, bool timeFrames) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done()) {
            const auto t0 = std::chrono::steady_clock::now();
            engine::Engine::RunFrame(0.016f);
            const auto t1 = std::chrono::steady_clock::now();
            if (timeFrames) longestFrameMs = std::max(longestFrameMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
            if (t1 > until) throw std::runtime_error("the download did not end");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    void Clean() {
        std::error_code ec;
        fs::remove_all(root / "alone", ec);
        fs::remove_all(root / "KestGameDownload", ec);
        KestGameDownloadDB::Instance().DeleteAll();
    }
};

DirWorld& DW() {
    static std::unique_ptr<DirWorld> w = std::make_unique<DirWorld>();
    return *w;
}

struct Outcome : GameDownloadListener {
    int last = 0;
    void OnGetDownloadInfoSuc(const std::string&, int64_t, int64_t) override { last = 2701; }
    void OnGetDownloadListFail(const std::string&) override { last = 2703; }
    void OnGetDownloadInfoFail(const std::string&) override { last = 2702; }
    void OnDownloadSuc(const std::string&) override { last = 2801; }
    void OnDownloading(int64_t, int64_t, int64_t, int64_t, int64_t) override {}
    void OnDownloadFail(const std::string&) override { last = 2803; }
};

void BM_DownloaderAlone(benchmark::State& state) {
    DirWorld& w = DW();
    for (auto _ : state) {
        bool ended = false;
        auto task = std::make_shared<DownloadTask>(
            "", (w.root / "alone").string(), w.beans, [&](const std::string&) { ended = true; }, nullptr,
            [](const std::string& msg) { throw std::runtime_error(msg); }, nullptr, 5);
        KestSpace::KestNetwork::Instance()->MultiDownload(std::make_shared<DownloadJob>(task));
        w.Frames([&] { return ended; }, false);
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
}
void BM_DirectoryFlow(benchmark::State& state) {
    DirWorld& w = DW();
    Outcome outcome;
    GameDownloadSDK& flow = GameDownloadSDK::GetInstance();
    flow.SetListener(&outcome);
    for (auto _ : state) {
        outcome.last = 0;
        flow.GetDownloadInfo(w.nginx.Url("/pack/files.list"), "bench");
        w.Frames([&] { return outcome.last != 0; }, true);
        if (outcome.last != 2701) throw std::runtime_error("the info step failed");
        outcome.last = 0;
        flow.StartDownload(5);
        w.Frames([&] { return outcome.last != 0; }, true);
        if (outcome.last != 2801) throw std::runtime_error("the download failed");
        state.PauseTiming();
        w.Clean();
        state.ResumeTiming();
    }
    state.counters["longest_frame_ms"] = w.longestFrameMs;
}
BENCHMARK(BM_DownloaderAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DirectoryFlow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
QN_PAIR("1,000 files of 10 KB on 5 workers: the downloader alone / the directory flow", "BM_DownloaderAlone",
        "BM_DirectoryFlow", 0.8, qnbench::Clock::Real);

std::vector<DownloadBean> FrameBeans() {
    std::vector<DownloadBean> beans;
    for (int i = 0; i < kFrameRows; ++i)
        beans.emplace_back("", "", "0123456789abcdef0123456789abcd" + std::to_string(i % 100),
                           "assets/ui/panel_" + std::to_string(i) + ".bundle", 4096 + i);
    return beans;
}

void BM_HandFrameRecords(benchmark::State& state) {
    DW();
    const std::vector<DownloadBean> beans = FrameBeans();
    sqlite3* db = nullptr;
    sqlite3_open_v2(KestDBBase::DatabasePath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto prepare = [db](const char* text) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        return s;
    };
    sqlite3_stmt* begin = prepare("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = prepare("COMMIT");
    sqlite3_stmt* upsert = prepare(
        "INSERT INTO \"KestGameDownloadBean\" (\"name\", \"md5\", \"size\", \"inputDir\", \"extra\") "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (\"name\", \"inputDir\") DO UPDATE SET "
        "\"md5\" = excluded.\"md5\", \"size\" = excluded.\"size\", \"extra\" = excluded.\"extra\"");
    const std::string dir = "bench", extra;
    for (auto _ : state) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        for (auto it = beans.rbegin(); it != beans.rend(); ++it) {
            sqlite3_bind_text(upsert, 1, it->name.data(), static_cast<int>(it->name.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, it->md5.data(), static_cast<int>(it->md5.size()), SQLITE_STATIC);
            sqlite3_bind_int64(upsert, 3, it->size);
            sqlite3_bind_text(upsert, 4, dir.data(), static_cast<int>(dir.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert, 5, extra.data(), 0, SQLITE_STATIC);
            if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
            sqlite3_reset(upsert);
        }
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kFrameRows);
}
void BM_FlowFrameRecords(benchmark::State& state) {
    DW();
    const std::vector<DownloadBean> beans = FrameBeans();
    const std::string dir = "bench";
    for (auto _ : state) {
        state.PauseTiming();
        // A job whose frame finished 200 files, with the directory flow's record callback.
        auto task = std::make_shared<DownloadTask>(
            "", "", beans, nullptr, nullptr, nullptr,
            [dir](const DownloadBean& b) { KestGameDownloadDB::Instance().Insert(b.name, b.md5, b.size, dir, ""); }, 5);
        for (const DownloadBean& b : beans) task->AddFileCount(1, &b);
        DownloadJob job(task);
        job.RecordIn(KestGameDownloadDB::Instance());
        state.ResumeTiming();
        job.operationFinishFile();
    }
    state.SetItemsProcessed(state.iterations() * kFrameRows);
}
BENCHMARK(BM_HandFrameRecords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlowFrameRecords)->Unit(benchmark::kMicrosecond);
QN_PAIR("one frame's 200 finished files recorded: raw sqlite3 / the transport's pass", "BM_HandFrameRecords",
        "BM_FlowFrameRecords", 0.8);

}  // namespace

QN_PAIR_MAIN()
