/*
 * Drives the pool manager from outside: instances are spawned by path, given back and taken out
 * again, and the tests compare the manager's maps with the state of the objects. Pools maps a pool
 * name to its scene node, Nodes maps a pool name to lists of keepers under a path or key, and
 * UsedDic holds the instances handed out, by the transform's instance id. Loads and destruction
 * finish in later frames, so Settle() has to run between a request and the checks that depend on
 * it. Giving an instance back moves it from the in-use map to a list without releasing its
 * reference on the template.
 */
#include "resource/pool/f_pool_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/engine_logger_utility.h"
#include "core/log.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "pool_fixture.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using FrameWork::FPoolManager;

namespace {

using Keeper = FPoolManager::Keeper;

// The spawn callback's record: (path, transform) per call.
struct Spawns {
    // Null transforms are recorded too, so the size of this list counts completions, the failed
    // ones included. The Ref lets a test ask later whether the instance still exists.
    std::vector<std::pair<std::string, Ref<Transform>>> calls;
    // The callback captures this, so the Spawns object must stay at its address and outlive each
    // load that may still complete.
    FrameWork::SpawnPrefabPathCallBack Callback() {
        return [this](const std::string& path, Transform* t) { calls.emplace_back(path, Ref<Transform>(t)); };
    }
    // Null means either no call so far or a last call that delivered none. Tests that must tell
    // these apart check calls.size() first.
    Transform* Last() const { return calls.empty() ? nullptr : calls.back().second.Get(); }
};

class FPoolManagerTest : public PoolFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: it resets the stored instance and the quitting flag,
        // so Instance() does not return the manager of the previous test.
        PoolFixture::SetUp();
        pm = FPoolManager::Instance();
        ASSERT_NE(pm, nullptr);
    }

    // An instance handed out by the pool manager (loaded anew).
    Transform* Spawn(const std::string& path, Transform* parent = nullptr, const std::string& pool = "Default") {
        Spawns s;
        pm->LoadObjectFromPool(path, parent, s.Callback(), pool);
        // The callback writes into the local s, so the load has to complete here, before s goes
        // out of scope.
        Settle();
        return s.Last();
    }
    std::size_t ListSize(const std::string& pool, const std::string& key) {
        // operator[] adds an empty entry for a pool name that is not there, so a test that checks
        // for the absence of a pool asks Nodes.count() itself.
        auto& entries = pm->Nodes[pool];
        auto it = entries.find(key);
        return it == entries.end() ? 0 : it->second.size();
    }
    // Tells an empty list from a missing key, which ListSize() both reports as 0.
    bool HasKey(const std::string& pool, const std::string& key) { return pm->Nodes[pool].count(key) != 0; }
    // Reads the id through the transform, so t must not have been destroyed yet. After a settled
    // destruction the tests look at UsedDic as a whole.
    bool InUse(Transform* t) { return pm->UsedDic.count(t->GetInstanceID()) != 0; }

    FPoolManager* pm = nullptr;
};

TEST_F(FPoolManagerTest, TheDefaultPoolNodeIsAnInactiveChildOfTheManagerHighAbove) {
    // Both checks are ASSERTs because operator[] below would add an empty entry for a missing
    // name, and node would then be null.
    ASSERT_EQ(pm->Pools.count("Default"), 1u);
    ASSERT_EQ(pm->Nodes.count("Default"), 1u);
    GameObject* node = pm->Pools["Default"].Get();
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_EQ(node->GetTransform()->Parent(), pm->GetTransform());
    engine::Vector3 p = node->GetTransform()->LocalPosition();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 9999);
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(node->Name(), "Default");
}

