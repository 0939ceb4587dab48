// Counting, the recycle bin, the release queue and load timing against packed bundles.
#include <thread>

#include "resource_fixture.h"

using namespace ResourceLoad;

namespace {

// Packs five bundles and measures opens against a baseline. Handles are looked up by resource name
// through Count and Handle from the shared fixture, while Frame and Settle drive the engine, so
// loads that need a later frame finish there.
class ManagerTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // main.png's bundle depends on mid, which depends on base: two levels.
        PackAll({Bundle("base", {}, {engine::PackAsset::Text("b", "base")}),
                 Bundle("mid", {"base"}, {engine::PackAsset::Text("m", "mid")}),
                 Bundle("ui/bg/main.png", {"mid"}, {Tex("Main"), Tex("Other")}),
                 Bundle("ui/icons", {}, {Spr("a"), Spr("b"), Spr("c")}),
                 Bundle("empty", {}, {engine::PackAsset::Text("t", "x")})});
        ASSERT_TRUE(HAssetBundle::AssetBundleManifest());  // opens (and closes) the manifest bundle
        // Taken after the manifest has been opened, so that Opens() counts just what the test
        // itself opens.
        baseline = engine::AssetBundle::OpenCount();
    }
    int Opens() const { return engine::AssetBundle::OpenCount() - baseline; }
    int baseline = 0;
    // Path, file name and kind in brackets: this is the handle of the texture, while
    // "ui/bg/main.png" alone names the bundle it lives in.
    static constexpr const char* kTex = "ui/bg/main.png/main.png(eTexture)";
};

TEST_F(ManagerTest, DependenciesOpenOnceAreCountedAndFreedAfterTheDelay) {
    std::vector<std::shared_ptr<ResRef>> refs;
    std::shared_ptr<engine::Texture2D> first;
    M().LoadTexture("UI/Bg/Main.png", [&](std::shared_ptr<engine::Texture2D> t, std::shared_ptr<ResRef> r) {
        first = t;
        refs.push_back(r);
    });
    EXPECT_FALSE(first);  // the bundles open in a later frame
    Settle();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "Main");
    EXPECT_EQ(Opens(), 3);
    M().LoadTexture("ui/bg/main.png", [&](std::shared_ptr<engine::Texture2D> t, std::shared_ptr<ResRef> r) {
        EXPECT_EQ(t, first);
        refs.push_back(r);
    });
    ASSERT_EQ(refs.size(), 2u);  // the second load is served inside the call
    EXPECT_EQ(Opens(), 3);
    // Each load counts the texture and its whole bundle chain once, so two loads give 2 at each
    // level, even though the bundles were opened once.
    for (const char* n : {kTex, "ui/bg/main.png", "mid", "base"}) EXPECT_EQ(Count(n), 2) << n;

    refs[0]->Release();
    EXPECT_EQ(Count(kTex), 2);  // queued, not yet carried out
    Frame();
    for (const char* n : {kTex, "ui/bg/main.png", "mid", "base"}) EXPECT_EQ(Count(n), 1) << n;
    refs[1]->Release();
    Frame();
    for (const char* n : {kTex, "ui/bg/main.png", "mid", "base"}) EXPECT_EQ(Count(n), 0) << n;
    EXPECT_EQ(M().mRecycleBinMap.Count(), 4u);
    // Ten seconds are not enough; strictly more frees everything and closes the bundles.
    auto& clock = static_cast<engine::ManualClock&>(engine::Engine::GetClock());
    // 9.75 seconds plus the quarter second added by the next frame make exactly ten. The limit is
    // strict, so that frame frees nothing and the one after it does.
    clock.Advance(9.75);
    Frame();  // exactly ten seconds in the bin
    EXPECT_EQ(M().mRecycleBinMap.Count(), 4u);
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);
    Frame();
    EXPECT_EQ(M().mRecycleBinMap.Count(), 0u);
    EXPECT_TRUE(M().mResMap.empty());
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_TRUE(first->IsDestroyed());  // the asset went with its bundle
}

