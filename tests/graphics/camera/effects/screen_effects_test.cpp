// The director's screen effects (camera shake and fades) and the Perlin noise stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/camera/basic_noise_perlin.h"
#include "graphics/camera/gm_effect.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"
#include "platform/tween/tweener.h"

namespace {

using namespace FrameWork::Graphic;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Shared fixture for the shake, fade and noise tests. Engine, console and tween random state are
// global, so SetUp puts them into a known condition and TearDown clears the engine and console
// again. Without this, objects or a running shake from one test could reach the next.
class ScreenEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Screen::SetResolution(1920, 1080);
        // A fixed seed makes each shake take the same path on each run, which the lower bounds on
        // movement in the shake test rely on.
        tween::SeedShakes(7);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // A started director with a UI effect root (or none) and one virtual camera at (1, 2, -10).
    GraphicsManager* Director(bool withRoot = true) {
        // Needs the clean engine from SetUp. The virtual camera is placed and a frame run before
        // returning, so tests can read settled positions straight away.
        GraphicsManager* m = GraphicsManager::CreateInstance();
        auto asset = std::make_shared<GraphicsSettingAsset>();
        asset->MainCamDesInfo = GCamGDesInfo::Main();
        if (withRoot) {
            GameObject* ui = GameObject::Create("UIEffRoot");
            // A layer other than 0 lets the fade test prove that the image takes its layer from
            // this root.
            ui->SetLayer(5);
            root = ui->AddComponent<engine::RectTransform>();
            m->Setup(asset, root);
        } else {
            m->Setup(asset);
        }
        GameObject* v = GameObject::Create("vcam");
        v->GetTransform()->SetPosition({1, 2, -10});
        v->AddComponent<engine::Camera>();
        v->AddComponent<VisualCamera>();
        engine::Engine::RunFrame(0.02f);
        return m;
    }
    // Advances simulated time, not real time: Frames(5) at the default step is 5 × 0.02 = 0.1 s.
    // Tests choose counts that land clearly inside or clearly past a duration.
    static void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    // Stays null when Director(false) is used, so only tests with a root may dereference it.
    engine::RectTransform* root = nullptr;
};

TEST_F(ScreenEffectsTest, ShakeMovesXAndYWithinItsStrengthAndTheDirectorAddsItToTheMainCamera) {
    GraphicsManager* m = Director();
    const Vector3 rest = m->GetTransform()->Position();
    GMEffect* fx = GMEffect::GetInstance(m);
    ASSERT_EQ(fx, GMEffect::Instance());
    fx->CameraShake(0.5f, 2, 10);
    float maxX = 0, maxY = 0, maxZ = 0;
    // 30 frames × 0.02 s = 0.6 s, longer than the 0.5 s shake, so the loop also covers its end and
    // the checks below see the finished state.
    for (int i = 0; i < 30; ++i) {
        engine::Engine::RunFrame(0.02f);
        const Vector3 o = fx->CamShakeOffset();
        maxX = std::max(maxX, std::fabs(o.x));
        maxY = std::max(maxY, std::fabs(o.y));
        maxZ = std::max(maxZ, std::fabs(o.z));
        const Vector3 cam = m->MainCamera()->GetTransform()->Position();
        // The expected value is the virtual camera's x of 1 plus the current offset; an offset
        // applied twice or a frame late would show here.
        EXPECT_NEAR(cam.x, 1 + o.x, 1e-4f);
        EXPECT_NEAR(cam.y, 2 + o.y, 1e-4f);
        EXPECT_NEAR(cam.z, -10, 1e-4f);
    }
    EXPECT_GT(maxX, 0.05f);
    EXPECT_GT(maxY, 0.05f);
    EXPECT_LE(maxX, 2.0001f);
    EXPECT_LE(maxY, 2.0001f);
    EXPECT_EQ(maxZ, 0);
    // Over: the object back where it stood, no offset, the camera on its virtual camera.
    EXPECT_FALSE(fx->IsShaking());
    EXPECT_EQ(fx->CamShakeOffset(), Vector3::Zero());
    EXPECT_EQ(m->GetTransform()->Position(), rest);
    // The camera is compared exactly, after one more frame with a zero offset, so offsets must not
    // build up in its position.
    engine::Engine::RunFrame(0.02f);
    EXPECT_EQ(m->MainCamera()->GetTransform()->Position(), Vector3(1, 2, -10));
}

