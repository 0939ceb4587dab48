// Shared package downloads against nginx (apps/content_server) on loopback: proxies of one package
// sharing one handler, the Load/Normal/Silent queues with their parallel counts and pausing rules,
// the check of a downloaded file with its re-downloads, the already-downloaded path, and the pooled
// handlers and proxies. Everything runs on the test's (main) thread through engine frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "remote_package/download_handler.h"
#include "remote_package/download_queue.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/package_download_handler.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_packer.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace package_queues_test {

using namespace std::chrono_literals;
using QueueState = DownloadQueue::QueueState;

// Every report of a proxy as a line, also into a shared timeline "<name>:<event>".
struct Recorder : IPackageDownloadReceiver {
    // Prefix of this recorder's lines in the shared timeline: an event "start" of recorder "n0" is
    // stored there as "n0:start".
    std::string name;
    // Not owned; null leaves the events in seen alone.
    std::vector<std::string>* timeline = nullptr;
    std::vector<std::string> seen;
    std::atomic<int> progressCount{0};
    std::atomic<int64_t> received{0};
    // Runs inside the proxy's report, so a test can act on other proxies or on the server while
    // the report is still being delivered.
    std::function<void(const std::string&)> onEvent;

    // The event is stored in both lists before onEvent runs, so a callback that calls Saw or
    // IndexOf already finds the event it was called for.
    void Add(const std::string& e) {
        seen.push_back(e);
        if (timeline) timeline->push_back(name + ":" + e);
        if (onEvent) onEvent(e);
    }
    void OnStart(PackageDownloadHandler*) override { Add("start"); }
    void OnStop(PackageDownloadHandler*) override { Add("stop"); }
    void OnPause(PackageDownloadHandler*) override { Add("pause"); }
    void OnResume(PackageDownloadHandler*) override { Add("resume"); }
    // Code and message become part of the line, so a test compares the whole failure as one
    // string, for example "failed:90:crc validate failed".
    void OnFailed(PackageDownloadHandler*, int32_t code, const std::string& message) override {
        Add("failed:" + std::to_string(code) + ":" + message);
    }
    void OnSuccess(PackageDownloadHandler*) override { Add("success"); }
    // Progress and data reports are counted and kept out of seen. Their number depends on how the
    // bytes arrive, and as events they would make the exact comparisons of seen impossible.
    void OnProgressChanged(PackageDownloadHandler*) override { ++progressCount; }
    void OnReceiveData(PackageDownloadHandler*, uint64_t n) override { received += static_cast<int64_t>(n); }
    // Matches the whole line, so a failure is found by its full text with code and message and not
    // by "failed" alone.
    bool Saw(const std::string& e) const { return std::find(seen.begin(), seen.end(), e) != seen.end(); }
};

// A proxy of a package with its own recorder.
struct Request {
    std::shared_ptr<PackageDownloadHandlerProxy> proxy;
    // Held by pointer because the proxy keeps the recorder's raw address as its receiver. The
    // address stays the same when the Request is moved into the deque.
    std::unique_ptr<Recorder> rec = std::make_unique<Recorder>();
};

class PackageQueuesTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // Each test begins with a fresh engine and an emptied console, so Logged finds no entries
        // of an earlier test.
        engine::Engine::Reset(std::make_shared<engine::ManualClock>());
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // Set before a manager is created, so the downloads land below the scratch directory,
        // where the tests read them back from persist/RemoteBundles.
        engine::Application::SetPersistentDataPath(P("persist"));
        std::string why;
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which
        // therefore has to cope with a manager that was never created.
        ASSERT_TRUE(nginx.Start(&why)) << why;
    }
    void TearDown() override {
        // The proxies go first, while the manager whose handlers they may still be attached to
        // exists. The engine is reset only after the manager's object is gone.
        requests.clear();
        if (PackageManager* pm = PackageManager::Existing()) engine::DestroyImmediate(pm->GetGameObject());
        engine::Engine::Reset();
        engine::Console::Reset();
        ScratchTest::TearDown();
    }

    // Serves each file (at "<name>", and rate-limited below "rate/") and starts a manager whose
    // catalogue lists one single-bundle package per entry (path as given: "rate/x" downloads slowly).
    PackageManager* Start(const std::vector<std::pair<std::string, std::string>>& files, std::shared_ptr<DownloadPolicy> policy = nullptr) {
        auto config = std::make_shared<RemoteResConfig>();
        // Ids follow the order of the list, beginning with 0.
        int32_t id = 0;
        for (const auto& [path, bytes] : files) {
            // The server stores the file without the prefix, while the package keeps the full
            // path. For "rate/n0" the file is put as "n0" and the package asks for /rate/n0, which
            // the server answers slowly.
            const std::string served = path.rfind("rate/", 0) == 0 ? path.substr(5) : path;
            nginx.Put(served, bytes);
            auto info = std::make_shared<SingleABPackageInfo>();
            info->Id = id++;
            info->Path = path;
            // Checksum and size are taken from the bytes given here. A test that later puts other
            // bytes under the same name gets a download that fails its check.
            info->Crc = rp_test::CrcOf(bytes);
            info->Size = static_cast<int32_t>(bytes.size());
            config->AddRemotePackage(info);
        }
        PackageManager* pm = PackageManager::Instance();
        pm->SetRemoteURLRoot(nginx.Url("/"));
        // With no policy given, the manager ends up with the DefaultDownloadPolicy, as the debug
        // dump test confirms.
        pm->InitFromConfig(config, std::move(policy));
        return pm;
    }
    // Needs a manager, so Start has to come first. A package of several bundles is also found by
    // the name of one of them, as the pooled handler test does with "a".
    std::shared_ptr<PackageInfo> Pkg(const std::string& path) const { return PackageManager::Existing()->GetPackageByPath(path); }
    // Creates and registers a proxy but does not start it, so a test can set callbacks or attach
    // more proxies first. Without a queue the proxy keeps its default, which the tests observe as
    // the Normal queue.
    Request& Make(const std::string& path, const std::string& name, DownloadQueue* queue = nullptr) {
        Request r;
        r.proxy = std::make_shared<PackageDownloadHandlerProxy>(Pkg(path));
        r.rec->name = name;
        r.rec->timeline = &timeline;
        r.proxy->AddReceiver(r.rec.get());
        if (queue) r.proxy->SetExpectQueue(queue);
        requests.push_back(std::move(r));
        return requests.back();
    }
    // Looked up anew on each call, so it follows a change of policy through InitFromConfig, which
    // a stored reference would not.
    DownloadPolicy& Policy() const { return *PackageManager::Existing()->QueueManager()->Policy; }
    // Runs frames until `done` (false after 20 s).
    static bool FramesUntil(const std::function<bool()>& done) {
        // The limit is wall-clock time because the downloads are real transfers over loopback; the
        // engine's own time moves by 0.02 s a frame. The condition is tested before the first
        // frame, so one that already holds runs no frame at all.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Gives the server and the transfer threads real time to work between frames, which
            // would otherwise spin through far more engine time than the transfers need.
            std::this_thread::sleep_for(1ms);
            engine::Engine::RunFrame(0.02f);
        }
        return true;
    }
    // Runs a fixed number of frames, for checks that something has not happened, where there is no
    // condition to wait for, and for steps known to take one tick.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            std::this_thread::sleep_for(1ms);
            engine::Engine::RunFrame(0.02f);
        }
    }
    static bool Logged(const std::string& part) {
        for (const engine::LogEntry& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts what the server saw, independent of the client's own state. The uri carries its
    // leading slash, as in "/rate/x".
    std::size_t Requests(const std::string& uri) const { return nginx.AccessLogFor(uri).size(); }
    // Gives the first occurrence. A missing event gives -1, which sorts before every real index,
    // so an order check proves something only when the earlier event is known to have happened.
    int IndexOf(const std::string& event) const {
        auto it = std::find(timeline.begin(), timeline.end(), event);
        return it == timeline.end() ? -1 : static_cast<int>(it - timeline.begin());
    }

    content::ContentServer nginx{200 * 1024};
    std::deque<Request> requests;  // references stay valid as requests are added
    // Written by each recorder that Make creates, so the order of events across different proxies
    // can be compared.
    std::vector<std::string> timeline;
};

TEST_F(PackageQueuesTest, FourNormalRequestsRunThreeAtATimeAndTheFourthWhenOneEnds) {
    std::vector<std::pair<std::string, std::string>> files;
    // The sizes are 60000, 90000, 120000 and 150000 bytes, each file filled with its own letter,
    // so a mix-up of files shows in the content. The slow path keeps the first three running while
    // the counts are checked.
    for (int i = 0; i < 4; ++i) files.push_back({"rate/n" + std::to_string(i), std::string(60000 + i * 30000, char('a' + i))});
    PackageManager* pm = Start(files);
    DownloadQueue& normal = *Policy().NormalQueue;
    for (int i = 0; i < 4; ++i) Make("rate/n" + std::to_string(i), "n" + std::to_string(i));
    std::size_t handlersAtFourthStart = 0;
    // Takes the handler count at the very moment the fourth is started. Reading it after the frame
    // would be too late, as more handlers could have come or gone by then.
    requests[3].rec->onEvent = [&](const std::string& e) {
        if (e == "start") handlersAtFourthStart = pm->QueueManager()->HandlerCount();
    };
    // Start enters the queue at once, so the counts below are already right before a single frame
    // has run. Four handlers exist, three of them downloading and one waiting.
    for (Request& r : requests) r.proxy->Start();

    EXPECT_EQ(normal.DownloadingCount(), 3u);
    EXPECT_EQ(normal.WaitingCount(), 1u);
    EXPECT_EQ(normal.State(), QueueState::Downloading);
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 4u);
    ASSERT_TRUE(FramesUntil([&] { return requests[3].rec->Saw("stop"); }));

    // The fourth started only after one of the first three had finished and left the package map.
    EXPECT_EQ(handlersAtFourthStart, 3u);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(FramesUntil([&] { return requests[i].rec->Saw("stop"); }));
    for (int i = 0; i < 4; ++i) {
        const Recorder& r = *requests[i].rec;
        EXPECT_EQ(r.seen, (std::vector<std::string>{"start", "success", "stop"})) << r.name;
        EXPECT_EQ(r.received.load(), static_cast<int64_t>(files[i].second.size()));
        EXPECT_EQ(Get(P("persist/RemoteBundles/" + files[i].first)), files[i].second);
        EXPECT_TRUE(pm->IsDownloaded(Pkg(files[i].first).get()));
        EXPECT_EQ(requests[i].proxy->State(), DownloadState::Downloading);  // a success leaves the wish
        EXPECT_FLOAT_EQ(requests[i].proxy->Progress(), 1.0f);
    }
    EXPECT_EQ(normal.State(), QueueState::Idle);
    // A finished handler leaves the package map first and waits in a separate list to be recycled;
    // one more frame empties that list.
    Frames(1);
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 0u);
    EXPECT_EQ(pm->QueueManager()->RecycleWaiting(), 0u);
    // A started proxy that succeeded does not start again.
    requests[0].proxy->Start();
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 0u);
}

