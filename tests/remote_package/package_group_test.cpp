// Package groups against nginx (apps/content_server) on loopback: the order and pace of their
// downloads, the error policies, completion of trees, stale downloaded answers, progress figures,
// paths and the manager's group operations. Everything runs on the test's (main) thread through
// engine frames (one frame, one group tick).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "remote_package/package_group.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace package_group_test {

using namespace std::chrono_literals;

// A test fills the catalogue with Add(), calls Start() to hand it to the manager, then drives its
// groups with Frame() or FramesUntil() and reads the outcome from `events` and the server's access
// log. Groups made with Group() are locals of the test body, so they are destroyed before
// TearDown() takes the manager away.
class PackageGroupTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        engine::Engine::Reset(std::make_shared<engine::ManualClock>());
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Application::SetPersistentDataPath(P("persist"));
        std::string why;
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs with a dead
        // server or with `config` still null.
        ASSERT_TRUE(nginx.Start(&why)) << why;
        config = std::make_shared<RemoteResConfig>();
    }
    void TearDown() override {
        // Existing() does not create a manager just to destroy it. The game object goes before the
        // engine is reset, so the next test's Instance() begins with a new manager.
        if (PackageManager* pm = PackageManager::Existing()) engine::DestroyImmediate(pm->GetGameObject());
        engine::Engine::Reset();
        engine::Console::Reset();
        ScratchTest::TearDown();
    }

    // A package of `size` bytes (served unless `serve` is false; "rate/x" downloads slowly).
    std::shared_ptr<PackageInfo> Add(const std::string& path, int size, int priority = 0, bool serve = true) {
        // The letter follows the id, so up to 26 packages have different contents and CRCs. The
        // first package of a test has id 0 and is made of 'a's, which a test that serves its bytes
        // later has to reproduce.
        const std::string bytes(static_cast<std::size_t>(size), static_cast<char>('a' + nextId % 26));
        // The catalogue path keeps its "rate/" prefix but the file is stored without it:
        // "rate/big" is requested as /rate/big and put on the server as "big".
        const std::string served = path.rfind("rate/", 0) == 0 ? path.substr(5) : path;
        // An unserved package still gets its real size and CRC in the catalogue, so its requests
        // fail until the test puts the matching bytes on the server.
        if (serve) nginx.Put(served, bytes);
        auto info = std::make_shared<SingleABPackageInfo>();
        info->Id = nextId++;
        info->Path = path;
        info->Crc = rp_test::CrcOf(bytes);
        info->Size = size;
        info->Priority = priority;
        // The catalogue and the test share this object, so the pointer returned here can be given
        // to groups and to the manager's queries.
        config->AddRemotePackage(info);
        return info;
    }
    // Call this after the packages and catalogue groups have been added, and before the first
    // group is made.
    PackageManager* Start() {
        PackageManager* pm = PackageManager::Instance();
        pm->SetRemoteURLRoot(nginx.Url("/"));
        // With no retries inside a download, one failed request gives one error event, which lets
        // the tests count failures exactly.
        pm->RetryTimes = 0;
        pm->InitFromConfig(config);
        return pm;
    }
    // A group of the given packages, reporting into `events`.
    std::unique_ptr<PackageGroup> Group(const std::string& name, const std::vector<std::shared_ptr<PackageInfo>>& packages) {
        auto g = std::make_unique<PackageGroup>(name);
        g->AddDownloadFiles(packages);
        Follow(*g);
        return g;
    }
    void Follow(PackageGroup& g) {
        // The name is copied into the callbacks, so they do not depend on the group object. They
        // do capture the fixture, which outlives every group a test makes.
        const std::string name = g.Name;
        g.OnCompleted = [this, name] { events.push_back(name + ":completed"); };
        g.OnSpeedChanged = [this, name](int64_t bytes) {
            // Speeds other than zero depend on timing and would make comparisons of the whole
            // event list unstable, so they are left out.
            if (bytes == 0) events.push_back(name + ":speed0");
        };
        g.OnError = [this, name](int32_t code, const std::string&, const std::string& path, const std::string& url) {
            // The expected address is shortened to "url", giving for example
            // "child:error:10:bad:url". Any other address is written out in full and so fails the
            // comparison visibly.
            events.push_back(name + ":error:" + std::to_string(code) + ":" + path + ":" + (url == nginx.Url("/" + path) ? "url" : url));
        };
    }
    static void Frame() {
        // The frame's 0.02 s is simulated. The sleep gives the real transfer some time, without
        // which the loop would spin through frames faster than nginx can answer.
        std::this_thread::sleep_for(1ms);
        engine::Engine::RunFrame(0.02f);
    }
    // The condition is tested before the first frame, so one that already holds runs no frame at
    // all. `each` runs after every frame, including the one that fulfils the condition. The limit
    // is real time, so a hang ends in a failed assertion.
    static bool FramesUntil(const std::function<bool()>& done, const std::function<void()>& each = nullptr) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
            if (each) each();
        }
        return true;
    }
    int Count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
    std::vector<std::string> Uris() const {
        std::vector<std::string> out;
        for (const auto& a : nginx.AccessLog()) out.push_back(a.uri);
        return out;
    }

    content::ContentServer nginx{200 * 1024};
    std::shared_ptr<RemoteResConfig> config;
    int32_t nextId = 0;
    std::vector<std::string> events;
};

