/*
 * Checks that GetCurrentState finds the state that an Animation component is playing, or gives
 * null when there is none. Each test builds on a fixture with a fresh engine and one component
 * holding three clips. The tests then play, stop, add or clone, and compare the returned pointer
 * as well as the name, since callers get the component's own state object.
 */
#include <gtest/gtest.h>

#include "core/math/qn_utils_engine.h"
#include "platform/engine/animation.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"

using QuarnCore::QNUtils::GetCurrentState;

namespace {

class CurrentStateTest : public ::testing::Test {
protected:
    // The engine and console are reached through static calls, so their state would leak from one
    // test into the next without a reset. The clips are added in a fixed order that later index
    // checks rely on: attack is at index 2.
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        anim = engine::GameObject::Create("Knight")->AddComponent<engine::Animation>();
        for (const char* name : {"idle", "walk", "attack"}) anim->AddClip(name);
    }
    void TearDown() override { engine::Engine::Reset(); }
    // Not deleted by the fixture, which leaves cleanup to the engine reset in TearDown.
    engine::Animation* anim = nullptr;
};

TEST_F(CurrentStateTest, MissingOrSilentComponentHasNoState) {
    // A null component is valid input and is answered with null, as is one without clips or with
    // nothing playing.
    EXPECT_EQ(GetCurrentState(nullptr), nullptr);
    EXPECT_EQ(GetCurrentState(anim), nullptr);
    engine::Animation* empty = engine::GameObject::Create("Empty")->AddComponent<engine::Animation>();
    EXPECT_EQ(GetCurrentState(empty), nullptr);
}

TEST_F(CurrentStateTest, FollowsWhatPlays) {
    struct Step {
        const char* play;  // null: stop all
        const char* expected;
    };
    // The steps build on each other: playing the unknown "missing" fails and leaves idle, started
    // one step before, as the current state.
    const Step steps[] = {{"walk", "walk"}, {"attack", "attack"}, {"idle", "idle"}, {"missing", "idle"}, {nullptr, nullptr}};
    for (const Step& s : steps) {
        if (s.play) anim->Play(s.play);
        else anim->Stop();
        engine::AnimationState* state = GetCurrentState(anim);
        if (!s.expected) {
            EXPECT_EQ(state, nullptr);
            continue;
        }
        // Ends the test on null, since the next lines dereference the pointer.
        ASSERT_NE(state, nullptr) << s.expected;
        EXPECT_EQ(state->Name(), s.expected);
        EXPECT_EQ(state, anim->GetState(s.expected));  // the component's own state, not a copy
    }
}

TEST_F(CurrentStateTest, StatesKeepTheirOrderAndIdentity) {
    anim->Play("attack");
    engine::AnimationState* attack = GetCurrentState(anim);
    ASSERT_NE(attack, nullptr);
    // Adding states later neither moves the existing ones nor changes what plays.
    for (int i = 0; i < 64; ++i) anim->AddClip("extra" + std::to_string(i));
    // The pointer taken before 64 more clips were added must still be valid, so states may not be
    // moved when the collection grows.
    EXPECT_EQ(GetCurrentState(anim), attack);
    EXPECT_EQ(anim->StateAt(2), attack);
    EXPECT_EQ(anim->GetClipCount(), 67);
    // Re-adding a known name keeps its place, takes the new clip and stops it.
    EXPECT_TRUE(anim->AddClip("attack_v2", "attack"));
    // The existing object is reused, so pointers held by callers see the new clip name.
    EXPECT_EQ(anim->StateAt(2), attack);
    EXPECT_EQ(attack->ClipName(), "attack_v2");
    EXPECT_EQ(GetCurrentState(anim), nullptr);
    EXPECT_FALSE(anim->AddClip("clip", ""));
    EXPECT_FALSE(anim->Play("nothing"));
    anim->Play("walk");
    anim->Stop("walk");
    EXPECT_EQ(GetCurrentState(anim), nullptr);
}

TEST_F(CurrentStateTest, ACloneHasItsOwnStates) {
    anim->Play("walk");
    engine::GameObject* copy = engine::Instantiate(anim->GetGameObject());
    auto* other = copy->GetComponent<engine::Animation>();
    ASSERT_NE(other, nullptr);
    // The copy starts with a playing state of its own, at a different address, so switching it to
    // idle leaves the source on walk.
    ASSERT_NE(GetCurrentState(other), nullptr);
    EXPECT_NE(GetCurrentState(other), GetCurrentState(anim));
    other->Play("idle");
    EXPECT_EQ(GetCurrentState(other)->Name(), "idle");
    EXPECT_EQ(GetCurrentState(anim)->Name(), "walk");
}

}  // namespace
