// Focus and pause changes delivered to behaviours, and the quit request with its exit code.
#include <stdexcept>

#include "engine_fixture.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

using namespace engine;

namespace {

// Records focus and pause hooks as "name.Event". The switches let one watcher destroy another in
// mid-delivery, and its pause hook fails on purpose.
class Watcher : public Behaviour {
public:
    // Null until Make sets it, and the hooks use it unchecked, so create watchers through Make.
    Trace* trace = nullptr;
    bool destroyOther = false;
    Watcher* other = nullptr;

protected:
    void OnApplicationFocus(bool on) override {
        trace->push_back(Name() + (on ? ".Focus" : ".Blur"));
        if (destroyOther && other) DestroyImmediate(other->GetGameObject());
    }
    void OnApplicationPause(bool on) override {
        trace->push_back(Name() + (on ? ".Pause" : ".Resume"));
        // Thrown after the entry is recorded, so the trace still shows that the hook ran. Resuming
        // doesn't throw.
        if (on) throw std::runtime_error("pause hook failed");
    }
    // Does nothing while the application has focus. Once focus is lost, it asks for it back from
    // inside the frame and records the refusal, which arrives as a std::logic_error.
    void Update() override {
        if (Application::IsFocused()) return;
        try {
            Application::SetFocus(true);
        } catch (const std::logic_error& e) {
            trace->push_back(std::string("refused: ") + e.what());
        }
    }
};

Watcher* Make(const char* name, Trace& t) {
    Watcher* w = GameObject::Create(name)->AddComponent<Watcher>();
    w->trace = &t;
    return w;
}

}  // namespace

TEST_F(EngineTest, FocusAndPauseChangesReachActiveBehavioursInAttachOrder) {
    Watcher* a = Make("a", trace);
    Watcher* off = Make("off", trace);
    Watcher* hidden = Make("hidden", trace);
    Watcher* c = Make("c", trace);
    // Two ways of being left out: a disabled behaviour on an active object, and an enabled
    // behaviour on an inactive one.
    off->SetEnabled(false);
    hidden->GetGameObject()->SetActive(false);
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_FALSE(Application::IsPaused());

    Application::SetFocus(true);  // no change: nothing delivered
    Application::SetPause(false);
    EXPECT_TRUE(trace.empty());

    Application::SetFocus(false);
    Application::SetPause(true);  // a throwing hook is logged; the others still hear of it
    // Repeats the current state, so it adds no second pair of Pause entries to the trace.
    Application::SetPause(true);
    Application::SetPause(false);
    Application::SetFocus(true);
    EXPECT_EQ(trace, (Trace{"a.Blur", "c.Blur", "a.Pause", "c.Pause", "a.Resume", "c.Resume", "a.Focus", "c.Focus"}));
    EXPECT_TRUE(Console::Contains(LogType::Error, "pause hook failed (in OnApplicationPause of \"a\")"));
    EXPECT_TRUE(Console::Contains(LogType::Error, "pause hook failed (in OnApplicationPause of \"c\")"));
    EXPECT_TRUE(Application::IsFocused());
    (void)a;
    (void)c;
}

// The watcher a is attached first, so its Blur hook destroys b while the same change is still
// being delivered. Delivery has to notice that b is gone before reaching it; otherwise "b.Blur"
// would follow.
TEST_F(EngineTest, ABehaviourDestroyedByAnEarlierHookHearsNothing) {
    Watcher* a = Make("a", trace);
    Watcher* b = Make("b", trace);
    a->destroyOther = true;
    a->other = b;
    Application::SetFocus(false);
    EXPECT_EQ(trace, (Trace{"a.Blur"}));
}

TEST_F(EngineTest, FocusChangesAreRefusedInsideAFrameAndLeaveTheStateAsItWas) {
    Make("a", trace);
    Application::SetFocus(false);
    // Drops the "a.Blur" entry, so that what remains comes from the frame alone.
    trace.clear();
    Frames(1);  // Update tries to give the focus back inside the frame
    // One entry means the refusal was recorded and no Focus hook ran; a granted request would have
    // left "a.Focus" instead.
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "refused: Application::SetFocus: not inside a frame");
    EXPECT_FALSE(Application::IsFocused());
    Engine::Reset();
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_FALSE(Application::IsPaused());
}

TEST_F(EngineTest, QuitKeepsTheFirstRequestsExitCode) {
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
    Application::Quit(3);
    // A later request doesn't replace the code: 3 stays, even though 0 would mean success.
    Application::Quit(0);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 3);
    Engine::Reset();
    EXPECT_FALSE(Application::IsQuitRequested());
    EXPECT_EQ(Application::ExitCode(), 0);
    // After the reset this counts as a first request again, and without an argument its code is 0.
    Application::Quit();
    EXPECT_EQ(Application::ExitCode(), 0);
}
