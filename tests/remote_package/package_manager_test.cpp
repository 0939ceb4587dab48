// The package manager against nginx (apps/content_server) serving a versioned content folder, on the
// test's (main) thread with a manual clock: URL layouts, start-up from the server and from the cache,
// version changes, the bookkeeping files it writes, a kill between a package and its flag, the
// main-thread queue, the speed report, the bundle-load time-out, the downloaded-state hooks and the
// script binding.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include "apps/content_server/content_server.h"
#include "launch/lua_bindings.h"
#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/web_request.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "remote_package/batch_download_package_listener.h"
#include "remote_package/download_queue.h"
#include "remote_package/package_cache.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/package_utils.h"
#include "remote_package/remote_res_config.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace package_manager_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// std::string keeps embedded zero bytes, so binary files can be compared with what Get() reads
// back.
std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

struct Pkg {
    std::string path;
    uint32_t crc;
};

// A catalogue of single-bundle packages in the given order (ids = positions).
std::shared_ptr<RemoteResConfig> Catalogue(const std::vector<Pkg>& packages) {
    // Ids follow the position in the list, so listing the same packages in another order gives
    // them other ids. The version-change test depends on this.
    auto c = std::make_shared<RemoteResConfig>();
    int32_t id = 0;
    for (const Pkg& p : packages) {
        auto info = std::make_shared<SingleABPackageInfo>();
        info->Id = id++;
        info->Path = p.path;
        info->Crc = p.crc;
        c->AddRemotePackage(info);
    }
    return c;
}

// The bytes the server hands out and those the manager should cache come from the same
// serialisation, so they can be compared exactly.
std::string CatalogueBytes(const std::vector<Pkg>& packages) { return Bytes(Catalogue(packages)->ToBytes()); }

// SetUp() creates no manager: tests call Fresh(), several times where a restart is played through.
// Only what lies in the persistent folder and on the server passes from one manager to the next.
class PackageManagerTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        clock = std::make_shared<engine::ManualClock>();
        engine::Engine::Reset(clock);
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Application::SetPersistentDataPath(P("persist"));
        std::string why;
        ASSERT_TRUE(nginx.Start(&why)) << why;
    }
    void TearDown() override {
        // Bundles are unloaded through a static call, not through a manager, so this also reaches
        // those a test left open.
        engine::AssetBundle::UnloadAllAssetBundles(true);
        engine::Engine::Reset();
        engine::Console::Reset();
        ScratchTest::TearDown();
    }

    // A fresh manager on the server (the old one destroyed, as at a restart).
    PackageManager* Fresh(const std::string& version = "") {
        // Without this, Instance() would return the old manager with its state in memory. Pointers
        // from an earlier Fresh() are invalid afterwards.
        if (PackageManager* old = PackageManager::Existing()) engine::DestroyImmediate(old->GetGameObject());
        PackageManager* pm = PackageManager::Instance();
        pm->SetRemoteURLRoot(nginx.Url("/"));
        // The root and the version have to be in place before a start, because the request
        // addresses are built from both.
        pm->Version = version;
        return pm;
    }
    // Runs frames until `done` (false after a few seconds).
    static bool FramesUntil(const std::function<bool()>& done) {
        // The limit is taken from the real steady clock; the fixture's manual clock would not
        // measure how long a transfer hangs.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
            engine::Engine::RunFrame(0.02f);
        }
        return true;
    }
    // Starts from the server and waits for the outcome.
    static bool StartFromServer(PackageManager* pm, const std::string& configName = PackageManager::CONFIG_NAME) {
        // Tells "no answer yet" from "answered false". A start that never answers fails the
        // expectation and is returned as false.
        std::optional<bool> outcome;
        pm->InitFromHttpConfig([&](bool ok) { outcome = ok; }, nullptr, configName);
        EXPECT_TRUE(FramesUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(false);
    }
    // A bundle's file bytes holding one text asset "t".
    std::string BundleBytes(const std::string& name, const std::string& text) {
        // The bundle is packed into a scratch folder and read back, so the test holds the file's
        // real bytes. Calling it again with the same arguments is expected to give the same bytes.
        engine::PackBundle b;
        b.name = name;
        b.assets.push_back(engine::PackAsset::Text("t", text));
        std::string error;
        EXPECT_TRUE(engine::BundlePacker::WriteBundle(b, P("packed"), error)) << error;
        return Get(P("packed/" + name));
    }
    // Cache("") ends in a slash. Callers that need the folder path itself cut off that last
    // character.
    std::string Cache(const std::string& rel) const { return P("persist/RemoteBundles/" + rel); }
    std::size_t Requests(const std::string& uri) const { return nginx.AccessLogFor(uri).size(); }

    std::shared_ptr<engine::ManualClock> clock;
    content::ContentServer nginx;
};