TEST_F(ScreenEffectsTest, ANewShakeReplacesTheRunningOneFromWhereTheObjectStands) {
    GraphicsManager* m = Director();
    GMEffect* fx = GMEffect::GetInstance(m);
    fx->CameraShake(1, 3, 20);
    // 0.1 s into a 1 s shake, so the object is still displaced when the second shake starts.
    Frames(5);
    const Vector3 shaken = m->GetTransform()->Position();
    // The offset is measured from the rest position, and the new shake takes the displaced
    // position as its rest. The offset is therefore zero at once, before any frame runs.
    fx->CameraShake(0.1f, 1, 10);
    EXPECT_EQ(fx->CamShakeOffset(), Vector3::Zero());
    Frames(10);
    EXPECT_FALSE(fx->IsShaking());
    EXPECT_EQ(m->GetTransform()->Position(), shaken);  // the new rest position
}

TEST_F(ScreenEffectsTest, FadeInStartsOpaqueWhateverTheAlphaAndHidesTheImageWhenDone) {
    GraphicsManager* m = Director();
    GMEffect* fx = GMEffect::GetInstance(m);
    int done = 0;
    // The alpha of 0.3 is deliberately not 1, so the opaque start checked below cannot come from
    // the colour passed in.
    fx->FadeIn(Color(0.2f, 0.4f, 0.6f, 0.3f), 0.2f, true, [&] { ++done; });
    engine::Image* img = fx->FadeImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetGameObject()->Name(), "GMEffectFadeUI");
    EXPECT_EQ(img->GetGameObject()->GetTransform()->Parent(), root->GetGameObject()->GetTransform());
    EXPECT_EQ(img->GetGameObject()->Layer(), 5);
    auto* rt = img->GetGameObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    // Anchors from (0, 0) to (1, 1) tie the image to the full rectangle of its parent.
    EXPECT_EQ(rt->AnchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->AnchorMax(), engine::Vector2(1, 1));
    EXPECT_TRUE(img->RaycastTarget());
    EXPECT_EQ(img->GetColor().a, 1);
    EXPECT_FLOAT_EQ(img->GetColor().b, 0.6f);
    // 0.1 s is half of the 0.2 s fade. Only "between 0 and 1" is checked, so the test does not
    // depend on the easing curve.
    Frames(5);
    EXPECT_GT(img->GetColor().a, 0);
    EXPECT_LT(img->GetColor().a, 1);
    EXPECT_EQ(done, 0);
    Frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(img->GetColor().a, 0);
    EXPECT_FALSE(img->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(fx->IsFading());
}

TEST_F(ScreenEffectsTest, FadeOutThenFadeInCallsTheFadeOutCallbackAtTheStartAndTheFadeInsAtItsEnd) {
    GraphicsManager* m = Director();
    GMEffect* fx = GMEffect::GetInstance(m);
    std::vector<std::string> calls;
    fx->FadeOut(Color(1, 0, 0, 1), 0.5f, false, [&] { calls.push_back("out"); });
    Frames(2);
    EXPECT_TRUE(calls.empty());
    // Only 0.04 s of the 0.5 s fade-out has passed. Starting another fade ends it and calls its
    // callback inside this call, which is why "out" is expected before any further frame.
    fx->FadeIn(Color(0, 0, 0, 1), 0.1f, false, [&] { calls.push_back("in"); });
    EXPECT_EQ(calls, std::vector<std::string>{"out"});
    EXPECT_FALSE(fx->FadeImage()->RaycastTarget());
    Frames(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"out", "in"}));
    // A finished fade-out leaves the image covering the screen.
    fx->FadeOut(Color(0, 0, 0, 1), 0.1f, false, nullptr);
    Frames(10);
    EXPECT_TRUE(fx->FadeImage()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(fx->FadeImage()->GetColor().a, 1);
}

