/*
 * Exercises a pool of scene objects in which resting instances are kept in lists under the
 * instance id of their template. Pop takes the template itself and clones it when nothing usable
 * rests, while Push takes the template's id and the instance, so the caller has to remember which
 * template an instance came from. Instances live under a parent node that is found or made by name
 * below a root. Engine and console are global, so the fixture resets both, and a destroyed object
 * is gone only after Frame() has run.
 */
#include "resource/pool/scene_object_pool.h"

#include <gtest/gtest.h>

#include "platform/engine/canvas_group.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"

using engine::GameObject;
using GeneralModule::Pool::SceneObjectPool;
using Strategy = SceneObjectPool::EPoolStrategy;

namespace {

class SceneObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static void Frame() { engine::Engine::RunFrame(0.1f); }
};

TEST_F(SceneObjectPoolTest, PopOfAnEmptyPoolGivesAnActiveCopyUnderTheParentAndLeavesTheTemplateInactive) {
    SceneObjectPool pool("Cells");
    GameObject* cell = GameObject::Create("Cell");
    GameObject* copy = pool.Pop(cell);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, cell);
    EXPECT_TRUE(copy->ActiveSelf());
    // Pop switches off the object passed as the template, so a template placed in the scene stops
    // showing and just its copies remain.
    EXPECT_FALSE(cell->ActiveSelf());
    EXPECT_EQ(copy->GetTransform()->Parent(), pool.mCurrentSceneObjectPoolParent.Get());
    EXPECT_EQ(pool.mCurrentSceneObjectPoolParent->Name(), "Cells");
    EXPECT_EQ(pool.mCurrentSceneObjectPoolParent->Parent()->Name(), "SceneObjectPoolRoot");

    // An inactive template is copied active as well.
    GameObject* again = pool.Pop(cell);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_FALSE(cell->ActiveSelf());
}

TEST_F(SceneObjectPoolTest, PushedInstancesComeBackOldestFirst) {
    SceneObjectPool pool;
    GameObject* cell = GameObject::Create("Cell");
    GameObject* a = pool.Pop(cell);
    GameObject* b = pool.Pop(cell);
    pool.Push(cell->GetInstanceID(), a);
    pool.Push(cell->GetInstanceID(), b);
    // With the default strategy a resting instance is switched off; the InvisibleGroup strategy in
    // the next test keeps it on.
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pool.Pop(cell), a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(pool.Pop(cell), b);
    // Pop leaves the instance under the pool's own node, so a caller that wants it elsewhere has
    // to move it.
    EXPECT_EQ(a->GetTransform()->Parent(), pool.mCurrentSceneObjectPoolParent.Get());
}