TEST_F(PackageManagerTest, UrlLayoutsFollowTheVersionWithOrWithoutATrailingSlash) {
    // The server holds a distinct catalogue and package in each place a layout can point at.
    nginx.Put("c", CatalogueBytes({{"plain", 1}}));
    nginx.Put("7/c", CatalogueBytes({{"seven", 1}}));
    nginx.Put("p", "root package");
    // With a version set, the catalogue moves to /7/ but packages move to the shared /abs/ folder.
    // The copy at 7/p is there to be noticed if the wrong layout were used.
    nginx.Put("abs/p", "abs package");
    nginx.Put("7/p", "versioned package (never used)");
    struct Row {
        const char* version;
        bool slash;
        const char* catalogueUri;
        const char* bundle;
        const char* packageUri;
        const char* packageBody;
    } rows[] = {
        {"", false, "/c", "plain", "/p", "root package"},
        {"", true, "/c", "plain", "/p", "root package"},
        {"7", false, "/7/c", "seven", "/abs/p", "abs package"},
        {"7", true, "/7/c", "seven", "/abs/p", "abs package"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("version '") + r.version + "' slash " + (r.slash ? "yes" : "no"));
        // The first two rows have the same version. A catalogue cached by the first would let the
        // second start without a request, and the count below would not rise.
        fs::remove_all(P("persist"));
        PackageManager* pm = Fresh(r.version);
        // Replaces the root set by Fresh(), which has a trailing slash, so that both spellings are
        // tried. Either way the stored root has none.
        pm->SetRemoteURLRoot(nginx.Url(r.slash ? "/" : ""));
        EXPECT_EQ(pm->RemoteURLRoot(), nginx.Url(""));
        EXPECT_EQ(pm->GetVersionRequestUrl("c"), nginx.Url(r.catalogueUri));
        EXPECT_EQ(pm->GetPackageRequestUrl("p"), nginx.Url(r.packageUri));
        // The server and its log are shared by the rows, and each catalogue address is used by two
        // of them, so the count is compared with its earlier value.
        const std::size_t before = Requests(r.catalogueUri);
        ASSERT_TRUE(StartFromServer(pm, "c"));
        // nginx writes its log line when the request ends, which can be just after the client has
        // its answer, so the log is polled.
        EXPECT_TRUE(FramesUntil([&] { return Requests(r.catalogueUri) == before + 1; }));
        // The bundle name shows which of the two catalogues was really loaded.
        EXPECT_TRUE(pm->IsInRemotePackage(r.bundle));
        // Fetches the built address directly, to prove that it leads to the intended file and does
        // not merely look right.
        auto req = engine::WebRequest::Get(pm->GetPackageRequestUrl("p"));
        req->SendWebRequest();
        ASSERT_TRUE(FramesUntil([&] { return req->IsDone(); }));
        EXPECT_EQ(req->Text(), r.packageBody);
    }
}

TEST_F(PackageManagerTest, AnUnchangedVersionStartsFromTheCacheWithoutARequest) {
    nginx.Put("ABConfig.bytes", CatalogueBytes({{"ui/a", 5}}));
    // First start, version "" as stored (none): fetched and cached, with its name.
    PackageManager* pm = Fresh();
    ASSERT_TRUE(StartFromServer(pm));
    EXPECT_EQ(Requests("/ABConfig.bytes"), 1u);
    EXPECT_EQ(Get(Cache("ABConfig.bytes")), CatalogueBytes({{"ui/a", 5}}));
    // The file is a 4-byte little-endian count (1), then a length byte (0x0E = 14) and the 14
    // characters of the name. The explicit length 5 is needed because the literal contains zero
    // bytes.
    EXPECT_EQ(Get(Cache("downloaded_version_names.bytes")), std::string("\x01\x00\x00\x00\x0E", 5) + "ABConfig.bytes");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "当前缓存路径为:" + Cache("").substr(0, Cache("").size() - 1)));

    // A restart: the server's copy changes, but the cached one is used, inside the call.
    nginx.Put("ABConfig.bytes", CatalogueBytes({{"ui/other", 5}}));
    pm = Fresh();
    bool called = false, ok = false;
    pm->InitFromHttpConfig([&](bool r) {
        called = true;
        ok = r;
    });
    // No frame has run since the call, so the answer must have come from inside it.
    EXPECT_TRUE(called) << "a cached catalogue answers synchronously";
    EXPECT_TRUE(ok);
    EXPECT_TRUE(pm->Initialized());
    EXPECT_TRUE(pm->IsInRemotePackage("ui/a"));
    // A request wrongly sent in the background would have these frames to get going.
    for (int i = 0; i < 5; ++i) engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(Requests("/ABConfig.bytes"), 1u) << "no request was made";
}

