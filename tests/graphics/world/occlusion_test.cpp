// Keeping the player in view: the two-state fade of shared materials (a repeated fade-in, the
// turn-around that keeps the alpha continuous, two occluders sharing one material), the camera to
// player ray fading what it hits and back, the occlusion cast's frequency, an occluder whose
// material already blends left as it is, and zones hiding objects while the camera is inside.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/scene/occlusion_fade.h"
#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/physics.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"

namespace occlusion_test {

using DavodoVorovo::AlphaFadeBehaviour;
using engine::GameObject;
using engine::Vector3;
using Fade = AlphaFadeBehaviour::FadeType;

constexpr int kMirror = 9, kHide = 12;

// Each test starts with a fresh material that is opaque: alpha 1 and blend factors 1 and 0. The
// fades write to materials, so one carried over between tests would bring its alpha and queue
// along.
class OcclusionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::LayerMask::SetLayerName(kMirror, "Mirror");
        engine::LayerMask::SetLayerName(kHide, "Hide");
        shared = std::make_shared<engine::Material>();
        shared->SetColor("_TintColor", {1, 1, 1, 1});
        shared->SetFloat("_srcBlend", 1);
        shared->SetFloat("_dstBlend", 0);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // A 2-unit box at `at` on the mirror layer, drawn with `mat`.
    GameObject* Occluder(const char* name, Vector3 at, std::shared_ptr<engine::Material> mat) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(kMirror);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
        // The renderer takes the pointer it is given, so occluders built with the same `mat` share
        // one material and fade together.
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({std::move(mat)});
        return go;
    }
    static float Alpha(const engine::Material& m) { return m.GetColor("_TintColor").a; }
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(dt);
    }
    std::shared_ptr<engine::Material> shared;
};

TEST_F(OcclusionTest, AFadeTurnedAroundKeepsItsAlphaAndEndsAfterTheTimeItHadRun) {
    GameObject* wall = Occluder("Wall", {0, 0, 0}, shared);
    GameObject* twin = Occluder("Twin", {5, 0, 0}, shared);  // the same material: it fades along
    auto* fade = wall->AddComponent<AlphaFadeBehaviour>();
    Frames(1);
    // One second down to alpha 0, so each 0.1 s frame takes 0.1 off the alpha and three frames
    // leave 0.7.
    fade->Initialize(1, 0);
    fade->Fade(Fade::In);
    // The blend factor and the queue change inside Fade itself, before another frame has run.
    EXPECT_EQ(shared->GetFloat("_srcBlend"), 5);
    EXPECT_EQ(shared->RenderQueue(), 3000);
    Frames(3);  // 0.3 s of fading in
    EXPECT_NEAR(Alpha(*shared), 0.7f, 1e-4f);
    // The twin has no fade component; its alpha drops only because the material is shared.
    EXPECT_NEAR(Alpha(*twin->GetComponent<engine::MeshRenderer>()->SharedMaterials()[0]), 0.7f, 1e-4f);
    fade->Fade(Fade::In);  // asked again: nothing
    EXPECT_NEAR(fade->m_TimeCounter, 0.3f, 1e-4f);
    // Turning around at 0.3 s starts from the alpha reached, 0.7, and needs only those 0.3 s to
    // get back to 1. Two frames bring it to 0.9 and the third ends it.
    fade->Fade(Fade::Out);
    EXPECT_NEAR(Alpha(*shared), 0.7f, 1e-4f);
    float last = Alpha(*shared);
    for (int i = 0; i < 2; ++i) {
        Frames(1);
        EXPECT_GT(Alpha(*shared), last);
        EXPECT_LT(Alpha(*shared) - last, 0.1f + 1e-4f);  // no jump
        last = Alpha(*shared);
    }
    EXPECT_NEAR(last, 0.9f, 1e-4f);
    EXPECT_EQ(shared->RenderQueue(), 3000);  // still fading
    // Slightly longer than 0.1 s, so that rounding in the sum of the steps cannot leave the fade
    // just short of its end.
    Frames(1, 0.1001f);
    EXPECT_NEAR(Alpha(*shared), 1, 1e-4f);
    EXPECT_EQ(shared->RenderQueue(), 2501);  // ended 0.3 s after turning: blends restored
    EXPECT_EQ(shared->GetFloat("_srcBlend"), 1);
    EXPECT_EQ(shared->GetFloat("_ZWrite"), 1);
    EXPECT_FALSE(fade->Enabled());
}

