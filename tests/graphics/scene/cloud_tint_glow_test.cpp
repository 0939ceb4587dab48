// Cloud dissolve, discolouring and emission on stand-in objects: a disappearing cloud's wait and
// reversed curve, the tint of a role's three skinned meshes, and the glow's life from creation to
// the restored materials, with the effect manager's play, pause and removal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/scene/discolouring.h"
#include "graphics/scene/dissolve_cloud.h"
#include "graphics/scene/emission.h"
#include "platform/engine/animator.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/engine_fixture.h"

using engine::Color;
using engine::GameObject;

namespace {

engine::MaterialPropertyBlock BlockOf(const engine::Renderer* r) {
    engine::MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    return b;
}

class CloudTintGlowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ShaderKeywords::Reset();
    }
    // A role with a skinned renderer of its own and `parts` skinned children.
    GameObject* Role(int parts, std::vector<engine::SkinnedMeshRenderer*>& skins) {
        GameObject* role = GameObject::Create("role");
        role->SetActive(false);
        role->AddComponent<engine::SkinnedMeshRenderer>();
        for (int i = 0; i < parts; ++i) {
            GameObject* part = GameObject::Create("part" + std::to_string(i));
            part->GetTransform()->SetParent(role->GetTransform());
            skins.push_back(part->AddComponent<engine::SkinnedMeshRenderer>());
        }
        return role;
    }
};

}  // namespace

// A disappearing cloud waits its delay while disabled, then runs its curve backwards writing
// "_UVClip" until the value is at most the minimum, disables itself and turns to appearing.
TEST_F(CloudTintGlowTest, ADisappearingCloudWaitsThenRunsItsCurveBackToTheMinimum) {
    GameObject* go = GameObject::Create("cloud");
    go->SetActive(false);
    auto* cloud = go->AddComponent<DissolveCloud>();
    cloud->mCloudMat = std::make_shared<engine::Material>();
    cloud->mAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    cloud->mMaxVal = 1;
    cloud->mMinVal = 0.2f;
    cloud->mCostTime = 1;  // scaled to 1.25 s for the 0.8 of range: 0.1 of curve a frame of 0.125 s
    cloud->mDeltaTime = 1;
    cloud->mIsAppear = false;
    cloud->mDisappearDelayTime = 0.5f;
    cloud->SetEnabled(false);
    go->SetActive(true);
    ASSERT_EQ(DissolveCloudManager::Instance().DissolveClouds().size(), 1u);
    EXPECT_NE(GameObject::Find(DissolveCloudManager::kUpdaterName), nullptr);
    Frames(3);
    EXPECT_FALSE(cloud->Enabled());
    Frames(1);  // 0.5 s waited
    EXPECT_TRUE(cloud->Enabled());
    EXPECT_FLOAT_EQ(cloud->costTime, 1.25f);
    std::vector<float> clips;
    for (int i = 0; i < 20 && cloud->Enabled(); ++i) {
        Frames(1);
        if (cloud->Enabled()) clips.push_back(cloud->mCloudMat->GetFloat(DissolveCloud::kClipProperty));
    }
    ASSERT_GE(clips.size(), 8u);
    EXPECT_NEAR(clips.front(), 1, 1e-5f);
    for (std::size_t i = 1; i < clips.size(); ++i) EXPECT_NEAR(clips[i - 1] - clips[i], 0.1f, 1e-4f);
    EXPECT_GT(clips.back(), 0.2f - 1e-4f);
    EXPECT_LT(clips.back(), 0.3f + 1e-4f);
    EXPECT_FALSE(cloud->Enabled());
    EXPECT_TRUE(cloud->mIsAppear);
    engine::DestroyImmediate(go);
    EXPECT_TRUE(DissolveCloudManager::Instance().DissolveClouds().empty());
}

// The tint reaches the three skinned meshes below the role (not its own), the keyword is on from
// creation even while disabled, disabling writes white and 1, destroying switches the keyword off.
TEST_F(CloudTintGlowTest, TheTintCoversTheSkinnedMeshesBelowTheRole) {
    std::vector<engine::SkinnedMeshRenderer*> skins;
    GameObject* role = Role(3, skins);
    auto* tint = role->AddComponent<Discolouring>();
    tint->SetEnabled(false);
    tint->m_color = {0.2f, 0.4f, 0.6f, 1};
    tint->m_intensity = 3;
    role->SetActive(true);
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled("DISCOLOURING_ON"));
    EXPECT_EQ(tint->RendererCount(), 3u);
    tint->SetEnabled(true);
    for (auto* s : skins) {
        EXPECT_FLOAT_EQ(BlockOf(s).GetColor("_DiscolouringColor").g, 0.4f);
        EXPECT_FLOAT_EQ(BlockOf(s).GetFloat("_DiscolouringIntensity"), 3);
    }
    EXPECT_FALSE(BlockOf(role->GetComponent<engine::SkinnedMeshRenderer>()).HasFloat("_DiscolouringIntensity"));
    tint->SetEnabled(false);
    for (auto* s : skins) {
        EXPECT_FLOAT_EQ(BlockOf(s).GetColor("_DiscolouringColor").b, 1);
        EXPECT_FLOAT_EQ(BlockOf(s).GetFloat("_DiscolouringIntensity"), 1);
    }
    engine::DestroyImmediate(tint);
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled("DISCOLOURING_ON"));
}