TEST_F(PackageManagerTest, AVersionChangeFetchesTheCatalogueAndKeepsPackagesByCrc) {
    const std::string keptBytes = "kept bundle", changedBytes = "changed bundle";
    nginx.Put("1/ABConfig.bytes", CatalogueBytes({{"ui/kept", rp_test::CrcOf(keptBytes)}, {"ui/changed", rp_test::CrcOf(changedBytes)}}));
    PackageManager* pm = Fresh("1");
    ASSERT_TRUE(StartFromServer(pm));
    EXPECT_EQ(Get(Cache("version.txt")), "1");
    for (const auto& p : *pm->Config()->PackageList()) {
        // Plays a finished download by hand: the file goes to its cache place, then
        // OnDownloadSuccess() records its flag.
        Put(Cache(p->Path), p->Path == "ui/kept" ? keptBytes : changedBytes);
        pm->OnDownloadSuccess(*p);
    }
    // A count of 2 followed by the ids 0 and 1, each as 4 little-endian bytes.
    EXPECT_EQ(Get(Cache("downloaded_flags.bytes")), std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00", 12));
    // The state is 1 for a listed package that is flagged as downloaded and 2 for one that still
    // has to be fetched.
    EXPECT_EQ(pm->ABRemoteState("ui/kept"), 1);

    // Version 2 lists a new package first (so ids move), the kept one unchanged, the other with a new CRC.
    nginx.Put("2/ABConfig.bytes",
              CatalogueBytes({{"ui/new", 9}, {"ui/changed", rp_test::CrcOf("changed again")}, {"ui/kept", rp_test::CrcOf(keptBytes)}}));
    pm = Fresh("2");
    // The callback is attached before the start, because the version comparison happens during it.
    int versionChanged = 0;
    pm->OnVersionChanged = [&] { ++versionChanged; };
    ASSERT_TRUE(StartFromServer(pm));
    EXPECT_EQ(Requests("/2/ABConfig.bytes"), 1u);
    EXPECT_EQ(versionChanged, 1);
    // The match between versions is by path and CRC, not by id: "ui/kept" keeps its file although
    // its id goes from 0 to 2, while "ui/changed" keeps id 1 and loses its file.
    EXPECT_EQ(Get(Cache("ui/kept")), keptBytes);
    EXPECT_FALSE(fs::exists(Cache("ui/changed")));
    EXPECT_EQ(pm->ABRemoteState("ui/kept"), 1);
    EXPECT_EQ(pm->ABRemoteState("ui/changed"), 2);
    EXPECT_EQ(pm->ABRemoteState("ui/new"), 2);
    // One flag is left, with id 2, the new position of "ui/kept". Had the old ids been carried
    // over, 0 would now stand for "ui/new".
    EXPECT_EQ(Get(Cache("downloaded_flags.bytes")), std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8)) << "under its new id";
    EXPECT_EQ(Get(Cache("version.txt")), "2");
    EXPECT_EQ(Get(Cache("ABConfig.bytes")), Bytes(pm->Config()->ToBytes()));
    // The fetch after a change writes no cache copy of its own: the names file is the emptied one.
    EXPECT_EQ(Get(Cache("downloaded_version_names.bytes")), std::string(4, '\0'));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "版本变化，共计删除本地文件个数:5"));

    // The same version again with VersionChangeClearAll set changes nothing: the version is the same.
    pm = Fresh("2");
    // The setting takes effect at a version change, so it does no harm when the stored version is
    // the same.
    pm->VersionChangeClearAll = true;
    ASSERT_TRUE(StartFromServer(pm));
    EXPECT_EQ(pm->ABRemoteState("ui/kept"), 1);
    // A new version with it set drops everything.
    nginx.Put("3/ABConfig.bytes", CatalogueBytes({{"ui/kept", rp_test::CrcOf(keptBytes)}}));
    pm = Fresh("3");
    // The CRC of "ui/kept" is the same as in version 2, so its loss can only come from this
    // setting.
    pm->VersionChangeClearAll = true;
    ASSERT_TRUE(StartFromServer(pm));
    EXPECT_FALSE(fs::exists(Cache("ui/kept")));
    EXPECT_EQ(pm->ABRemoteState("ui/kept"), 2);
}