TEST_F(OcclusionTest, AFinishedFadeInIsNotRepeatedAndAFadeOutRestoresOpacity) {
    GameObject* wall = Occluder("Wall", {0, 0, 0}, shared);
    auto* fade = wall->AddComponent<AlphaFadeBehaviour>();
    Frames(1);
    // Half a second down to 0.25. Four frames reach 0.4 s, and the 0.3 s frame overshoots to 0.7
    // s, which must not carry the alpha below 0.25.
    fade->Initialize(0.5f, 0.25f);
    fade->Fade(Fade::In);
    Frames(4);
    Frames(1, 0.3f);  // a long last frame: the fade stops at its final alpha
    EXPECT_NEAR(Alpha(*shared), 0.25f, 1e-4f);
    EXPECT_FALSE(fade->Enabled());
    EXPECT_EQ(fade->CurrentFade(), 1);
    // The fade-in is already finished, so asking again must not switch the component back on.
    fade->Fade(Fade::In);
    EXPECT_FALSE(fade->Enabled());
    fade->Fade(static_cast<Fade>(7));  // not a fade
    EXPECT_EQ(fade->CurrentFade(), 1);
    fade->Fade(Fade::Out);
    // 0.6 s, enough for the whole half second back to opaque.
    Frames(6);
    EXPECT_NEAR(Alpha(*shared), 1, 1e-4f);
    EXPECT_EQ(shared->RenderQueue(), 2501);
}

TEST_F(OcclusionTest, TheCameraToPlayerRayFadesWhatItHitsAndFadesItBackWhenClear) {
    GameObject* camera = GameObject::Create("Cam");
    GameObject* player = GameObject::Create("Player");
    player->GetTransform()->SetPosition({0, 0, 20});
    // The wall gets a copy so that its fade cannot reach `shared`, which the box beside it draws
    // with and whose alpha must stay at 1.
    auto wallMat = std::make_shared<engine::Material>(*shared);
    GameObject* wall = Occluder("Wall", {0, 0, 10}, wallMat);
    // This box covers x from 7 to 9, while the ray from the origin to the player runs along x = 0
    // and passes it by.
    GameObject* aside = Occluder("Aside", {8, 0, 10}, shared);
    auto* entrance = GameObject::Create("Entrance")->AddComponent<DavodoVorovo::EntranceMono>();
    entrance->FadeTime = 0.5f;
    entrance->SetPlayer(camera->GetTransform(), player->GetTransform());
    entrance->SetPlayer(camera->GetTransform(), player->GetTransform());  // the check joins once
    // One second, twice the fade time. The wall had no fade component; being hit gives it one that
    // carries the entrance's FadeTime.
    Frames(10);
    auto* fade = wall->GetComponent<AlphaFadeBehaviour>();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->FadeTime, 0.5f);
    EXPECT_NEAR(Alpha(*wallMat), 0, 1e-4f);
    EXPECT_EQ(aside->GetComponent<AlphaFadeBehaviour>(), nullptr);
    EXPECT_EQ(Alpha(*shared), 1);
    // The player steps aside: the wall no longer hides it and fades back.
    player->GetTransform()->SetPosition({-8, 0, 20});
    Frames(10);
    EXPECT_NEAR(Alpha(*wallMat), 1, 1e-4f);
    EXPECT_EQ(wallMat->RenderQueue(), 2501);
}

// Adds a main camera at z = -10. The tests leave their player at the origin, so an occluder with x
// = 0 and z between -10 and 0 blocks the view.
class OcclusionCastTest : public OcclusionTest {
protected:
    void SetUp() override {
        // The base set-up resets the engine, so it has to run before the camera is created.
        OcclusionTest::SetUp();
        GameObject* camGo = GameObject::Create("Main Camera");
        // The tag is what makes this camera the one that Camera::main() returns.
        camGo->SetTag("MainCamera");
        camGo->AddComponent<engine::Camera>();
        camGo->GetTransform()->SetPosition({0, 0, -10});
    }
    DavodoVorovo::OcclusionCheckTag* Tagged(const char* name, Vector3 at, std::shared_ptr<engine::Material> mat) {
        GameObject* go = Occluder(name, at, std::move(mat));
        return go->AddComponent<DavodoVorovo::OcclusionCheckTag>();
    }
};

TEST_F(OcclusionCastTest, TheCastRunsEveryFrameAtFrequencyZeroAndOneAndOnceInSixByDefault) {
    struct Row {
        int frequency, casts;
    };
    // Above 1, a frequency of n casts once in n + 1 frames: 5 gives 12 / 6 = 2 and 2 gives 12 / 3
    // = 4. Both 0 and 1 cast every frame. Since 12 divides evenly by 6 and by 3, the count does
    // not depend on where in its cycle the cast starts.
    for (const Row& r : {Row{0, 12}, Row{1, 12}, Row{5, 2}, Row{2, 4}}) {
        SCOPED_TRACE(r.frequency);
        auto* cast = GameObject::Create("Player")->AddComponent<DavodoVorovo::OcclusionCheckCast>();
        ASSERT_TRUE(cast->monitor);
        cast->frequency = r.frequency;
        Frames(1);  // the first frame starts it
        // Counting starts after the first frame, so casts made while starting are left out.
        const int before = cast->castCount;
        Frames(12);
        EXPECT_EQ(cast->castCount - before, r.casts);
        engine::Destroy(cast->GetGameObject());
        Frames(1);
    }
}

