// The gesture reporter as scripted touches on a 1280 × 720 screen: art builds toggle the
// launcher's UI at most once per 2 s, other builds open the debugger window once.
#include "debug_fixture.h"
#include "graphics/debug_tools/reporter.h"
#include "launch/launcher.h"
#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace {

class ReporterTest : public DebugToolsTest {
protected:
    void SetUp() override {
        DebugToolsTest::SetUp();
        auto* ui = engine::GameObject::Create("UIRoot");
        launcher.UIRoot = engine::Ref<engine::Canvas>(ui->AddComponent<engine::Canvas>());
        auto* top = engine::GameObject::Create("TopUIRoot");
        launcher.TopUIRoot = engine::Ref<engine::Canvas>(top->AddComponent<engine::Canvas>());
        engine::Transform* parent = ui->GetTransform();
        for (const char* n : {"SceneLayer", "MainView", "continued", "@_obj_Touch"}) {
            auto* go = engine::GameObject::Create(n);
            go->GetTransform()->SetParent(parent, false);
            parent = go->GetTransform();
        }
        touchLayer = parent->GetGameObject();
        continued = parent->Parent();
        engine::GameObject::Create("NormalLayer")->GetTransform()->SetParent(ui->GetTransform(), false);
        Launcher::Inst = &launcher;
    }
    void TearDown() override {
        Launcher::Inst = nullptr;
        DebugToolsTest::TearDown();
    }
    Reporter* MakeReporter() {
        auto* r = engine::GameObject::Create("Launcher")->AddComponent<Reporter>();
        Frame();  // Start
        return r;
    }
    // A press and its release, one frame each, then a frame without touches.
    void Drag(float x0, float y0, float x1, float y1) {
        Touch(x0, y0, engine::TouchPhase::Began);
        Touch(x1, y1, engine::TouchPhase::Ended);
        Frame();
        Frame();
        Frame();
    }
    void FullGesture() { Drag(100, 100, 1000, 600); }
    engine::GameObject* Child(const char* name) const {
        return launcher.UIRoot->GetTransform()->Find(name)->GetGameObject();
    }
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.5f) Frame(0.5f);
    }

    Launcher launcher;
    engine::GameObject* touchLayer = nullptr;
    engine::Transform* continued = nullptr;
};

}  // namespace

TEST_F(ReporterTest, GestureNeedsAPressInTheCornerAndAReleaseInTheUpperRightQuarter) {
    Reporter detached;  // not on an object: only the tracking runs, as the test calls it
    Reporter* r = &detached;
    struct Case {
        float x0, y0, x1, y1;
        bool done;
    };
    const Case cases[] = {
        {100, 100, 1000, 600, true},
        {299, 299, 1279, 719, true},
        {300, 100, 1000, 600, false},  // press at x = 300
        {100, 300, 1000, 600, false},  // press at y = 300
        {0, 100, 1000, 600, false},    // on the edge
        {100, 100, 1000, 300, false},  // release in the lower half
        {100, 100, 640, 600, false},   // release at W / 2
        {100, 100, 1280, 600, false},  // release at W
        {100, 100, 200, 200, false},   // a short drag
        {1000, 600, 100, 100, false},  // the wrong way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1);
        Touch(c.x0, c.y0, engine::TouchPhase::Began);
        Touch(c.x1, c.y1, engine::TouchPhase::Moved);
        Touch(c.x1, c.y1, engine::TouchPhase::Ended);
        bool done = false;
        for (int i = 0; i < 3; ++i) {  // the frame's tracking, as Update runs it
            Frame();
            done = r->isGestureDone();
        }
        EXPECT_EQ(done, c.done);
        Frame();  // no touch: both ends cleared
        EXPECT_FALSE(r->isGestureDone());
        EXPECT_EQ(r->downVec, engine::Vector2());
    }
}

// Art build: the first gesture more than 2 s after creation shows the UI, the second hides it and
// keeps the touch layer active under the UI root; a gesture within 2 s of a toggle does nothing.
TEST_F(ReporterTest, ArtBuildTogglesTheUiOncePerTwoSeconds) {
    launcher.IsArt = true;
    Reporter* r = MakeReporter();
    FullGesture();  // within 2 s of creation
    EXPECT_FALSE(r->isShow);
    Wait(2.5f);
    Child("NormalLayer")->SetActive(false);
    launcher.TopUIRoot->GetGameObject()->SetActive(false);
    FullGesture();
    EXPECT_TRUE(r->isShow);
    EXPECT_TRUE(Child("NormalLayer")->ActiveSelf());
    EXPECT_TRUE(launcher.TopUIRoot->GetGameObject()->ActiveSelf());
    FullGesture();  // too soon
    EXPECT_TRUE(r->isShow);
    Wait(2.5f);
    FullGesture();
    EXPECT_FALSE(r->isShow);
    engine::Transform* root = launcher.UIRoot->GetTransform();
    EXPECT_EQ(touchLayer->GetTransform()->Parent(), root);
    EXPECT_TRUE(touchLayer->ActiveInHierarchy());
    EXPECT_FALSE(Child("SceneLayer")->ActiveSelf());
    EXPECT_FALSE(Child("NormalLayer")->ActiveSelf());
    EXPECT_FALSE(launcher.TopUIRoot->GetGameObject()->ActiveSelf());
    Wait(2.5f);
    FullGesture();  // shown again: the touch layer goes back first under its parent
    EXPECT_TRUE(r->isShow);
    EXPECT_EQ(touchLayer->GetTransform()->Parent(), continued);
    EXPECT_EQ(continued->GetChild(0), touchLayer->GetTransform());
    EXPECT_TRUE(Child("SceneLayer")->ActiveSelf());
    EXPECT_TRUE(touchLayer->ActiveInHierarchy());
}

TEST_F(ReporterTest, OtherBuildsOpenTheDebuggerOnce) {
    Reporter* r = MakeReporter();
    int calls = 0;
    r->DebugCallBack = AddDebugCallBack([&calls] { ++calls; });
    Drag(100, 100, 1000, 300);  // misdirected
    EXPECT_FALSE(r->GetGameObject()->GetComponent<DebugWindow>());
    FullGesture();
    ASSERT_TRUE(r->mDebugger);
    EXPECT_EQ(r->mDebugger.Get(), r->GetGameObject()->GetComponent<DebugWindow>());
    EXPECT_TRUE(r->mDebugger->IsActiveWindow);
    EXPECT_TRUE(r->mDebugger->Enabled());
    EXPECT_EQ(calls, 1);
    Wait(2.5f);
    FullGesture();
    EXPECT_EQ(calls, 1);
    std::vector<DebugWindow*> windows;
    r->GetGameObject()->GetComponents(windows);
    EXPECT_EQ(windows.size(), 1u);
}

// The launcher adds the reporter to its object in art builds (through its services).
TEST_F(ReporterTest, LauncherServiceAddsTheReporter) {
    ASSERT_TRUE(Launcher::Services().addReporter);
    auto* go = engine::GameObject::Create("Host");
    Launcher::Services().addReporter(go);
    Launcher::Services().addReporter(go);
    std::vector<Reporter*> found;
    go->GetComponents(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Reporter::Inst, found[0]);
}