TEST_F(PackageManagerTest, StartUpFailuresCallBackWithFalse) {
    struct Row {
        const char* name;
        const char* served;  // null: not on the server (404)
        std::string logged;
    } rows[] = {
        {"missing.bytes", nullptr, "访问远程配置失败:missing.bytes\nHTTP/1.1 404 Not Found"},
        {"garbage.bytes", "\x05\x01\x07", "远程配置解析失败:garbage.bytes\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A row without content puts nothing on the server, so nginx itself gives the 404.
        if (r.served) nginx.Put(r.name, r.served);
        PackageManager* pm = Fresh();
        // The callback must still come: a start that stayed silent would fail inside the helper by
        // running out of time.
        EXPECT_FALSE(StartFromServer(pm, r.name));
        EXPECT_FALSE(pm->Initialized());
        bool logged = false;
        // Entries are matched by their beginning, since details such as the parser's own message
        // may follow.
        for (const auto& e : engine::Console::Entries())
            logged = logged || (e.type == engine::LogType::Error && e.text.rfind(r.logged, 0) == 0);
        EXPECT_TRUE(logged) << r.logged;
        EXPECT_FALSE(fs::exists(Cache(r.name))) << "nothing is cached from a failed start";
    }
}

TEST_F(PackageManagerTest, ADamagedFlagsFileCostsOneWarningAndTheStartCompletes) {
    nginx.Put("ABConfig.bytes", CatalogueBytes({{"ui/a", 1}, {"ui/b", 2}}));
    // The first start caches the catalogue, so the later ones answer inside the call and need no
    // frames.
    ASSERT_TRUE(StartFromServer(Fresh()));
    // Count 3, but one id only.
    Put(Cache("downloaded_flags.bytes"), std::string("\x03\x00\x00\x00\x01\x00\x00\x00", 8));
    // Drops the messages of the first start, so the warnings counted below belong to the damaged
    // file.
    engine::Console::Clear();
    PackageManager* pm = Fresh();
    bool ok = false;
    pm->InitFromHttpConfig([&](bool r) { ok = r; });
    EXPECT_TRUE(ok);
    int warnings = 0;
    for (const auto& e : engine::Console::Entries())
        if (e.type == engine::LogType::Warning) {
            ++warnings;
            EXPECT_NE(e.text.find(Cache("downloaded_flags.bytes")), std::string::npos) << e.text;
        }
    EXPECT_EQ(warnings, 1);
    // The damaged file is kept under another name, which is also why the start after this one has
    // nothing left to warn about.
    EXPECT_TRUE(fs::exists(Cache("downloaded_flags.bytes.damaged")));
    // The one id in the damaged file is 1, that of "ui/b". Even this readable entry is not used.
    EXPECT_EQ(pm->ABRemoteState("ui/b"), 2) << "checked again when asked for";
    // The next start is quiet.
    engine::Console::Clear();
    Fresh()->InitFromHttpConfig([](bool) {});
    for (const auto& e : engine::Console::Entries()) EXPECT_NE(e.type, engine::LogType::Warning) << e.text;
}

TEST_F(PackageManagerTest, AKillBetweenAPackageAndItsFlagTrustsNeitherAndLosesNoOtherFlag) {
    const auto config = Catalogue({{"ui/a", 1}, {"ui/b", 2}, {"ui/c", 3}});
    PackageManager* pm = Fresh();
    pm->InitFromConfig(config);
    // Writes the flag of id 0 to disk before the fork, so the child finds it there.
    pm->OnDownloadSuccess(*config->GetRemotePackage(0));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into gtest, where it would run the rest of the tests and the
    // parent's clean-up a second time. SIGKILL ends it without destructors or exit handlers, like
    // a real kill.
    if (child == 0) {
        // Another process on the same folder: one more flag, then a package written and no flag.
        PackageCache cache(Cache("").substr(0, Cache("").size() - 1));
        // Starts from the flag already on disk, so the test can see whether adding id 1 preserves
        // id 0.
        cache.LoadDownloadedFlags();
        cache.SetDownloaded(1);
        fs::create_directories(Cache("ui"));
        // The temporary stream is closed at the end of this statement, so the text reaches the
        // file. A named stream would lose its buffer to the kill.
        std::ofstream(Cache("ui/c"), std::ios::binary) << "written, not flagged";
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checks that the child really died from the signal and so had got past its writes; an
    // ordinary exit would not prove this.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    pm = Fresh();
    // The same order gives the same ids 0, 1 and 2, without which the flags on disk would point at
    // other packages.
    pm->InitFromConfig(Catalogue({{"ui/a", 1}, {"ui/b", 2}, {"ui/c", 3}}));
    EXPECT_EQ(pm->ABRemoteState("ui/a"), 1);
    EXPECT_EQ(pm->ABRemoteState("ui/b"), 1);
    EXPECT_EQ(pm->ABRemoteState("ui/c"), 2) << "a package without its flag is fetched again";
    // The unflagged file is left lying there; the flag, not the file's presence, decides the
    // state.
    EXPECT_TRUE(fs::exists(Cache("ui/c")));
}

TEST_F(PackageManagerTest, ActionsHandedToTheMainThreadRunInTheNextFrame) {
    PackageManager* pm = Fresh();
    std::vector<std::string> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        pm->MainThreadInvoke([&] {
            ranOn = std::this_thread::get_id();
            order.push_back("worker");
            // Queued while the queue is being run. The expected order shows that it still runs in
            // the same frame, after the actions already waiting.
            pm->MainThreadDelayInvoke([&] { order.push_back("queued by an action"); });
        });
        // The guard throws on a foreign thread and passes on the main one.
        EXPECT_THROW(pm->MainThreadGuard(), core::InvalidOperationException);
    });
    // Joining first puts the worker's action into the queue before "delayed", which makes the
    // expected order certain.
    worker.join();
    pm->MainThreadDelayInvoke([&] { order.push_back("delayed"); });
    // On the main thread MainThreadInvoke() runs the action at once, while MainThreadDelayInvoke()
    // queues it even there.
    pm->MainThreadInvoke([&] { order.push_back("inline"); });
    pm->MainThreadInvoke([] { throw std::runtime_error("boom"); });  // logged, not raised
    EXPECT_NO_THROW(pm->MainThreadGuard());
    EXPECT_EQ(order, (std::vector<std::string>{"inline"}));
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"inline", "worker", "delayed", "queued by an action"}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "PackageManager main-thread action: boom"));
}

