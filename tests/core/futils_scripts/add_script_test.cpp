/*
 * Attaches behaviours to game objects by type name through FUtils::addScript and checks which
 * names work. The types in the game namespace are registered with QN_TYPE and found under names
 * such as "game.Spinner"; two of them are there to be refused. Spinner writes its life-cycle
 * callbacks into a global list, which the fixture clears together with the engine and the console
 * before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine_object_types.h"
#include "core/f_utils.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"

using FrameWork::FUtils;

namespace game {

std::vector<std::string> g_hooks;

class Spinner : public engine::Behaviour {
public:
    int speed = 3;

protected:
    void Awake() override { g_hooks.push_back("Awake"); }
    void OnEnable() override { g_hooks.push_back("OnEnable"); }
    void Start() override { g_hooks.push_back("Start"); }
};
QN_TYPE(Spinner, engine::Behaviour, QN_FIELD(speed))

class Marker : public engine::Component {};
QN_TYPE(Marker, engine::Component)

class NotAComponent {
public:
    int x = 0;
};
// Registered but without a component base, so the type is known and adding it must still fail.
QN_TYPE(NotAComponent, void, QN_FIELD(x))

class NeedsArgs : public engine::Behaviour {
public:
    // This leaves the class without a default constructor, so an instance cannot be made from the
    // name alone.
    explicit NeedsArgs(int v) : v_(v) {}

private:
    int v_;
};
QN_TYPE(NeedsArgs, engine::Behaviour)

}  // namespace game

namespace {

class AddScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        game::g_hooks.clear();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    static int Errors() {
        int n = 0;
        // The comparison adds 1 for an error entry and 0 for any other.
        for (const auto& e : engine::Console::Entries()) n += e.type == engine::LogType::Error;
        return n;
    }
};

TEST_F(AddScriptTest, AddsTheNamedBehaviourWithItsLifeCycle) {
    engine::GameObject* go = engine::GameObject::Create("Hero");
    engine::Component* c = FUtils::addScript(go, "game.Spinner");
    ASSERT_NE(c, nullptr);
    auto* spinner = dynamic_cast<game::Spinner*>(c);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->speed, 3);
    EXPECT_EQ(go->GetComponent<game::Spinner>(), spinner);
    EXPECT_EQ(c->GetGameObject(), go);
    // Awake and OnEnable run inside addScript; Start waits for the next frame.
    EXPECT_EQ(game::g_hooks, (std::vector<std::string>{"Awake", "OnEnable"}));
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(game::g_hooks, (std::vector<std::string>{"Awake", "OnEnable", "Start"}));

    // A plain component, and a second script of the same type, are separate instances.
    EXPECT_NE(FUtils::addScript(go, "game.Marker"), nullptr);
    engine::Component* again = FUtils::addScript(go, "game.Spinner");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, c);
    std::vector<game::Spinner*> all;
    go->GetComponents(all);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(AddScriptTest, ClonesOfTheObjectGetTheirOwnScript) {
    engine::GameObject* go = engine::GameObject::Create("Hero");
    auto* original = dynamic_cast<game::Spinner*>(FUtils::addScript(go, "game.Spinner"));
    ASSERT_NE(original, nullptr);
    engine::GameObject* copy = engine::Instantiate(go);
    ASSERT_NE(copy, nullptr);
    auto* cloned = copy->GetComponent<game::Spinner>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, original);
}

TEST_F(AddScriptTest, RefusesWhatCannotBeAddedAndLeavesTheObjectAlone) {
    engine::GameObject* go = engine::GameObject::Create("Hero");
    // Taken after creation, so components the object starts with do not count as a change.
    const int before = go->ComponentCount();
    // In turn: an unregistered type, wrong case, a missing namespace, no component base, no
    // default constructor and an empty name.
    const char* const refused[] = {"game.Missing", "game.spinner", "Spinner", "game.NotAComponent", "game.NeedsArgs", ""};
    for (const char* name : refused) EXPECT_EQ(FUtils::addScript(go, name), nullptr) << name;
    EXPECT_EQ(go->ComponentCount(), before);
    EXPECT_TRUE(game::g_hooks.empty());
    EXPECT_GE(Errors(), 2);  // the two known types that are not components that can be made

    EXPECT_EQ(FUtils::addScript(nullptr, "game.Spinner"), nullptr);
}

}  // namespace
