// Bundle requests of the resource loader against nginx (apps/content_server) on loopback: merged
// callbacks, packed packages, the retry hook, failures, cancels, sampling batches, the waiting count,
// the already-downloaded path, a bundle that does not open and bundles kept in memory. Everything
// runs on the test's (main) thread through engine frames.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "remote_package/batch_download_package_listener.h"
#include "remote_package/download_complete_listener.h"
#include "remote_package/download_queue.h"
#include "remote_package/package_download_handler.h"
#include "remote_package/package_binary_io.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_packer.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace bundle_requests_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Bytes that do not compress, so a bundle holding them downloads slowly below "rate/".
std::string Noise(std::size_t n) {
    // The seed and steps are fixed, so the same n gives the same text in each run, and with it the
    // same Crc and size.
    std::string s(n, '\0');
    uint32_t x = 2463534242u;
    for (char& c : s) {
        // A 32-bit xorshift step: x starts non-zero and these shifts never turn a non-zero value
        // into zero, so the sequence can't get stuck.
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // x % 90 is 0 to 89, so the characters run from '!' (33) to 'z' (122): printable, with no
        // zero bytes.
        c = static_cast<char>('!' + x % 90);
    }
    return s;
}

// Gives each test its own server, catalogue and clock. A test fills the catalogue with Single(),
// hands it to the manager with Start(), asks for bundles and then runs frames until the callbacks
// have filled `got`. Nothing here moves on by itself: without RunFrame() a download makes no
// progress that a test could see.
class BundleRequestsTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // The test keeps this pointer so it can move the engine's real time itself with
        // clock->Advance().
        clock = std::make_shared<engine::ManualClock>();
        engine::Engine::Reset(clock);
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // Set before any test makes the manager, so downloaded bundles land in the scratch folder
        // and not in a real user folder.
        engine::Application::SetPersistentDataPath(P("persist"));
        std::string why;
        // A fatal failure here makes gtest skip the test body but still run TearDown(), which
        // therefore can't count on a manager having been made.
        ASSERT_TRUE(nginx.Start(&why)) << why;
        config = std::make_shared<RemoteResConfig>();
    }
    void TearDown() override {
        // The manager goes first, while the engine that holds its game object is still running.
        // Existing() is used with a null check so that tearing down doesn't create a manager just
        // to destroy it.
        if (PackageManager* pm = PackageManager::Existing()) engine::DestroyImmediate(pm->GetGameObject());
        // Bundles left open by a test would otherwise still be loaded when the next test opens one
        // of the same name; true also drops the assets loaded from them.
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Engine::Reset();
        engine::Console::Reset();
        ScratchTest::TearDown();
    }

    // A bundle file holding one text asset "t".
    std::string BundleBytes(const std::string& name, const std::string& text) {
        engine::PackBundle b;
        b.name = name;
        b.assets.push_back(engine::PackAsset::Text("t", text));
        std::string error;
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
        // returning a string can't do.
        EXPECT_TRUE(engine::BundlePacker::WriteBundle(b, P("packed"), error)) << error;
        return Get(P("packed/" + name));
    }
    // A single-bundle package served at `served` (the catalogue path may point below "rate/").
    void Single(const std::string& path, const std::string& bytes, bool serve = true) {
        // The catalogue keeps the full path while the file is stored without the first five
        // characters: "rate/ui/a" is put on the server as "ui/a". rfind with position 0 is a plain
        // "starts with" test.
        const std::string served = path.rfind("rate/", 0) == 0 ? path.substr(5) : path;
        // With serve false the catalogue still lists the package with its right Crc and Size, so a
        // later nginx.Put() of the same bytes makes it downloadable.
        if (serve) nginx.Put(served, bytes);
        auto info = std::make_shared<SingleABPackageInfo>();
        info->Id = nextId++;
        info->Path = path;
        info->Crc = rp_test::CrcOf(bytes);
        info->Size = static_cast<int32_t>(bytes.size());
        config->AddRemotePackage(info);
    }
    // Call it after the packages are in the catalogue. The manager then shares this same config
    // object, which one test relies on to change the catalogue under running loads.
    PackageManager* Start(bool saveToDisk = true) {
        PackageManager* pm = PackageManager::Instance();
        pm->SetRemoteURLRoot(nginx.Url("/"));
        pm->SaveToLocalDisk = saveToDisk;
        // With no automatic retries one failed request is reported straight away, and the request
        // counts in the tests are exact: one line in the access log for each download started.
        pm->RetryTimes = 0;
        pm->InitFromConfig(config);
        return pm;
    }
    // Runs frames until done() holds. The condition is tested first, so one that already holds
    // runs no frame. The limit is measured on the steady clock because the engine's clock is in
    // the test's hands; on a timeout the false result fails the caller's ASSERT_TRUE instead of
    // hanging the run.
    static bool FramesUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            // Gives the server real time to send data between frames; the 0.02 s passed to
            // RunFrame() is only the engine's frame length.
            std::this_thread::sleep_for(1ms);
            engine::Engine::RunFrame(0.02f);
        }
        return true;
    }
    // For checks that something does not happen: a fixed number of frames in which a wrong or late
    // callback would show up in `got`.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            std::this_thread::sleep_for(1ms);
            engine::Engine::RunFrame(0.02f);
        }
    }
    // A callback that records "<tag>:<bundle name or none>".
    std::function<void(engine::AssetBundle*)> Take(const std::string& tag) {
        // The callback holds a plain pointer to the fixture, so it must not run after the test
        // ends. A null bundle is recorded as "<tag>:none", which keeps "answered with nothing"
        // apart from "never answered".
        return [this, tag](engine::AssetBundle* b) { got.push_back(tag + ":" + (b ? b->BundleName() : "none")); };
    }
    // Counted on the server's side, so it shows real downloads, whatever the manager's own
    // counters say.
    std::size_t Requests(const std::string& uri) const { return nginx.AccessLogFor(uri).size(); }
    // Counts all errors since SetUp() reset the console, whoever logged them.
    static std::size_t Errors() {
        std::size_t n = 0;
        for (const engine::LogEntry& e : engine::Console::Entries()) n += e.type == engine::LogType::Error ? 1 : 0;
        return n;
    }

    static std::size_t ErrorsStartingWith(const std::string& head) {
        std::size_t n = 0;
        // && binds tighter than ?:, so an entry adds 1 only when it is an error and its text also
        // starts with head.
        for (const engine::LogEntry& e : engine::Console::Entries())
            n += e.type == engine::LogType::Error && e.text.rfind(head, 0) == 0 ? 1 : 0;
        return n;
    }

    std::shared_ptr<engine::ManualClock> clock;
    content::ContentServer nginx{200 * 1024};
    std::shared_ptr<RemoteResConfig> config;
    int32_t nextId = 0;
    // What the callbacks recorded, in the order they ran. Tests compare it as it stands when the
    // order is a rule, and sort it when separate downloads may finish either way round.
    std::vector<std::string> got;
};

