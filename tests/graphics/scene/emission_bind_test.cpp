// The glow bound by the effect manager to a role's child with an animator controller loaded from a
// bundle on disk: the resource manager is initialised first, the controller's clip animates the
// glow into the shared materials, a pause freezes it, removal restores the materials and gives the
// controller back.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/scene/emission.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"
#include "tests/resource/resource_fixture.h"

namespace {

class EmissionBindTest : public ResourceTest {
protected:
    // The base fixture is set up before the bundles are packed. The clip raises m_fIntensity from
    // 0 to 4 over 1 s and loops, and the controller's default state plays it, so the glow moves
    // without a trigger.
    void SetUp() override {
        ResourceTest::SetUp();
        PackAll({Bundle("anim/glow", {},
                        {engine::PackAsset::Json("AnimationClip", "pulse", R"({"length":1,"loop":true,
                             "curves":[{"component":"Emission","field":"m_fIntensity","keys":[[0,0],[1,4]]}]})"),
                         engine::PackAsset::Json("AnimatorController", "Glow", R"({"clips":["pulse"],
                             "layers":[{"name":"Base","default":"Pulse","states":[{"name":"Pulse","clip":"pulse"}]}]})")}),
                 Bundle("allshader", {}, {engine::PackAsset::Json("Shader", "role", R"({"name":"Custom/Role"})")})});
    }
    // Reference count of the handle loaded under exactly this path. Bundle handles are skipped, so
    // a bundle stored under the same path is not counted in its place. 0 means either no handle or
    // a handle with no references.
    static int Refs(const std::string& path) {
        for (const auto& [name, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return 0;
    }
};

}  // namespace

TEST_F(EmissionBindTest, TheManagerBindsALoadedControllerThatAnimatesTheGlow) {
    engine::GameObject* role = engine::GameObject::Create("role");
    engine::GameObject* body = engine::GameObject::Create("body");
    body->GetTransform()->SetParent(role->GetTransform());
    auto mat = std::make_shared<engine::Material>();
    mat->SetFloat(Emission::kBloomProperty, 0.5f);
    body->AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterials({mat});
    // Shows the manager not yet initialised; the check after the effect has played then proves
    // that playing it brought the initialisation about.
    ASSERT_FALSE(M().mIsInit);

    EffectManager::Instance().PlayEffect(EffectType::ET_EMISSION, role, "body", "Anim/Glow");
    Settle();
    Settle();
    EXPECT_TRUE(M().mIsInit);
    auto* glow = body->GetComponent<Emission>();
    ASSERT_NE(glow, nullptr);
    auto* animator = body->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->runtimeAnimatorController, nullptr);
    EXPECT_NE(glow->m_r, nullptr);
    EXPECT_EQ(Refs("Anim/Glow"), 1);
    Frame(0.25f);
    EXPECT_GT(glow->m_fIntensity, 0);
    // Read from `mat` itself, so the glow is written into the shared material and not into an
    // instance of it.
    EXPECT_FLOAT_EQ(mat->GetFloat(Emission::kBloomProperty), glow->m_fIntensity);

    EffectManager::Instance().StopEffect(role, "body", EffectType::ET_EMISSION);
    const float held = glow->m_fIntensity;
    Frame(0.25f);
    EXPECT_FLOAT_EQ(glow->m_fIntensity, held);
    EffectManager::Instance().RecoverEffect(role, "body", EffectType::ET_EMISSION);
    Frame(0.25f);
    // A quarter of the looping clip further on, so the value must have moved.
    EXPECT_NE(glow->m_fIntensity, held);

    EffectManager::Instance().OnOrCloseEffect(role, "body", EffectType::ET_EMISSION);
    Settle();
    EXPECT_EQ(body->GetComponent<Emission>(), nullptr);
    // 0.5 is the value set before the effect began, not the last animated one.
    EXPECT_FLOAT_EQ(mat->GetFloat(Emission::kBloomProperty), 0.5f);
    EXPECT_EQ(Refs("Anim/Glow"), 0);
}
