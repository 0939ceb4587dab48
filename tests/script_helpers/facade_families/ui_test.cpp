// UI colours, the drag tint and the camera widening of the facade, with the components of the
// floors above (VelImage, Discolouring, EnvironmentSetting, the launcher's scale) through their hooks.
#include <lua.hpp>

#include <cmath>
#include <limits>

#include "graphics/scene/discolouring.h"
#include "graphics/scene/environment_setting.h"
#include "launch/launcher.h"
#include "platform/engine/renderer.h"
#include "platform/engine/ui_controls.h"
#include "tests/script_helpers/facade/facade_fixture.h"
#include "ui/controls/vel_image.h"

namespace {
// The property block the renderer draws with (empty when it has none).
engine::MaterialPropertyBlock BlockOf(const engine::Renderer* r) {
    engine::MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    return b;
}
}  // namespace

namespace {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using X = EngineObjectExtends;

using FacadeUiTest = FacadeFixture;

// The tolerance absorbs rounding, since a channel such as 51 / 255 need not have the same bits as
// the literal 0.2f.
void ExpectColor(Color c, Color want) {
    EXPECT_NEAR(c.r, want.r, 1e-6f);
    EXPECT_NEAR(c.g, want.g, 1e-6f);
    EXPECT_NEAR(c.b, want.b, 1e-6f);
    EXPECT_NEAR(c.a, want.a, 1e-6f);
}

// Both overloads go through the same rows, starting from the colour (0.2, 0.4, 0.6, 1), so a
// wanted value equal to its start means that the channel was kept. In the first row 255 becomes 1,
// 0 stays 0, -1 keeps the blue of 0.6, and 0.5 is taken as it is.
TEST_F(FacadeUiTest, ImageChannelsTakeEitherScaleAndMinusOneKeeps) {
    GameObject* go = Make("img");
    auto* other = go->AddComponent<engine::Text>();
    auto* img = go->AddComponent<VelImage>();
    // NaN and any negative number, here -3 as well as -1, leave the channel unchanged.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float r, g, b, a;
        Color want;
    } rows[] = {
        {255, 0, -1, 0.5f, {1, 0, 0.6f, 0.5f}},
        {1, 1, 1, 1, {1, 1, 1, 1}},            // exactly 1 is 1, not 1/255
        {51, 102, 2, 128, {0.2f, 0.4f, 2 / 255.0f, 1}},  // alpha above 1 keeps the alpha
        {nan, -3, 0.25f, -1, {0.2f, 0.4f, 0.25f, 1}},
    };
    for (const Row& r : rows) {
        // The colour is set again before each call because kept channels show whatever was there
        // before.
        img->SetColor({0.2f, 0.4f, 0.6f, 1});
        X::SetVelImageColor(static_cast<engine::Graphic*>(img), r.r, r.g, r.b, r.a);
        ExpectColor(img->GetColor(), r.want);
        // the component form finds the object's VelImage
        img->SetColor({0.2f, 0.4f, 0.6f, 1});
        // The component passed in is the Text, yet the colour that changes is the one of the
        // VelImage beside it.
        X::SetVelImageColor(static_cast<engine::Component*>(other), r.r, r.g, r.b, r.a);
        ExpectColor(img->GetColor(), r.want);
    }
    // The cast picks the overload, and the two differ on null: the component form has to reach an
    // object and throws, the image form returns.
    EXPECT_THROW(X::SetVelImageColor(static_cast<engine::Component*>(nullptr), 1, 1, 1, 1), core::NullReferenceException);
    X::SetVelImageColor(static_cast<engine::Graphic*>(nullptr), 1, 1, 1, 1);  // the image form: nothing

    // text colours, through Lua
    SetGlobal("txt", other);
    env.DoString("txt:SetTextColor(255, 255, 255, 255)");
    ExpectColor(other->GetColor(), Color::White());
    // The first call sets alpha to 0 and the second replaces only alpha with 0.5, so the colour
    // channels 0, 51 / 255 = 0.2 and 1 must survive it.
    env.DoString("txt:SetTextColor(0, 51, 255, 0) EngineObjectExtends.SetTextAlpha(txt, 0.5)");
    ExpectColor(other->GetColor(), {0, 0.2f, 1, 0.5f});
    // VelImage has no class of its own for scripts: it crosses as a component
    lua::bind::Conv<engine::Component*>::Push(env.L(), img);
    lua_setglobal(env.L(), "img");
    // Minus one keeps red and blue, 255 gives a green of 1, and an alpha of 0.25 is used
    // undivided.
    env.DoString("img:SetVelImageColor(-1, 255, -1, 0.25)");
    EXPECT_FLOAT_EQ(img->GetColor().g, 1);
    EXPECT_FLOAT_EQ(img->GetColor().a, 0.25f);
}

