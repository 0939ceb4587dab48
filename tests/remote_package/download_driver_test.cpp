// The scheduler's driver on the engine stand-in: the kept "DownloadManager" object whose Updater
// ticks the scheduler every frame of Engine::RunFrame and stops every job when it is destroyed.
// Jobs are real transfers from nginx on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace download_driver_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Scheduler = RemotePackage::DownloadManager;
using State = DownloadHandler::DownloadState;

struct Events : DownloadHandlerReceiverListener {
    std::vector<std::string> seen;
    Events() {
        onStop = [this](DownloadHandler*) { seen.push_back("stop"); };
        onSuccess = [this](DownloadHandler*) { seen.push_back("success"); };
        onFailed = [this](DownloadHandler*, int, const std::string&) { seen.push_back("failed"); };
    }
};

class DownloadDriverTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        engine::Engine::Reset();
        std::string why;
        ASSERT_TRUE(nginx.Start(&why)) << why;
    }
    void TearDown() override {
        engine::Engine::Reset();  // destroys the driver, which stops what is left
        Scheduler::ClearSpeedChanged();
        ScratchTest::TearDown();
    }
    // Runs engine frames of `delta` seconds (no manual scheduler ticks) until `done` or 20 s.
    // `pause` is the wall time between frames: the limiter's window is one second of frame time and
    // a refused job asks again 40 ms later, so a window must last longer than that for the job to
    // ask within it (frames of 0.5 s every 5 ms would refuse it for ever).
    static bool FramesUntil(const std::function<bool()>& done, float delta = 0.05f,
                            std::chrono::milliseconds pause = 5ms) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(pause);
            engine::Engine::RunFrame(delta);
        }
        return true;
    }
    std::shared_ptr<HttpFileDownloader> Job(const std::string& url, const std::string& finalPath) {
        auto job = std::make_shared<HttpFileDownloader>(url, std::make_shared<DiskFileSaver>(finalPath));
        static_cast<DiskFileSaver&>(job->Saver()).SetTempFilePath(finalPath + ".cache");
        job->SetInterruptRecovery(true);
        job->RetryDelay = 0.1f;
        return job;
    }
    content::ContentServer nginx{20000};
};

TEST_F(DownloadDriverTest, FramesOfTheEngineDriveQueuedJobsToTheirEnd) {
    const std::string body(30000, 'q');
    nginx.Put("a.bin", body);
    auto job = Job(nginx.Url("/a.bin"), P("a.bin"));
    Events ev;
    job->AddReceiver(&ev);
    const int id = Scheduler::Add(job);

    engine::GameObject* go = engine::GameObject::Find("DownloadManager");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->KeptAcrossLoads());
    EXPECT_NE(go->GetComponent<Scheduler::Updater>(), nullptr);
    EXPECT_EQ(Scheduler::Driver(), go->GetComponent<Scheduler::Updater>());  // one driver, not one per call

    // A queued job starts only in a tick, and its end (run on the main thread) only in a later one:
    // both come from the frames alone.
    ASSERT_TRUE(FramesUntil([&] { return job->IsDone; })) << job->DebugText();
    EXPECT_TRUE(job->IsSuccessed);
    EXPECT_EQ(Get(P("a.bin")), body);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"success", "stop"}));
    EXPECT_EQ(Scheduler::Get(id), nullptr);

    // The driver outlives a scene load.
    engine::LoadScene("Other");
    EXPECT_EQ(engine::GameObject::Find("DownloadManager"), go);
}

TEST_F(DownloadDriverTest, RateReportsFollowTheFramesScaledTime) {
    nginx.Put("b.bin", std::string(40000, 'r'));
    int reports = 0;
    int64_t sum = 0;
    Scheduler::AddSpeedChanged([&](int64_t bytes) {
        ++reports;
        sum += bytes;
    });
    // Frames of 0.25 s at time scale 2 are 0.5 s of frame time each: one report every second frame.
    engine::Time::SetTimeScale(2);
    Scheduler::Driver();
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.25f);  // flushes bytes of earlier jobs
    sum = 0;
    auto job = Job(nginx.Url("/b.bin"), P("b.bin"));
    job->Start();
    ASSERT_TRUE(FramesUntil([&] { return job->IsDone; }, 0.25f, 50ms)) << job->DebugText();
    ASSERT_TRUE(job->IsSuccessed);
    reports = 0;
    for (int i = 0; i < 8; ++i) engine::Engine::RunFrame(0.25f);
    EXPECT_EQ(reports, 4) << job->DebugText();
    // Every byte of the one attempt was reported once.
    EXPECT_EQ(sum, 40000) << job->DebugText();
}

TEST_F(DownloadDriverTest, DestroyingTheDriverStopsEveryJobAndKeepsResumableFiles) {
    nginx.Put("slow.bin", std::string(200000, 's'));
    auto running = Job(nginx.Url("/rate/slow.bin"), P("run.bin"));
    auto paused = Job(nginx.Url("/rate/slow.bin"), P("pause.bin"));
    auto queued = Job(nginx.Url("/rate/slow.bin"), P("queue.bin"));
    Events runEv;
    running->AddReceiver(&runEv);
    running->Start();
    paused->Start();
    ASSERT_TRUE(FramesUntil([&] { return running->DownloadedLength() > 0 && paused->DownloadedLength() > 0; }));
    paused->Pause();
    ASSERT_TRUE(FramesUntil([&] { return paused->State() == State::Paused; }));
    const int queuedId = Scheduler::Add(queued);
    ASSERT_EQ(Scheduler::RunningCount(), 1u);
    ASSERT_EQ(Scheduler::PausedCount(), 1u);

    engine::Engine::Reset();  // the application's end: every object is destroyed

    EXPECT_EQ(Scheduler::RunningCount(), 0u);
    EXPECT_EQ(Scheduler::PausedCount(), 0u);
    EXPECT_EQ(Scheduler::QueuedCount(), 0u);
    EXPECT_EQ(Scheduler::Get(running->Id), nullptr);
    EXPECT_EQ(Scheduler::Get(queuedId), nullptr);
    EXPECT_TRUE(running->ForceStop());
    EXPECT_TRUE(paused->ForceStop());
    EXPECT_EQ(paused->State(), State::Stoped);
    // The running transfer ends on its worker afterwards and only closes its sink: no success, no
    // failure, and the partial file stays for a later resume.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(fs::exists(P("run.bin.cache")));
    EXPECT_TRUE(fs::exists(P("pause.bin.cache")));
    EXPECT_FALSE(fs::exists(P("run.bin")));

    // The next job makes a new driver, whose frames carry it through.
    EXPECT_EQ(engine::GameObject::Find("DownloadManager"), nullptr);
    nginx.Put("c.bin", std::string(5000, 'c'));
    auto next = Job(nginx.Url("/c.bin"), P("c.bin"));
    next->Start();
    EXPECT_NE(engine::GameObject::Find("DownloadManager"), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return next->IsDone; }));
    EXPECT_TRUE(next->IsSuccessed);
    // Whatever the stopped transfer handed to the main thread ran in these frames: it reported
    // nothing, and its file is still the partial one.
    EXPECT_EQ(runEv.seen, std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(P("run.bin.cache")));
    EXPECT_FALSE(fs::exists(P("run.bin")));
}

}  // namespace download_driver_test