// The manager exists here but InitFromConfig() has not run. TryLoadAssetBundle() then returns
// false and drops the callback without calling it, so a caller must look at the result and not
// wait for "none".
TEST_F(BundleRequestsTest, BeforeStartUpNothingIsRemote) {
    PackageManager* pm = PackageManager::Instance();
    EXPECT_EQ(pm->ABRemoteState("ui/a"), 0);
    EXPECT_FALSE(pm->IsABDownloaed("ui/a"));
    EXPECT_FALSE(pm->IsInRemotePackage("ui/a"));
    EXPECT_FALSE(pm->TryLoadAssetBundle("ui/a", Take("a")));
    Frames(2);
    EXPECT_TRUE(got.empty());
}

TEST_F(BundleRequestsTest, TwoRequestsDuringOneDownloadShareItAndGetTheSameBundleInOrder) {
    // 400,000 bytes of noise below "rate/" keep the download running long enough for the second
    // request to arrive while it is still going.
    Single("rate/ui/a", BundleBytes("rate/ui/a", Noise(400000)));
    PackageManager* pm = Start();
    // The pools are static and keep spares from earlier tests, so the counts are taken before the
    // first request. If the pool held 3, one is taken and comes back: 3 again. If it was empty, a
    // new one is made and ends up in it: 1. Hence max(before, 1) at the end.
    const std::size_t proxiesBefore = PackageDownloadHandlerProxy::Pool().SpareCount();
    const std::size_t listenersBefore = DownloadCompleteListener::Pool().SpareCount();
    std::vector<engine::AssetBundle*> bundles;
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", [&](engine::AssetBundle* b) { bundles.push_back(b); got.push_back("first"); }));
    // The state is 2 while the package still has to be downloaded and 1 once its file is on disk,
    // as checked after the callbacks.
    EXPECT_EQ(pm->ABRemoteState("rate/ui/a"), 2);
    PackageDownloadHandlerProxy* proxy = pm->LoadAbProxy("rate/ui/a");
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->isLoadRequest);
    EXPECT_EQ(proxy->ExpectQueue(), pm->QueueManager()->Policy->LoadQueue.get());
    EXPECT_EQ(pm->QueueManager()->Policy->LoadQueue->DownloadingCount(), 1u);
    Frames(2);
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", [&](engine::AssetBundle* b) { bundles.push_back(b); got.push_back("second"); }));
    EXPECT_EQ(pm->LoadAbProxy("rate/ui/a"), proxy) << "the running download serves the second request";
    // The count goes by bundle and not by callback: two requests of one bundle wait as one.
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    ASSERT_TRUE(FramesUntil([&] { return bundles.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"first", "second"}));
    ASSERT_NE(bundles[0], nullptr);
    // Both callbacks get the same object, so one caller unloading the bundle unloads it for the
    // other too.
    EXPECT_EQ(bundles[0], bundles[1]);
    EXPECT_EQ(bundles[0]->GetAllAssetNames(), (std::vector<std::string>{"t"}));
    EXPECT_EQ(Requests("/rate/ui/a"), 1u);
    EXPECT_TRUE(fs::exists(pm->PathToDiskPath("rate/ui/a")));
    EXPECT_EQ(pm->ABRemoteState("rate/ui/a"), 1);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    // The start time goes back to 0 once nothing is waiting; otherwise the next wait would be
    // measured from this one.
    EXPECT_EQ(pm->FirstTriggerLoadTime(), 0.0f);
    EXPECT_EQ(pm->LoadAbProxyCount(), 0u);
    EXPECT_EQ(pm->LoadAbCallbackCount(), 0u);
    EXPECT_EQ(PackageDownloadHandlerProxy::Pool().SpareCount(), std::max<std::size_t>(proxiesBefore, 1)) << "the request went back to its pool";
    EXPECT_EQ(DownloadCompleteListener::Pool().SpareCount(), std::max<std::size_t>(listenersBefore, 1));
    // The "LoadingAssetBundles" batch followed it.
    EXPECT_EQ(pm->LoadingAssetBundlesListener()->TotalCount, 1);
    EXPECT_EQ(pm->LoadingAssetBundlesListener()->DownloadedCount(), 1);

    // Downloaded now: a new request opens it from the cache without the queues.
    bundles[0]->Unload(true);
    // The old pointers are dead after Unload(true). The list must also be empty for the wait
    // below, which looks for a size of exactly 1.
    bundles.clear();
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", [&](engine::AssetBundle* b) { bundles.push_back(b); }));
    // Checked before any frame runs: a request for a bundle on disk makes no proxy, no download
    // job and no entry in the waiting count.
    EXPECT_EQ(pm->LoadAbProxyCount(), 0u);
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 0u);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    ASSERT_TRUE(FramesUntil([&] { return bundles.size() == 1; }));
    ASSERT_NE(bundles[0], nullptr);
    EXPECT_EQ(bundles[0]->BundleName(), "rate/ui/a");
    // Still the one request from the first download, so the second opening read the file on disk.
    EXPECT_EQ(Requests("/rate/ui/a"), 1u);
}