// The tint component goes on the unit while the renderer sits on its child. The renderer's
// property block is read straight after each call, with no frame in between, which is what proves
// that the tint shows at once.
TEST_F(FacadeUiTest, TheDragTintShowsAtOnceAndGoesBackToWhite) {
    GameObject* unit = Make("unit");
    GameObject* body = Make("body", unit);
    auto* skin = body->AddComponent<engine::SkinnedMeshRenderer>();
    // none yet: hide and clear do nothing
    X::HideDragEff(unit->GetTransform());
    X::ClearDragEff(unit->GetTransform());
    EXPECT_EQ(unit->GetComponent<Discolouring>(), nullptr);

    struct Row {
        int r, g, b;
        // held is the intensity after it is limited to 0..10: 12 becomes 10, -1 becomes 0 and 3.5
        // passes through.
        float a, intensity, held;
    } rows[] = {{255, 0, 0, 1, 12, 10}, {0, 255, 51, 0.5f, -1, 0}, {51, 51, 51, 1, 3.5f, 3.5f}};
    for (const Row& r : rows) {
        X::ShowDragEff(unit->GetTransform(), r.r, r.g, r.b, r.a, r.intensity);
        auto* tint = unit->GetComponent<Discolouring>();
        ASSERT_NE(tint, nullptr);
        EXPECT_FLOAT_EQ(tint->m_intensity, r.held);
        // Red, green and blue are given in 0..255 and divided, whereas alpha is already a fraction
        // and goes through unchanged.
        ExpectColor(BlockOf(skin).GetColor(Discolouring::kColorProperty), {r.r / 255.0f, r.g / 255.0f, r.b / 255.0f, r.a});
        EXPECT_FLOAT_EQ(BlockOf(skin).GetFloat(Discolouring::kIntensityProperty), r.held);
    }
    EXPECT_EQ(unit->ComponentCount(), 2);  // one tint only
    // Hiding writes white with an intensity of 1 into the block, and a later show must still be
    // able to tint from that state.
    X::HideDragEff(unit->GetTransform());
    ExpectColor(BlockOf(skin).GetColor(Discolouring::kColorProperty), Color::White());
    EXPECT_FLOAT_EQ(BlockOf(skin).GetFloat(Discolouring::kIntensityProperty), 1);
    X::ShowDragEff(unit->GetTransform(), 0, 0, 255, 1, 2);
    ExpectColor(BlockOf(skin).GetColor(Discolouring::kColorProperty), {0, 0, 1, 1});
    X::ClearDragEff(unit->GetTransform());
    // The frame gives a deferred removal the chance to happen before the component is looked up.
    Engine::RunFrame(0.1f);
    EXPECT_EQ(unit->GetComponent<Discolouring>(), nullptr);
    EXPECT_THROW(X::ShowDragEff(nullptr, 1, 1, 1, 1, 1), core::NullReferenceException);
}

// Each call multiplies the camera's current field of view by the launcher's scale, with no memory
// of the original: 40 * 1.25 = 50, then 50 * 1.25 = 62.5. Calling it twice therefore widens twice.
TEST_F(FacadeUiTest, TheSceneCameraWidensAtEveryCall) {
    Launcher launcher;
    launcher.FovScale = 1.25f;
    // Inst points at a local object, so it has to be cleared before the test returns or later code
    // would follow a dangling pointer.
    Launcher::Inst = &launcher;
    GameObject* scene = Make("scene");
    GameObject* env3d = Make("env", scene);
    GameObject* camGo = Make("cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->SetFieldOfView(40);
    // The setting is on a child of the transform passed in, so the call has to search downwards to
    // find the camera.
    env3d->AddComponent<FrameWork::Environment::EnvironmentSetting>()->m_SceneCamera = cam;
    X::ChangeCameraAdaption(scene->GetTransform());
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 50);
    SetGlobal("scene", scene->GetTransform());
    env.DoString("scene:ChangeCameraAdaption()");
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 62.5f);
    Launcher::Inst = nullptr;
    X::ChangeCameraAdaption(scene->GetTransform());  // no launcher: a scale of 1
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 62.5f);
    X::ChangeCameraAdaption(camGo->GetTransform());  // no setting below: nothing
    EXPECT_THROW(X::ChangeCameraAdaption(nullptr), core::NullReferenceException);
}

}  // namespace