TEST_F(PackageManagerTest, TheSpeedIsReportedOnceASecondAlsoZero) {
    PackageManager* pm = Fresh();
    std::vector<int64_t> reports;
    pm->OnSpeedChanged = [&](int64_t bytes) { reports.push_back(bytes); };
    // The lengths are added from another thread, while the reports come from the frames.
    std::thread([&] {
        pm->AddDownloadedLength(300);
        pm->AddDownloadedLength(200);
    }).join();
    // All steps are halves and quarters, which float holds exactly, so the sums reach 1.0 without
    // rounding.
    engine::Engine::RunFrame(0.5f);
    EXPECT_TRUE(reports.empty());
    engine::Engine::RunFrame(0.5f);
    pm->AddDownloadedLength(7);
    engine::Engine::RunFrame(0.5f);
    pm->AddDownloadedLength(0);
    engine::Engine::RunFrame(0.25f);
    engine::Engine::RunFrame(0.25f);
    engine::Engine::RunFrame(1.0f);
    // The first second holds 300 + 200 = 500. The second holds 7 + 0 over frames of 0.5, 0.25 and
    // 0.25. The third is a single frame with nothing added and still reports 0.
    EXPECT_EQ(reports, (std::vector<int64_t>{500, 7, 0}));
}

TEST_F(PackageManagerTest, BundleDownloadsThatKeepTheGameWaitingRaiseTheTimeOutOnce) {
    // Slow packages (below "rate/"): the downloads are still running while the frames pass.
    nginx.Put("ui/a", std::string(2 << 20, 'a'));
    nginx.Put("ui/b", std::string(2 << 20, 'b'));
    PackageManager* pm = Fresh();
    pm->InitFromConfig(Catalogue({{"rate/ui/a", 1}, {"rate/ui/b", 2}}));
    pm->CRCValidate = false;
    pm->LoadABTimeoutTime = 2;
    int timeouts = 0;
    pm->LoadABTimeout = [&] { ++timeouts; };
    std::vector<std::string> got;
    // A start time of 0 means that nothing is waiting, as the check further down shows, so a wait
    // that began at time 0 could not be told from none.
    clock->Advance(10);  // the waiting starts at a real time above 0
    EXPECT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", [&](engine::AssetBundle* b) { got.push_back(b ? "a" : "none a"); }));
    EXPECT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", [&](engine::AssetBundle* b) { got.push_back(b ? "a2" : "none a2"); }));
    EXPECT_TRUE(pm->TryLoadAssetBundle("rate/ui/b", [&](engine::AssetBundle*) {}));
    // A path missing from the catalogue is refused by the return value, and its callback is not
    // called.
    EXPECT_FALSE(pm->TryLoadAssetBundle("ui/none", [&](engine::AssetBundle*) { got.push_back("never"); }));
    EXPECT_EQ(pm->LoadAbProxyCount(), 2u) << "requests of one bundle share one download";
    // Bundles are counted, not requests: three accepted requests wait for two bundles.
    EXPECT_EQ(pm->WaitLoadCount(), 2);
    EXPECT_FLOAT_EQ(pm->FirstTriggerLoadTime(), 10.0f);
    engine::Engine::RunFrame(1.0f);
    EXPECT_EQ(timeouts, 0);
    // The second one-second frame reaches the limit of 2.
    engine::Engine::RunFrame(1.0f);
    EXPECT_EQ(timeouts, 1);
    engine::Engine::RunFrame(5.0f);
    EXPECT_EQ(timeouts, 1) << "once a waiting period";
    pm->TryCancleLoadAssetBundle("rate/ui/a");  // both waiting callbacks get none, in order
    EXPECT_EQ(got, (std::vector<std::string>{"none a", "none a2"}));
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    pm->TryCancleLoadAssetBundle("rate/ui/b");
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    // Back to 0 only when the last bundle has stopped waiting, which is what allows a new period
    // to begin.
    EXPECT_EQ(pm->FirstTriggerLoadTime(), 0.0f);
    // A new waiting period times out again.
    EXPECT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", [](engine::AssetBundle*) {}));
    engine::Engine::RunFrame(2.5f);
    EXPECT_EQ(timeouts, 2);
    pm->StopAll();
}