TEST_F(PackageQueuesTest, ALoadRequestPausesNormalAndSilentWhichResumeNormalFirst) {
    // The two slow files are large so that they are still under way when the small one, served
    // without the rate limit, has finished.
    PackageManager* pm = Start({{"rate/s", std::string(400000, 's')}, {"rate/n", std::string(400000, 'n')}, {"l", std::string(30000, 'l')}});
    DownloadQueue& load = *Policy().LoadQueue;
    DownloadQueue& normal = *Policy().NormalQueue;
    DownloadQueue& silent = *Policy().SilentQueue;
    // A callback that throws is logged and the state change stands.
    normal.OnStateChanged = [](QueueState) { throw std::runtime_error("state callback fault"); };

    Request& s = Make("rate/s", "s", &silent);
    s.proxy->Start();
    EXPECT_EQ(silent.State(), QueueState::Downloading);
    // Bytes have to have arrived before the next queue starts, so that the pause hits a running
    // transfer and not one that has yet to connect.
    ASSERT_TRUE(FramesUntil([&] { return s.rec->received > 0; }));
    // A Normal download pauses the Silent one.
    Request& n = Make("rate/n", "n");
    n.proxy->Start();
    EXPECT_EQ(normal.State(), QueueState::Downloading);
    EXPECT_EQ(silent.State(), QueueState::Paused);
    EXPECT_TRUE(s.rec->Saw("pause"));
    ASSERT_TRUE(FramesUntil([&] { return n.rec->received > 0; }));

    // A Load download pauses both.
    Request& l = Make("l", "l", &load);
    l.proxy->Start();
    EXPECT_EQ(load.State(), QueueState::Downloading);
    EXPECT_EQ(normal.State(), QueueState::Paused);
    EXPECT_EQ(silent.State(), QueueState::Paused);
    EXPECT_TRUE(n.rec->Saw("pause"));
    // Data already on its way when the pause came may still be reported. These frames let it
    // through before the counts are taken, so the growth checked at the end comes from after the
    // resume.
    Frames(20);
    const int64_t nWhilePaused = n.rec->received, sWhilePaused = s.rec->received;

    ASSERT_TRUE(FramesUntil([&] { return l.rec->Saw("stop"); }));
    EXPECT_EQ(l.rec->seen, (std::vector<std::string>{"start", "success", "stop"}));
    EXPECT_EQ(load.State(), QueueState::Idle);
    // The Normal queue resumed first, then the Silent one (the Normal queue comes back Idle).
    const int nResume = IndexOf("n:resume"), sResume = IndexOf("s:resume");
    // Without these two checks a missing resume would read as -1 and could satisfy an order
    // comparison below.
    ASSERT_GE(nResume, 0);
    ASSERT_GE(sResume, 0);
    // Both resume as the Load queue's slot completes, before its proxies hear of the success.
    EXPECT_LT(IndexOf("l:start"), nResume);
    EXPECT_LT(nResume, sResume);
    EXPECT_LT(sResume, IndexOf("l:success"));
    // A resumed queue reads Idle although its downloads carry on, so Idle alone does not show that
    // a queue has no work. It also means that the returning Normal queue does not hold the Silent
    // one back.
    EXPECT_EQ(normal.State(), QueueState::Idle);
    EXPECT_EQ(silent.State(), QueueState::Idle);
    EXPECT_TRUE(Logged("state callback fault"));
    ASSERT_TRUE(FramesUntil([&] { return n.rec->Saw("stop") && s.rec->Saw("stop"); }));
    EXPECT_GT(n.rec->received.load(), nWhilePaused);
    EXPECT_GT(s.rec->received.load(), sWhilePaused);
    EXPECT_EQ(n.rec->seen.back(), "stop");
    EXPECT_TRUE(n.rec->Saw("success"));
    EXPECT_TRUE(s.rec->Saw("success"));
    // Comparing the whole file shows that the pause and the resume neither lost nor repeated a
    // part of it.
    EXPECT_EQ(Get(P("persist/RemoteBundles/rate/n")), std::string(400000, 'n'));
    EXPECT_EQ(Get(P("persist/RemoteBundles/rate/s")), std::string(400000, 's'));
    (void)pm;
}