TEST_F(OcclusionCastTest, OccludersTurnTranslucentAndBackAndOneAlreadyBlendingKeepsItsSettings) {
    auto plain = std::make_shared<engine::Material>(*shared);
    plain->SetRenderQueue(2000);
    auto blending = std::make_shared<engine::Material>(*shared);
    // The source factor 5 is the value the cast itself sets on an opaque material, so this one
    // counts as already blending. Its queue of 3100 differs from the 3000 the cast would write.
    blending->SetFloat("_srcBlend", 5);
    blending->SetRenderQueue(3100);
    auto* a = Tagged("A", {0, 0, -5}, plain);
    auto* b = Tagged("B", {0, 0, -3}, blending);
    GameObject* player = GameObject::Create("Player");
    auto* cast = player->AddComponent<DavodoVorovo::OcclusionCheckCast>();
    cast->frequency = 0;
    cast->speed = 2;
    Frames(3);
    ASSERT_EQ(cast->tags.size(), 2u);
    // Materials() hands out the renderer's own instances, and the fade works on those, which is
    // why `plain` keeps its alpha of 1 further down.
    engine::Material* ownA = a->GetComponent<engine::MeshRenderer>()->Materials()[0].get();
    engine::Material* ownB = b->GetComponent<engine::MeshRenderer>()->Materials()[0].get();
    EXPECT_EQ(ownA->GetFloat("_srcBlend"), 5);
    EXPECT_EQ(ownA->GetFloat("_colorMask"), 14);
    EXPECT_EQ(ownA->RenderQueue(), 3000);
    EXPECT_TRUE(ownA->IsKeywordEnabled("_ALPHA_ON"));
    EXPECT_EQ(ownB->RenderQueue(), 3100);
    EXPECT_FALSE(ownB->IsKeywordEnabled("_ALPHA_ON"));
    // The property was never set on this material, so reading 0 shows that the cast wrote no mask.
    // Its alpha still fades like the other's.
    EXPECT_EQ(ownB->GetFloat("_colorMask"), 0);
    Frames(5);
    EXPECT_NEAR(Alpha(*ownA), 0.2f, 1e-4f);  // not below the minimum
    EXPECT_NEAR(Alpha(*ownB), 0.2f, 1e-4f);
    EXPECT_EQ(Alpha(*plain), 1);             // shared materials untouched

    // Out of the way: alphas rise back, then the tags are restored and leave the list.
    a->GetTransform()->SetPosition({30, 0, -5});
    b->GetTransform()->SetPosition({-30, 0, -3});
    Frames(3);
    EXPECT_GT(Alpha(*ownA), 0.2f);
    Frames(5);
    EXPECT_TRUE(cast->tags.empty());
    EXPECT_NEAR(Alpha(*ownA), 1, 1e-4f);
    EXPECT_EQ(ownA->GetFloat("_srcBlend"), 1);
    EXPECT_EQ(ownA->GetFloat("_colorMask"), 15);
    // Restoring brings back the queue the material had before, 2000, unlike AlphaFadeBehaviour,
    // which ends at 2501.
    EXPECT_EQ(ownA->RenderQueue(), 2000);
    EXPECT_FALSE(ownA->IsKeywordEnabled("_ALPHA_ON"));
    EXPECT_EQ(ownB->RenderQueue(), 3100);
    EXPECT_EQ(ownB->GetFloat("_colorMask"), 0);

    // Disabling the cast restores what it holds at once.
    a->GetTransform()->SetPosition({0, 0, -5});
    Frames(2);
    ASSERT_EQ(cast->tags.size(), 1u);
    // No frame runs between this and the checks: disabling empties the list and restores the queue
    // within the call.
    cast->SetEnabled(false);
    EXPECT_TRUE(cast->tags.empty());
    EXPECT_EQ(ownA->RenderQueue(), 2000);
}

TEST_F(OcclusionCastTest, ZonesHideTheirObjectsWhileTheCameraIsInside) {
    GameObject* zoneGo = GameObject::Create("Zone");
    // The zone's layer, 3, differs from the roof's 0, so the last check can tell which of the two
    // the roof is given when the camera leaves.
    zoneGo->SetLayer(3);
    zoneGo->GetTransform()->SetPosition({0, 0, 20});
    auto* box = zoneGo->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 10, 10});
    GameObject* roof = GameObject::Create("Roof");
    roof->SetLayer(0);
    auto* hide = GameObject::Create("Hider")->AddComponent<DavodoVorovo::CameraEnterHideTarget>();
    // An entry pairs a collider with the objects it hides. currentZone is the index of the entry
    // the camera is in, 0 for this one and -1 for none.
    hide->Colliders.push_back({engine::Ref<engine::Collider>(box), {engine::Ref(roof)}});
    engine::Transform* cam = engine::Camera::main()->GetTransform();
    Frames(3);
    EXPECT_EQ(roof->Layer(), 0);
    // The box covers x from -5 to 5 and z from 15 to 25, so (2, 0, 18) is inside although it is
    // not the centre.
    cam->SetPosition({2, 0, 18});
    Frames(2);  // one of the two frames is odd
    EXPECT_EQ(roof->Layer(), kHide);
    EXPECT_EQ(hide->currentZone, 0);
    cam->SetPosition({0, 0, -10});
    Frames(2);
    EXPECT_EQ(roof->Layer(), 3);  // the zone object's layer
    EXPECT_EQ(hide->currentZone, -1);
}

}  // namespace occlusion_test