TEST_F(PackageManagerTest, DownloadedStateComesFromFlagsOrHooks) {
    const auto config = Catalogue({{"ui/a", 1}, {"ui/b", 2}});
    // These raw pointers stay valid because `config` lives to the end of the test, across both
    // managers.
    const PackageInfo* a = config->GetRemotePackage(0).get();
    const PackageInfo* b = config->GetRemotePackage(1).get();
    PackageManager* pm = Fresh();
    // Has to be set before the start, which would otherwise create the cache folder.
    pm->SaveToLocalDisk = false;
    pm->InitFromConfig(config);
    EXPECT_FALSE(fs::exists(P("persist/RemoteBundles"))) << "nothing written without disk storage";
    EXPECT_FALSE(pm->IsDownloaded(a)) << "no disk storage and no hook";
    EXPECT_FALSE(pm->IsDownloaded(nullptr));
    pm->OnDownloadSuccess(*a);
    EXPECT_FALSE(pm->IsDownloaded(a)) << "no flags without disk storage";
    pm->CheckDownloadedImpl = [](const std::string& path) { return path == "ui/b"; };
    EXPECT_FALSE(pm->IsDownloaded(a));
    EXPECT_TRUE(pm->IsDownloaded(b));
    std::vector<std::string> answers;
    // Without an asynchronous hook, the question is answered by the synchronous one, inside the
    // call.
    pm->IsDownloadedAsync(b, [&](bool r) { answers.push_back(std::string("sync ") + (r ? "yes" : "no")); });
    std::function<void(bool)> later;
    pm->CheckDownloadedAsyncImpl = [&](const std::string&, std::function<void(bool)> answer) { later = answer; };
    pm->IsDownloadedAsync(a, [&](bool r) { answers.push_back(std::string("hook ") + (r ? "yes" : "no")); });
    // A null package is answered "no" at once without reaching the hook. Otherwise `later` would
    // now belong to this question.
    pm->IsDownloadedAsync(nullptr, [&](bool r) { answers.push_back(std::string("none ") + (r ? "yes" : "no")); });
    ASSERT_TRUE(later);
    later(true);
    // The hook's answer comes last because it was held back until later(true).
    EXPECT_EQ(answers, (std::vector<std::string>{"sync yes", "none no", "hook yes"}));

    // With disk storage the flag answers first, even with hooks that say no.
    pm = Fresh();
    pm->InitFromConfig(config);
    // Both hooks deny everything, so a "yes" below can only come from the flag.
    pm->CheckDownloadedImpl = [](const std::string&) { return false; };
    pm->CheckDownloadedAsyncImpl = [](const std::string&, std::function<void(bool)> answer) { answer(false); };
    pm->OnDownloadSuccess(*a);
    EXPECT_TRUE(pm->IsDownloaded(a));
    bool async = false;
    pm->IsDownloadedAsync(a, [&](bool r) { async = r; });
    EXPECT_TRUE(async);
    pm->ClearCache();
    EXPECT_FALSE(fs::exists(P("persist/RemoteBundles")));
    EXPECT_FALSE(pm->IsDownloaded(a)) << "the cleared cache forgets its flags";
}