TEST_F(PackageQueuesTest, TwoProxiesShareOneDownloadAndStopOrPauseItOnlyTogether) {
    const std::string body(300000, 'x'), longBody(1000000, 'y');
    PackageManager* pm = Start({{"rate/x", body}, {"rate/y", longBody}});
    // Phase 1: a late proxy joins the running download: no OnStart for it, both succeed.
    Request& a = Make("rate/x", "a");
    a.proxy->Start();
    ASSERT_TRUE(FramesUntil([&] { return a.rec->received > 0; }));
    Request& b = Make("rate/x", "b");
    // A receiver that throws does not keep the next one from being told.
    struct Thrower : IPackageDownloadReceiver {
        // Throws in OnSuccess and OnProgressChanged alone; the other reports do nothing, so start
        // and stop pass it without a fault.
        void OnStart(PackageDownloadHandler*) override {}
        void OnStop(PackageDownloadHandler*) override {}
        void OnPause(PackageDownloadHandler*) override {}
        void OnResume(PackageDownloadHandler*) override {}
        void OnFailed(PackageDownloadHandler*, int32_t, const std::string&) override {}
        void OnSuccess(PackageDownloadHandler*) override { throw std::runtime_error("receiver fault"); }
        void OnProgressChanged(PackageDownloadHandler*) override { throw std::runtime_error("receiver fault"); }
        void OnReceiveData(PackageDownloadHandler*, uint64_t) override {}
    } thrower;
    // The recorder is taken out and added again behind the thrower. Were it still first, it would
    // be told before the exception and the test would prove nothing.
    b.proxy->RemoveReceiver(b.rec.get());
    b.proxy->AddReceiver(&thrower);
    b.proxy->AddReceiver(b.rec.get());
    b.proxy->Start();
    b.proxy->Start();  // once
    // Both proxies name the same package and so share its one handler; the single request in the
    // server's log below confirms it from the other side.
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return a.rec->Saw("stop") && b.rec->Saw("stop"); }));
    EXPECT_EQ(a.rec->seen, (std::vector<std::string>{"start", "success", "stop"}));
    EXPECT_EQ(b.rec->seen, (std::vector<std::string>{"success", "stop"}));
    EXPECT_GT(b.rec->progressCount.load(), 0);
    EXPECT_TRUE(Logged("receiver fault"));
    EXPECT_EQ(Requests("/rate/x"), 1u);

    // Phase 2: pausing one of two goes on; pausing both pauses; stopping one goes on; stopping the
    // last stops the job without a report.
    Request& c = Make("rate/y", "c");
    Request& d = Make("rate/y", "d");
    c.proxy->Start();
    d.proxy->Start();
    ASSERT_TRUE(FramesUntil([&] { return c.rec->received > 0; }));
    // The other proxy still wants Downloading, which outranks Paused, so the job runs on and this
    // proxy gets no pause report.
    c.proxy->Pause();
    EXPECT_FALSE(c.rec->Saw("pause"));
    const int64_t before = d.rec->received;
    ASSERT_TRUE(FramesUntil([&] { return d.rec->received > before; }));
    // Now no proxy wants the download to run. The job pauses, gives up its place in the queue, and
    // both proxies are told, including the one that asked earlier.
    d.proxy->Pause();
    EXPECT_TRUE(c.rec->Saw("pause"));
    EXPECT_TRUE(d.rec->Saw("pause"));
    EXPECT_EQ(Policy().NormalQueue->DownloadingCount(), 0u);
    // One proxy wishing to download is enough to bring the job back, though the other is still
    // paused.
    c.proxy->Resume();
    EXPECT_EQ(Policy().NormalQueue->DownloadingCount(), 1u);
    const int64_t cBefore = c.rec->received;
    ASSERT_TRUE(FramesUntil([&] { return c.rec->received > cBefore; }));
    c.proxy->Stop();
    c.proxy->Stop();  // once
    // Taken after the proxy has left the job. The later comparisons with this count show that it
    // hears nothing more, not even of the restarted download's success.
    const std::size_t cSeen = c.rec->seen.size();
    d.proxy->Resume();
    const int64_t dBefore = d.rec->received;
    ASSERT_TRUE(FramesUntil([&] { return d.rec->received > dBefore; }));
    // The last proxy leaving ends the job and frees its place at once, before any frame runs.
    d.proxy->Stop();
    EXPECT_EQ(Policy().NormalQueue->DownloadingCount(), 0u);
    EXPECT_EQ(Policy().NormalQueue->State(), QueueState::Idle);
    // Leaves time for the cancelled attempt to end, so that a late success or stop report would
    // show up in the checks below.
    Frames(30);
    EXPECT_EQ(c.rec->seen.size(), cSeen);
    EXPECT_FALSE(d.rec->Saw("success"));
    EXPECT_FALSE(d.rec->Saw("stop"));
    EXPECT_FALSE(pm->IsDownloaded(Pkg("rate/y").get()));

    // A stopped proxy starts again, joining the handler kept for the package.
    d.proxy->Start();
    ASSERT_TRUE(FramesUntil([&] { return d.rec->Saw("stop"); }));
    EXPECT_TRUE(d.rec->Saw("success"));
    EXPECT_EQ(c.rec->seen.size(), cSeen);
    EXPECT_EQ(Get(P("persist/RemoteBundles/rate/y")), longBody);
}