// Spawning reads the list from its end: a, b, c are pooled in that order and come back as c, b, a.
// The key goes with the last entry, so the fourth request has to load a new instance.
TEST_F(FPoolManagerTest, SpawnsTakeTheMostRecentlyPooledFirstAndThenLoadAgain) {
    Transform* a = Spawn("Role/Hero");
    Transform* b = Spawn("Role/Hero");
    Transform* c = Spawn("Role/Hero");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Refs("Role/Hero"), 3);
    for (Transform* t : {a, b, c}) {
        EXPECT_TRUE(InUse(t));
        pm->PutInPool(t);
        EXPECT_FALSE(InUse(t));
        EXPECT_FALSE(t->GetGameObject()->ActiveSelf());
        EXPECT_EQ(t->Parent(), pm->Pools["Default"]->GetTransform());
    }
    EXPECT_EQ(ListSize("Default", "Role/Hero"), 3u);

    EXPECT_EQ(Spawn("Role/Hero"), c);
    EXPECT_EQ(Spawn("Role/Hero"), b);
    EXPECT_TRUE(HasKey("Default", "Role/Hero"));
    EXPECT_EQ(Spawn("Role/Hero"), a);
    EXPECT_FALSE(HasKey("Default", "Role/Hero"));
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(InUse(a));
    // Still 3: resting instances kept their references, so three spawns from the pool neither add
    // nor release one.
    EXPECT_EQ(Refs("Role/Hero"), 3);

    Transform* d = Spawn("Role/Hero");
    EXPECT_NE(d, nullptr);
    EXPECT_NE(d, a);
    EXPECT_EQ(Refs("Role/Hero"), 4);
}

// Taking out directly works from the front of the list, the reverse of spawning: a, b, c pooled in
// that order come out as a, b, c, and a fourth call gets null.
TEST_F(FPoolManagerTest, GetObjectFromPoolHandsEntriesOutInTheOrderPooledWithoutMovingThem) {
    Transform* a = Spawn("Role/Hero");
    Transform* b = Spawn("Role/Hero");
    Transform* c = Spawn("Role/Hero");
    pm->PutInPool(a);
    pm->PutInPool(b);
    pm->PutInPool(c);
    EXPECT_EQ(pm->GetObjectFromPool("Role/Hero"), a->GetGameObject());
    EXPECT_EQ(pm->GetObjectFromPool("Role/Hero"), b->GetGameObject());
    EXPECT_EQ(pm->GetObjectFromPool("Role/Hero"), c->GetGameObject());
    EXPECT_EQ(pm->GetObjectFromPool("Role/Hero"), nullptr);
    EXPECT_FALSE(HasKey("Default", "Role/Hero"));
    EXPECT_TRUE(InUse(a));
    // The object's own flag is on although its parent, the pool node, is switched off. The caller
    // has to move it to a parent of its choice.
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
    EXPECT_EQ(a->Parent(), pm->Pools["Default"]->GetTransform());  // still under the pool node
}

TEST_F(FPoolManagerTest, SpawningFromAnUnknownPoolReportsItAndCompletesOnceWithNone) {
    Spawns s;
    // The cast picks the overload: the parent can be passed as a Transform or as a GameObject, and
    // a bare nullptr would not decide between them.
    pm->LoadObjectFromPool("Role/Hero", static_cast<Transform*>(nullptr), s.Callback(), "Nowhere");
    Settle();
    EXPECT_TRUE(ConsoleHas("没有对应的缓冲池"));
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.calls[0].first, "Role/Hero");
    EXPECT_EQ(s.Last(), nullptr);
    // Count() can be negative for a resource that is not held, so any value up to 0 is accepted.
    EXPECT_LE(Refs("Role/Hero"), 0);  // nothing loaded
    // The failed request must not leave an empty entry under the unknown name. count() is used so
    // that the check does not add one itself.
    EXPECT_EQ(pm->Nodes.count("Nowhere"), 0u);
}