TEST_F(ManagerTest, AReferenceDroppedOnAnotherThreadIsReleasedByTheNextDrain) {
    std::shared_ptr<ResRef> ref;
    M().LoadTexture("ui/bg/main.png", [&](auto, std::shared_ptr<ResRef> r) { ref = r; });
    Settle();
    ASSERT_TRUE(ref);
    // The reference is moved into the thread, so its last owner goes away there. That just queues
    // the release, and the count stays 1 until a frame drains the queue on the test's own thread.
    // The join makes sure the entry is queued before the checks.
    std::thread([r = std::move(ref)]() mutable { r.reset(); }).join();
    EXPECT_EQ(M().PendingReleaseCount(), 1u);
    EXPECT_EQ(Count(kTex), 1);
    Frame();
    EXPECT_EQ(Count(kTex), 0);
    EXPECT_EQ(Count("base"), 0);
    EXPECT_EQ(M().PendingReleaseCount(), 0u);
}

// A handle whose release, run by the drain, has another thread queue a release meanwhile.
struct QueuingRes : HRes {
    // Moved out on the first release, so a second one starts no further thread.
    std::shared_ptr<HRes> other;
    std::thread thread;
    std::atomic<bool> started{false};
    // The flag shows that the worker is running, and the short sleep gives it time to reach the
    // queue while the drain is still going on. Release must not join the thread here, since the
    // worker may be waiting for this very drain to finish.
    void Release(bool isImmediately) override {
        HRes::Release(isImmediately);
        if (!other) return;
        thread = std::thread([this, o = std::move(other)] {
            started = true;
            ResourceManager::Instance().AddReleaseRequest(o);  // waits for the drain to let go
        });
        while (!started) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

TEST_F(ManagerTest, AReleaseQueuedFromAnotherThreadDuringTheDrainIsCarriedOutNextFrame) {
    config->mResourceLoadMode = ResourceLoadMode::eAssetDatabase;  // frees at once: easy to watch
    // Get returns a handle already counted once, so one release request brings it to zero.
    auto q = M().Get<QueuingRes>("q", "q", AssetType::eText, false, false);
    auto other = M().Get<HText>("o", "o", AssetType::eText, false, false);
    q->other = other;
    M().AddReleaseRequest(q);
    Frame();
    // Joined before the checks, so that the worker's request is in the queue by then; a
    // std::thread destroyed while still joinable would end the program.
    q->thread.join();
    EXPECT_EQ(q->RefCount, 0);
    EXPECT_EQ(other->RefCount, 1);  // queued during the drain: not in this pass
    EXPECT_EQ(M().PendingReleaseCount(), 1u);
    Frame();
    EXPECT_EQ(other->RefCount, 0);
    EXPECT_EQ(Handle("o/o(eText)"), nullptr);
}

// A handle whose release, run by the drain, queues more releases on the drain's own thread.
struct ChainingRes : HRes {
    std::vector<std::shared_ptr<HRes>> next;
    std::vector<std::string>* order = nullptr;
    // The name is recorded before the base class runs, so order shows when each release begins.
    // The follow-ups join the queue being drained, on the same thread, so queuing must not wait
    // for the drain. Clearing the moved-from pointers keeps a repeated release from queuing nulls.
    void Release(bool isImmediately) override {
        if (order) order->push_back(ResName);
        HRes::Release(isImmediately);
        for (auto& n : next) ResourceManager::Instance().AddReleaseRequest(std::move(n));
        next.clear();
    }
};

TEST_F(ManagerTest, ReleasesQueuedOnTheDrainingThreadJoinThePassAfterThoseBefore) {
    config->mResourceLoadMode = ResourceLoadMode::eAssetDatabase;
    std::vector<std::string> order;
    std::vector<std::shared_ptr<ChainingRes>> h;
    for (const char* n : {"a", "b", "c", "d"}) {
        // With an empty asset name the resource name is the bare path, so order collects plain
        // letters.
        h.push_back(M().Get<ChainingRes>(n, "", AssetType::eText, false, false));
        h.back()->order = &order;
    }
    h[0]->next = {h[2]};   // queued while a is released: after b, in the same pass
    h[2]->next = {h[3]};
    // The queue starts as a, b. Releasing a appends c behind b, and releasing c appends d, giving
    // a, b, c, d in one frame.
    M().AddReleaseRequest(h[0]);
    M().AddReleaseRequest(h[1]);
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(M().PendingReleaseCount(), 0u);
    for (const auto& x : h) EXPECT_EQ(x->RefCount, 0);
}

TEST_F(ManagerTest, AHandleTakenAgainWithinTheDelayComesBackFromTheBinWithoutReopening) {
    std::shared_ptr<ResRef> ref;
    M().LoadTexture("ui/bg/main.png", [&](auto, std::shared_ptr<ResRef> r) { ref = r; });
    Settle();
    auto handle = Handle(kTex);
    ref->Release();
    ref.reset();
    Frame();
    ASSERT_TRUE(M().mRecycleBinMap.Contains(*handle));
    // While binned, the handle carries the time it went in; -1 marks it as not binned.
    EXPECT_GE(handle->RecycleBinPutInTime, 0.0f);
    static_cast<engine::ManualClock&>(engine::Engine::GetClock()).Advance(5);
    bool called = false;
    M().LoadTexture("ui/bg/main.png", [&](std::shared_ptr<engine::Texture2D> t, std::shared_ptr<ResRef> r) {
        called = t != nullptr;
        ref = r;
    });
    EXPECT_TRUE(called);  // inside the call, no engine work
    EXPECT_EQ(Handle(kTex), handle);
    EXPECT_FALSE(M().mRecycleBinMap.Contains(*handle));
    EXPECT_EQ(handle->RecycleBinPutInTime, -1.0f);
    EXPECT_EQ(Opens(), 3);
    // Now at least 25 seconds after the first release, well past the delay: a stale bin entry
    // would be swept by this frame.
    static_cast<engine::ManualClock&>(engine::Engine::GetClock()).Advance(20);
    Frame();
    EXPECT_EQ(Handle(kTex), handle);  // in use again: the sweep leaves it
    EXPECT_EQ(Count("base"), 1);
}

TEST_F(ManagerTest, ResourceNamesOfTexturesAndSprites) {
    std::vector<std::shared_ptr<ResRef>> keep;
    auto hold = [&](auto, std::shared_ptr<ResRef> r) { keep.push_back(r); };
    M().LoadTexture("UI/Bg/Main.png", hold);
    M().LoadTexture("ui/bg/main.png", hold);
    M().LoadSprite("ui/icons/a.png", hold);
    M().LoadSpriteSingle("ui/icons/a.png", hold);
    M().LoadSpriteAll("UI/Icons", [&](auto, std::shared_ptr<ResRef> r) { keep.push_back(r); });
    // Counts are read without a Settle, since the handles are named and counted inside the load
    // calls. Paths are lower-cased for the name, so both spellings of main.png meet in one handle,
    // whose AssetPathInit keeps the spelling of the first call.
    EXPECT_EQ(Count("ui/bg/main.png/main.png(eTexture)"), 2);
    EXPECT_EQ(Handle("ui/bg/main.png/main.png(eTexture)")->AssetPathInit, "UI/Bg/Main.png");
    EXPECT_EQ(Handle("ui/bg/main.png/main.png(eTexture)")->AssetName, "main");
    // The two ways to load one sprite file get different names, hence separate handles; a whole
    // folder is filed under *.
    EXPECT_EQ(Count("ui/icons/a.png(eSprite)"), 1);
    EXPECT_EQ(Count("ui/icons/a.png/a.png(eSprite)"), 1);
    EXPECT_EQ(Count("ui/icons/*(eSprite)"), 1);
    EXPECT_EQ(ResourceManager::GetResName("ui/x", "", AssetType::eAB, false), "ui/x");
    // A kind without a name is written as its number.
    EXPECT_EQ(ResourceManager::GetResName("p", "n", static_cast<AssetType>(99), false), "p/n(99)");
}

TEST_F(ManagerTest, SpritesOfOneFolderShareOneLoadAndPickTheirOwn) {
    std::shared_ptr<engine::Sprite> a, c;
    std::vector<std::shared_ptr<ResRef>> keep;
    M().LoadSprite("ui/icons/A.png", [&](std::shared_ptr<engine::Sprite> s, std::shared_ptr<ResRef> r) { a = s; keep.push_back(r); });
    M().LoadSprite("ui/icons/c.png", [&](std::shared_ptr<engine::Sprite> s, std::shared_ptr<ResRef> r) { c = s; keep.push_back(r); });
    Settle();
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a->Name(), "a");
    EXPECT_EQ(c->Name(), "c");
    EXPECT_EQ(Opens(), 1);
    // Both sprites map to the bundle ui/icons. Its two entries are the same request, so one load
    // serves both callbacks and each picks its sprite by name.
    EXPECT_EQ(HRes::mAssetReuqestMap.at("ui/icons").size(), 2u);
    EXPECT_EQ(HRes::mAssetReuqestMap.at("ui/icons")[0], HRes::mAssetReuqestMap.at("ui/icons")[1]);
}

TEST_F(ManagerTest, TwoAssetsOfOneBundleInOneFrameOpenItOnceAndCompleteTogether) {
    int done = 0, frameA = 0, frameB = 0;
    std::vector<std::shared_ptr<ResRef>> keep;
    M().LoadABTexture("ui/bg/main.png", "main", [&](auto t, auto r) { done += t != nullptr; frameA = engine::Time::FrameCount(); keep.push_back(r); });
    M().LoadABTexture("ui/bg/main.png", "other", [&](auto t, auto r) { done += t != nullptr; frameB = engine::Time::FrameCount(); keep.push_back(r); });
    Settle();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(frameA, frameB);
    EXPECT_EQ(Opens(), 3);  // main.png, mid, base: each once
    EXPECT_EQ(Count("ui/bg/main.png"), 2);
}

TEST_F(ManagerTest, SynchronousLoadsNeedAnOpenBundle) {
    bool called = false;
    std::shared_ptr<ResRef> ref;
    // The last argument asks for a synchronous load. No bundle is open yet, so the callback runs
    // inside the call with a null texture, and the errors checked below are logged.
    M().LoadTexture("ui/bg/main.png", [&](std::shared_ptr<engine::Texture2D> t, std::shared_ptr<ResRef> r) {
        called = true;
        EXPECT_FALSE(t);
        ref = r;
    }, true);
    EXPECT_TRUE(called);
    EXPECT_TRUE(Logged("ABRequest HAssetbundle can not be Sync"));
    EXPECT_TRUE(Logged("AssetRequest ab is null, assetName is : main"));
    EXPECT_TRUE(Logged("Load Res Error, AssetPath ui/bg/main.png, AssetName main"));
    ASSERT_TRUE(ref);  // a failed plain load still hands a reference back

    // After an asynchronous open, a synchronous load of another asset of the bundle completes at once.
    std::shared_ptr<ResRef> keep;
    M().LoadSprite("ui/icons/a.png", [&](auto, auto r) { keep = r; });
    Settle();
    // An optional tells a callback that did not run from one that got an empty list.
    std::optional<std::vector<std::shared_ptr<engine::Sprite>>> got;
    M().LoadSpriteAll("ui/icons", [&](auto l, auto) { got = l; }, true);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->size(), 3u);
    bool wrongKind = false;
    // Here a is a sprite, so asking this bundle for a texture of that name finds nothing.
    M().LoadABTexture("ui/icons", "a", [&](auto t, auto) { wrongKind = !t; }, true);
    EXPECT_TRUE(wrongKind);
    EXPECT_TRUE(Logged("加载资源失败,请确认该ui/icons中是否有资源a"));
}

