// The directional dissolve on a stand-in role: the start values, the threshold and highlight of an
// appear and a disappear with the default spans frame by frame, the end (keyword off, restore,
// renderers disabled when disappearing), and the border of meshes below height 0.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/scene/effect_script_dissolve_direction.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mesh.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/engine_fixture.h"

using engine::Vector3;

namespace {

// Ease-in-out (0, 0) to (1, 1) with flat ends: the cubic Hermite 3s² − 2s³ inside, held outside.
float Smooth(float s) {
    if (s <= 0) return 0;
    if (s >= 1) return 1;
    return s * s * (3 - 2 * s);
}

class DissolveTest : public EngineTest {
protected:
    std::vector<engine::SkinnedMeshRenderer*> meshes;
    EffectScript_DissolveDirection* Role(float lowY, float highY) {
        engine::GameObject* go = engine::GameObject::Create("role");
        for (float y : {lowY, highY}) {
            engine::GameObject* part = engine::GameObject::Create("part");
            part->GetTransform()->SetParent(go->GetTransform());
            auto* r = part->AddComponent<engine::SkinnedMeshRenderer>();
            r->localBounds = engine::Bounds(Vector3{0, y, 0}, Vector3{1, 1, 1});
            r->SetSharedMaterials({std::make_shared<engine::Material>()});
            meshes.push_back(r);
        }
        auto* d = go->AddComponent<EffectScript_DissolveDirection>();
        d->Init(std::make_shared<RoleDissolveEffectSO>());
        return d;
    }
    float Block(int i, const char* name) const {
        engine::MaterialPropertyBlock b;
        meshes[static_cast<std::size_t>(i)]->GetPropertyBlock(b);
        return b.GetFloat(name);
    }
};

}  // namespace

TEST_F(DissolveTest, AppearFallsTheThresholdInTheFirstSecondAndLightsFromOneToThree) {
    EffectScript_DissolveDirection* d = Role(1, 3);  // bottoms 0.5 and 2.5, tops 1.5 and 3.5
    int restored = 0, completed = 0;
    d->DoDissolve(true, [&](engine::SkinnedMeshRenderer*) { ++restored; }, [&] { ++completed; });
    EXPECT_EQ(restored, 2);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveBorderMinY"), 0.5f);
    EXPECT_FLOAT_EQ(Block(1, "_DissoveBorderMaxY"), 4.0f);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveThreshold"), 1);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveHLIndensity"), 1);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveDirection"), 1);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveEdgeLenth"), 0.1f);
    EXPECT_TRUE(meshes[0]->Materials().front()->IsKeywordEnabled("Dissove"));
    engine::MaterialPropertyBlock b;
    meshes[0]->GetPropertyBlock(b);
    EXPECT_FLOAT_EQ(b.GetColor("_DissoveColor").r, 16) << "white × 2^4";

    Frames(2);  // 0.25 s: threshold = common(1 − 0.25)
    EXPECT_NEAR(Block(0, "_DissoveThreshold"), Smooth(0.75f), 1e-5f);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveHLIndensity"), 1) << "the highlight span starts at 1 s";
    Frames(6);  // 1 s
    EXPECT_NEAR(Block(0, "_DissoveThreshold"), 0, 1e-5f);
    EXPECT_NEAR(Block(1, "_DissoveHLIndensity"), 1, 1e-5f);  // common(1 − 0)
    Frames(8);  // 2 s: half the highlight span
    EXPECT_NEAR(Block(1, "_DissoveHLIndensity"), Smooth(0.5f), 1e-5f);
    EXPECT_EQ(completed, 0);
    Frames(9);  // past 3 s
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(d->Enabled());
    EXPECT_FALSE(meshes[0]->Materials().front()->IsKeywordEnabled("Dissove"));
    EXPECT_EQ(restored, 6) << "at the end each step restores its renderer: two steps a renderer with the highlight on";
    EXPECT_TRUE(meshes[0]->Enabled() && meshes[1]->Enabled());
}

TEST_F(DissolveTest, DisappearLightsFirstThenRaisesTheThresholdAndHidesTheRenderers) {
    EffectScript_DissolveDirection* d = Role(-5, -2);  // every mesh below 0
    d->DoDissolve(false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveBorderMinY"), 0) << "not below 0";
    EXPECT_FLOAT_EQ(Block(0, "_DissoveThreshold"), 0);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveHLIndensity"), 0);
    Frames(8);  // 1 s: highlight half way, threshold still 0
    EXPECT_NEAR(Block(0, "_DissoveHLIndensity"), Smooth(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(Block(0, "_DissoveThreshold"), 0);
    Frames(12);  // 2.5 s: threshold half way through its span
    EXPECT_NEAR(Block(0, "_DissoveThreshold"), Smooth(0.5f), 1e-5f);
    Frames(5);  // past 3 s
    EXPECT_FALSE(meshes[0]->Enabled());
    EXPECT_FALSE(meshes[1]->Enabled());
    EXPECT_FALSE(d->Enabled());
    d->DoDissolve(true, nullptr, nullptr);  // a new run starts from 0 and shows them again
    EXPECT_TRUE(meshes[0]->Enabled());
    EXPECT_TRUE(d->Enabled());
    EXPECT_FLOAT_EQ(d->_time, 0);
}