// The glow records the shared materials' values, writes its animated fields every frame, and
// restores the recorded values, its animator and the keyword when destroyed.
TEST_F(CloudTintGlowTest, TheGlowWritesItsFieldsAndRestoresTheMaterials) {
    std::vector<engine::SkinnedMeshRenderer*> skins;
    GameObject* role = Role(2, skins);
    auto a = std::make_shared<engine::Material>(), b = std::make_shared<engine::Material>();
    a->SetFloat(Emission::kBloomProperty, 0.3f);
    a->SetColor(Emission::kColorProperty, {0, 0, 1, 1});
    skins[0]->SetSharedMaterials({a});
    skins[1]->SetSharedMaterials({b});
    role->SetActive(true);
    auto* glow = role->AddComponent<Emission>();
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled(Emission::kKeyword));
    ASSERT_NE(role->GetComponent<engine::Animator>(), nullptr);
    ASSERT_NE(role->GetComponent<EffectMaterial>(), nullptr);
    EXPECT_EQ(role->GetComponent<EffectMaterial>()->GetMaterials().size(), 2u);
    Frames(2);
    EXPECT_FLOAT_EQ(a->GetFloat(Emission::kBloomProperty), 1);
    EXPECT_FLOAT_EQ(b->GetColor(Emission::kColorProperty).r, 1);
    glow->m_fIntensity = 2.5f;
    Frames(1);
    EXPECT_FLOAT_EQ(a->GetFloat(Emission::kBloomProperty), 2.5f);

    EffectManager::Instance().StopEffect(role, "", EffectType::ET_EMISSION);
    EXPECT_EQ(role->GetComponent<engine::Animator>()->speed, 0);
    EffectManager::Instance().RecoverEffect(role, "", EffectType::ET_EMISSION);
    EXPECT_EQ(role->GetComponent<engine::Animator>()->speed, 1);

    EffectManager::Instance().OnOrCloseEffect(role, "", EffectType::ET_EMISSION);
    Frames(1);
    EXPECT_EQ(role->GetComponent<Emission>(), nullptr);
    EXPECT_FLOAT_EQ(a->GetFloat(Emission::kBloomProperty), 0.3f);
    EXPECT_FLOAT_EQ(a->GetColor(Emission::kColorProperty).b, 1);
    EXPECT_FLOAT_EQ(b->GetFloat(Emission::kBloomProperty), 0);
    EXPECT_EQ(role->GetComponent<engine::Animator>(), nullptr);
    EXPECT_TRUE(role->GetComponent<EffectMaterial>()->GetMaterials().empty());
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled(Emission::kKeyword));
}

// An animator the object had before the glow is the glow's to drive but stays when the glow goes.
TEST_F(CloudTintGlowTest, TheGlowLeavesAnAnimatorItDidNotAdd) {
    GameObject* role = GameObject::Create("role");
    auto* own = role->AddComponent<engine::Animator>();
    auto* glow = role->AddComponent<Emission>();
    EXPECT_EQ(glow->m_Animator.Get(), own);
    engine::DestroyImmediate(glow);
    Frames(1);
    EXPECT_EQ(role->GetComponent<engine::Animator>(), own);
}

// Playing without a controller path, or on a child that is not there, logs "Failed to play".
TEST_F(CloudTintGlowTest, PlayEffectWithoutAControllerPathFails) {
    GameObject* role = GameObject::Create("role");
    GameObject* body = GameObject::Create("body");
    body->GetTransform()->SetParent(role->GetTransform());
    EffectManager::Instance().PlayEffect(EffectType::ET_EMISSION, role, "body", "");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "Failed to play"));
    EXPECT_EQ(body->GetComponent<Emission>(), nullptr);
    engine::Console::Clear();
    EffectManager::Instance().PlayEffect(EffectType::ET_EMISSION, role, "nobody", "anim/glow.controller");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "Failed to play"));
}