TEST_F(PackageGroupTest, AnEmptyGroupCompletesDuringStartOnce) {
    PackageManager* pm = Start();
    auto g = Group("empty", {});
    g->Start();
    // Both events must already be there when Start() returns, with the zero speed told before the
    // completion.
    EXPECT_EQ(events, (std::vector<std::string>{"empty:speed0", "empty:completed"}));
    EXPECT_EQ(g->State(), DownloadState::Stoped);
    EXPECT_FALSE(pm->ContainsTick(g.get()));
    // Further frames would bring out a second completion if the group were still ticking.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(g->IsComplete());
    EXPECT_TRUE(g->IsCurrentComplete());
}

TEST_F(PackageGroupTest, DownloadsStartByPriorityOneAtATimeAsEachFinishes) {
    // The packages are added as p1, p5, p3 (ids 0, 1, 2), so the expected order p5, p3, p1 matches
    // neither the ids nor their reverse and has to come from the priorities.
    auto p1 = Add("p1", 3000, 1), p5 = Add("p5", 3000, 5), p3 = Add("p3", 3000, 3);
    PackageManager* pm = Start();
    auto g = Group("prio", {p1, p5, p3});
    g->ConcurrentCount = 1;
    g->Start();
    EXPECT_EQ(g->WaitingCount(), 3u);
    EXPECT_EQ(g->DownloadingCount(), 0u) << "downloads start from the ticks";
    EXPECT_TRUE(pm->ContainsTick(g.get()));
    // The highest count seen after any frame. The value 1 shows both that two downloads were never
    // seen together and that the sampling did catch one running.
    std::size_t most = 0;
    ASSERT_TRUE(FramesUntil([&] { return Count("prio:completed") == 1; }, [&] { most = std::max(most, g->DownloadingCount()); }));
    EXPECT_EQ(most, 1u);
    // nginx logs a request when it ends. With one download at a time this is also the order in
    // which they started.
    EXPECT_EQ(Uris(), (std::vector<std::string>{"/p5", "/p3", "/p1"}));
    EXPECT_EQ(g->State(), DownloadState::Stoped);
    EXPECT_FALSE(pm->ContainsTick(g.get()));
    EXPECT_TRUE(g->IsCurrentComplete());
    EXPECT_EQ(g->CurrentGroupDownloadedCount(), 3);
    EXPECT_DOUBLE_EQ(g->CurrentGroupProgress(), 1.0);
    for (const auto& p : {p1, p3, p5}) EXPECT_TRUE(pm->IsDownloaded(p.get()));
    // A new run finds everything downloaded and completes at once, without a request.
    g->Start();
    // `events` is not cleared between the runs, so 2 is the first completion plus the one made
    // inside this Start().
    EXPECT_EQ(Count("prio:completed"), 2);
    EXPECT_EQ(nginx.AccessLog().size(), 3u);
}

