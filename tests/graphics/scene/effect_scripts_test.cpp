// The effect-script components on stand-in objects: delayed children, the sprite-sheet order, the
// progress bar at 0, the mask value held to 1, homing and facing particles, curve-driven scaling,
// scrolling on fixed steps, and UI masks on their own material.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/scene/effect_script_texture_offset.h"
#include "graphics/scene/effect_scripts.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/graphic.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/renderers.h"
#include "platform/engine/time.h"
#include "platform/engine/ui.h"
#include "tests/platform/engine/engine_fixture.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

class EffectScriptsTest : public EngineTest {
protected:
    // An inactive object with a mesh renderer on one shared material.
    GameObject* WithRenderer(const char* name) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        shared = std::make_shared<engine::Material>();
        shared->SetName("shared");
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({shared});
        return go;
    }
    static engine::Material& Own(GameObject* go) { return *go->GetComponent<engine::MeshRenderer>()->Materials().front(); }
    std::shared_ptr<engine::Material> shared;
};

}  // namespace

// Delay 0 shows the children on the first frame with a positive time, re-enabling hides them again;
// a delay of 0.3 at speed 2 shows them once 0.15 s have passed; a pause stops the clock.
TEST_F(EffectScriptsTest, DelayRunShowsChildrenAfterTheDelayAndHidesThemOnEnable) {
    GameObject* go = GameObject::Create("fx");
    go->SetActive(false);
    GameObject* child = GameObject::Create("child");
    child->GetTransform()->SetParent(go->GetTransform());
    auto* d = go->AddComponent<EffectScript_EffectDelayRun>();
    go->SetActive(true);
    EXPECT_FALSE(child->ActiveSelf());
    Frames(1, 0);  // no time passes: still hidden
    Frames(1, 0);
    EXPECT_FALSE(child->ActiveSelf());
    Frames(1, 0.01f);
    EXPECT_TRUE(child->ActiveSelf());
    d->SetEnabled(false);
    d->SetEnabled(true);
    EXPECT_FALSE(child->ActiveSelf());

    d->DelayTime = 0.3f;
    d->SetSpeed(2);
    Frames(1, 0.1f);
    EXPECT_FALSE(child->ActiveSelf());
    d->Pause = true;
    Frames(5, 0.1f);
    EXPECT_FALSE(child->ActiveSelf());
    d->Pause = false;
    Frames(1, 0.1f);  // 0.4 > 0.3
    EXPECT_TRUE(child->ActiveSelf());
}

// A 4 × 2 sheet at 16 frames a second: the top row left to right, then the bottom row; with
// Count 1 the first frame counts the loop and the loop ends on the last frame.
TEST_F(EffectScriptsTest, TextureLoopWalksTheSheetRowByRowFromTheTop) {
    const std::vector<Vector2> want = {{0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f},
                                       {0, 0},    {0.25f, 0},    {0.5f, 0},    {0.75f, 0}};
    GameObject* go = WithRenderer("sheet");
    auto* loop = go->AddComponent<EffectScript_TextureLoop>();
    loop->tileX = 4;
    loop->tileY = 2;
    go->SetActive(true);
    std::vector<Vector2> seen;
    for (int i = 0; i < 12; ++i) {
        engine::Engine::RunFrame(1.0f / 16);
        const Vector2 o = Own(go).GetTextureOffset("_MainTex");
        if (seen.empty() || seen.back().x != o.x || seen.back().y != o.y) seen.push_back(o);
    }
    ASSERT_GE(seen.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(seen[i].x, want[i % 8].x) << i;
        EXPECT_FLOAT_EQ(seen[i].y, want[i % 8].y) << i;
    }
    EXPECT_FLOAT_EQ(Own(go).GetTextureScale("_MainTex").x, 0.25f);
    EXPECT_FLOAT_EQ(Own(go).GetTextureScale("_MainTex").y, 0.5f);
    EXPECT_FLOAT_EQ(shared->GetTextureOffset("_MainTex").x, 0);  // the shared material is left alone

    GameObject* once = WithRenderer("once");
    auto* one = once->AddComponent<EffectScript_TextureLoop>();
    one->tileX = 4;
    one->tileY = 2;
    one->Count = 1;
    once->SetActive(true);
    for (int i = 0; i < 30; ++i) engine::Engine::RunFrame(1.0f / 16);
    EXPECT_EQ(one->LoopCount(), 2);
    EXPECT_FLOAT_EQ(Own(once).GetTextureOffset("_MainTex").x, 0.75f);
    EXPECT_FLOAT_EQ(Own(once).GetTextureOffset("_MainTex").y, 0);
}