TEST_F(PackageQueuesTest, AFileFailingItsCheckIsDownloadedFourTimesBeforeItsFailure) {
    struct Row {
        int goodFrom;  // the download (1-based) from which the server has the right bytes; 0: never
        bool success;
    };
    // Both contents have the same length, so only the checksum can tell them apart.
    const std::string good(20000, 'g'), bad(20000, 'b');
    PackageManager* pm = Start({{"p4", good}, {"p0", good}});
    for (const Row row : {Row{4, true}, Row{0, false}}) {
        const std::string path = row.goodFrom ? "p4" : "p0";
        // Replaces the right bytes that Start served. The package keeps the checksum of the good
        // content.
        nginx.Put(path, bad);
        Request& r = Make(path, path);
        int starts = 0;
        r.rec->onEvent = [&, path, row](const std::string& e) {
            // For p4 the starts 1 to 3 fetch the bad bytes and the report of start 4 puts the good
            // ones in place, so the last attempt passes. For p0 the count never equals 0, so the
            // bad bytes stay for all four.
            if (e == "start" && ++starts == row.goodFrom) nginx.Put(path, good);
        };
        r.proxy->Start();
        ASSERT_TRUE(FramesUntil([&] { return r.rec->Saw("stop"); })) << path;
        EXPECT_EQ(Requests("/" + path), 4u) << path;
        EXPECT_EQ(starts, 4) << path;
        std::vector<std::string> ends;
        // The starts are counted separately. What remains must be one final outcome: the failed
        // attempts before the last are not reported as failures.
        for (const std::string& e : r.rec->seen)
            if (e != "start") ends.push_back(e);
        if (row.success) {
            EXPECT_EQ(ends, (std::vector<std::string>{"success", "stop"}));
            EXPECT_TRUE(pm->IsDownloaded(Pkg(path).get()));
            EXPECT_EQ(Get(P("persist/RemoteBundles/" + path)), good);
        } else {
            EXPECT_EQ(ends, (std::vector<std::string>{"failed:90:crc validate failed", "stop"}));
            EXPECT_FALSE(pm->IsDownloaded(Pkg(path).get()));
            EXPECT_TRUE(r.proxy->downloadFailed);
        }
    }
    // A failed proxy starts again although it still reads Downloading.
    Request& again = requests.back();
    nginx.Put("p0", good);
    again.rec->seen.clear();
    // The old callback refers to the loop's start counter, which no longer exists, so it has to be
    // dropped before the proxy reports a start again.
    again.rec->onEvent = nullptr;
    again.proxy->Start();
    ASSERT_TRUE(FramesUntil([&] { return again.rec->Saw("stop"); }));
    EXPECT_EQ(again.rec->seen, (std::vector<std::string>{"start", "success", "stop"}));
}

TEST_F(PackageQueuesTest, AnAlreadyDownloadedPackageCompletesWithoutAJobAndSkipsAProxyStoppedMeanwhile) {
    PackageManager* pm = Start({{"done", std::string(5000, 'd')}});
    // Marks the package as downloaded without fetching anything, so a request for it takes the
    // path that needs no transfer.
    pm->OnDownloadSuccess(*Pkg("done"));
    DownloadQueue& normal = *Policy().NormalQueue;
    normal.ParallelCount = 0;  // held back until all three are attached
    Request& a = Make("done", "a");
    Request& b = Make("done", "b");
    Request& c = Make("done", "c");
    a.proxy->Start();
    b.proxy->Start();
    c.proxy->Start();
    b.proxy->Pause();
    // Three proxies of one package make one waiting entry, since the queue holds the shared
    // handler and not the proxies.
    EXPECT_EQ(normal.WaitingCount(), 1u);
    // a's start stops c, which the walk then finds stopped.
    a.rec->onEvent = [&](const std::string& e) {
        if (e == "start") c.proxy->Stop();
    };
    normal.ParallelCount = 3;
    // A raised count takes effect in the queue's next tick, so a single frame carries the handler
    // from waiting to done.
    Frames(1);
    EXPECT_EQ(a.rec->seen, (std::vector<std::string>{"start", "success", "stop"}));
    // The proxy paused while its handler was still waiting, which brought no pause report. It is
    // nevertheless told of a resume and then of the success, instead of a start.
    EXPECT_EQ(b.rec->seen, (std::vector<std::string>{"resume", "success", "stop"}));
    EXPECT_TRUE(c.rec->seen.empty());
    EXPECT_EQ(normal.State(), QueueState::Idle);
    EXPECT_EQ(normal.DownloadingCount(), 0u);
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 0u);
    Frames(1);
    EXPECT_EQ(pm->QueueManager()->RecycleWaiting(), 0u);
    EXPECT_EQ(Requests("/done"), 0u);
}

TEST_F(PackageQueuesTest, AQueueWhoseLastDownloadEndsTurnsIdleAndStartsTheWaitingOnesNextTick) {
    PackageManager* pm = Start({{"q1", std::string(3000, '1')}, {"q2", std::string(3000, '2')}});
    DownloadQueue& load = *Policy().LoadQueue;
    load.ParallelCount = 1;
    Request& first = Make("q1", "first", &load);
    Request& second = Make("q2", "second", &load);
    first.proxy->Start();
    second.proxy->Start();
    EXPECT_EQ(load.DownloadingCount(), 1u);
    EXPECT_EQ(load.WaitingCount(), 1u);
    bool checked = false;
    // The checks run inside the stop report because the state they look at lasts only until the
    // queue's tick later in the same frame: the place is free, but the second handler is still
    // waiting.
    first.rec->onEvent = [&](const std::string& e) {
        if (e != "stop") return;
        checked = true;
        EXPECT_EQ(load.State(), QueueState::Idle);
        EXPECT_EQ(load.WaitingCount(), 1u);
        EXPECT_EQ(load.DownloadingCount(), 0u);
    };
    ASSERT_TRUE(FramesUntil([&] { return checked; }));
    // The queue's tick in the same frame, after the report, started the waiting one.
    EXPECT_EQ(load.DownloadingCount(), 1u);
    EXPECT_EQ(load.State(), QueueState::Downloading);
    EXPECT_LT(IndexOf("first:stop"), IndexOf("second:start"));
    ASSERT_TRUE(FramesUntil([&] { return second.rec->Saw("stop"); }));
    EXPECT_EQ(second.rec->seen, (std::vector<std::string>{"start", "success", "stop"}));
    (void)pm;
}

