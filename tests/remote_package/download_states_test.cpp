// The job's control operations and the scheduler's bookkeeping, driven from the test's (main) thread
// while real transfers run against nginx's rate-limited files and the fault peer's stalls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "platform/threading/thread_pool.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"
#include "tests/remote_package/job_events.h"
#include "tests/remote_package/remote_package_fixture.h"
#include "tests/support/fault_server.h"

namespace download_states_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Scheduler = RemotePackage::DownloadManager;
using State = DownloadHandler::DownloadState;

using Events = rp_test::JobEvents;

// Fixture for jobs against a rate-limited nginx and a stalling peer. A job moves on only while a
// test ticks the scheduler. At 20000 bytes a second, the 60000 bytes of slow.bin take some two
// seconds, which leaves time to pause or stop in mid-transfer.
class DownloadStatesTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // The scheduler is static and has to know this thread as its main one: actions invoked
        // here run at once, those from other threads wait for a tick.
        Scheduler::SetMainThread();
        std::string why;
        // A fatal failure here makes gtest skip the test body but still run TearDown.
        ASSERT_TRUE(nginx.Start(&why)) << why;
        nginx.Put("slow.bin", std::string(60000, 's'));
    }
    void TearDown() override {
        // The scheduler outlives the fixture, so jobs left in it would reach the next test. They
        // are stopped before the peer lets its stalled replies go.
        Scheduler::StopAll();
        peer.Release();
        ScratchTest::TearDown();
    }
    // The condition is tested first, so one that already holds returns true without a tick. The
    // limit is real time, while the scheduler is told 0.05 s for each 5 ms slept, so its clock
    // runs up to ten times faster.
    static bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(5ms);
            Scheduler::Tick(0.05f);
        }
        return true;
    }
    std::shared_ptr<HttpFileDownloader> SlowJob(const std::string& name) {
        auto job = std::make_shared<HttpFileDownloader>(nginx.Url("/rate/slow.bin"), std::make_shared<DiskFileSaver>(P(name)));
        // The cast relies on the saver made in the line above. The part fetched so far stays in
        // the .cache file, from which a later attempt resumes.
        static_cast<DiskFileSaver&>(job->Saver()).SetTempFilePath(P(name) + ".cache");
        job->SetInterruptRecovery(true);
        job->RetryDelay = 0.1f;
        return job;
    }
    content::ContentServer nginx{20000};
    fault::FaultServer peer;
};

// Pause only asks for the cancel. Resume arrives before the cancelled attempt has ended and
// replaces the pending pause, so the job goes from CancelDownloading to a new attempt without
// resting in Paused.
TEST_F(DownloadStatesTest, PauseAndResumeDuringACancelGoOnWithoutEverPausing) {
    auto job = SlowJob("a.bin");
    Events ev;
    job->AddReceiver(&ev);
    job->Start();
    // Some bytes must have arrived first, so that Pause finds a transfer to cancel and the next
    // attempt has a part to resume from.
    ASSERT_TRUE(TickUntil([&] { return job->DownloadedLength() > 0; }));
    job->Pause();
    EXPECT_EQ(job->State(), State::CancelDownloading);
    job->Resume();
    bool everPaused = false;
    // The cancelled attempt ends and a new one begins at once.
    ASSERT_TRUE(TickUntil([&] {
        everPaused |= job->State() == State::Paused;
        // The first attempt must be in nginx's log and no operation pending; Downloading then
        // means the second attempt, not the first.
        return nginx.AccessLogFor("/rate/slow.bin").size() >= 1 && job->DownloadingTimes() >= 1 &&
               job->PendingOperate() == DownloadHandler::NextOperate::None && job->State() == State::Downloading;
    }));
    ASSERT_TRUE(TickUntil([&] {
        everPaused |= job->State() == State::Paused;
        return job->IsDone;
    }, 30s));
    EXPECT_FALSE(everPaused);
    EXPECT_TRUE(job->IsSuccessed);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "pause", "resume", "success", "stop"}));
    const auto log = nginx.AccessLogFor("/rate/slow.bin");
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log.back().range, "-") << "the new attempt resumes";
    EXPECT_EQ(Get(P("a.bin")), std::string(60000, 's'));
}

// The later request wins: a Pause that follows a Stop while the cancel is still running leaves the
// job paused, and no stop is reported until the second Stop.
TEST_F(DownloadStatesTest, PauseAfterStopEndsPausedAndStopOnPausedStopsOnce) {
    auto job = SlowJob("b.bin");
    Events ev;
    job->AddReceiver(&ev);
    job->Start();
    ASSERT_TRUE(TickUntil([&] { return job->DownloadedLength() > 0; }));
    job->Stop();
    job->Pause();
    ASSERT_TRUE(TickUntil([&] { return job->State() == State::Paused; }));
    // A paused job stays registered, so its id still finds it.
    EXPECT_EQ(Scheduler::Get(job->Id), job);
    EXPECT_EQ(Scheduler::PausedCount(), 1u);
    EXPECT_EQ(ev.Count("stop"), 0);
    // With no transfer left to cancel, this Stop takes effect within the call; the checks below
    // run without a tick in between.
    job->Stop();
    EXPECT_EQ(job->State(), State::Stoped);
    EXPECT_EQ(Scheduler::PausedCount(), 0u);
    EXPECT_EQ(Scheduler::Get(job->Id), nullptr);
    EXPECT_EQ(ev.Count("stop"), 1);
    EXPECT_TRUE(fs::exists(P("b.bin") + ".cache")) << "kept for a resume";
}