TEST_F(BundleRequestsTest, RequestsJoinTheirRunningLoadsAfterTheCatalogueIsReadAgainInPlace) {
    // Here "rate/ui/a" gets map entry 0 and "rate/ui/b" entry 1. Both are slow, so both loads are
    // still running when the catalogue is read again.
    Single("rate/ui/a", BundleBytes("rate/ui/a", Noise(300000)));
    Single("rate/ui/b", BundleBytes("rate/ui/b", Noise(300000)));
    PackageManager* pm = Start();
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", Take("a1")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/b", Take("b1")));
    // The same packages read again into the live catalogue in the other order: each path now has
    // the map entry the other one had when its load began.
    RemoteResConfig swapped;
    swapped.AddRemotePackage((*config->PackageList())[1]);
    swapped.AddRemotePackage((*config->PackageList())[0]);
    const std::vector<uint8_t> bytes = swapped.ToBytes();
    PackageBinaryReader reader(bytes, "The remote catalogue");
    // Reads into the object the manager already holds, so the entries change under its running
    // loads. Had those loads been kept by entry number, the next request for b (now entry 0) would
    // join the load of a.
    config->Deseiralize(reader);
    ASSERT_EQ(config->FindABEntry("rate/ui/a"), 1);
    ASSERT_EQ(config->FindABEntry("rate/ui/b"), 0);
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/b", Take("b2")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", Take("a2")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", Take("a3")));
    // One callback entry for each bundle, although five requests have been made by now.
    EXPECT_EQ(pm->LoadAbCallbackCount(), 2u) << "each request joined its own bundle's load";
    EXPECT_EQ(pm->LoadAbProxyCount(), 2u);
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 5; }));
    std::vector<std::string> a, b;
    // The two downloads may finish in either order, so the answers are split by bundle; only the
    // order within one bundle is fixed.
    for (const std::string& g : got) (g[0] == 'a' ? a : b).push_back(g);
    EXPECT_EQ(a, (std::vector<std::string>{"a1:rate/ui/a", "a2:rate/ui/a", "a3:rate/ui/a"}));
    EXPECT_EQ(b, (std::vector<std::string>{"b1:rate/ui/b", "b2:rate/ui/b"}));
    EXPECT_EQ(Requests("/rate/ui/a"), 1u);
    EXPECT_EQ(Requests("/rate/ui/b"), 1u);
    EXPECT_EQ(pm->LoadAbCallbackCount(), 0u);
}

