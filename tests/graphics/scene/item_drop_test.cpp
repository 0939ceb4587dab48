// The dropped item's throw: the path's end on the circle (angles 0 and 90, a turned item), the
// middle point's share of the way across, the tween along the three points with its delay, ease
// and callbacks, the test model and the tester's layout.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/scene/item_drop_effect.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/tweener.h"
#include "tests/platform/engine/engine_fixture.h"

using engine::Vector3;

namespace {

class ItemDropTest : public EngineTest {
protected:
    ItemDropEffect* Item(Vector3 parentAt, float yaw = 0) {
        engine::GameObject* parent = engine::GameObject::Create("drops");
        parent->GetTransform()->SetPosition(parentAt);
        parent->GetTransform()->SetEulerAngles(Vector3{0, yaw, 0});
        engine::GameObject* go = engine::GameObject::Create("item");
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        go->GetTransform()->SetLocalPosition(Vector3{5, 5, 5});  // Init puts it back at local zero
        return go->AddComponent<ItemDropEffect>();
    }
    static void Near(Vector3 a, Vector3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    }
};

}  // namespace

TEST_F(ItemDropTest, TheEndLiesOnTheCircleAndTheMiddleAtItsShareOfTheWay) {
    struct Case {
        float angle, midPercent, yaw;
        Vector3 end, mid;
    };
    // From (10, 0, 20), radius 3, end height 0.5, middle height 3. A turn of 360 − angle about the
    // vertical axis takes the right direction (1, 0, 0) to (cos a, 0, sin a) here: 90 gives (0, 0, 1).
    const Case cases[] = {
        {0, 0.5f, 0, {13, 0.5f, 20}, {11.5f, 3, 20}},
        {90, 0.5f, 0, {10, 0.5f, 23}, {10, 3, 21.5f}},
        {0, 0, 0, {13, 0.5f, 20}, {10, 3, 20}},   // the middle above the start
        {0, 1, 0, {13, 0.5f, 20}, {13, 3, 20}},   // above the end
        // An item turned by 90°: its right direction is (0, 0, −1); the offset of radius 3 is then
        // turned by the item's rotation once more as a local point.
        {0, 0.5f, 90, {7, 0.5f, 20}, {8.5f, 3, 20}},
    };
    for (const Case& c : cases) {
        ItemDropEffect* e = Item(Vector3{10, 0, 20}, c.yaw);
        e->Angle = c.angle;
        e->MidPercent = c.midPercent;
        e->EndY = 0.5f;
        e->Init();
        Near(e->StartPos, Vector3{10, 0, 20});
        e->GetPath();
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " mid " << c.midPercent << " yaw " << c.yaw);
        Near(e->EndPos, c.end);
        Near(e->MidPos, c.mid);
    }
}

TEST_F(ItemDropTest, PlayThrowsAlongTheThreePointsAfterItsDelayWithBothCallbacks) {
    ItemDropEffect* e = Item(Vector3{0, 0, 0});
    e->Angle = 0;
    e->MoveTime = 1;
    e->EndY = 0;
    e->PathCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    int started = 0, landed = 0;
    e->Play(0.25f, [&] { ++started; }, [&] { ++landed; });
    EXPECT_EQ(e->Delay, 0.25f);
    ASSERT_TRUE(e->PathTween());
    Frames(1);  // 0.125 s of the 0.25 s delay
    EXPECT_EQ(started, 0);
    Near(e->GetTransform()->Position(), Vector3{0, 0, 0});
    Frames(5);  // 0.5 s into the throw: half way along the path's length
    EXPECT_EQ(started, 1);
    EXPECT_GT(e->GetTransform()->Position().y, 2.0f) << "up through the middle point";
    Frames(5);
    EXPECT_EQ(landed, 1);
    Near(e->GetTransform()->Position(), Vector3{3, 0, 0});
    e->Play(0, nullptr, nullptr);  // no callbacks given: none called
    Frames(10);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(landed, 1);
}

TEST_F(ItemDropTest, TheTestModelAndTheTesterLayout) {
    engine::GameObject* model = engine::GameObject::Create("coin");
    model->SetActive(false);
    engine::GameObject* root = engine::GameObject::Create("tester");
    root->GetTransform()->SetEulerAngles(Vector3{0, 30, 0});
    auto* tester = root->AddComponent<ItemDropEffectTester>();
    std::vector<ItemDropEffect*> items;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = engine::GameObject::Create("item");
        go->GetTransform()->SetParent(root->GetTransform(), false);
        auto* e = go->AddComponent<ItemDropEffect>();
        e->TestModel = model;
        e->IsDrawLine = true;
        items.push_back(e);
    }
    items[0]->PlayEndEffect();
    ASSERT_NE(items[0]->TestModelLoaded, nullptr);
    EXPECT_EQ(items[0]->TestModelLoaded->GetTransform()->Parent(), items[0]->GetTransform());
    Near(items[0]->TestModelLoaded->GetTransform()->Position(), items[0]->EndPos);
    engine::GameObject* first = items[0]->TestModelLoaded;
    items[0]->LoadTestModel();  // once, until deleted
    EXPECT_EQ(items[0]->TestModelLoaded, first);
    EXPECT_EQ(items[0]->GetTransform()->ChildCount(), 1);
    items[0]->DeleteLoadTestModel();
    EXPECT_EQ(items[0]->TestModelLoaded, nullptr);
    EXPECT_FALSE(items[0]->IsTestModel);
    Frames(1);
    EXPECT_EQ(items[0]->GetTransform()->ChildCount(), 0);

    items[1]->DrawLine();
    ASSERT_EQ(items[1]->DrawPathPoint.size(), 3u);
    Near(items[1]->DrawPathPoint[2], items[1]->EndPos);

    tester->InitAll();
    EXPECT_EQ(tester->AllDropEffects.size(), 2u);
    EXPECT_FALSE(items[0]->IsDrawLine);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_NEAR(root->GetTransform()->EulerAngles().y, 0, 1e-4f);
    tester->DrawAll();
    EXPECT_TRUE(items[1]->IsDrawLine);
    EXPECT_TRUE(root->ActiveSelf());
    tester->PlayTest();
    EXPECT_TRUE(items[0]->PathTween() && items[1]->PathTween());
    EXPECT_TRUE(items[1]->IsTestModel);
}