TEST_F(ManagerTest, LoadAllOfAKindTheBundleLacksGivesAnEmptyListAndAReference) {
    std::optional<std::vector<std::shared_ptr<engine::Material>>> list;
    std::shared_ptr<ResRef> ref;
    // The bundle holds one text asset and no material. That does not count as a failure: the list
    // is empty but present.
    M().LoadMaterialAll("empty", [&](auto l, auto r) { list = l; ref = r; });
    Settle();
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(ref);
}

TEST_F(ManagerTest, AnEmptyPathIsRefusedWithoutAHandle) {
    bool called = false;
    M().LoadText("", [&](auto t, auto r) { called = !t && !r; });
    EXPECT_TRUE(called);
    EXPECT_TRUE(Logged("assetPath is null!!!"));
    EXPECT_TRUE(M().mResMap.empty());
}

// The request is taken by value, so the coroutine frame keeps it alive across the wait. frame and
// progress point into the test, whose locals must outlive the routine.
engine::Routine Await(std::shared_ptr<AsyncRequest> req, int* frame, float* progress) {
    co_await req;
    *frame = engine::Time::FrameCount();
    *progress = req->progress;
}

class Host : public engine::Behaviour {};

TEST_F(ManagerTest, RequestStyleLoadsReturnAtOnceAndResumeTheirWaiter) {
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    auto req = M().LoadTextureCoRequest("ui/bg/main.png");
    EXPECT_FALSE(req->isDone);
    EXPECT_EQ(req->progress, 0.0f);
    int frame = 0;
    float progress = 0;
    host->StartRoutine(Await(req, &frame, &progress));
    Settle();
    // One more frame leaves room for the waiter to resume after the load has settled.
    Frame();
    EXPECT_TRUE(req->isDone);
    EXPECT_GT(frame, 0);
    EXPECT_EQ(progress, 1.0f);
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::Texture2D>(req->Asset));
    EXPECT_TRUE(req->ResRef);
    // Once loaded, a request is done before it is returned.
    auto again = M().LoadTextureCoRequest("ui/bg/main.png");
    EXPECT_TRUE(again->isDone);
}

