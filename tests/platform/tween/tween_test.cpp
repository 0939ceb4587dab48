// Transform tweens of the tween library: timing under the time scales, snapping, eases,
// completion and Kill(complete), the shortest-way rotation, Catmull-Rom paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tweener.h"

using namespace engine;

namespace {

// Resets the engine and the tween settings at both ends of a test, so that a changed time scale or
// a tween still running does not reach the next one.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        tween::ResetSettings();
        tween::CreateSettings();
        go = GameObject::Create("unit");
    }
    void TearDown() override {
        Engine::Reset();
        tween::ResetSettings();
    }
    // Frames of `step` seconds until the tween is done; how many it took (at most `limit`).
    static int FramesUntilDone(const std::shared_ptr<tween::Tweener>& t, float step, int limit = 1000) {
        int n = 0;
        // The limit turns a tween that never ends into a wrong frame count instead of a hang.
        while (t->IsActive() && n < limit) {
            Engine::RunFrame(step);
            ++n;
        }
        return n;
    }
    // Not deleted by the fixture; a test that wants it gone calls Destroy.
    GameObject* go = nullptr;
};

TEST_F(TweenTest, AMoveAtHalfTimeScaleFinishesTwiceAsLate) {
    auto normal = tween::DOMove(go->GetTransform(), {10, 0, 0}, 1.0f);
    EXPECT_EQ(FramesUntilDone(normal, 0.1f), 10);
    // Back to the start, or the second move would have no distance to cover and the position check
    // below would pass without it.
    go->GetTransform()->SetPosition({0, 0, 0});
    tween::Settings()->timeScale = 0.5f;
    auto slow = tween::DOMove(go->GetTransform(), {10, 0, 0}, 1.0f);
    // Each frame of 0.1 s moves the tween on by 0.05 s, so its one second takes 20 frames.
    EXPECT_EQ(FramesUntilDone(slow, 0.1f), 20);
    EXPECT_EQ(go->GetTransform()->Position(), (Vector3{10, 0, 0}));
    // the engine's own time scale counts too
    tween::Settings()->timeScale = 1;
    // The tween setting is back at 1, so the 20 frames below can come only from the engine's
    // scale.
    Time::SetTimeScale(0.5f);
    go->GetTransform()->SetPosition({0, 0, 0});
    auto scaled = tween::DOMove(go->GetTransform(), {10, 0, 0}, 1.0f);
    EXPECT_EQ(FramesUntilDone(scaled, 0.1f), 20);
}

TEST_F(TweenTest, SnappingMakesEveryStepWhole) {
    std::vector<Vector3> seen;
    auto t = tween::DOMove(go->GetTransform(), {3, -7, 0.4f}, 1.0f, true);
    // 0.07 s does not divide the second evenly: the samples fall at uneven fractions, and the
    // fifteenth frame, at 1.05 s, runs past the end and must still land on it.
    while (t->IsActive()) {
        Engine::RunFrame(0.07f);
        seen.push_back(go->GetTransform()->Position());
    }
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(seen.size(), 10u);
    for (const Vector3& p : seen) {
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
        EXPECT_EQ(p.z, 0.0f);  // 0.4 snaps to 0, also at the end
    }
    EXPECT_EQ(seen.back().x, 3.0f);
    EXPECT_EQ(seen.back().y, -7.0f);
}

