// The effect components read from a template: their values reach the live copies (which then run),
// and descriptions of the wrong form load the template as none with the engine's error naming the
// template and the component.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "graphics/scene/discolouring.h"
#include "graphics/scene/dissolve_cloud.h"
#include "graphics/scene/effect_level.h"
#include "graphics/scene/effect_script_texture_offset.h"
#include "graphics/scene/effect_scripts.h"
#include "graphics/scene/emission.h"
#include "graphics/scene/scene_readers.h"
#include "graphics/scene/small_behaviours.h"
#include "graphics/scene/vertex_morpher.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "tests/platform/engine/engine_fixture.h"

namespace {

using EffectReadersTest = EngineTest;

// Substring search over the entries the console still holds, so a line left by earlier code would
// match too; the loop over the bad descriptions therefore resets the console before each build.
// Callers put the quotes into `part`, which keeps "BadFx" from matching inside a longer name.
bool HasLine(const std::string& part) {
    for (const auto& e : engine::Console::Entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(EffectReadersTest, TemplatesCarryTheEffectValues) {
    // The template text names its components by type string, so the readers have to be registered
    // before BuildTemplate meets those names.
    FrameWork::Environment::RegisterSceneTemplateComponents();
    auto t = engine::BuildTemplate(R"({"name":"Fx","components":[
        {"type":"EffectScript_TextureLoop","tileX":4,"tileY":2,"framerate":8,"Count":3},
        {"type":"EffectScript_SceneObjectTransform","Speed":2,"WeightCurve":[[0,1,0,0],[1,0,0,0]],"Position":[0,1,0]},
        {"type":"EffectScript_UIRawImageAlphaMask","Mask_Tiling":[2,3],"Main_Rotation":30},
        {"type":"DissolveCloud","mCostTime":4,"mMaxVal":0.8,"mMinVal":0.1,"mIsAppear":false,
         "mAnimationCurve":[[0,0,1,1],[1,1,1,1]]},
        {"type":"Discolouring","m_color":[1,0,0,1],"m_intensity":2},
        {"type":"Emission","m_fIntensity":3,"m_emissionColor":[0,1,0,1]},
        {"type":"SimpleShadowCtl","shadowAlpha":4,"shadowLen":0.5},
        {"type":"ComponentSpeedController","IsPlaying":false},
        {"type":"CVertexMorpher","m_type":0,"m_iBlendShapesCount":2,"m_BlendShapeFactor02":0.75,
         "m_BlendShapeMesh01":{"m_BlendFactor":0.25}}],
      "children":[{"name":"Variant","components":[{"type":"EffectLevel","IsShow":true},
        {"type":"EffectScript_VMaskShaderController","VMaskValue":0.5},{"type":"UpDownRamp","mObjHeight":3}]}]})",
                                   "Fx");
    ASSERT_TRUE(t);
    engine::GameObject* fx = engine::Instantiate(t.get());
    ASSERT_NE(fx, nullptr);
    auto* loop = fx->GetComponent<EffectScript_TextureLoop>();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->tileX, 4);
    EXPECT_EQ(loop->Count, 3);
    EXPECT_FLOAT_EQ(loop->framerate, 8);
    auto* drift = fx->GetComponent<EffectScript_SceneObjectTransform>();
    // The curve's first key is time 0, value 1, so evaluating at 0 gives 1; a curve left without
    // keys would give 0.
    EXPECT_FLOAT_EQ(drift->WeightCurve.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(drift->Position.y, 1);
    EXPECT_FLOAT_EQ(fx->GetComponent<EffectScript_UIRawImageAlphaMask>()->Mask_Tiling.y, 3);
    auto* cloud = fx->GetComponent<DissolveCloud>();
    EXPECT_FLOAT_EQ(cloud->mMaxVal, 0.8f);
    EXPECT_FALSE(cloud->mIsAppear);
    // The 0.7 is mMaxVal − mMinVal, 0.8 − 0.1, so the 4 of mCostTime becomes about 4.57. The
    // description does not contain costTime; it is worked out from the other values.
    EXPECT_FLOAT_EQ(cloud->costTime, 4 * 0.8f / 0.7f);  // enabled in the live copy
    // One entry, although both the template and its copy hold a DissolveCloud: the template's own
    // component does not register itself.
    EXPECT_EQ(DissolveCloudManager::Instance().DissolveClouds().size(), 1u);
    EXPECT_FLOAT_EQ(fx->GetComponent<Discolouring>()->m_intensity, 2);
    EXPECT_FLOAT_EQ(fx->GetComponent<Emission>()->m_emissionColor.g, 1);
    EXPECT_FLOAT_EQ(fx->GetComponent<SimpleShadowCtl>()->ShadowAlpha(), 1);  // held to 0..1
    EXPECT_FALSE(fx->GetComponent<DavodoVorovo::ComponentSpeedController>()->IsPlaying);
    auto* morph = fx->GetComponent<VertexMorpher::CVertexMorpher>();
    EXPECT_EQ(morph->m_type, VertexMorpher::Type::Point);
    EXPECT_EQ(morph->m_iBlendShapesCount, 2);
    // The description numbers these fields from 01 while the arrays count from 0:
    // m_BlendShapeFactor02 lands in element 1 and m_BlendShapeMesh01 in element 0.
    EXPECT_FLOAT_EQ(morph->m_BlendShapeFactor[1], 0.75f);
    EXPECT_FLOAT_EQ(morph->m_BlendShapeMesh[0].m_BlendFactor, 0.25f);
    engine::Transform* variant = fx->GetTransform()->Find("Variant");
    EXPECT_TRUE(variant->GetGameObject()->GetComponent<EffectLevel>()->IsShow);
    EXPECT_FLOAT_EQ(variant->GetGameObject()->GetComponent<UpDownRamp>()->mObjHeight, 3);
    Frames(3);  // the copies run
    // Destroyed at once rather than at the end of a frame, so the cloud must have left the
    // manager's list by the next line.
    engine::DestroyImmediate(fx);
    EXPECT_TRUE(DissolveCloudManager::Instance().DissolveClouds().empty());

    // What the rows break, in order: a tile count of 0, a curve key of two numbers where the
    // template above writes four, a tiling with one number, a number for a flag, a text for a
    // colour, a shape count of 11, a type of 2, a text for a nested factor, and a delay of 1e300,
    // far beyond a float's limit of about 3.4e38.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"name":"W","components":[{"type":"EffectScript_TextureLoop","tileX":0}]})", "EffectScript_TextureLoop"},
        {R"({"name":"W","components":[{"type":"EffectScript_TextureScale","curveX":[[0,1]]}]})", "EffectScript_TextureScale"},
        {R"({"name":"W","components":[{"type":"EffectScript_UIImageAlphaMask","Tiling":[1]}]})", "EffectScript_UIImageAlphaMask"},
        {R"({"name":"W","components":[{"type":"DissolveCloud","mIsAppear":1}]})", "DissolveCloud"},
        {R"({"name":"W","components":[{"type":"Discolouring","m_color":"red"}]})", "Discolouring"},
        {R"({"name":"W","components":[{"type":"CVertexMorpher","m_iBlendShapesCount":11}]})", "CVertexMorpher"},
        {R"({"name":"W","components":[{"type":"CVertexMorpher","m_type":2}]})", "CVertexMorpher"},
        {R"({"name":"W","components":[{"type":"CVertexMorpher","m_BlendShapeMesh03":{"m_BlendFactor":"x"}}]})", "CVertexMorpher"},
        {R"({"name":"W","components":[{"type":"EffectScript_EffectDelayRun","DelayTime":1e300}]})", "EffectScript_EffectDelayRun"},
    };
    for (const auto& [text, component] : bad) {
        // Cleared for each row; otherwise the previous row's error would satisfy the search for
        // "BadFx".
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // The name passed here differs from the "W" inside the text, so the next check shows that
        // the error quotes the caller's name for the template.
        EXPECT_EQ(engine::BuildTemplate(text, "BadFx"), nullptr) << text;
        EXPECT_TRUE(HasLine("\"BadFx\"")) << text;
        EXPECT_TRUE(HasLine(std::string("the component \"") + component + "\"")) << text;
    }
}