// The name "Default" is treated unlike "Nowhere" in the test above: a spawn from it after its
// destruction makes the node and its lists again instead of reporting an unknown pool.
TEST_F(FPoolManagerTest, TheDefaultPoolComesBackOnDemandAfterItWasDestroyed) {
    pm->DestroyPool("Default");
    EXPECT_EQ(pm->Pools.count("Default"), 0u);
    EXPECT_EQ(pm->Nodes.count("Default"), 0u);
    EXPECT_NE(Spawn("Role/Hero"), nullptr);
    EXPECT_EQ(pm->Pools.count("Default"), 1u);
    EXPECT_FALSE(ConsoleHas("没有对应的缓冲池"));
}

// No bundle is packed for Role/Ghost, so the load itself fails. The caller still gets exactly one
// call, with null, and neither the in-use map nor the pool may keep a trace of the request.
TEST_F(FPoolManagerTest, AMissingAssetCompletesTheSpawnOnceWithNoneAndLeavesThePoolsAlone) {
    Spawns s;
    pm->LoadObjectFromPool("Role/Ghost", static_cast<Transform*>(nullptr), s.Callback());
    Settle();
    EXPECT_TRUE(ConsoleHas("加载该路径资源失败 path =Role/Ghost"));
    ASSERT_EQ(s.calls.size(), 1u);
    EXPECT_EQ(s.Last(), nullptr);
    EXPECT_TRUE(pm->UsedDic.empty());
    EXPECT_TRUE(pm->Nodes["Default"].empty());
}

// Giving back by object relies on the in-use map, so an object without an entry there is
// destroyed. Giving back by keeper needs no such entry, because the keeper leads to the list of
// its path.
TEST_F(FPoolManagerTest, AnObjectNeverHandedOutIsDestroyedButItsKeeperIsPooled) {
    GameObject* stray = GameObject::Create("Stray");
    // Taken before the object is given back, because the raw pointer may not be read once the
    // object is gone.
    Ref<GameObject> strayRef(stray);
    pm->PutInPool(stray);
    Settle();
    EXPECT_TRUE(strayRef.IsMissing());

    // An instance from elsewhere, given back through its keeper.
    Transform* t = Spawn("Role/Hero");
    // Without its entry, t looks like an instance the manager did not hand out, while its keeper
    // is still complete.
    pm->RemoveUseDic(t);
    Keeper* keeper = t->GetGameObject()->GetComponent<Keeper>();
    pm->PutInPool(keeper);
    pm->PutInPool(keeper);  // twice: still once in the list
    Settle();
    EXPECT_FALSE(t->IsDestroyed());
    EXPECT_EQ(ListSize("Default", "Role/Hero"), 1u);
}

// The two ways to give back fail differently. Through the transform a wrong pool name leaves the
// instance as it was: active, in use and under its old parent. Through the keeper the instance is
// destroyed, so the caller must not touch it afterwards.
TEST_F(FPoolManagerTest, GivingBackToAnUnknownPoolDestroysThroughTheKeeperButNotThroughTheTransform) {
    Transform* a = Spawn("Role/Hero");
    Transform* b = Spawn("Role/Hero");
    Ref<Transform> aRef(a), bRef(b);
    Transform* aParent = a->Parent();
    pm->PutInPool(a, "Nowhere");
    Settle();
    EXPECT_TRUE(ConsoleHas("没有对应的缓冲池"));
    ASSERT_TRUE(aRef);
    EXPECT_EQ(a->Parent(), aParent);
    EXPECT_TRUE(a->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(InUse(a));

    pm->PutInPool(b->GetGameObject()->GetComponent<Keeper>(), "Nowhere");
    Settle();
    EXPECT_TRUE(bRef.IsMissing());
}

// The last argument makes a spawn copy the parent's layer to the instance and its children, for
// loaded and for pooled instances alike.
TEST_F(FPoolManagerTest, SpawnWithSetLayerGivesTheSubtreeTheParentsLayer) {
    GameObject* parent = GameObject::Create("UIRoot");
    parent->SetLayer(5);
    Spawns s;
    pm->LoadObjectFromPool("Role/Hero", parent, s.Callback(), "Default", true);
    Settle();
    Transform* t = s.Last();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Parent(), parent->GetTransform());
    EXPECT_EQ(t->GetGameObject()->Layer(), 5);
    // The template has one child, so checking child 0 shows that the layer went below the root.
    ASSERT_GT(t->ChildCount(), 0);
    EXPECT_EQ(t->GetChild(0)->GetGameObject()->Layer(), 5);

    // Again from the pool, under a parent on another layer.
    pm->PutInPool(t);
    GameObject* other = GameObject::Create("Other");
    other->SetLayer(9);
    pm->LoadObjectFromPool("Role/Hero", other->GetTransform(), s.Callback(), "Default", true);
    // No Settle() is needed before this check: an instance found in the pool is delivered inside
    // the call, and just a load takes frames.
    EXPECT_EQ(s.Last(), t);
    EXPECT_EQ(t->GetChild(0)->GetGameObject()->Layer(), 9);

    // Without the flag the layer stays.
    pm->PutInPool(t);
    pm->LoadObjectFromPool("Role/Hero", parent, s.Callback(), "Default", false);
    // The parent is on layer 5, so 9 shows that the layer of the previous spawn was kept.
    EXPECT_EQ(t->GetGameObject()->Layer(), 9);
}

