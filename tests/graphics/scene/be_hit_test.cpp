// The hit flash on a role from real bundles: the hit clip drives the component's parameters
// through a playable graph, the parameters reach the role's material instances by hit type, the
// reset values, the copy between roles, and a clip that arrives after the role went.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/scene/be_hit_info.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/playables.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "tests/resource/resource_fixture.h"

namespace {

// Every test here starts from the same packed clip, builds a role with Role, then moves the engine
// on by hand: Settle lets loads and queued releases finish, Frame runs one update. Results are
// read back from three places: the component's fields, the role's material instances and the
// loader's table through Refs.
class BeHitTest : public ResourceTest {
protected:
    // The strength keys carry the slope 0.5 on both sides, which is (1.5 - 0.5) / 2, so the curve
    // is a straight line: 1.0 at 1 s. The clip test computes its expected strength as 0.5 + 0.5 *
    // t, so changed keys need a changed formula there.
    void SetUp() override {
        ResourceTest::SetUp();
        // Replace at strength 0.5 → 1.5 over 2 s; the colour's red channel held at 0.25.
        PackAll({Bundle("effect/hit.anim", {},
                        {engine::PackAsset::Json("AnimationClip", "hit", R"({"length":2,"curves":[
                            {"component":"BeHitInfo","field":"mBeHitType","keys":[[0,1],[2,1]]},
                            {"component":"BeHitInfo","field":"mBeHitStrength","keys":[[0,0.5,0.5,0.5],[2,1.5,0.5,0.5]]},
                            {"component":"BeHitInfo","field":"mBeHitColor.r","keys":[[0,0.25],[2,0.25]]}]})")})});
    }
    // Handles of bundles are skipped, so the count is that of the asset alone. The result is -1
    // when no asset handle has this path, which is why the tests for a released clip accept
    // anything up to 0: the handle may still be in the table at 0 or already be gone.
    static int Refs(const std::string& path) {
        for (const auto& [name, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
    // A role: an animator, a skinned mesh and two mesh renderers (one without a material) under it.
    BeHitInfo* Role(std::shared_ptr<engine::Material>& skinMat, std::shared_ptr<engine::Material>& meshMat) {
        engine::GameObject* go = engine::GameObject::Create("role");
        go->AddComponent<engine::Animator>();
        engine::GameObject* body = engine::GameObject::Create("body");
        body->GetTransform()->SetParent(go->GetTransform());
        body->AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterials({std::make_shared<engine::Material>()});
        engine::GameObject* sword = engine::GameObject::Create("sword");
        sword->GetTransform()->SetParent(go->GetTransform());
        sword->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({std::make_shared<engine::Material>()});
        // This child gets no renderer and so adds nothing to the material list, which stays at two
        // entries.
        engine::GameObject::Create("bare")->GetTransform()->SetParent(go->GetTransform());
        auto* hit = go->AddComponent<BeHitInfo>();
        // The children and their materials have to be in place before this frame.
        Frame(0);  // starts: the material instances are listed
        // An ASSERT can't be used in a function that returns a value, so a short list is only
        // recorded here and at() then throws instead of reading past the end.
        EXPECT_EQ(hit->mMaterialList.size(), 2u);
        skinMat = hit->mMaterialList.at(0);
        meshMat = hit->mMaterialList.at(1);
        return hit;
    }
};

}  // namespace

TEST_F(BeHitTest, TheHitClipDrivesTheParametersIntoTheMaterials) {
    std::shared_ptr<engine::Material> skin, mesh;
    BeHitInfo* hit = Role(skin, mesh);
    hit->ShowHit("effect/hit.anim");
    // The trigger is already set when ShowHit returns, before Settle has let the load finish.
    EXPECT_TRUE(hit->mIsTrigger);
    Settle();
    ASSERT_TRUE(hit->mGraph.IsValid());
    EXPECT_TRUE(hit->mGraph.IsPlaying());
    EXPECT_EQ(Refs("effect/hit.anim"), 1);
    EXPECT_EQ(hit->mBeHitType, BeHitInfo::HitType::eReplace);
    const float t = hit->mClipPlayable.GetTime();
    // Strictly inside the clip, so the strength below is an interpolated value and not one of the
    // end keys.
    ASSERT_GT(t, 0);
    ASSERT_LT(t, 2);
    // A frame of zero length pushes the values without moving the clip on, so t still matches
    // them: t = 0.4 would give a strength of 0.7.
    Frame(0);  // the pushed values are those of the last evaluation
    for (const auto& m : {skin, mesh}) {
        EXPECT_TRUE(m->IsKeywordEnabled("BEHITREPLACE"));
        EXPECT_FALSE(m->IsKeywordEnabled("BEHIT_RIM"));
        EXPECT_NEAR(m->GetFloat("_BeHitStrength"), 0.5f + 0.5f * t, 1e-4f);
        EXPECT_FLOAT_EQ(m->GetColor("_BeHitColor").r, 0.25f);
        // No curve drives the rim power, so it keeps the component's own value.
        EXPECT_FLOAT_EQ(m->GetFloat("_BeHitRimPower"), 8);
    }
    // A second hit replaces the graph and the clip's reference.
    engine::PlayableGraph first = hit->mGraph;
    hit->ShowHit("effect/hit.anim");
    Settle();
    // The handle kept from before the second hit shows that the old graph was destroyed, not just
    // dropped.
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(hit->mGraph.IsValid());
    // Still 1 after two loads: the second hit gave back the first one's reference.
    EXPECT_EQ(Refs("effect/hit.anim"), 1);
    EXPECT_EQ(engine::LivePlayableGraphs(), 1);
    engine::Destroy(hit);
    Settle();  // a release is queued, then drained
    EXPECT_EQ(engine::LivePlayableGraphs(), 0);
    EXPECT_LE(Refs("effect/hit.anim"), 0);
}

TEST_F(BeHitTest, TheAdditiveLookThenTheResetKeepsTheRimKeyword) {
    std::shared_ptr<engine::Material> skin, mesh;
    BeHitInfo* hit = Role(skin, mesh);
    // No clip is involved here: the fields are set by hand and the trigger alone gets them written
    // on the next frame.
    hit->mBeHitType = BeHitInfo::HitType::eAdd;
    hit->mBeHitThreshodAdd = 0.7f;
    hit->mBeHitRimStrength = 0.9f;
    hit->SetTrigger(true);
    Frame();
    EXPECT_FALSE(skin->IsKeywordEnabled("BEHITREPLACE"));
    EXPECT_TRUE(skin->IsKeywordEnabled("BEHIT_RIM"));
    EXPECT_FLOAT_EQ(skin->GetFloat("_BeHitThreshodAdd"), 0.7f);
    EXPECT_FLOAT_EQ(mesh->GetFloat("_BeHitRimStrength"), 0.9f);
    // ResetHit writes to the materials itself, as no frame runs before the checks.
    hit->ResetHit();
    EXPECT_FALSE(hit->mIsTrigger);
    EXPECT_EQ(hit->mBeHitType, BeHitInfo::HitType::eNone);
    EXPECT_TRUE(skin->IsKeywordEnabled("BEHIT_RIM")) << "the reset leaves the rim keyword";
    EXPECT_FALSE(skin->IsKeywordEnabled("BEHITREPLACE"));
    EXPECT_FLOAT_EQ(skin->GetFloat("_BeHitRimStrength"), 0);
    EXPECT_FLOAT_EQ(skin->GetFloat("_BeHitStrength"), 1);
    EXPECT_FLOAT_EQ(skin->GetFloat("_BeHitRimThreshod"), 1);
    EXPECT_FLOAT_EQ(skin->GetFloat("_BeHitRimPower"), 8);
    EXPECT_FLOAT_EQ(skin->GetColor("_BeHitColor").g, 1);
    EXPECT_FLOAT_EQ(skin->GetColor("_BeHitRimColor").a, 1);
    hit->SetTrigger(true);  // eNone writes nothing
    // 42 differs from the reset strength of 1, so a write during the next frame would show.
    skin->SetFloat("_BeHitStrength", 42);
    Frame();
    EXPECT_FLOAT_EQ(skin->GetFloat("_BeHitStrength"), 42);
}

TEST_F(BeHitTest, CopyTakesEveryHitValueAndAMissingSourceChangesNothing) {
    std::shared_ptr<engine::Material> skin, mesh;
    BeHitInfo* to = Role(skin, mesh);
    auto* from = engine::GameObject::Create("other")->AddComponent<BeHitInfo>();
    from->mBeHitType = BeHitInfo::HitType::eAdd;
    from->mBeHitColor = engine::Color{0.1f, 0.2f, 0.3f, 0.4f};
    from->mBeHitThreshodAdd = 0.6f;
    from->mBeHitThreshodReaplace = 0.7f;
    from->mBeHitStrength = 3;
    from->mBeHitRimColor = engine::Color{0.5f, 0.5f, 0, 1};
    from->mBeHitRimThreshod = 0.2f;
    from->mBeHitRimPower = 4;
    from->mBeHitRimStrength = 0.3f;
    from->mBeHitRimSmooth = 0.1f;
    // Set on the source so that the last check proves the flag is left out of the copy.
    from->mIsTrigger = true;
    // The null copy comes first, while the target still holds its defaults, so a changed field
    // would be noticed.
    to->CopyBeHitInfo(nullptr);
    EXPECT_EQ(to->mBeHitType, BeHitInfo::HitType::eNone);
    EXPECT_FLOAT_EQ(to->mBeHitStrength, 1);
    to->CopyBeHitInfo(from);
    EXPECT_EQ(to->mBeHitType, BeHitInfo::HitType::eAdd);
    EXPECT_FLOAT_EQ(to->mBeHitColor.b, 0.3f);
    EXPECT_FLOAT_EQ(to->mBeHitThreshodAdd, 0.6f);
    EXPECT_FLOAT_EQ(to->mBeHitThreshodReaplace, 0.7f);
    EXPECT_FLOAT_EQ(to->mBeHitStrength, 3);
    EXPECT_FLOAT_EQ(to->mBeHitRimColor.r, 0.5f);
    EXPECT_FLOAT_EQ(to->mBeHitRimThreshod, 0.2f);
    EXPECT_FLOAT_EQ(to->mBeHitRimPower, 4);
    EXPECT_FLOAT_EQ(to->mBeHitRimStrength, 0.3f);
    EXPECT_FLOAT_EQ(to->mBeHitRimSmooth, 0.1f);
    EXPECT_FALSE(to->mIsTrigger) << "the caller triggers";
}

TEST_F(BeHitTest, AClipArrivingAfterTheRoleWentIsReleased) {
    std::shared_ptr<engine::Material> skin, mesh;
    BeHitInfo* hit = Role(skin, mesh);
    hit->ShowHit("effect/hit.anim");
    // No frame runs between the request and this call, and the whole object goes, not just the
    // component. From here on hit must not be used.
    engine::Destroy(hit->GetGameObject());
    Settle();
    EXPECT_LE(Refs("effect/hit.anim"), 0);
    // The late clip must not have built a graph for the role that is gone.
    EXPECT_EQ(engine::LivePlayableGraphs(), 0);
}