TEST_F(BundleRequestsTest, TwoBundlesOfOnePackedPackageShareOneJobWithSeparateEntries) {
    Put(P("src/pk/a"), BundleBytes("pk/a", "A"));
    Put(P("src/pk/b"), BundleBytes("pk/b", "B"));
    std::ostringstream archive;
    // The names in the archive are the bundle paths listed in AbList below, which is how a request
    // for "pk/b" finds its part of the package.
    PackageDefaultPacker().Pack({{"pk/a", P("src/pk/a")}, {"pk/b", P("src/pk/b")}}, archive);
    const std::string bytes = archive.str();
    nginx.Put("pk.pack", bytes);
    auto multi = std::make_shared<MultiABPackageInfo>();
    multi->Path = "pk.pack";
    multi->AbList = {"pk/a", "pk/b"};
    // Crc and Size describe the whole archive as it is downloaded, not the bundles inside it.
    multi->Crc = rp_test::CrcOf(bytes);
    multi->Size = static_cast<int32_t>(bytes.size());
    config->AddRemotePackage(multi);
    PackageManager* pm = Start();
    // Set before the first request: the downloaded archive has to be unpacked by the same kind of
    // packer that wrote it.
    pm->PackagePacker = std::make_shared<PackageDefaultPacker>();
    ASSERT_TRUE(pm->TryLoadAssetBundle("pk/a", Take("a")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("pk/b", Take("b")));
    EXPECT_EQ(pm->LoadAbProxyCount(), 2u);
    // The manager keeps one proxy for each bundle, and the queue one job for each package. The
    // waiting count below follows the bundles, so it is 2 while there is a single job.
    ASSERT_NE(pm->LoadAbProxy("pk/a"), pm->LoadAbProxy("pk/b"));
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 1u) << "one package download job";
    EXPECT_EQ(pm->WaitLoadCount(), 2);
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 2; }));
    // Nothing fixes which bundle of a package is answered first, so the order is taken out before
    // comparing.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"a:pk/a", "b:pk/b"}));
    EXPECT_EQ(Requests("/pk.pack"), 1u);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    EXPECT_EQ(pm->LoadingAssetBundlesListener()->TotalCount, 1) << "the batch counts the package once";
}