// The group keeps its default ConcurrentCount, which this test thereby pins at three.
TEST_F(PackageGroupTest, ThreeAtOnceStartInThreeConsecutiveTicks) {
    std::vector<std::shared_ptr<PackageInfo>> packages;
    // The slow route and the size keep the first downloads running through all the frames below.
    // If one finished early, its place would be refilled and the counts would shift.
    for (int i = 0; i < 10; ++i) packages.push_back(Add("rate/m" + std::to_string(i), 400000));
    Start();
    auto g = Group("ten", packages);
    g->Start();
    std::vector<std::size_t> running{g->DownloadingCount()};
    for (int i = 0; i < 4; ++i) {
        Frame();
        running.push_back(g->DownloadingCount());
    }
    // The first figure is taken before any tick. Each tick then starts at most one download until
    // three run, and the fourth tick adds none, leaving 10 - 3 = 7 waiting.
    EXPECT_EQ(running, (std::vector<std::size_t>{0, 1, 2, 3, 3}));
    EXPECT_EQ(g->WaitingCount(), 7u);
    // Paused: no new download, the running ones are paused; Start does nothing meanwhile.
    g->Pause();
    EXPECT_EQ(g->State(), DownloadState::Paused);
    g->Start();
    EXPECT_EQ(g->State(), DownloadState::Paused);
    g->Resume();
    EXPECT_EQ(g->State(), DownloadState::Downloading);
    // Resuming a group that is already downloading changes nothing.
    g->Resume();
    EXPECT_EQ(g->State(), DownloadState::Downloading);
    // Stopped half-way: not complete, and it leaves the ticks.
    g->Stop();
    EXPECT_EQ(g->State(), DownloadState::Stoped);
    EXPECT_FALSE(g->IsCurrentComplete());
    EXPECT_FALSE(g->IsComplete());
    EXPECT_FALSE(PackageManager::Existing()->ContainsTick(g.get()));
    auto fresh = Group("new", packages);
    // Stop() on a group that was never started leaves it at None instead of moving it to Stoped.
    fresh->Stop();
    EXPECT_EQ(fresh->State(), DownloadState::None);
    // Pausing, resuming and stopping report neither an error nor a completion, nor a speed of
    // zero.
    EXPECT_TRUE(events.empty());
}

TEST_F(PackageGroupTest, UnderNoneAFailingPackageIsRetriedAfterTheOthersWithoutLimit) {
    auto bad = Add("bad", 2000, 9, false);  // first by priority, not on the server yet
    auto ok1 = Add("ok1", 2000, 5);
    auto ok2 = Add("ok2", 2000, 1);
    Start();
    auto top = std::make_unique<PackageGroup>("top");
    Follow(*top);
    auto child = Group("child", {bad, ok1, ok2});
    child->ConcurrentCount = 1;
    // AddGroup() takes ownership of the child, so the raw pointer is taken first and is valid as
    // long as `top` lives.
    PackageGroup* c = child.get();
    top->AddGroup(std::move(child));
    EXPECT_EQ(c->Parent(), top.get());
    top->Start();
    EXPECT_NE(top->State(), DownloadState::Stoped) << "a group of child groups completes with them, not at its start";
    // Four failures prove three retries, so neither a single attempt nor one repeat would pass.
    ASSERT_TRUE(FramesUntil([&] { return Count("child:error:10:bad:url") >= 4; }));
    const std::vector<std::string> uris = Uris();
    // Four requests for "bad" and one each for "ok1" and "ok2" make six.
    ASSERT_GE(uris.size(), 6u);
    // The failing package goes behind the waiting ones: its second request comes after ok1 and
    // ok2, although its priority is the highest.
    EXPECT_EQ(std::vector<std::string>(uris.begin(), uris.begin() + 4), (std::vector<std::string>{"/bad", "/ok1", "/ok2", "/bad"}));
    EXPECT_EQ(Count("top:error:10:bad:url"), Count("child:error:10:bad:url")) << "each failure is told above";
    EXPECT_EQ(c->State(), DownloadState::Downloading);
    EXPECT_EQ(top->State(), DownloadState::Downloading);
    EXPECT_EQ(Count("top:completed"), 0);
    nginx.Put("bad", std::string(2000, 'a'));  // the bytes of its catalogue CRC
    // No restart is needed, because the group is still retrying and the next attempt finds the
    // file.
    ASSERT_TRUE(FramesUntil([&] { return Count("top:completed") == 1; }));
    EXPECT_EQ(Count("child:completed"), 1);
    EXPECT_TRUE(top->IsComplete());
    // `top` has no packages of its own, so these figures come from its child.
    EXPECT_EQ(top->DownloadedCount(), 3);
    EXPECT_EQ(top->TotalCount(), 3);
    EXPECT_FLOAT_EQ(top->Progress(), 1.0f);
}