TEST_F(PackageManagerTest, StopAllEmptiesTicksRequestsAndTheQueue) {
    nginx.Put("ui/a", std::string(2 << 20, 'a'));
    PackageManager* pm = Fresh();
    pm->InitFromConfig(Catalogue({{"rate/ui/a", 1}}));
    EXPECT_TRUE(pm->ContainsTick(pm->LoadingAssetBundlesListener()));
    std::vector<bool> delivered;
    int ran = 0;
    pm->TryLoadAssetBundle("rate/ui/a", [&](engine::AssetBundle* b) { delivered.push_back(b != nullptr); });
    pm->TryLoadAssetBundle("rate/ui/a", [&](engine::AssetBundle* b) { delivered.push_back(b != nullptr); });
    // One frame, so that the stop meets work that has begun and not just a request that is
    // waiting.
    engine::Engine::RunFrame(0.02f);
    // Queued before the stop and not yet run. StopAll() drops it, so `ran` is still 0 after the
    // next frame.
    pm->MainThreadDelayInvoke([&] { ++ran; });
    EXPECT_EQ(pm->QueueManager()->HandlerCount(), 1u);
    pm->StopAll();
    // The stopped package download is not freed under its transfer: it goes back to the pool.
    EXPECT_EQ(pm->QueueManager()->RecycleWaiting(), 1u);
    EXPECT_FALSE(pm->ContainsTick(pm->LoadingAssetBundlesListener()));
    EXPECT_EQ(delivered, (std::vector<bool>{false, false})) << "every waiting callback hears once, with none";
    EXPECT_EQ(pm->LoadAbProxyCount(), 0u);
    EXPECT_EQ(pm->LoadAbCallbackCount(), 0u);
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(pm->WaitLoadCount(), 0);
    // The download queues are left empty.
    const std::string dump = pm->GetDebugInfo();
    EXPECT_EQ(dump.rfind("\nQueueManager:", 0), 0u) << dump;
    EXPECT_EQ(dump.find("downloading:1"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("total:1"), std::string::npos) << dump;
    // Usable again; the bundle's download starts afresh.
    pm->MainThreadDelayInvoke([&] { ++ran; });
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(ran, 1);
    // A new callback that does not touch `delivered`, so the last check can tell whether the old
    // ones are called again.
    EXPECT_TRUE(pm->TryLoadAssetBundle("rate/ui/a", [](engine::AssetBundle*) {}));
    EXPECT_EQ(pm->LoadAbProxyCount(), 1u);
    EXPECT_EQ(pm->WaitLoadCount(), 1);
    pm->StopAll();
    // The second stop does not call the callbacks already answered by the first.
    EXPECT_EQ(delivered.size(), 2u);
}

TEST_F(PackageManagerTest, ACatalogueBundleIsFetchedCachedAndThenOpenedFromTheCache) {
    nginx.Put("4/conf.ab", BundleBytes("conf.ab", "catalogue bundle"));
    PackageManager* pm = Fresh("4");
    engine::AssetBundle* got = nullptr;
    std::string failed;
    // With the last argument true, the fetched bundle is also written to the cache and its name
    // recorded.
    pm->RequestVersionConfigAb("conf.ab", [&](engine::AssetBundle* b) { got = b; }, [&](const std::string& e) { failed = e; }, true);
    // Stops on either outcome, so a failed request shows its message at once and not after the
    // time limit.
    ASSERT_TRUE(FramesUntil([&] { return got || !failed.empty(); })) << failed;
    ASSERT_TRUE(got) << failed;
    EXPECT_EQ(got->GetAllAssetNames(), (std::vector<std::string>{"t"}));
    EXPECT_EQ(Get(Cache("conf.ab")), BundleBytes("conf.ab", "catalogue bundle"));
    EXPECT_EQ(pm->DownloadedVersionFileNames(), (std::vector<std::string>{"conf.ab"}));
    got->Unload(true);
    // Cleared so that the next check can be met only by the second call, with no frame run in
    // between.
    got = nullptr;
    pm->RequestVersionConfigAb("conf.ab", [&](engine::AssetBundle* b) { got = b; }, [&](const std::string& e) { failed = e; }, true);
    EXPECT_TRUE(got) << "a cached bundle opens inside the call";
    // Still the one request of the first call, so the second bundle came from the disk.
    EXPECT_EQ(Requests("/4/conf.ab"), 1u);
}

TEST_F(PackageManagerTest, WithoutDiskStorageABundleComesStraightFromTheServerAndMayBeRetried) {
    PackageManager* pm = Fresh("2");
    pm->SaveToLocalDisk = false;
    pm->InitFromConfig(Catalogue({{"ui/x", 1}}));
    // The package counts as downloaded, so the load goes directly to opening the bundle, from the
    // server as there is no disk copy.
    pm->CheckDownloadedImpl = [](const std::string&) { return true; };  // held by the server, say
    std::vector<std::string> failures;
    std::function<void()> retry;
    pm->OnLoadAssetBundleFailed = [&](const std::string& path, int32_t code, const std::string& message, std::function<void()> again) {
        failures.push_back(path + " " + std::to_string(code) + " " + message);
        // Keeps the function that repeats the request; until it is called, the request stays open
        // and its callbacks keep waiting.
        retry = again;
    };
    std::vector<std::string> got;
    auto take = [&](engine::AssetBundle* b) { got.push_back(b ? b->BundleName() : "none"); };
    ASSERT_TRUE(pm->TryLoadAssetBundle("ui/x", take));
    ASSERT_TRUE(FramesUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(failures, (std::vector<std::string>{"ui/x 10 HTTP/1.1 404 Not Found"}));
    EXPECT_TRUE(pm->TryLoadAssetBundle("ui/x", take)) << "joins the waiting request";
    // Version "2" is set, so packages are looked for under abs/.
    nginx.Put("abs/ui/x", BundleBytes("ui/x", "from the server"));
    ASSERT_TRUE(retry);
    retry();
    // One retry answers both callers, the original and the one that joined after the failure.
    ASSERT_TRUE(FramesUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"ui/x", "ui/x"}));
    // One request for the 404 and one for the retry; the second caller added none.
    EXPECT_TRUE(FramesUntil([&] { return Requests("/abs/ui/x") == 2u; }));
    EXPECT_FALSE(fs::exists(P("persist/RemoteBundles")));
}