// With isActive off, a spawn ends without calling back at all, unlike an unknown pool or a missing
// asset, which complete with null. Code that waits for the callback gets no answer in this state.
TEST_F(FPoolManagerTest, WhenInactiveSpawningCallsNothingAndGivingBackLeavesTheInstance) {
    Transform* t = Spawn("Role/Hero");
    pm->isActive = false;
    Spawns s;
    pm->LoadObjectFromPool("Role/Hero", static_cast<Transform*>(nullptr), s.Callback());
    pm->PutInPool(t);
    pm->PutInPool(t->GetGameObject()->GetComponent<Keeper>());
    Settle();
    EXPECT_TRUE(s.calls.empty());
    // The single reference is that of the first spawn, so the second request started no load.
    EXPECT_EQ(Refs("Role/Hero"), 1);
    EXPECT_TRUE(t->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(InUse(t));
    EXPECT_FALSE(HasKey("Default", "Role/Hero"));
    // Taking out does not look at the flag.
    EXPECT_EQ(pm->GetObjectFromPool("Role/Hero"), nullptr);
}

// The first call loads an instance that stays in the pool as the master, and the second finds it
// there. Both hand out clones which belong to the caller: inactive, without a parent and not in
// the in-use map, but with a keeper bound to the master's resource.
TEST_F(FPoolManagerTest, InstantiateFromPoolLoadsOneMasterAndHandsOutInactiveCopies) {
    pm->CreatePool("StoryRole");
    std::vector<Ref<Transform>> copies;
    // The callback is given a plain Object that has to be a Transform. For a GameObject the cast
    // would give null and the check of each copy below would fail.
    auto handle = [&](engine::Object* o) { copies.emplace_back(dynamic_cast<Transform*>(o)); };
    pm->InstantiateObjectFromPool("Role/Hero", handle, "StoryRole");
    Settle();
    pm->InstantiateObjectFromPool("Role/Hero", handle, "StoryRole");
    Settle();
    ASSERT_EQ(copies.size(), 2u);
    ASSERT_EQ(ListSize("StoryRole", "Role/Hero"), 1u);
    Keeper* master = pm->Nodes["StoryRole"]["Role/Hero"][0].Get();
    for (auto& c : copies) {
        ASSERT_TRUE(c);
        EXPECT_NE(c.Get(), master->GetTransform());
        EXPECT_EQ(c->Name(), "Hero");
        EXPECT_FALSE(c->GetGameObject()->ActiveSelf());
        EXPECT_EQ(c->Parent(), nullptr);
        EXPECT_FALSE(InUse(c.Get()));
        EXPECT_EQ(c->GetGameObject()->GetComponent<Keeper>()->mRes, master->mRes);
    }
    EXPECT_EQ(Refs("Role/Hero"), 3);  // the master's own reference and one per copy
}

TEST_F(FPoolManagerTest, InstantiateOrCacheWithAnUnknownPoolOrAMissingAssetCompleteOnceWithNone) {
    int calls = 0;
    // A non-null marker that is not dereferenced. It shows that the callback really wrote null and
    // did not just leave the variable alone.
    engine::Object* got = reinterpret_cast<engine::Object*>(1);
    pm->InstantiateObjectFromPool("Role/Hero", [&](engine::Object* o) { ++calls, got = o; }, "StoryRole");
    // Checked without Settle(): an unknown pool completes inside the call, while the missing asset
    // below needs frames for its load to fail.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    pm->InstantiateObjectFromPool("Role/Ghost", [&](engine::Object* o) { ++calls, got = o; }, "Default");
    Settle();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, nullptr);

    int cached = 0;
    // The sum encodes the outcome: a call without an object adds 1 and a call with one adds 100,
    // so two failures give 2.
    pm->CacheObjToPool("Role/Hero", [&](Transform* t) { cached += t ? 100 : 1; }, "UIPool");
    pm->CacheObjToPool("Role/Ghost", [&](Transform* t) { cached += t ? 100 : 1; });
    Settle();
    EXPECT_EQ(cached, 2);
    EXPECT_TRUE(ConsoleHas("没有对应的缓冲池"));
    EXPECT_TRUE(ConsoleHas("加载该路径资源失败 path =Role/Ghost"));
}