TEST_F(ScreenEffectsTest, ClearFadeWithNoneRunningHidesTheImageAndCallsNothing) {
    GraphicsManager* m = Director();
    GMEffect* fx = GMEffect::GetInstance(m);
    int done = 0;
    fx->ClearFade();  // no image yet: nothing
    EXPECT_EQ(fx->FadeImage(), nullptr);
    // The first fade creates the image, and 5 frames (0.1 s) outlast its 0.05 s, so the next
    // ClearFade meets a finished fade whose callback has already been used up.
    fx->FadeOut(Color(0, 0, 0, 1), 0.05f, false, [&] { ++done; });
    Frames(5);
    ASSERT_EQ(done, 1);
    ASSERT_TRUE(fx->FadeImage()->GetGameObject()->ActiveSelf());
    fx->ClearFade();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fx->FadeImage()->GetGameObject()->ActiveSelf());
    // A running one is stopped and its callback called once.
    fx->FadeOut(Color(0, 0, 0, 1), 1, false, [&] { ++done; });
    Frames(2);
    fx->ClearFade();
    EXPECT_EQ(done, 2);
    // 60 frames are 1.2 s, past the 1 s the stopped fade would have lasted, so a tween left alive
    // would raise the count to 3.
    Frames(60);
    EXPECT_EQ(done, 2);
}

TEST_F(ScreenEffectsTest, WithoutAUIEffectRootFadesDoNothing) {
    GraphicsManager* m = Director(false);
    GMEffect* fx = GMEffect::GetInstance(m);
    int done = 0;
    fx->FadeOut(Color(0, 0, 0, 1), 0.05f, false, [&] { ++done; });
    fx->FadeIn(Color(0, 0, 0, 1), 0.05f, false, [&] { ++done; });
    // 0.2 s is well past both durations: without a root the callbacks are not merely late, they
    // never come, so callers must not wait on them.
    Frames(10);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(fx->FadeImage(), nullptr);
}

// ---- noise ----

class NoiseTest : public ScreenEffectsTest {
protected:
    // Builds a camera with a noise stage that the tests step by hand through MutateCameraState,
    // reading results from ext.
    BasicNoisePerlin* Stage(engine::Quaternion orientation) {
        GameObject* go = GameObject::Create("noisy");
        go->AddComponent<engine::Camera>();
        go->AddComponent<VisualCamera>();
        ext = go->AddComponent<VisualCameraExtension>();
        BasicNoisePerlin* n = go->AddComponent<BasicNoisePerlin>();
        ext->RawOrientation = orientation;
        ext->OrientationCorrection = engine::Quaternion::Identity();
        // The stage draws from the fixture's seeded generator, so its offsets repeat. The
        // generator is a fixture member and outlives TearDown, which resets the engine.
        n->random = &random;
        return n;
    }
    VisualCameraExtension* ext = nullptr;
    engine::SeededRandom random{3};
};