TEST_F(PackageGroupTest, UnderConfirmTheFirstFailureStopsTheTreeAndIsToldFromTheQueue) {
    // The highest priority makes "bad" start first in its group, while the two 600000-byte
    // downloads are slow enough to be still running when it fails.
    auto bad = Add("bad", 1000, 9, false);
    auto slow = Add("rate/slow", 600000, 1);
    auto other = Add("rate/other", 600000, 0);
    Start();
    auto top = Group("top", {});
    top->ErrorHandMethod = DownloadFileErrorHandMethod::Confirm;
    auto child = Group("child", {bad, slow});
    child->ErrorHandMethod = DownloadFileErrorHandMethod::Confirm;
    // The sibling keeps its default error policy and has no failure of its own, so it can be
    // stopped only by way of its parent.
    auto sibling = Group("sibling", {other});
    PackageGroup* c = child.get();
    PackageGroup* s = sibling.get();
    top->AddGroup(std::move(child));
    top->AddGroup(std::move(sibling));
    top->Start();
    ASSERT_TRUE(FramesUntil([&] { return c->State() == DownloadState::Stoped; }));
    EXPECT_EQ(top->State(), DownloadState::Stoped);
    EXPECT_EQ(s->State(), DownloadState::Stoped) << "the parent stopped its other children";
    // The stop is visible before the error is told, so a few frames are needed to deliver the
    // queued report. They would also bring out a second one.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Count("child:error:10:bad:url"), 1);
    EXPECT_EQ(Count("top:error:10:bad:url"), 1);
    EXPECT_EQ(Count("top:completed") + Count("child:completed") + Count("sibling:completed"), 0);
    EXPECT_FALSE(top->IsComplete());
}

TEST_F(PackageGroupTest, AnswersOfAnOlderRunAreIgnored) {
    auto a = Add("a", 1000), b = Add("b", 1000);
    PackageManager* pm = Start();
    std::vector<std::function<void(bool)>> answers;
    // The hook stores the answers instead of giving them. Each Start() asks once for each package,
    // so indices 0 and 1 belong to the first run and 2 and 3 to the second.
    pm->CheckDownloadedAsyncImpl = [&](const std::string&, std::function<void(bool)> answer) { answers.push_back(answer); };
    auto g = Group("g", {a, b});
    g->Start();
    ASSERT_EQ(answers.size(), 2u);
    g->Stop();
    g->Start();
    ASSERT_EQ(answers.size(), 4u);
    // The version counts the starts; the Stop() in between does not raise it. It is what tells the
    // two runs' answers apart.
    EXPECT_EQ(g->Version(), 2);
    // The old run's answers, from another thread, say "downloaded": dropped.
    std::thread([&] {
        // The thread is joined at once, so the answers come from a foreign thread but are complete
        // before the test reads any state.
        answers[0](true);
        answers[1](true);
    }).join();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(g->WaitingCount(), 0u);
    EXPECT_EQ(g->DownloadingCount(), 0u);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(g->CurrentGroupDownloadedCount(), 0);
    // The current run's: "a" downloaded, "b" missing; the rest of the run goes on on the main thread.
    std::thread([&] {
        answers[2](true);
        answers[3](false);
    }).join();
    // "b" is already waiting before a frame has run: the answer itself does the sorting, and its
    // download follows from the ticks.
    EXPECT_EQ(g->WaitingCount(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return Count("g:completed") == 1; }));
    // "a" is taken as downloaded on the hook's word, although nothing was ever fetched for it.
    EXPECT_EQ(Uris(), (std::vector<std::string>{"/b"}));
}

TEST_F(PackageGroupTest, FiguresAndQueries) {
    auto small = Add("small", 300), big = Add("rate/big", 700);
    auto extra = Add("extra", 500);
    PackageManager* pm = Start();
    // Marks "small" as downloaded without a transfer, so the figures below are fixed.
    pm->OnDownloadSuccess(*small);
    auto g = Group("g", {small, big});
    auto child = Group("child", {extra});
    g->AddGroup(std::move(child));
    // The CurrentGroup figures leave out child groups: 300 of 300 + 700 bytes is 0.3. The others
    // include them: 300 of 1500 is 0.2.
    EXPECT_DOUBLE_EQ(g->CurrentGroupProgress(), 0.3);
    EXPECT_EQ(g->CurrentGroupDownloadedLength(), 300);
    EXPECT_EQ(g->CurrentGroupTotalLength(), 1000);
    EXPECT_EQ(g->TotalLength(), 1500);
    EXPECT_EQ(g->DownloadedLength(), 300);
    EXPECT_EQ(g->TotalCount(), 3);
    EXPECT_EQ(g->DownloadedCount(), 1);
    EXPECT_FLOAT_EQ(g->Progress(), 0.2f);
    EXPECT_FALSE(g->IsCurrentComplete());
    std::vector<int64_t> progress;
    g->GetProgressAsync([&](int32_t n, int32_t total, int64_t len, int64_t totalLen) { progress = {n, total, len, totalLen}; });
    EXPECT_EQ(progress, (std::vector<int64_t>{1, 3, 300, 1500}));
    // An empty optional means no answer yet, so a missing callback cannot pass for the answer
    // false.
    std::optional<bool> complete;
    g->GetGroup("child")->IsCompleteAsync([&](bool r) { complete = r; });
    EXPECT_EQ(complete, std::optional<bool>(false));
    // Started, without children: the own check answers at once.
    PackageGroup* c = g->GetGroup("child");
    c->Start();
    complete.reset();
    c->IsCompleteAsync([&](bool r) { complete = r; });
    EXPECT_EQ(complete, std::optional<bool>(false)) << "its package waits";
    ASSERT_TRUE(FramesUntil([&] { return Count("child:completed") == 1; }));
    complete.reset();
    c->IsCompleteAsync([&](bool r) { complete = r; });
    EXPECT_EQ(complete, std::optional<bool>(true));
    EXPECT_TRUE(c->IsCurrentComplete());
    // The parent was not started but sees its child's finished package: 300 + 500 = 800.
    EXPECT_EQ(g->DownloadedLength(), 800);
    // An unknown path is logged and skipped; duplicates fail.
    g->AddDownloadFile(std::string("nowhere"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "未找到package信息:nowhere"));
    // Still "small" and "big": the unknown path added no entry.
    EXPECT_EQ(g->CurrentGroupTotalCount(), 2);
    EXPECT_THROW(g->AddDownloadFile(small), core::ArgumentException);
    EXPECT_THROW(g->AddGroup(std::make_unique<PackageGroup>("child")), core::ArgumentException);
}