TEST_F(PackageQueuesTest, ExpectedStateAndQueueChoiceFollowTheProxies) {
    PackageManager* pm = Start({{"e", "e"}});
    using S = DownloadState;
    struct Row {
        // The wishes of the proxies on one handler, in the order they are added.
        std::vector<S> states;
        S expect;
    };
    const std::vector<Row> rows = {
        {{}, S::Stoped},
        {{S::None}, S::None},
        {{S::Paused, S::Downloading}, S::Downloading},
        {{S::None, S::Paused}, S::Paused},
        {{S::Stoped, S::Completed}, S::Completed},
        {{S::None, S::Stoped}, S::Stoped},
        {{S::Downloading, S::Completed, S::Paused, S::Stoped}, S::Downloading},
    };
    for (const Row& row : rows) {
        PackageDownloadHandler h(pm);
        std::vector<std::shared_ptr<PackageDownloadHandlerProxy>> proxies;
        for (S s : row.states) {
            proxies.push_back(std::make_shared<PackageDownloadHandlerProxy>(Pkg("e")));
            proxies.back()->SetState(s);
            h.AddProxy(proxies.back().get());
            // Adding the same proxy twice must leave it counted once, which the comparison with
            // the number of states checks.
            h.AddProxy(proxies.back().get());  // once
        }
        EXPECT_EQ(h.ProxyCount(), row.states.size());
        EXPECT_EQ(h.ExpectState(), row.expect) << row.states.size();
    }
    // The queue: Load when a proxy of the expected state wishes it, else Normal, else Silent.
    DownloadPolicy& policy = Policy();
    struct Wish {
        S state;
        DownloadQueue* queue;
    };
    struct Choice {
        std::vector<Wish> wishes;
        DownloadQueue* chosen;
    };
    DownloadQueue *L = policy.LoadQueue.get(), *N = policy.NormalQueue.get(), *Si = policy.SilentQueue.get();
    // In the fourth choice the proxies want Paused and Downloading, so the expected state is
    // Downloading. The wish for L belongs to the paused proxy and is passed over, which leaves N.
    // A proxy without a queue falls through to the Silent queue, and a handler without proxies
    // gets none.
    const std::vector<Choice> choices = {
        {{}, nullptr},
        {{{S::Downloading, Si}, {S::Downloading, N}}, N},
        {{{S::Downloading, N}, {S::Downloading, L}}, L},
        {{{S::Paused, L}, {S::Downloading, N}}, N},  // the Load wish is not the expected state
        {{{S::Downloading, Si}}, Si},
        {{{S::Downloading, nullptr}}, Si},
    };
    for (const Choice& c : choices) {
        // Shared here, unlike in the loop above, because the policy takes the handler as a shared
        // pointer.
        auto h = std::make_shared<PackageDownloadHandler>(pm);
        std::vector<std::shared_ptr<PackageDownloadHandlerProxy>> proxies;
        for (const Wish& w : c.wishes) {
            proxies.push_back(std::make_shared<PackageDownloadHandlerProxy>(Pkg("e")));
            proxies.back()->StoreExpectQueue(w.queue);
            proxies.back()->SetState(w.state);
            h->AddProxy(proxies.back().get());
        }
        EXPECT_EQ(policy.GetCurrentDownloadQueue(h), c.chosen);
        for (auto& p : proxies) p->SetState(S::None);  // not attached to any download: nothing to leave
    }
}