// maxCount is the size the list should reach, not a number to add. With one instance resting, a
// request for 1 loads nothing and hands over the resting one, and a request for 2 loads one more.
// The delivered instance stays inactive in the list, so the caller does not own it.
TEST_F(FPoolManagerTest, CacheLoadsOnlyUntilThePoolHoldsEnough) {
    std::vector<Ref<Transform>> got;
    auto handle = [&](Transform* t) { got.emplace_back(t); };
    pm->CacheObjToPool("Role/Hero", handle);
    Settle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(ListSize("Default", "Role/Hero"), 1u);
    EXPECT_FALSE(got[0]->GetGameObject()->ActiveSelf());

    pm->CacheObjToPool("Role/Hero", handle);  // maxCount 1: already there
    Settle();
    EXPECT_EQ(Refs("Role/Hero"), 1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].Get(), got[0].Get());

    pm->CacheObjToPool("Role/Hero", handle, "Default", true, 2);
    Settle();
    EXPECT_EQ(Refs("Role/Hero"), 2);
    EXPECT_EQ(ListSize("Default", "Role/Hero"), 2u);
}

TEST_F(FPoolManagerTest, CountAndDestroyExceptSkipTheListedPaths) {
    // The wanted size rises with i, 1 and 2 here and 1 to 3 for the next path, and the lists end
    // at the last of these values. The null callback is allowed for callers that need no answer.
    for (int i = 0; i < 2; ++i) pm->CacheObjToPool("Role/Hero", nullptr, "Default", true, i + 1);
    for (int i = 0; i < 3; ++i) pm->CacheObjToPool("Role/Boss", nullptr, "Default", true, i + 1);
    Settle();
    ASSERT_EQ(ListSize("Default", "Role/Hero"), 2u);
    ASSERT_EQ(ListSize("Default", "Role/Boss"), 3u);
    // A copy of the Refs, since the list itself goes with its key when the path is destroyed.
    std::vector<Ref<Keeper>> bosses = pm->Nodes["Default"]["Role/Boss"];

    // Five instances rest in the pool, and leaving out the two under Role/Hero gives 3. An empty
    // list of exceptions counts them all.
    EXPECT_EQ(pm->GetObjectCountFromPoolExcept({"Role/Hero"}), 3);
    EXPECT_EQ(pm->GetObjectCountFromPoolExcept({}), 5);
    pm->DestroyObjExcept({"Role/Hero"}, "Default");
    Settle();
    EXPECT_FALSE(HasKey("Default", "Role/Boss"));
    EXPECT_EQ(ListSize("Default", "Role/Hero"), 2u);
    for (auto& k : bosses) EXPECT_TRUE(k.IsMissing());

    EXPECT_EQ(pm->GetObjectCountFromPoolExcept({}, "Nowhere"), 0);
    EXPECT_TRUE(ConsoleHas("没有对应的缓冲池"));
}