TEST_F(DownloadStatesTest, StopFromOnStartEndsBeforeAnyTransfer) {
    auto job = SlowJob("c.bin");
    Events ev;
    // The handler runs inside Start, so the job is already stopped when Start returns.
    ev.atStart = [](DownloadHandler* h) { h->Stop(); };
    job->AddReceiver(&ev);
    job->Start();
    EXPECT_EQ(job->State(), State::Stoped);
    EXPECT_EQ(ev.seen, (std::vector<std::string>{"start", "stop"}));
    // The condition never holds, so this just ticks for 200 ms, time in which a wrongly started
    // transfer would show up. The false result is expected.
    TickUntil([] { return false; }, 200ms);
    EXPECT_TRUE(nginx.AccessLogFor("/rate/slow.bin").empty());
}

TEST_F(DownloadStatesTest, StopDuringARetryWaitChangesNothing) {
    // The 1 limits the 503 to the first reply, so the second request succeeds.
    peer.Serve("/missing", {"x", fault::Fault::Status, 1, 0, 503});
    auto job = std::make_shared<HttpFileDownloader>(peer.Url("/missing"));
    job->RetryDelay = 0.5f;
    job->Start();
    // Completed is also the state between a failed attempt and its retry, so it does not mean the
    // job is over; IsDone does.
    ASSERT_TRUE(TickUntil([&] { return job->State() == State::Completed; }));
    job->Stop();
    EXPECT_EQ(job->State(), State::Completed);
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; }));
    EXPECT_TRUE(job->IsSuccessed);
    // One request got the 503 and one came after the wait, so the ignored Stop did not cost the
    // job its retry.
    EXPECT_EQ(peer.Count("/missing"), 2);
}

TEST_F(DownloadStatesTest, RejectedStartLeavesTheJobUsable) {
    // Stalled headers keep the first job running, and with it its id taken.
    peer.Serve("/hold", {"x", fault::Fault::StallHeaders});
    auto first = std::make_shared<HttpFileDownloader>(peer.Url("/hold"));
    first->Start();
    auto second = std::make_shared<HttpFileDownloader>(peer.Url("/hold"));
    second->Id = first->Id;
    try {
        second->Start();
        FAIL() << "a second job under the same id starts";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "相同Id的任务已经存在");
    }
    // The rejected job has not displaced the one registered under the id.
    EXPECT_EQ(Scheduler::Get(first->Id), first);
    second->Reset();
    second->Start();  // a busy flag left set would turn this into a pending start
    EXPECT_EQ(second->State(), State::Downloading);
    EXPECT_NE(second->Id, first->Id);
}

struct ThrowingBefore : HttpFileDownloader {
    using HttpFileDownloader::HttpFileDownloader;
    int calls = 0;
    void OnBeforeDownloading() override {
        // Counted before the throw, so the count includes attempts that fail here.
        ++calls;
        throw std::runtime_error("not ready");
    }
};

TEST_F(DownloadStatesTest, ThrowingPreparationCountsAsAnAttempt) {
    auto job = std::make_shared<ThrowingBefore>(nginx.Url("/slow.bin"));
    // Two retries after the first attempt make the three calls expected below. If a throw did not
    // use up a retry, the job would never be done and the 5 s limit would end the wait.
    job->RetryTimes = 2;
    job->RetryDelay = 0.1f;
    job->Start();
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; }, 5s)) << "retries for ever";
    EXPECT_EQ(job->calls, 3);
    EXPECT_EQ(job->ErrorCode, -1);
    EXPECT_EQ(job->ErrorMessage, "OnBeforeDownloading异常");
}

