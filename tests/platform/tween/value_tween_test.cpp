// Tweens of values through getters and setters: eases by enumeration and by curve at hand-worked
// times, loops, unscaled time, start and update callbacks, seeded shakes and sequences.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/curve.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween_settings.h"
#include "platform/tween/tweener.h"

using namespace engine;

namespace {

class ValueTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        tween::ResetSettings();
        tween::CreateSettings();
    }
    void TearDown() override {
        Engine::Reset();
        tween::ResetSettings();
    }
    static std::shared_ptr<tween::Tweener> Float(float& v, float end, float duration) {
        return tween::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration);
    }
};

TEST_F(ValueTweenTest, FloatsFollowTwoEasesAndACurveAtHandWorkedTimes) {
    // 0 → 10 over 1 s, frames of 0.25 s. InQuad: 10 t². OutCubic: 10 (1 − (1 − t)³). The curve has
    // keys (0, 0) leaving at slope 2 and (1, 1) arriving flat: 2 (s³ − 2s² + s) + (3s² − 2s³).
    engine::AnimationCurve curve({{0, 0, 0, 2}, {1, 1, 0, 0}});
    float quad = 0, cubic = 0, bent = 0;
    Float(quad, 10, 1)->SetEase(tween::Ease::InQuad);
    Float(cubic, 10, 1)->SetEase(tween::Ease::OutCubic);
    Float(bent, 10, 1)->SetEase(curve);
    const struct { float quad, cubic, bent; } expected[] = {
        {0.625f, 5.78125f, 4.375f},  // t = 0.25
        {2.5f, 8.75f, 7.5f},         // t = 0.5
        {5.625f, 9.84375f, 9.375f},  // t = 0.75: curve 2 × 0.046875 + 0.84375
        {10, 10, 10},
    };
    for (const auto& e : expected) {
        Engine::RunFrame(0.25f);
        EXPECT_NEAR(quad, e.quad, 1e-5f);
        EXPECT_NEAR(cubic, e.cubic, 1e-5f);
        EXPECT_NEAR(bent, e.bent, 1e-5f);
    }
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(ValueTweenTest, VectorsLoopsAndUnscaledTime) {
    Vector3 v;
    auto vec = tween::To([&v] { return v; }, [&v](Vector3 x) { v = x; }, Vector3{4, 8, -4}, 1);
    float yoyo = 0, restart = 0, real = 0, scaled = 0;
    Float(yoyo, 10, 1)->SetLoops(2, tween::LoopType::Yoyo);
    Float(restart, 10, 1)->SetLoops(2);
    Float(real, 10, 1)->SetUpdate(true);
    Float(scaled, 10, 1);
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 2; ++i) Engine::RunFrame(0.5f);  // 0.5 s of game time, 1 s of real time
    EXPECT_EQ(real, 10);
    EXPECT_FLOAT_EQ(scaled, 5);
    EXPECT_EQ(v, (Vector3{2, 4, -2}));
    Time::SetTimeScale(1);
    Engine::RunFrame(0.75f);  // loops at 1.25 s
    EXPECT_FLOAT_EQ(yoyo, 7.5f);     // coming back
    EXPECT_FLOAT_EQ(restart, 2.5f);  // the second pass from the start
    Engine::RunFrame(0.75f);
    EXPECT_EQ(yoyo, 0);  // two Yoyo passes end where they began
    EXPECT_TRUE(vec->IsComplete());
}

TEST_F(ValueTweenTest, StartAndUpdateCallbacksComeOnceAndEveryUpdate) {
    float x = 0;
    int starts = 0, updates = 0;
    Float(x, 1, 0.5f)->SetDelay(0.25f).OnStart([&] { ++starts; }).OnUpdate([&] { ++updates; });
    Engine::RunFrame(0.125f);  // waiting
    EXPECT_EQ(starts, 0);
    for (int i = 0; i < 8; ++i) Engine::RunFrame(0.125f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(updates, 5);  // from 0.25 s (what is left of that frame: nothing) to 0.75 s
}

TEST_F(ValueTweenTest, ASeededShakeRepeatsExactlyAndFollowsItsPoints) {
    auto run = [](std::uint64_t seed) {
        GameObject* go = GameObject::Create("cam");
        go->GetTransform()->SetPosition({1, 2, 3});
        SeededRandom r(seed);
        tween::DOShakePosition(go->GetTransform(), 1, {1, 2, 0}, 10, 90, true, &r);
        std::vector<Vector3> path;
        for (int i = 0; i < 9; ++i) {
            Engine::RunFrame(0.125f);
            path.push_back(go->GetTransform()->Position());
        }
        Destroy(go);
        return path;
    };
    const auto a = run(42), b = run(42), c = run(43);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.back(), (Vector3{1, 2, 3}));  // back where it began
    for (const Vector3& p : a) EXPECT_EQ(p.z, 3);  // no strength on z

    // No randomness, four points over 1 s: +1, −1, +1 scaled by the fade 3/4, 2/4, 1/4, then home.
    GameObject* go = GameObject::Create("plain");
    SeededRandom r(1);
    tween::DOShakePosition(go->GetTransform(), 1, {1, 0, 0}, 4, 0, true, &r);
    const float expected[] = {0.375f, 0.75f, 0.125f, -0.5f, -0.125f, 0.25f, 0.125f, 0};
    for (float x : expected) {
        Engine::RunFrame(0.125f);
        EXPECT_NEAR(go->GetTransform()->Position().x, x, 1e-6f);
    }
}

TEST_F(ValueTweenTest, ASequencePlacesAppendsAJoinAndAnInsertAtZero) {
    float x = 0, y = 0, z = 0, w = 0;
    int calls = 0;
    auto seq = tween::NewSequence();
    seq->Append(Float(x, 10, 1));    // 0 … 1
    seq->Append(Float(y, 4, 1));     // 1 … 2
    seq->Join(Float(z, 2, 0.5f));    // 1 … 1.5
    seq->Insert(0, Float(w, 6, 2));  // 0 … 2
    seq->InsertCallback(0.5f, [&] { ++calls; });
    EXPECT_FLOAT_EQ(seq->Duration(), 2);
    Engine::RunFrame(0.25f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(w, 0.75f);
    EXPECT_EQ(y, 0);
    y = 2;  // y starts at its place and reads its start there
    Engine::RunFrame(0.25f);
    EXPECT_EQ(calls, 1);
    Engine::RunFrame(0.75f);  // 1.25
    EXPECT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, 2.5f);
    EXPECT_FLOAT_EQ(z, 1);
    EXPECT_FLOAT_EQ(w, 3.75f);
    Engine::RunFrame(0.75f);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(z, 2);
    EXPECT_EQ(w, 6);
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(ValueTweenTest, KillingASequenceKillsWhatItHoldsAndCompletingItEndsEveryTween) {
    float a = 0, b = 0;
    auto seq = tween::NewSequence();
    auto ta = Float(a, 1, 1);
    seq->Append(ta).Append(Float(b, 1, 1));
    Engine::RunFrame(0.5f);
    seq->Complete();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    float c = 0;
    auto other = tween::NewSequence();
    auto tc = Float(c, 1, 1);
    other->Append(tc);
    Engine::RunFrame(0.25f);
    other->Kill();
    EXPECT_FALSE(tc->IsActive());
    Engine::RunFrame(0.25f);
    EXPECT_FLOAT_EQ(c, 0.25f);
}

}  // namespace