TEST_F(BundleRequestsTest, AFailedDownloadRetriedByTheHookReachesCallbacksFromBeforeAndAfter) {
    // Kept in a variable because the same bytes are put on the server later; they must match the
    // Crc and Size already in the catalogue.
    const std::string bytes = BundleBytes("ui/late", "late");
    Single("ui/late", bytes, false);  // not on the server yet
    PackageManager* pm = Start();
    std::vector<std::string> failures;
    std::function<void()> retry;
    pm->OnLoadAssetBundleFailed = [&](const std::string& path, int32_t code, const std::string&, std::function<void()> again) {
        failures.push_back(path + " " + std::to_string(code));
        // The hook only stores the retry. Until it is called the failed request stays open, and
        // the callbacks get neither a bundle nor "none".
        retry = again;
    };
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/late", Take("before")));
    ASSERT_TRUE(FramesUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, (std::vector<std::string>{"ui/late 10"}));
    // A request parked for a retry no longer counts as waiting, though its proxy is kept.
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    EXPECT_NE(pm->LoadAbProxy("ui/late"), nullptr) << "the request waits for the retry";
    // Joins the parked request: there is still one proxy, and the frames below neither start a
    // download nor call anyone back.
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/late", Take("after")));
    EXPECT_EQ(pm->LoadAbProxyCount(), 1u);
    Frames(3);
    EXPECT_TRUE(got.empty());
    nginx.Put("ui/late", bytes);
    // Moves the time on so the retry can't share its start time with the first attempt;
    // FirstTriggerLoadTime() below must give the time of the retry.
    clock->Advance(3);
    const float retriedAt = engine::Time::RealtimeSinceStartup();
    ASSERT_TRUE(retry);
    retry();
    retry();  // a second call for the same failure does nothing more
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    EXPECT_FLOAT_EQ(pm->FirstTriggerLoadTime(), retriedAt);
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"before:ui/late", "after:ui/late"}));
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    EXPECT_EQ(pm->LoadAbProxyCount(), 0u);
    // One failed attempt and one retry. A third request here would mean that the second retry()
    // call had started a download.
    EXPECT_EQ(Requests("/ui/late"), 2u);
}

TEST_F(BundleRequestsTest, FailuresWithoutTheHookAndCancelsGiveEveryCallbackNoneOnce) {
    Single("ui/gone", BundleBytes("ui/gone", "g"), false);
    // It need not be a real bundle: the download is cancelled before anything opens it. 1 << 20 is
    // 1,048,576 bytes, which keeps it running while the other two finish.
    Single("rate/ui/slow", std::string(1 << 20, 's'));
    Single("ui/ok", BundleBytes("ui/ok", "ok"));
    PackageManager* pm = Start();
    const std::size_t proxiesBefore = PackageDownloadHandlerProxy::Pool().SpareCount();
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/gone", Take("gone1")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/gone", Take("gone2")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/slow", Take("slow1")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("rate/ui/slow", Take("slow2")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/ok", Take("ok")));
    // Five requests, but three different bundles.
    EXPECT_EQ(pm->WaitLoadCount(), 3);
    // The three answers are gone1, gone2 and ok. The slow bundle is still downloading at this
    // point, so the cancel below meets a running download.
    ASSERT_TRUE(FramesUntil([&] { return got.size() >= 3; }));
    // The cancel goes by bundle and not by request: slow1 and slow2 both get "none".
    pm->TryCancleLoadAssetBundle("rate/ui/slow");
    pm->TryCancleLoadAssetBundle("rate/ui/slow");  // nothing left to cancel
    // Gives a second, unwanted answer to any of the callbacks time to appear; the exact list below
    // would then not match.
    Frames(5);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"gone1:none", "gone2:none", "ok:ui/ok", "slow1:none", "slow2:none"}));
    EXPECT_EQ(ErrorsStartingWith("请求加载资源失败:10\n"), 1u) << "one line for the failed download";
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    EXPECT_EQ(pm->FirstTriggerLoadTime(), 0.0f);
    EXPECT_EQ(pm->LoadAbProxyCount(), 0u);
    EXPECT_EQ(pm->LoadAbCallbackCount(), 0u);
    // Three proxies are out at the same time, so even an empty pool ends up with three spares;
    // compare max(before, 1) for a single request.
    EXPECT_EQ(PackageDownloadHandlerProxy::Pool().SpareCount(), std::max<std::size_t>(proxiesBefore, 3)) << "all three requests went back";
    // The failed bundle can be asked for again: a new download.
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/gone", Take("gone3")));
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 6; }));
    EXPECT_EQ(got.back(), "gone3:none");
    EXPECT_EQ(ErrorsStartingWith("请求加载资源失败:10\n"), 2u);
    // gone1 and gone2 shared the first download and gone3 started the second: a failure is not
    // remembered against the bundle.
    EXPECT_EQ(Requests("/ui/gone"), 2u);
}