TEST_F(TweenTest, CompletionCallsOnceAndKillCompleteJumpsToTheEnd) {
    int calls = 0;
    auto t = tween::DOMoveY(go->GetTransform(), 5, 1.0f);
    t->OnComplete([&] { ++calls; });
    // Moves x and z while the tween runs. A tween that wrote back the whole position it started
    // from would undo this.
    go->GetTransform()->SetPosition({2, 0, 3});
    // Three seconds for a tween of one: the twenty frames left over would show a second completion
    // call.
    for (int i = 0; i < 30; ++i) Engine::RunFrame(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(go->GetTransform()->Position(), (Vector3{2, 5, 3}));  // only y moved

    auto k = tween::DOScale(go->GetTransform(), {2, 2, 2}, 1.0f);
    k->OnComplete([&] { ++calls; });
    Engine::RunFrame(0.1f);
    // The scale, the callback and IsComplete are checked before another frame runs, so Kill(true)
    // has to do all of it within the call.
    k->Kill(true);
    EXPECT_EQ(go->GetTransform()->LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(k->IsComplete());
    Engine::RunFrame(0.1f);
    EXPECT_EQ(calls, 2);

    auto plain = tween::DOScale(go->GetTransform(), {5, 5, 5}, 1.0f);
    plain->OnComplete([&] { ++calls; });
    Engine::RunFrame(0.1f);
    // Killed a tenth of the way from 2 to 5, so the scale stays near 2.3 and the callback is not
    // called.
    plain->Kill();
    for (int i = 0; i < 20; ++i) Engine::RunFrame(0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_LT(go->GetTransform()->LocalScale().x, 5.0f);
}

TEST_F(TweenTest, ALocalRotationTakesTheShortWay) {
    // 350 degrees is the same heading as -10, so the short way passes -5 at half time. Angles read
    // back as positive, which makes that 355.
    auto t = tween::DOLocalRotate(go->GetTransform(), {0, 350, 0}, 1.0f);
    Engine::RunFrame(0.5f);
    EXPECT_NEAR(go->GetTransform()->LocalEulerAngles().y, 355, 1e-3f);  // -5 degrees, not +175
    Engine::RunFrame(0.5f);
    EXPECT_NEAR(go->GetTransform()->LocalEulerAngles().y, 350, 1e-3f);
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, EasesAndDelays) {
    for (auto e : {tween::Ease::Linear, tween::Ease::InQuad, tween::Ease::OutQuad, tween::Ease::InOutCubic,
                   tween::Ease::OutSine, tween::Ease::OutBack}) {
        // Compared exactly, and for OutBack too, which goes past 1 on its way but must end on it.
        EXPECT_EQ(tween::Evaluate(e, 0), 0.0f);
        EXPECT_EQ(tween::Evaluate(e, 1), 1.0f);
    }
    EXPECT_FLOAT_EQ(tween::Evaluate(tween::Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(tween::Evaluate(tween::Ease::OutQuad, 0.5f), 0.75f);

    auto t = tween::DOLocalMoveX(go->GetTransform(), 10, 1.0f);
    t->SetEase(tween::Ease::InQuad).SetDelay(0.5f);
    // This frame uses up the whole delay and leaves nothing for the move. The next one brings the
    // tween to half time, where InQuad gives 0.25 of 10.
    Engine::RunFrame(0.5f);
    EXPECT_EQ(go->GetTransform()->LocalPosition().x, 0.0f);  // still waiting
    Engine::RunFrame(0.5f);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalPosition().x, 2.5f);
}

TEST_F(TweenTest, RectangleTweensMoveTheAnchoredPositionAndTheSize) {
    auto* rect = go->AddComponent<RectTransform>();
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta({100, 100});
    auto move = tween::DOAnchorPos(rect, {10, -5}, 1.0f, true);
    auto grow = tween::DOSizeDelta(rect, {200, 50}, 1.0f);
    Engine::RunFrame(0.25f);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{2, -1}));  // 2.5 and -1.25 snapped (halves to even)
    // A quarter of the way from 100 to 200 and from 100 down to 50: 100 + 25 and 100 - 12.5. This
    // tween does not snap, so the half stays.
    EXPECT_EQ(rect->SizeDelta(), (Vector2{125, 87.5f}));
    // 0.25 and 0.75 are exact in binary, so the two frames add up to exactly one second and both
    // tweens finish here.
    Engine::RunFrame(0.75f);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{10, -5}));
    EXPECT_EQ(rect->SizeDelta(), (Vector2{200, 50}));
    EXPECT_TRUE(move->IsComplete() && grow->IsComplete());
}

TEST_F(TweenTest, ATweenOnADestroyedObjectStopsQuietly) {
    int calls = 0;
    auto t = tween::DOMove(go->GetTransform(), {1, 1, 1}, 1.0f);
    t->OnComplete([&] { ++calls; });
    Engine::RunFrame(0.1f);
    // The tween outlives its target because `t` still holds it. The frames after this must drop it
    // from the active list without moving anything, and it counts as stopped, not as complete.
    Destroy(go);
    for (int i = 0; i < 20; ++i) Engine::RunFrame(0.1f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, APathPassesEveryWaypointAtAnEvenSpeed) {
    const Vector3 a{0, 0, 0}, b{0, 0, 10}, c{10, 0, 10}, d{10, 0, 20};
    // The curve runs between the two middle points; the outer two only shape how it leaves and
    // arrives.
    EXPECT_EQ(tween::CatmullRom(a, b, c, d, 0), b);
    EXPECT_EQ(tween::CatmullRom(a, b, c, d, 1), c);
    const Vector3 mid = tween::CatmullRom(a, b, c, d, 0.5f);
    // At the middle the points weigh -1, 9, 9 and -1 sixteenths: x is (90 - 10) / 16 = 5 and z is
    // (90 + 90 - 20) / 16 = 10.
    EXPECT_NEAR(mid.x, 5, 1e-5f);
    EXPECT_NEAR(mid.z, 10, 1e-5f);

    go->GetTransform()->SetPosition(a);
    const std::vector<Vector3> wps{b, c, d};
    auto t = tween::DOPath(go->GetTransform(), wps, 3.0f, 10);
    std::vector<Vector3> seen;
    while (t->IsActive()) {
        Engine::RunFrame(0.01f);
        seen.push_back(go->GetTransform()->Position());
    }
    EXPECT_EQ(seen.back(), d);
    for (const Vector3& w : wps) {
        float nearest = 1e9f;
        for (const Vector3& p : seen) nearest = std::min(nearest, Vector3::Distance(p, w));
        // A path a little over 30 long in 3 s gives steps of somewhat more than 0.1 per frame, so
        // the sample nearest to a waypoint is about half a step away; 0.15 leaves room for that.
        EXPECT_LT(nearest, 0.15f) << w.x << "," << w.z;
    }
    // even speed: the steps of equal time cover about equal lengths
    float lo = 1e9f, hi = 0;
    // Leaves out the last step, which is cut short when the tween ends within a frame.
    for (std::size_t i = 1; i + 1 < seen.size(); ++i) {
        const float step = Vector3::Distance(seen[i - 1], seen[i]);
        lo = std::min(lo, step);
        hi = std::max(hi, step);
    }
    EXPECT_LT(hi / lo, 1.3f);
}

}  // namespace