TEST_F(NoiseTest, AnXOnlyPositionEntryMovesTheCameraAlongItsOwnRightAxis) {
    // A 90 degree turn moves the camera's right axis off world X, so noise applied along world
    // axes would fail.
    BasicNoisePerlin* n = Stage(engine::Quaternion::Euler(0, 90, 0));
    n->m_NoiseProfile = NoiseSettings::Load(R"({"m_Position": [{"X": {"Amplitude": 2, "Frequency": 1.3},
        "Y": {"Amplitude": 0, "Frequency": 5}, "Z": {"Amplitude": 0, "Frequency": 5}}]})");
    ASSERT_TRUE(n->IsValid());
    const Vector3 right = ext->CorrectedOrientation() * Vector3(1, 0, 0);
    float moved = 0;
    for (int i = 0; i < 20; ++i) {
        // Cleared before each step so that the reading holds one step's contribution.
        ext->PositionCorrection = Vector3::Zero();
        n->MutateCameraState(0.05f);
        const Vector3 c = ext->PositionCorrection;
        const float along = Vector3::Dot(c, right);
        // Removing the part along the right axis must leave nothing.
        EXPECT_NEAR((c - right * along).Magnitude(), 0, 1e-5f);
        // With amplitude 2, noise of 0 gives -1 and noise of 1 gives +1.
        EXPECT_LE(std::fabs(along), 1.0001f);  // amplitude × (noise − 0.5) with noise in 0..1
        moved = std::max(moved, std::fabs(along));
    }
    EXPECT_GT(moved, 0.01f);
    // 20 steps × 0.05 s = 1.0.
    EXPECT_NEAR(n->NoiseTime(), 1.0f, 1e-4f);
    for (float o : {n->NoiseOffsets().x, n->NoiseOffsets().y, n->NoiseOffsets().z}) {
        EXPECT_GE(o, -10000);
        EXPECT_LT(o, 10000);
    }
}

TEST_F(NoiseTest, ANegativeStepOrAMissingProfileChangesNothing) {
    BasicNoisePerlin* n = Stage(engine::Quaternion::Identity());
    n->m_NoiseProfile = NoiseSettings::Load(R"({"m_Position": [{"X": {"Amplitude": 3, "Frequency": 2}}],
        "m_Orientation": [{"Y": {"Amplitude": 10, "Frequency": 1}}]})");
    ASSERT_NE(n->m_NoiseProfile, nullptr);
    n->MutateCameraState(-0.1f);
    EXPECT_EQ(ext->PositionCorrection, Vector3::Zero());
    EXPECT_EQ(n->NoiseTime(), 0);
    EXPECT_EQ(n->NoiseOffsets(), Vector3::Zero());  // not even initialised
    // NaN compares false with everything, so a plain "less than zero" test would let it through,
    // and adding it would leave the noise time NaN for good.
    n->MutateCameraState(std::nanf(""));
    EXPECT_EQ(n->NoiseTime(), 0);
    n->m_FrequencyGain = 2;
    n->MutateCameraState(0.25f);
    // The step is scaled by the frequency gain: 0.25 × 2 = 0.5. It also shows that the two
    // rejected steps added nothing.
    EXPECT_FLOAT_EQ(n->NoiseTime(), 0.5f);
    EXPECT_NE(ext->OrientationCorrection, engine::Quaternion::Identity());
    n->m_NoiseProfile = nullptr;
    ext->PositionCorrection = Vector3::Zero();
    n->MutateCameraState(0.25f);
    EXPECT_FALSE(n->IsValid());
    EXPECT_EQ(ext->PositionCorrection, Vector3::Zero());
}

TEST_F(NoiseTest, ADamagedProfileLoadsAsNone) {
    // Covers broken syntax, wrong types at each level and a number too large for a double. One bad
    // entry rejects the whole profile.
    const char* damaged[] = {
        "{", "[]", R"({"m_Position": 3})", R"({"m_Position": [{"X": {"Amplitude": "2"}}]})",
        R"({"m_Position": [{"X": {"Amplitude": 1e999}}]})", R"({"m_Orientation": [{"Y": 4}]})", ""};
    for (const char* text : damaged) EXPECT_EQ(NoiseSettings::Load(text), nullptr) << text;
    // Missing fields and an empty list are accepted, unlike values of the wrong type.
    auto ok = NoiseSettings::Load(R"({"m_Position": [], "m_Orientation": [{"Z": {"Amplitude": 1}}]})");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->m_Position.empty());
    ASSERT_EQ(ok->m_Orientation.size(), 1u);
    EXPECT_EQ(ok->m_Orientation[0].Z.Amplitude, 1);
    // With no entries the sum is zero, whatever the time and offsets.
    EXPECT_EQ(BasicNoisePerlin::GetCombinedFilterResults({}, 3, {1, 2, 3}), Vector3::Zero());
}

}  // namespace