// Progress 0 collapses the bar to zero width (horizontal) or height; 0.5 halves the recorded tiling.
TEST_F(EffectScriptsTest, ProgressBarAtZeroCollapsesAndHalfHalves) {
    for (bool horizontal : {true, false}) {
        GameObject* go = WithRenderer("bar");
        shared->SetTextureScale("_MaskTex", {2, 4});
        go->GetTransform()->SetLocalScale({3, 5, 7});
        auto* bar = go->AddComponent<EffectScript_ProgressBar>();
        bar->IsHorizontal = horizontal;
        go->SetActive(true);
        const Vector3 s = go->GetTransform()->LocalScale();
        EXPECT_FLOAT_EQ(horizontal ? s.x : s.y, 0);
        EXPECT_FLOAT_EQ(horizontal ? s.y : s.x, horizontal ? 5 : 3);
        bar->SetProgress(0.5f);
        const Vector2 mask = Own(go).GetTextureScale("_MaskTex");
        EXPECT_FLOAT_EQ(mask.x, horizontal ? 1 : 2);
        EXPECT_FLOAT_EQ(mask.y, horizontal ? 4 : 2);
        EXPECT_FLOAT_EQ(Own(go).GetTextureScale("_MainTex").x, horizontal ? 0.5f : 1);
        EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().z, 7);
    }
}

// A mask value of 1.5 writes 1 and stores 1; -2 writes 0.
TEST_F(EffectScriptsTest, VMaskValueIsHeldToZeroToOne) {
    GameObject* go = WithRenderer("vmask");
    auto* v = go->AddComponent<EffectScript_VMaskShaderController>();
    v->VMaskValue = 1.5f;
    go->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(v->VMaskValue, 1);
    EXPECT_FLOAT_EQ(Own(go).GetFloat("_VEValue"), 1);
    v->VMaskValue = -2;
    Frames(1);
    EXPECT_FLOAT_EQ(Own(go).GetFloat("_VEValue"), 0);
    EXPECT_FLOAT_EQ(shared->GetFloat("_VEValue"), 0);
}