TEST_F(PackageGroupTest, TheCatalogueTreeAndTheManagersGroupOperations) {
    auto a = Add("a", 400), b = Add("b", 600);
    auto world = config->AddGroup("world");
    // Own packages are 400 bytes in "world" and 600 in "world/city", while "harbour" has none.
    world->AbList = {a};
    auto city = world->AddGroup("city");
    city->AbList = {b};
    city->AddGroup("harbour");
    PackageManager* pm = Start();
    PackageGroup* w = pm->GetGroup("world");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CurrentGroupTotalCount(), 1);
    EXPECT_EQ(pm->GetGroupByPath("world/city"), w->GetGroup("city"));
    ASSERT_NE(pm->GetGroupByPath("world/city/harbour"), nullptr);
    EXPECT_EQ(pm->GetGroupByPath("world/city/harbour")->Name, "harbour");
    EXPECT_EQ(w->GetGroupByPath("city/harbour"), pm->GetGroupByPath("world/city/harbour"));
    EXPECT_EQ(w->GetGroupByPath("city"), w->GetGroup("city")) << "the last name is looked up among the children";
    EXPECT_EQ(w->GetGroupByPath("/city"), nullptr);
    EXPECT_EQ(pm->GetGroupByPath("/world/city"), nullptr);
    // A single name is found by GetGroup() but not by the manager's path lookup, unlike a group's
    // own GetGroupByPath(), which accepts a child's bare name.
    EXPECT_EQ(pm->GetGroupByPath("world"), nullptr) << "a bare top-level name";
    EXPECT_EQ(pm->GetGroupByPath("world/town"), nullptr);
    // The size covers the tree, 400 + 600. Unknown names give 0 and false instead of an error.
    EXPECT_EQ(pm->GetGroupTotalSize("world"), 1000);
    EXPECT_EQ(pm->GetGroupDownloadSize("world"), 0);
    EXPECT_EQ(pm->GetGroupTotalSize("none"), 0);
    EXPECT_FALSE(pm->IsGroupDownloaded("world"));
    EXPECT_FALSE(pm->IsGroupDownloaded("none"));

    EXPECT_FALSE(pm->TryLoadGroup("none", [] {}, nullptr));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "No package group named \"none\""));
    int completed = 0;
    EXPECT_TRUE(pm->TryLoadGroup("world", [&] { ++completed; }, nullptr));
    // TryLoadGroup() sets these two itself, replacing whatever the group had.
    EXPECT_EQ(w->ConcurrentCount, 10);
    EXPECT_EQ(w->ErrorHandMethod, DownloadFileErrorHandMethod::Confirm);
    pm->PauseGroupDownload("world");
    EXPECT_EQ(w->State(), DownloadState::Paused);
    EXPECT_EQ(w->GetGroup("city")->State(), DownloadState::Paused);
    pm->ResumeGroupDownload("world");
    EXPECT_EQ(w->State(), DownloadState::Downloading);
    ASSERT_TRUE(FramesUntil([&] { return completed == 1; }));
    EXPECT_TRUE(pm->IsGroupDownloaded("world"));
    EXPECT_EQ(pm->GetGroupDownloadSize("world"), 1000);
    // StopAll stops the groups.
    w->Start();
    pm->StopAll();
    EXPECT_EQ(w->State(), DownloadState::Stoped);
}

}  // namespace package_group_test