// A batch counts what is started between Begin and End for its name, and it stays alive after End
// while its downloads finish.
TEST_F(BundleRequestsTest, SamplingBatchesCountTheDownloadsStartedWhileOpen) {
    Single("ui/s1", BundleBytes("ui/s1", "1"));
    Single("ui/s2", BundleBytes("ui/s2", "2"));
    Single("ui/s3", BundleBytes("ui/s3", "3"));
    PackageManager* pm = Start();
    std::shared_ptr<BatchDownloadPackageListener> batch = pm->BeginSampleLoadAbs("battle");
    EXPECT_EQ(pm->BeginSampleLoadAbs("battle"), batch) << "an open name gives the same batch";
    EXPECT_TRUE(batch->autoCompleted);
    int completed = 0;
    // A counter and not a flag, so completing twice would be noticed.
    batch->OnCompleted = [&] { ++completed; };
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/s1", Take("1")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/s2", Take("2")));
    // Closes the batch to new downloads without stopping the two it already counts.
    pm->EndSampleLoadAbs("battle");
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/s3", Take("3")));
    // s3 started after End, so the batch stays at 2 while the manager's overall batch reaches 3.
    EXPECT_EQ(batch->TotalCount, 2);
    EXPECT_EQ(pm->LoadingAssetBundlesListener()->TotalCount, 3);
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(completed, 1) << "the closed batch completes at its last success";
    EXPECT_EQ(batch->DownloadedCount(), 2);
    EXPECT_NE(pm->BeginSampleLoadAbs("battle"), batch) << "a closed name opens a new batch";
}

TEST_F(BundleRequestsTest, ADownloadedFileThatDoesNotOpenGivesOneErrorAndNone) {
    // Crc and Size are worked out from these very bytes, so the download itself succeeds and only
    // opening the file as a bundle fails.
    Single("ui/broken", "not a bundle at all");
    PackageManager* pm = Start();
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/broken", Take("x")));
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/broken", Take("y")));
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"x:none", "y:none"}));
    // Counts errors of every kind: the failed opening is logged once for the bundle and not once
    // for each callback.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
}

// The web player for the scope's length: package downloads go through the engine's bundle request.
class WebPlayerScope {
public:
    // Saves the flag only after that first handler has been made and destroyed, so the value put
    // back later is the one found for the real platform.
    WebPlayerScope() {
        { PackageDownloadHandler first; }  // the platform is read by the first handler made: before the flag is set
        was = PackageDownloadHandler::isWebGL;
        PackageDownloadHandler::isWebGL = true;
    }
    // Runs on every way out of the test body, also when an ASSERT returns early, so the static
    // flag doesn't leak into later tests.
    ~WebPlayerScope() { PackageDownloadHandler::isWebGL = was; }
    // A copy would put the flag back when it is destroyed, while the first scope is still in use.
    WebPlayerScope(const WebPlayerScope&) = delete;
    WebPlayerScope& operator=(const WebPlayerScope&) = delete;

private:
    bool was = false;
};