// Homing particles gain (target − position) × CostTime × frame time in world space; an unknown
// space logs its error once and moves nothing. Following particles face their velocity.
TEST_F(EffectScriptsTest, ParticlesHomeInAndFaceTheirMotion) {
    GameObject* go = GameObject::Create("ps");
    go->SetActive(false);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->rateOverTime = 0;
    auto* trace = go->AddComponent<EffectScript_ParticleTrace>();
    GameObject* target = GameObject::Create("target");
    target->GetTransform()->SetPosition({10, 0, 0});
    trace->Target = target->GetTransform();
    trace->CostTime = 2;
    go->SetActive(true);
    Frames(1);
    engine::Particle p;
    p.remainingLifetime = p.startLifetime = 100;
    p.velocity = {0, 0, 0};
    ps->SetParticles({p}, 1);
    engine::Engine::RunFrame(0.25f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    EXPECT_NEAR(ps->GetParticles()[0].velocity.x, 10 * 2 * 0.25f, 1e-4f);

    ps->simulationSpace = static_cast<engine::ParticleSystemSimulationSpace>(7);
    engine::Console::Clear();
    const float vx = ps->GetParticles()[0].velocity.x;
    Frames(3);
    int errors = 0;
    for (const auto& e : engine::Console::Entries()) errors += e.text == "Unsupported simulation space '7'.";
    EXPECT_EQ(errors, 1);
    EXPECT_FLOAT_EQ(ps->GetParticles()[0].velocity.x, vx);

    GameObject* followGo = GameObject::Create("follow");
    followGo->SetActive(false);
    auto* fps = followGo->AddComponent<engine::ParticleSystem>();
    fps->rateOverTime = 0;
    followGo->AddComponent<EffectScript_ParticleFollow>()->ParticleMaxCount = 2;
    followGo->SetActive(true);
    Frames(1);
    engine::Particle a = p, b = p, c = p;
    a.velocity = {3, 0, 0};
    b.velocity = {0, 0, 0};
    fps->SetParticles({a, b, c}, 3);
    Frames(1);
    ASSERT_EQ(fps->ParticleCount(), 2);  // the buffer holds two: the third goes, as the engine's write-back does
    EXPECT_NEAR(fps->GetParticles()[0].rotation3D.y, 90, 1e-3f);
    EXPECT_EQ(fps->GetParticles()[1].rotation3D.y, 0);

    const Vector3 right = EffectScript_ParticleFollow::FacingAngles({3, 0, 0});
    EXPECT_NEAR(right.y, 90, 1e-3f);
    const Vector3 up = EffectScript_ParticleFollow::FacingAngles({0, 2, 0});
    EXPECT_NEAR(up.x, 270, 1e-3f);  // −90 about x turns forward to up
    const Vector3 still = EffectScript_ParticleFollow::FacingAngles({0, 1e-6f, 0});
    EXPECT_EQ(still.x + still.y + still.z, 0);
}

// Scaling about the centre along two curves (a curve without keys gives 0); scrolling by game
// time on fixed steps into the renderer's own instance, and SetMat redirecting it.
TEST_F(EffectScriptsTest, TextureScaleAndOffsetWriteTheMainTexture) {
    GameObject* go = WithRenderer("scale");
    auto* sc = go->AddComponent<EffectScript_TextureScale>();
    sc->curveX = engine::AnimationCurve::Linear(0, 1, 1, 3);
    go->SetActive(true);
    engine::Engine::RunFrame(0.5f);
    Frames(1, 0);
    const Vector2 scale = Own(go).GetTextureScale("_MainTex");
    EXPECT_NEAR(scale.x, 2, 1e-5f);
    EXPECT_FLOAT_EQ(scale.y, 0);
    EXPECT_NEAR(Own(go).GetTextureOffset("_MainTex").x, -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Own(go).GetTextureOffset("_MainTex").y, 0.5f);

    GameObject* scroll = WithRenderer("scroll");
    auto* off = scroll->AddComponent<EffectScriptTextureOffset>();
    off->SpeedX = 1;
    scroll->SetActive(true);
    Frames(4, engine::Time::FixedDeltaTime());
    const float t = engine::Time::GameTime();
    EXPECT_NEAR(Own(scroll).GetTextureOffset("_MainTex").x, -t, 1e-5f);
    EXPECT_NEAR(Own(scroll).GetTextureOffset("_MainTex").y, -0.25f * t, 1e-5f);
    auto other = std::make_shared<engine::Material>();
    off->SetMat(other);
    Frames(1, engine::Time::FixedDeltaTime());
    EXPECT_NEAR(other->GetTextureOffset("_MainTex").x, -engine::Time::GameTime(), 1e-5f);
    engine::DestroyImmediate(off);
    Frames(1);  // the material goes at the end of the frame
    EXPECT_TRUE(other->IsDestroyed());
}

// A UI mask writes its values into a material of the image's own, never into the default one.
TEST_F(EffectScriptsTest, UIMasksWriteTheirOwnMaterial) {
    GameObject* go = GameObject::Create("ui");
    go->SetActive(false);
    auto* img = go->AddComponent<engine::RawImage>();
    auto* mask = go->AddComponent<EffectScript_UIRawImageAlphaMask>();
    mask->Mask_Tiling = {2, 3};
    mask->Main_Offset = {0.5f, 0.25f};
    mask->Mask_Rotation = 45;
    go->SetActive(true);
    Frames(3, engine::Time::FixedDeltaTime());
    std::shared_ptr<engine::Material> m = img->materialForRendering();
    ASSERT_NE(m, engine::Graphic::defaultGraphicMaterial());
    EXPECT_FLOAT_EQ(m->GetTextureScale("_MaskTex").y, 3);
    EXPECT_FLOAT_EQ(m->GetTextureOffset("_MainTex").x, 0.5f);
    EXPECT_FLOAT_EQ(m->GetFloat("_Mask_Rotation"), 45);
    EXPECT_FLOAT_EQ(engine::Graphic::defaultGraphicMaterial()->GetFloat("_Mask_Rotation"), 0);
}