// Loop lists are kept under a name chosen by the caller instead of an asset path, and their
// entries are clones of the given cell. They share the "Default" pool with the loaded instances,
// so a name equal to a path would meet the same list.
TEST_F(FPoolManagerTest, LoopListEntriesCycleThroughTheirKeyAndClearingKeepsTheKey) {
    GameObject* cell = GameObject::Create("Cell");
    GameObject* a = pm->GetLoopListObjectFromPool("list1", cell);
    GameObject* b = pm->GetLoopListObjectFromPool("list1", cell);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The cell was made without a keeper, so the manager gave the copy one. The lists store
    // keepers, which is why a copy needs it to be pooled.
    EXPECT_NE(a->GetComponent<Keeper>(), nullptr);
    EXPECT_TRUE(InUse(a->GetTransform()));

    pm->PutInLoopListPool("list1", a->GetTransform());
    pm->PutInLoopListPool("list1", b->GetTransform());
    EXPECT_FALSE(InUse(a->GetTransform()));
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(ListSize("Default", "list1"), 2u);
    EXPECT_EQ(pm->GetLoopListObjectFromPool("list1", cell), a);  // first in, first out
    EXPECT_TRUE(a->ActiveSelf());
    pm->PutInLoopListPool("list1", a->GetTransform());

    // A cell the manager did not hand out is destroyed.
    Ref<GameObject> stray(GameObject::Create("Stray"));
    pm->PutInLoopListPool("list1", stray->GetTransform());

    Ref<GameObject> aRef(a), bRef(b);
    pm->ClearLoopListPoolByKey("list1");
    Settle();
    EXPECT_TRUE(stray.IsMissing());
    EXPECT_TRUE(aRef.IsMissing());
    EXPECT_TRUE(bRef.IsMissing());
    // Clearing leaves the key with an empty list, whereas spawning the last entry removes the key.
    ASSERT_TRUE(HasKey("Default", "list1"));
    EXPECT_EQ(ListSize("Default", "list1"), 0u);

    GameObject* fresh = pm->GetLoopListObjectFromPool("list1", cell);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(HasKey("Default", "list1"));  // an empty list that gave nothing keeps its key
    EXPECT_TRUE(InUse(fresh->GetTransform()));
}

TEST_F(FPoolManagerTest, CleanPoolEmptiesAPoolAndDestroyPoolRemovesIt) {
    pm->CreatePool("World");
    pm->CreatePool("UIPool");
    Transform* w = Spawn("Role/Hero", nullptr, "World");
    Transform* u = Spawn("Role/Boss", nullptr, "UIPool");
    // Spawned while w is still in use, so this is a second instance. It is not given back and
    // therefore rests in no list that cleaning could empty.
    Transform* out = Spawn("Role/Hero", nullptr, "World");
    pm->PutInPool(w, "World");
    pm->PutInPool(u, "UIPool");
    Ref<Transform> wRef(w), uRef(u), outRef(out);

    // Log-out empties both pools; their nodes stay, the instance still in use stays.
    pm->CleanPool("UIPool");
    pm->CleanPool("World");
    Settle();
    EXPECT_TRUE(wRef.IsMissing());
    EXPECT_TRUE(uRef.IsMissing());
    EXPECT_TRUE(outRef);
    EXPECT_TRUE(pm->Nodes["World"].empty());
    EXPECT_TRUE(pm->Nodes["UIPool"].empty());
    // The Ref is tested, not just the name in the map: an entry whose node had been destroyed
    // would fail here.
    ASSERT_TRUE(pm->Pools["World"]);
    ASSERT_TRUE(pm->Pools["UIPool"]);

    // Kept before the call, because DestroyPool drops the map entry through which the node could
    // be reached.
    Ref<GameObject> node = pm->Pools["World"];
    pm->DestroyPool("World");
    Settle();
    EXPECT_TRUE(node.IsMissing());
    EXPECT_EQ(pm->Pools.count("World"), 0u);
    EXPECT_EQ(pm->Nodes.count("World"), 0u);
    EXPECT_TRUE(outRef);
}