TEST_F(PackageQueuesTest, QueuesPoliciesAndTheDebugDump) {
    PackageManager* pm = Start({{"rate/big", std::string(300000, 'b')}});
    DownloadQueueManager& qm = *pm->QueueManager();
    DownloadPolicy& policy = Policy();
    EXPECT_EQ(policy.TypeName(), std::string("DefaultDownloadPolicy"));
    EXPECT_EQ(policy.NormalQueue->ID(), policy.LoadQueue->ID() + 1);
    EXPECT_EQ(policy.SilentQueue->ID(), policy.LoadQueue->ID() + 2);
    for (auto* q : {policy.LoadQueue.get(), policy.NormalQueue.get(), policy.SilentQueue.get()}) EXPECT_EQ(q->ParallelCount, 3u);
    EXPECT_EQ(qm.QueueCount(), 3u);
    // An unknown id is answered with false, not with an exception.
    EXPECT_FALSE(qm.DeleteDownloadQueue(policy.SilentQueue->ID() + 100));
    std::shared_ptr<DownloadQueue> extra = qm.CreateDownloadQueue();
    EXPECT_EQ(qm.GetDownloadQueue(extra->ID()), extra.get());
    // The local pointer keeps the queue object alive after the manager has let it go, so its id
    // can still be asked for below.
    EXPECT_TRUE(qm.DeleteDownloadQueue(extra->ID()));
    EXPECT_EQ(qm.GetDownloadQueue(extra->ID()), nullptr);
    // The second argument decides what a null package means: an exception when a handler is to be
    // created, null when one is only looked up.
    EXPECT_THROW(qm.GeOrCreateDownloadHandler(nullptr, true), core::ArgumentException);
    EXPECT_EQ(qm.GeOrCreateDownloadHandler(nullptr, false), nullptr);

    // Zero stands for no limit. The speed then reads as kUnlimited, which the dump below prints as
    // 2147483647.
    pm->SetSpeed(0);
    EXPECT_EQ(qm.Speed(), SpeedLimiter::kUnlimited);
    Request& r = Make("rate/big", "r");
    r.proxy->Start();
    // Taken before any frame runs, so the download is already listed as running while the queue's
    // total still reads 0.
    const std::string dump = pm->GetDebugInfo();
    const std::string n = std::to_string(policy.NormalQueue->ID());
    EXPECT_NE(dump.find("QueueManager:speed:2147483647,QueueCount:3"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  DefaultDownloadPolicy"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\n  " + n + "\n    DownloadQueue:state:Downloading,parallel:3,speed:2147483647,total:0,downloading:1"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\n      rate/big\n        IsPuased:False,isStopping:False,proxys:1,hasLoadRequest:False"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("state:Downloading,nextOperate:None"), std::string::npos) << dump;
    pm->StopAll();
    EXPECT_EQ(qm.HandlerCount(), 0u);
    EXPECT_EQ(policy.NormalQueue->DownloadingCount(), 0u);

    // The other policy: five a queue, and the Normal queue's own limit.
    VDMDownloadPolicy& vdm = *VDMDownloadPolicy::Instance();
    EXPECT_EQ(&vdm, VDMDownloadPolicy::Instance().get());
    // Starts again with the same catalogue and a new policy. The references qm and policy belong
    // to the earlier setup, so from here on both are fetched through the manager.
    pm->InitFromConfig(pm->Config(), VDMDownloadPolicy::Instance());
    EXPECT_EQ(pm->QueueManager()->Policy.get(), &vdm);
    for (auto* q : {vdm.LoadQueue.get(), vdm.NormalQueue.get(), vdm.SilentQueue.get()}) EXPECT_EQ(q->ParallelCount, 5u);
    vdm.SetSpeedLimit(1000);
    EXPECT_EQ(vdm.NormalQueue->Speed(), 1000);
    // As with the manager's speed, zero lifts the limit.
    vdm.SetSpeedLimit(0);
    EXPECT_EQ(vdm.NormalQueue->Speed(), SpeedLimiter::kUnlimited);
    EXPECT_NE(pm->GetDebugInfo().find("VDMDownloadPolicy"), std::string::npos);
}

// Unpacks nothing, after waiting for the test's word.
struct HeldPacker : IPackagePacker {
    // One is set by the worker when it arrives, the other by the test to let it go. A promise can
    // be set once only, so each packer serves a single Unpack.
    std::promise<void> entered, release;
    // Made from release and therefore declared after it, since members are initialised in the
    // order of their declaration.
    std::shared_future<void> go{release.get_future().share()};
    std::atomic<bool> done{false};
    void Pack(const std::vector<std::pair<std::string, std::string>>&, std::ostream&) override {}
    void Unpack(std::istream&, const std::string&, std::vector<std::string>&) override {
        // Unpack runs off the main thread: the test goes on running frames while this call is
        // blocked in the wait that follows.
        entered.set_value();
        go.wait();
        // Set after the wait, so the test can tell that the held check was really let through
        // before it looks for late reports.
        done = true;
    }
};

TEST_F(PackageQueuesTest, PooledHandlersAndProxiesComeBackResetAndARecycledHandlerDropsItsCheck) {
    PackageManager* pm = Start({});
    auto config = std::make_shared<RemoteResConfig>();
    auto multi = std::make_shared<MultiABPackageInfo>();
    multi->Id = 7;
    multi->Path = "multi.pkg";
    multi->AbList = {"a", "b"};
    const std::string bytes(4000, 'm');
    // Checksum and size match the served bytes, so the check gets as far as unpacking, which is
    // where the packer holds it.
    multi->Crc = rp_test::CrcOf(bytes);
    multi->Size = static_cast<int32_t>(bytes.size());
    config->AddRemotePackage(multi);
    nginx.Put("multi.pkg", bytes);
    pm->InitFromConfig(config);
    auto packer = std::make_shared<HeldPacker>();
    pm->PackagePacker = packer;

    SimpleObjectPool<PackageDownloadHandler> pool(0, [pm] { return std::make_shared<PackageDownloadHandler>(pm); });
    std::shared_ptr<PackageDownloadHandler> h = pool.Spwan();
    EXPECT_EQ(h->retryTimes, 4);
    h->SetPackage(Pkg("a"));
    EXPECT_EQ(h->Id(), 7);
    EXPECT_EQ(h->Url(), nginx.Url("/multi.pkg"));
    Request& r = Make("a", "r");
    // The state is set by hand and the proxy attached directly because this handler comes from the
    // test's own pool. Starting the proxy would have gone through the manager and its queues.
    r.proxy->SetState(DownloadState::Downloading);
    h->AddProxy(r.proxy.get());
    h->Start();
    std::future<void> entered = packer->entered.get_future();
    // Polls without blocking, because the frames have to keep running for the download to reach
    // its check.
    ASSERT_TRUE(FramesUntil([&] { return entered.wait_for(0s) == std::future_status::ready; }));
    EXPECT_TRUE(h->isStopping);
    h->Stop();  // ignored while the check runs
    h->Pause();
    EXPECT_FALSE(h->IsPuased);
    // Changed so that the last look at the pool can show the value restored to 4.
    h->retryTimes = 1;
    // The handler goes back while its check is still held in Unpack. The packer is released only
    // after the reset has been verified, so the result arrives at a handler that has moved on.
    pool.Recycle(h);
    EXPECT_EQ(h->Id(), 0);
    EXPECT_EQ(h->Url(), "");
    EXPECT_EQ(h->ProxyCount(), 0u);
    EXPECT_EQ(h->downloadHandler, nullptr);
    EXPECT_FALSE(h->isStopping);
    packer->release.set_value();
    ASSERT_TRUE(FramesUntil([&] { return packer->done.load(); }));
    // Enough frames for the outcome of the check to reach the main thread, if it were still going
    // to be reported.
    Frames(10);
    EXPECT_EQ(r.rec->seen, (std::vector<std::string>{"start"}));
    EXPECT_FALSE(pm->IsDownloaded(Pkg("a").get()));
    EXPECT_EQ(pool.Spwan()->retryTimes, 4);

    // Resume without a pause does nothing; after a pause the flag stays.
    auto fresh = std::make_shared<PackageDownloadHandler>(pm);
    fresh->Resume();
    EXPECT_FALSE(fresh->IsPuased);
    fresh->Pause();
    fresh->Resume();
    EXPECT_TRUE(fresh->IsPuased);

    // A proxy: the single-precision length, then reset by the pool.
    auto big = std::make_shared<SingleABPackageInfo>();
    big->Size = 1000001;
    auto proxy = PackageDownloadHandlerProxy::Pool().Spwan();
    proxy->SetPackage(big);
    proxy->SetProgress(0.5f);
    // Half of 1000001 is 500000.5, and the fraction is dropped.
    EXPECT_EQ(proxy->DownloadedLength(), 500000);
    EXPECT_EQ(proxy->TotalDonwloadLength(), 1000001);
    proxy->AddReceiver(r.rec.get());
    proxy->isLoadRequest = true;
    PackageDownloadHandlerProxy::Pool().Recycle(proxy);
    EXPECT_TRUE(proxy->Receivers().empty());
    EXPECT_EQ(proxy->Package(), nullptr);
    EXPECT_EQ(proxy->State(), DownloadState::None);
    EXPECT_EQ(proxy->Progress(), 0.0f);
    EXPECT_FALSE(proxy->isLoadRequest);
    EXPECT_THROW(PackageDownloadHandlerProxy(nullptr), core::ArgumentNullException);
}

TEST_F(PackageQueuesTest, AJobRestartingAfterItsQueuesAreGoneUsesTheSchedulersLimiter) {
    // A stop leaves the cancelling job with its handler, and a new request of the package reuses
    // both: the job records a pending start. Stopped again (the pending start stays, as a stop while
    // cancelling does nothing) and with its manager destroyed, the job carries the start out in the
    // frame after its cancelled attempt ended, when the queues and their limiters are gone.
    PackageManager* pm = Start({{"rate/x", std::string(400000, 'x')}});
    // Kept for comparing addresses and for watching its members; the queue remains its owner.
    SpeedLimiter* normalLimiter = Policy().NormalQueue->Limiter();
    Request& first = Make("rate/x", "first");
    first.proxy->Start();
    ASSERT_TRUE(FramesUntil([&] { return first.rec->received.load() > 0; }));
    // With false the handler is only looked up, so this cannot create a second one by accident.
    const auto handler = pm->QueueManager()->GeOrCreateDownloadHandler(Pkg("rate/x"), false);
    ASSERT_TRUE(handler && handler->downloadHandler);
    // This shared pointer keeps the job alive once the proxies and the manager are gone.
    const std::shared_ptr<DownloadHandler> job = handler->downloadHandler;
    EXPECT_EQ(job->SpeedLimit(), normalLimiter);
    first.proxy->Stop();
    // No frame has run since the stop, so the job is still cancelling. The second request must
    // come before a frame can finish that, or there would be no pending start to record.
    ASSERT_EQ(job->State(), DownloadHandler::DownloadState::CancelDownloading);
    EXPECT_EQ(job->SpeedLimit(), &RemotePackage::DownloadManager::SpeedLimit()) << "the handler left its queue";
    Request& second = Make("rate/x", "second");
    second.proxy->Start();
    EXPECT_EQ(pm->QueueManager()->GeOrCreateDownloadHandler(Pkg("rate/x"), false), handler);
    EXPECT_EQ(job->PendingOperate(), DownloadHandler::NextOperate::Start);
    EXPECT_EQ(job->SpeedLimit(), normalLimiter);
    second.proxy->Stop();
    EXPECT_EQ(job->PendingOperate(), DownloadHandler::NextOperate::Start);
    // No frame runs until the cancelled attempt has left the queue's limiter on its transfer thread,
    // so the limiter is freed with its queue rather than kept for a member.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (normalLimiter->MemberCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(normalLimiter->MemberCount(), 0u);
    // Both request references end here and are not used again. The proxies leave before the
    // manager is destroyed, in the same order as in TearDown.
    requests.clear();
    engine::DestroyImmediate(pm->GetGameObject());
    ASSERT_TRUE(FramesUntil([&] { return job->State() == DownloadHandler::DownloadState::Downloading; }));
    // With its queue gone the job must have moved to the scheduler's limiter; one still pointing
    // at the queue's would use freed memory.
    EXPECT_EQ(job->SpeedLimit(), &RemotePackage::DownloadManager::SpeedLimit());
    // No proxy or queue is left to end this download, so the test stops it itself.
    job->Stop();
}

}  // namespace package_queues_test