TEST_F(ManagerTest, ReleaseAllFreesEverythingAtOnce) {
    std::vector<std::shared_ptr<ResRef>> keep;
    M().LoadTexture("ui/bg/main.png", [&](auto, auto r) { keep.push_back(r); });
    M().LoadSprite("ui/icons/a.png", [&](auto, auto r) { keep.push_back(r); });
    Settle();
    ASSERT_EQ(keep.size(), 2u);
    // Neither the references still in keep nor the ten-second delay holds anything back.
    M().ReleaseAll();
    EXPECT_TRUE(M().mResMap.empty());
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_FALSE(HAssetBundle::AssetBundleManifest() == nullptr);  // loaded again on demand
}

}  // namespace

namespace {

TEST_F(ManagerTest, ANameFiledUnderAnotherKindFailsTheLoad) {
    // "ui/icons/" names no file: the resource name is the path itself, a bundle handle's name.
    auto bundle = M().Get<HAssetBundle>("ui/icons/", "", AssetType::eAB, false, false);
    bool called = false;
    // The text load arrives at the same name and finds a handle of another class. It must fail
    // without counting that handle, which is why RefCount stays 1.
    M().LoadText("ui/icons/", [&](auto t, auto r) { called = !t && !r; });
    EXPECT_TRUE(called);
    EXPECT_EQ(bundle->RefCount, 1);
    EXPECT_TRUE(Logged("The resource name ui/icons/ belongs to a resource of another kind"));
}

}  // namespace
