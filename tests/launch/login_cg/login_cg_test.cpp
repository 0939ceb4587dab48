/*
 * Steps the engine by hand in fixed time slices and checks how a director's clock moves, then how
 * LoginCG acts on a director attached to the same object. Nothing advances until a test runs a
 * frame, so expected times follow from frame count and delta. LoginCG pauses playback once past
 * its stop time, and switching its object off and on puts the director on a still frame.
 */
#include "launch/login_cg.h"

#include <gtest/gtest.h>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/playable_director.h"

using engine::GameObject;
using engine::PlayableDirector;
using engine::PlayState;

namespace {

class LoginCgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine is static state shared between tests, so it is cleared on both sides of each
        // one.
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override { engine::Engine::Reset(); }
    static void Frames(int n, float delta) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(delta);
    }
};

TEST_F(LoginCgTest, DirectorPlaysFromAwakeHoldsAtItsEndAndClampsTime) {
    GameObject* go = GameObject::Create("Director");
    auto* pd = go->AddComponent<PlayableDirector>();
    pd->SetDuration(2);
    EXPECT_EQ(pd->State(), PlayState::Playing);
    Frames(5, 0.25f);
    EXPECT_DOUBLE_EQ(pd->Time(), 1.25);  // one update a frame, the first frame included
    // Ten more frames would reach 3.75 s, so 2.0 shows the clock held at the duration.
    Frames(10, 0.25f);
    EXPECT_DOUBLE_EQ(pd->Time(), 2.0);
    pd->SetTime(-1);
    EXPECT_DOUBLE_EQ(pd->Time(), 0.0);
    pd->Stop();
    Frames(2, 0.25f);
    EXPECT_EQ(pd->State(), PlayState::Paused);
    EXPECT_DOUBLE_EQ(pd->Time(), 0.0);
}

TEST_F(LoginCgTest, PausesOnceAfterTheStopTimeThenHoldsTheStillFrame) {
    GameObject* go = GameObject::Create("LoginCG");
    auto* pd = go->AddComponent<PlayableDirector>();
    auto* cg = go->AddComponent<LoginCG>();
    // Advance 0.5 s a frame and watch the first frame whose update sees the time past 3 s.
    int pausedAt = -1;
    for (int frame = 0; frame < 20 && pausedAt < 0; ++frame) {
        engine::Engine::RunFrame(0.5f);
        if (pd->State() == PlayState::Paused) pausedAt = frame;
    }
    ASSERT_GE(pausedAt, 0);
    // A time of exactly 3.0 is not yet past the stop time; with 0.5 s steps the pause must show by
    // 3.5.
    EXPECT_GT(pd->Time(), 3.0);
    EXPECT_LE(pd->Time(), 3.5);
    EXPECT_EQ(cg->StopTime, 0);
    pd->Play();  // no second pause pending
    Frames(2, 0.5f);
    EXPECT_EQ(pd->State(), PlayState::Playing);

    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(pd->State(), PlayState::Paused);
    // A float widened to double differs from the double literal 5.066667, so the expected value is
    // widened the same way.
    EXPECT_DOUBLE_EQ(pd->Time(), static_cast<double>(5.066667f));
    Frames(3, 0.5f);
    EXPECT_DOUBLE_EQ(pd->Time(), static_cast<double>(5.066667f));
}

TEST_F(LoginCgTest, WithoutADirectorNothingHappens) {
    GameObject* go = GameObject::Create("LoginCG");
    auto* cg = go->AddComponent<LoginCG>();
    Frames(10, 0.5f);
    go->SetActive(false);
    go->SetActive(true);
    Frames(2, 0.5f);
    EXPECT_FALSE(cg->loginPd);
    EXPECT_EQ(cg->StopTime, 3);
    EXPECT_TRUE(engine::Console::Entries().empty());
}

}  // namespace