TEST_F(DownloadStatesTest, SchedulerStartsQueuedJobsOnePerTickUpToFifteen) {
    // The stall keeps started jobs from finishing, so the running count changes only through the
    // scheduler.
    peer.Serve("/hold", {"x", fault::Fault::StallHeaders});
    std::vector<std::shared_ptr<HttpFileDownloader>> jobs;
    for (int i = 0; i < 20; ++i) {
        jobs.push_back(std::make_shared<HttpFileDownloader>(peer.Url("/hold")));
        Scheduler::Add(jobs.back());
    }
    EXPECT_EQ(Scheduler::Get(jobs[0]->Id), jobs[0]);
    // Ticks 1 to 15 start one job each; ticks 16 and 17 find the limit reached and start none. Of
    // the 20 jobs, 5 stay queued.
    for (int t = 1; t <= 17; ++t) {
        Scheduler::Tick(0.01f);
        EXPECT_EQ(Scheduler::RunningCount(), std::min<std::size_t>(t, 15));
    }
    EXPECT_EQ(Scheduler::QueuedCount(), 5u);
    // Index 15 is the 16th job, the first one left waiting, as jobs start in the order they were
    // added.
    EXPECT_EQ(jobs[15]->State(), State::None);
    // A job started by its own Start runs at once beside the fifteen.
    auto direct = std::make_shared<HttpFileDownloader>(peer.Url("/hold"));
    direct->Start();
    EXPECT_EQ(direct->State(), State::Downloading);
    EXPECT_EQ(Scheduler::RunningCount(), 16u);
    // A removed queued job is no longer found; ids nobody holds give none.
    const int removed = jobs[19]->Id;
    Scheduler::Remove(removed);
    EXPECT_EQ(Scheduler::Get(removed), nullptr);
    EXPECT_EQ(Scheduler::Get(100000), nullptr);
    // Two leave: the 16th starts in the first tick that finds fewer than 15 running.
    jobs[0]->Pause();
    // 16 are running, so one leaving would still leave 15 and start nothing; with both gone there
    // are 14.
    direct->Stop();
    peer.Release();
    ASSERT_TRUE(TickUntil([&] { return jobs[15]->State() != State::None; }, 10s));
    // The paused job is still registered until StopAll drops it.
    EXPECT_NE(Scheduler::Get(jobs[0]->Id), nullptr);
    Scheduler::StopAll();
    EXPECT_EQ(Scheduler::Get(jobs[0]->Id), nullptr);
    EXPECT_EQ(Scheduler::RunningCount() + Scheduler::QueuedCount() + Scheduler::PausedCount(), 0u);
}

TEST_F(DownloadStatesTest, SpeedReportAndMainThreadActions) {
    std::vector<int64_t> reports;
    Scheduler::ClearSpeedChanged();
    Scheduler::AddSpeedChanged([&](int64_t b) { reports.push_back(b); });
    Scheduler::Tick(1.0f);  // closes the second that earlier ticks of this process began
    reports.clear();
    // Both amounts fall in the same second and are reported as one sum, 300 + 700 = 1000.
    Scheduler::OnReceiveData(300);
    Scheduler::OnReceiveData(700);
    // Nine ticks make 0.9 s, so the second is still open and nothing is reported. The 0.11 below
    // brings it to 1.01, clear of 1 whatever the float rounding of the sum.
    for (int i = 0; i < 9; ++i) Scheduler::Tick(0.1f);
    EXPECT_TRUE(reports.empty());
    Scheduler::Tick(0.11f);
    EXPECT_EQ(reports, (std::vector<int64_t>{1000}));
    // The handler refers to the local list, so it must be gone before the test returns.
    Scheduler::ClearSpeedChanged();

    bool ranNow = false;
    Scheduler::MainThreadInvoke([&] { ranNow = true; });
    EXPECT_TRUE(ranNow);
    std::atomic<bool> ran{false};
    std::thread::id where;
    // The action is only queued here. It refers to variables of the test, not of the worker, so it
    // can still run after the worker has ended.
    std::thread worker([&] { Scheduler::MainThreadInvoke([&] { where = std::this_thread::get_id(); ran = true; }); });
    worker.join();
    EXPECT_FALSE(ran.load()) << "waits for the next tick";
    // Queued actions run even in a tick of zero length.
    Scheduler::Tick(0);
    EXPECT_TRUE(ran.load());
    EXPECT_EQ(where, std::this_thread::get_id());
}

// A downloader that reads without the pooled buffer and still asks for it.
struct Bufferless : DownloadHandler {
    Bufferless() : DownloadHandler("http://127.0.0.1/none") {}
    bool SupportInterruptRecovery() const override { return false; }
    void OnBeforeDownloading() override {}
    void OnDownloading(int64_t, DownloadResult) override {}
    void OnAfterDownloading() override {}
    void OnCancelDownloading() override {}
    // Hands back the exception's text, or an empty string if the call went through, so the test
    // can compare one value.
    std::string AskForBuffer() {
        std::shared_ptr<Buffer> b;
        int n = 0;
        try {
            GetLoadBuffer(true, b, n);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

// The base class builds the message from the object's actual type, so a new downloader that makes
// this mistake is named in it.
TEST(DownloadJobBuffer, ABufferlessDownloaderAskingForTheBufferFailsNamingItsClass) {
    Bufferless job;
    EXPECT_EQ(job.AskForBuffer(), "当前下载器 Bufferless 的[IsUseBuffer]标记为不使用缓冲区的false，但是还在获取缓冲区相关信息");
    EXPECT_EQ(job.BufferLength(), INT_MAX);
    EXPECT_EQ(job.Progress(), 0.0f);  // no size known yet
}

}  // namespace download_states_test