TEST_F(BundleRequestsTest, WithoutDiskStorageTheEngineRequestKeepsTheBundleInMemory) {
    // The web player: no disk storage, the package fetched by the engine's bundle request.
    Single("ui/mem", BundleBytes("ui/mem", "in memory"));
    // Must be in place before the request is made and live until the callback has run.
    const WebPlayerScope web;
    PackageManager* pm = Start(false);
    std::vector<engine::AssetBundle*> bundles;
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/mem", [&](engine::AssetBundle* b) { bundles.push_back(b); }));
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    ASSERT_TRUE(FramesUntil([&] { return bundles.size() == 1; }));
    ASSERT_NE(bundles[0], nullptr);
    EXPECT_EQ(bundles[0]->GetAllAssetNames(), (std::vector<std::string>{"t"}));
    // Not even the folder for downloaded bundles has been made, so the bundle can only have come
    // from memory.
    EXPECT_FALSE(fs::exists(P("persist/RemoteBundles")));
    EXPECT_EQ(Requests("/ui/mem"), 1u);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
}

TEST_F(BundleRequestsTest, TheLoadHooksLateAnswerDownloadsForTheNextRequestOnly) {
    // Without disk storage the load hook is asked first; its "none" answer downloads the package.
    // Its answer may come after StopAll has given the request none: the download it starts then
    // belongs to no request, and the next request of the bundle asks the hook again and joins it.
    Single("ui/late", BundleBytes("ui/late", "late"));
    // The scope and Start(false) together give the case without disk storage, in which the hook is
    // asked.
    const WebPlayerScope web;
    PackageManager* pm = Start(false);
    std::vector<QuarnCore::CallBack<engine::AssetBundle*>> answers;
    // The hook only keeps the deliver callbacks, so the test picks the moment of each answer.
    pm->OnLoadImpl = [&](const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> deliver) {
        EXPECT_EQ(path, "ui/late");
        answers.push_back(deliver);
    };
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/late", Take("first")));
    // No frame has run yet: the hook is asked inside TryLoadAssetBundle() itself.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(pm->LoadAbCallbackCount(), 1u);
    EXPECT_EQ(pm->LoadAbProxyCount(), 0u) << "nothing downloads before the hook answers";
    // Answers the open request with "none" at once, without a frame, and removes its callback
    // entry. The deliver callback kept in answers[0] can still be called afterwards.
    pm->StopAll();
    EXPECT_EQ(got, (std::vector<std::string>{"first:none"}));
    EXPECT_EQ(pm->LoadAbCallbackCount(), 0u);

    answers[0](nullptr);  // the late answer
    EXPECT_EQ(pm->LoadAbProxyCount(), 1u);
    EXPECT_EQ(pm->LoadAbCallbackCount(), 0u) << "no request waits for that download";
    // The download counts as waiting although no callback is attached to it.
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    PackageDownloadHandlerProxy* proxy = pm->LoadAbProxy("ui/late");
    ASSERT_NE(proxy, nullptr);

    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/late", Take("second")));
    ASSERT_EQ(answers.size(), 2u) << "the next request is the bundle's first again: the hook is asked";
    EXPECT_EQ(pm->LoadAbCallbackCount(), 1u);
    // This answer would also start a download, but one for the same bundle is running, so the
    // request is attached to that one.
    answers[1](nullptr);
    EXPECT_EQ(pm->LoadAbProxy("ui/late"), proxy) << "the running download serves it";
    EXPECT_EQ(pm->LoadAbProxyCount(), 1u);
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/late", Take("third")));
    EXPECT_EQ(answers.size(), 2u) << "a joining request does not ask the hook";

    ASSERT_TRUE(FramesUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (std::vector<std::string>{"first:none", "second:ui/late", "third:ui/late"}));
    // Three requests and two answers of the hook came down to a single download.
    EXPECT_EQ(Requests("/ui/late"), 1u);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    EXPECT_EQ(pm->LoadAbProxyCount(), 0u);
    EXPECT_EQ(pm->LoadAbCallbackCount(), 0u);
    EXPECT_EQ(answers.size(), 2u);
}

}  // namespace bundle_requests_test
