// DownloadManager against a real HTTP peer on loopback: files land in the job's folder, the
// callbacks run on the main thread once, failures count as network exceptions, Stop ends workers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "tests/net/web/local_http_server.h"
#include "update/download_manager.h"

namespace {

namespace fs = std::filesystem;

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        dir = fs::temp_directory_path() / ("qn_dl_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        server.On("GET", "/a.txt", [](const HttpRequest&, HttpResponse& r) { r.body = "alpha"; });
        server.On("GET", "/sub/b.bin", [](const HttpRequest&, HttpResponse& r) { r.body = std::string(5000, 'b'); });
        server.On("GET", "/missing", [this](const HttpRequest&, HttpResponse& r) {
            ++missingHits;
            r.status = 404;
        });
        server.On("GET", "/slow", [](const HttpRequest&, HttpResponse& r) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            r.body = "late";
        });
        server.Start();
        port = server.Port();
    }
    void TearDown() override {
        server.Stop();
        engine::Engine::Reset();
        engine::Console::Reset();
        fs::remove_all(dir);
    }
    std::string Url(const char* p) const { return "http://127.0.0.1:" + std::to_string(port) + p; }
    // Runs frames until `done` or about 10 s.
    template <class F>
    static void FramesUntil(F done) {
        for (int i = 0; i < 1000 && !done(); ++i) {
            engine::Engine::RunFrame(0.01f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    LocalHttpServer server;
    int port = 0;
    std::atomic<int> missingHits{0};
    fs::path dir;
};

TEST_F(DownloadTest, FetchesEveryFileAndCallsBackOnceOnTheMainThread) {
    auto task = std::make_shared<DownloadTask>(dir.string(), std::vector<DownloadFile>{{Url("/a.txt"), "a.txt", 5},
                                                                                       {Url("/sub/b.bin"), "sub/b.bin", 5000}});
    int suc = 0, errors = 0;
    std::vector<std::string> files;
    int64_t lastProgress = -1;
    const auto mainThread = std::this_thread::get_id();
    bool offThread = false;
    task->onDownloadSuc = [&](const std::string& d) {
        ++suc;
        offThread |= std::this_thread::get_id() != mainThread;
        EXPECT_EQ(d, dir.string());
    };
    task->onDownloadError = [&](const std::string&) { ++errors; };
    task->onDownloadFileSuc = [&](const DownloadFile& f) { files.push_back(f.path); };
    task->onDownloadIng = [&](int64_t got, int64_t total, int, int totalFiles, double) {
        lastProgress = got;
        EXPECT_EQ(total, 5005);
        EXPECT_EQ(totalFiles, 2);
    };
    DownloadManager m;
    m.Download(task, 2);
    FramesUntil([&] { return suc + errors > 0; });
    for (int i = 0; i < 5; ++i) engine::Engine::RunFrame(0.01f);
    EXPECT_EQ(suc, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(lastProgress, 5005);
    EXPECT_EQ(Read(dir / "a.txt"), "alpha");
    EXPECT_EQ(Read(dir / "sub/b.bin"), std::string(5000, 'b'));
    EXPECT_FALSE(fs::exists(dir / "a.txt.tmp"));
    EXPECT_TRUE(task->IsSuc());
    EXPECT_EQ(task->GetDownloadCount(), 2);
}

TEST_F(DownloadTest, NetworkFailuresPast30FailTheJobAndBadPathsAreRefused) {
    auto task = std::make_shared<DownloadTask>(dir.string(), std::vector<DownloadFile>{{Url("/missing"), "m.txt", 1}});
    std::vector<std::string> errors;
    task->onDownloadError = [&](const std::string& msg) { errors.push_back(msg); };
    DownloadManager m;
    m.Download(task);
    FramesUntil([&] { return !errors.empty(); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(task->IsWebException());
    EXPECT_EQ(missingHits.load(), DownloadTask::kMaxWebExceptions + 1);
    EXPECT_FALSE(fs::exists(dir / "m.txt"));

    auto bad = std::make_shared<DownloadTask>(dir.string(), std::vector<DownloadFile>{{Url("/a.txt"), "../escape.txt", 5}});
    std::vector<std::string> badErrors;
    bad->onDownloadError = [&](const std::string& msg) { badErrors.push_back(msg); };
    DownloadManager m2;
    m2.Download(bad);
    FramesUntil([&] { return !badErrors.empty(); });
    ASSERT_EQ(badErrors.size(), 1u);
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.txt"));
    for (const char* p : {"a/../../x", "/etc/x", "a\\b", "", "c:x"}) EXPECT_FALSE(DownloadManager::SafeRelativePath(p)) << p;
    EXPECT_TRUE(DownloadManager::SafeRelativePath("sub/b.bin"));
}

TEST_F(DownloadTest, StopEndsTheWorkersAndNothingIsReportedAfter) {
    auto task = std::make_shared<DownloadTask>(dir.string(), std::vector<DownloadFile>{{Url("/slow"), "s.txt", 4}});
    int calls = 0;
    task->onDownloadSuc = [&](const std::string&) { ++calls; };
    task->onDownloadIng = [&](int64_t, int64_t, int, int, double) { ++calls; };
    {
        DownloadManager m;
        m.Download(task);
        m.StopDownload();
        EXPECT_FALSE(m.Running());
    }
    for (int i = 0; i < 40; ++i) {
        engine::Engine::RunFrame(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(calls, 0);
}

TEST(DownloadTaskCounters, ProgressAndSpeedRules) {
    DownloadTask t("d", {{"u", "a", 100000}, {"u", "b", 100000}});
    EXPECT_EQ(t.totalSize, 200000);
    t.SetLastCallbackTimeStamp(0);
    EXPECT_FALSE(t.NeedCallback(500));
    t.AddBytes(100);  // exactly 0.05 %: not more
    EXPECT_FALSE(t.NeedCallback(500));
    t.AddBytes(1);
    EXPECT_TRUE(t.NeedCallback(500));
    EXPECT_DOUBLE_EQ(t.GetSpeed(500), 202.0);
    t.SetLastCallbackSize(101);
    t.SetLastCallbackTimeStamp(500);
    EXPECT_FALSE(t.NeedCallback(1500));
    EXPECT_TRUE(t.NeedCallback(1501));
    EXPECT_DOUBLE_EQ(t.GetSpeed(1500), 101.0) << "the mean of 202 and 0";
}

}  // namespace