TEST_F(FPoolManagerTest, AnInstanceDestroyedFromOutsideLeavesTheInUseMapAtTheEndOfTheFrame) {
    Transform* t = Spawn("Role/Hero");
    ASSERT_TRUE(InUse(t));
    engine::Destroy(t->GetGameObject());
    EXPECT_TRUE(InUse(t));  // destruction waits for the end of the frame
    Settle();
    // The whole map is checked because t can no longer be asked for its id.
    EXPECT_TRUE(pm->UsedDic.empty());
}

TEST_F(FPoolManagerTest, DestroyAllDestroysInstancesInUseAndEmptiesTheMap) {
    Transform* a = Spawn("Role/Hero");
    Transform* b = Spawn("Role/Hero");
    pm->PutInPool(b);
    Ref<Transform> aRef(a), bRef(b);
    pm->DestoryAll();
    // The map is emptied inside the call, while the objects themselves go at the end of the frame,
    // so this check comes before Settle().
    EXPECT_TRUE(pm->UsedDic.empty());
    Settle();
    EXPECT_TRUE(aRef.IsMissing());
    EXPECT_TRUE(bRef.IsMissing());
    EXPECT_TRUE(pm->Pools["Default"]);
}

// The keeper's object is taken from its parent in any case, but it is destroyed only if the pool
// has a list under its path.
TEST_F(FPoolManagerTest, DestroyByKeeperDetachesItAndDestroysItOnlyWhenItsPathIsPooled) {
    Transform* a = Spawn("Role/Hero");
    Transform* b = Spawn("Role/Hero");
    pm->PutInPool(a);
    Ref<Transform> aRef(a), bRef(b);
    GameObject* holder = GameObject::Create("Holder");
    // Gives b a known parent, so that the null parent at the end proves the detaching.
    b->SetParent(holder->GetTransform());
    pm->DestoryObjectFromPool(a->GetGameObject()->GetComponent<Keeper>());
    pm->DestoryObjectFromPool("Role/Boss");  // nothing pooled under it
    Settle();
    EXPECT_TRUE(aRef.IsMissing());
    // Removes the remaining lists, so no key exists for b's path. b itself is in use and is not
    // affected.
    pm->DestroyObjExcept({}, "Default");
    pm->DestoryObjectFromPool(b->GetGameObject()->GetComponent<Keeper>());
    Settle();
    ASSERT_TRUE(bRef);  // no list under its path: detached, alive
    EXPECT_EQ(b->Parent(), nullptr);
}

}  // namespace

namespace {

TEST_F(FPoolManagerTest, PoolsAndTheirRestingEntriesSurviveASceneLoad) {
    EXPECT_EQ(pm->GetTransform()->Parent()->Name(), "Boot");
    pm->CreatePool("World");
    Transform* t = Spawn("Role/Hero", nullptr, "World");
    pm->PutInPool(t, "World", false);
    Ref<Transform> ref(t);
    engine::LoadScene("Battle");
    Settle();
    ASSERT_TRUE(ref);
    EXPECT_EQ(FPoolManager::Instance(), pm);
    // Getting t itself back shows that the list in "World" kept its entry across the scene load
    // and that nothing was loaded anew.
    EXPECT_EQ(Spawn("Role/Hero", nullptr, "World"), t);
}

}  // namespace