TEST_F(SceneObjectPoolTest, UnderInvisibleGroupInstancesStayActiveUnderATransparentGroup) {
    SceneObjectPool pool("Hidden", nullptr, Strategy::InvisibleGroup);
    auto* group = pool.mCurrentSceneObjectPoolParent->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // The group hides the resting instances and keeps them from taking input, which is needed
    // because this strategy leaves them active.
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(group->Interactable());
    EXPECT_FALSE(group->BlocksRaycasts());

    GameObject* cell = GameObject::Create("Cell");
    GameObject* a = pool.Pop(cell);
    // Switched off by hand, so that the check after Push shows that Push turns the instance on and
    // does not merely leave it as it was.
    a->SetActive(false);
    pool.Push(cell->GetInstanceID(), a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(pool.Pop(cell), a);
    EXPECT_TRUE(a->ActiveSelf());

    // An existing group is left as it is.
    group->SetAlpha(0.5f);
    // The same name without a root leads to the node of the first pool. Its group must not be set
    // up again, or the alpha of 0.5 would fall back to 0.
    SceneObjectPool second("Hidden", nullptr, Strategy::InvisibleGroup);
    EXPECT_EQ(second.mCurrentSceneObjectPoolParent.Get(), pool.mCurrentSceneObjectPoolParent.Get());
    EXPECT_EQ(group->Alpha(), 0.5f);
}

TEST_F(SceneObjectPoolTest, PoolsWithoutRootAndNameShareOnePersistentRootAndTheDefaultParent) {
    SceneObjectPool first, second;
    ASSERT_TRUE(first.mSceneObjectPoolRootParent);
    EXPECT_EQ(first.mSceneObjectPoolRootParent.Get(), second.mSceneObjectPoolRootParent.Get());
    EXPECT_TRUE(first.mSceneObjectPoolRootParent->KeptAcrossLoads());
    EXPECT_EQ(first.mParentName, "DefaultPoolParent");
    EXPECT_EQ(first.mCurrentSceneObjectPoolParent.Get(), second.mCurrentSceneObjectPoolParent.Get());
    // One child shows that the second pool found the node of the first instead of making another
    // of the same name.
    EXPECT_EQ(first.mSceneObjectPoolRootParent->GetTransform()->ChildCount(), 1);

    // The maps are not shared.
    GameObject* cell = GameObject::Create("Cell");
    // The inner Pop runs first, as it is an argument, so a fresh clone is pushed. Only the map of
    // first gains an entry, although both pools use the same node.
    first.Push(cell->GetInstanceID(), first.Pop(cell));
    EXPECT_EQ(first.mSceneObjectPoolMap.size(), 1u);
    EXPECT_TRUE(second.mSceneObjectPoolMap.empty());

    // The root and its parent node survive a scene load.
    engine::LoadScene("Next");
    EXPECT_TRUE(first.mCurrentSceneObjectPoolParent);
}

TEST_F(SceneObjectPoolTest, AGivenRootHoldsTheParentNode) {
    GameObject* root = GameObject::Create("Container");
    SceneObjectPool pool("BaseContainer", root);
    EXPECT_FALSE(pool.mSceneObjectPoolRootParent);
    EXPECT_EQ(pool.mCurrentSceneObjectPoolParent->Parent(), root->GetTransform());
    // With a root given by the caller, the shared persistent root is not made at all.
    EXPECT_EQ(GameObject::Find("SceneObjectPoolRoot"), nullptr);
}

TEST_F(SceneObjectPoolTest, ClearDestroysOneTemplatesInstancesAndReportsAnUnknownId) {
    SceneObjectPool pool;
    GameObject* cell = GameObject::Create("Cell");
    GameObject* other = GameObject::Create("Other");
    // Init fills the pool ahead of use with inactive copies, two for this template and one for the
    // other.
    pool.Init(cell, 2);
    pool.Init(other, 1);
    EXPECT_EQ(pool.mSceneObjectPoolMap[cell->GetInstanceID()].size(), 2u);
    // Copied out before Clear, because the list that holds it goes away together with its id.
    engine::Ref<GameObject> first = pool.mSceneObjectPoolMap[cell->GetInstanceID()][0];
    EXPECT_FALSE(first->ActiveSelf());

    pool.Clear(cell->GetInstanceID());
    Frame();
    EXPECT_TRUE(first.IsMissing());
    EXPECT_EQ(pool.mSceneObjectPoolMap.count(cell->GetInstanceID()), 0u);
    // The list of the other template is left alone, so one of the two ids remains.
    EXPECT_EQ(pool.mSceneObjectPoolMap.size(), 1u);

    pool.Clear(4242);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "找不到InstanceID : 4242的缓存对象！"));

    pool.ClearAll();
    EXPECT_TRUE(pool.mSceneObjectPoolMap.empty());
}

TEST_F(SceneObjectPoolTest, MissingInstancesAndTemplatesAreReported) {
    SceneObjectPool pool;
    // The null is refused before the map is touched, so id 1 gets no empty list.
    pool.Push(1, nullptr);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "不能缓存为null的实例对象!"));
    EXPECT_TRUE(pool.mSceneObjectPoolMap.empty());
    EXPECT_EQ(pool.Pop(nullptr), nullptr);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "模板对象不能为空，无法弹出正确对象!"));
}

// Destroying a resting instance does not tell the pool, so its entry is still queued when Pop
// runs. Pop has to pass over such an entry and deliver a living object. The test looks only at the
// result, since a may not be read any more.
TEST_F(SceneObjectPoolTest, AnInstanceDestroyedWhileRestingIsNeverHandedOut) {
    SceneObjectPool pool;
    GameObject* cell = GameObject::Create("Cell");
    GameObject* a = pool.Pop(cell);
    pool.Push(cell->GetInstanceID(), a);
    engine::Destroy(a);
    Frame();
    GameObject* got = pool.Pop(cell);
    ASSERT_NE(got, nullptr);
    EXPECT_FALSE(got->IsDestroyed());
}

}  // namespace