TEST_F(PackageManagerTest, ScriptsSetTheSettingsAndStartTheManager) {
    nginx.Put("5/ABConfig.bytes", CatalogueBytes({{"ui/lua", 1}}));
    // Creates the manager that the script then finds as PackageManager.Instance. The script
    // replaces the empty version with '5'.
    Fresh();
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    // `pm`, `changed` and `started` are Lua globals, so the later chunks run in the same
    // environment can read them.
    env.DoString("pm = PackageManager.Instance\n"
                 "pm.RemoteURLRoot = '" + nginx.Url("/") + "'\n"
                 "pm.Version = '5'\n"
                 "pm.CRCValidate = false\n"
                 "pm.RetryTimes = 5\n"
                 "pm.Speed = 1024\n"
                 "pm:SetPackageZIPPacker()\n"
                 "pm.OnVersionChanged = function() changed = true end\n"
                 "pm:InitFromHttpConfig(function(ok) started = ok end, nil, 'ABConfig.bytes')\n");
    PackageManager* pm = PackageManager::Existing();
    EXPECT_EQ(pm->RemoteURLRoot(), nginx.Url(""));
    EXPECT_FALSE(pm->CRCValidate);
    EXPECT_EQ(pm->RetryTimes, 5);
    EXPECT_EQ(pm->Speed(), 1024);
    EXPECT_TRUE(pm->PackagePacker);
    // `started` stays nil until the callback has run, whatever its result, so a failed start ends
    // the wait as well.
    ASSERT_TRUE(FramesUntil([&] { return !env.DoStringResults("return started")[0].IsNil(); }));
    auto r = env.DoStringResults("return started == true, changed == true, pm:IsInRemotePackage('ui/lua'), "
                                 "pm:ABRemoteState('ui/lua'), pm.LocalVersion");
    ASSERT_EQ(r.size(), 5u);
    for (int i = 0; i < 3; ++i) {
        // The conversion gives an empty result for a value of another type, so it is checked
        // before it is dereferenced.
        ASSERT_TRUE(r[i].AsBool()) << i;
        EXPECT_TRUE(*r[i].AsBool()) << i;
    }
    ASSERT_TRUE(r[3].AsInteger());
    // 2 means that the package is listed but not downloaded: the start fetched the catalogue
    // alone.
    EXPECT_EQ(*r[3].AsInteger(), 2);
    ASSERT_TRUE(r[4].AsString());
    EXPECT_EQ(*r[4].AsString(), "5");
}

}  // namespace package_manager_test
