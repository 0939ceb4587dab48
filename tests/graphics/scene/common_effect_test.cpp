// The common role effects on stand-in roles, with the data assets and the shader variants loaded
// through the resource manager from real bundles: the swaps and their restores, the outline, the
// ghost fade with and without data, bright exclusion, the dissolve start and its data paths.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/scene/common_effect.h"
#include "graphics/scene/effect_script_dissolve_direction.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"
#include "tests/resource/resource_fixture.h"

using DavodoVorovo::CommonEffect;
using DavodoVorovo::DissolveType;

namespace {

constexpr const char* kData = R"({"type":"CommonEffectSO","data":{
    "ControlIntensity":0.2,"EffectControlIntensity":0.4,"VisibleIndensity":0.35,
    "OutsideBattleLineWidth":2.5,"OutsideBattleLineIndensity":1.5,
    "FrozenMat":{"name":"Frozen","shader":"Ice","colors":{"_Color":[0.5,0.8,1,1]}},
    "StoneMat":{"name":"Stone","shader":"Rock"}}})";

// A dissolve over one second, no highlight.
constexpr const char* kDissolve = R"({"type":"RoleDissolveEffectSO","data":{
    "_totalTime":1,"_isEnableHighlight":0,"_dissoveAppearTimeline":{"StartTime":0,"EndTime":1}}})";

class CommonEffectTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        for (const char* name : {"Role_Invisible", "Role_TransNoOutline", "Role_Highlight", "Prop_Highlight"})
            M().mShaderMap[name] = std::make_shared<engine::Shader>();
        for (auto& [name, shader] : M().mShaderMap) shader->SetName(name);
    }
    void TearDown() override {
        if (CommonEffect* e = effect) e->Dispose();
        ResourceTest::TearDown();
    }
    void Start(const char* data = kData) {
        PackAll({Bundle("scriptableconfig/commoneffectdata", {},
                        {engine::PackAsset::Json("ScriptableObject", "CommonEffectData", data)}),
                 Bundle("scriptableconfig/dissolvecfg/hero/hero_dissolve_cfg", {},
                        {engine::PackAsset::Json("ScriptableObject", "hero_dissolve_cfg", kDissolve)})});
        effect = CommonEffect::Instance();
        effect->Init();
        Settle();
    }
    // A role of `parts` skinned meshes (one inactive), each with its own shared material of the
    // shader `shader`, and one mesh renderer.
    engine::GameObject* Role(int parts = 3, const std::string& shader = "Role") {
        engine::GameObject* role = engine::GameObject::Create("prf_hero");
        for (int i = 0; i < parts; ++i) {
            engine::GameObject* part = engine::GameObject::Create("part" + std::to_string(i));
            part->GetTransform()->SetParent(role->GetTransform());
            auto* r = part->AddComponent<engine::SkinnedMeshRenderer>();
            auto m = std::make_shared<engine::Material>();
            m->shaderName = shader;
            m->SetName("skin" + std::to_string(i));
            r->SetSharedMaterials({m});
            skins.push_back(r);
            originals.push_back(m);
            if (i == parts - 1) part->SetActive(false);
        }
        engine::GameObject* prop = engine::GameObject::Create("prop");
        prop->GetTransform()->SetParent(role->GetTransform());
        mesh = prop->AddComponent<engine::MeshRenderer>();
        auto pm = std::make_shared<engine::Material>();
        pm->shaderName = "Prop";
        pm->SetName("prop");
        mesh->SetSharedMaterials({pm});
        return role;
    }
    static engine::Material* SharedOf(engine::Renderer* r) { return r->SharedMaterials().front().get(); }

    CommonEffect* effect = nullptr;
    std::vector<engine::SkinnedMeshRenderer*> skins;
    std::vector<std::shared_ptr<engine::Material>> originals;
    engine::MeshRenderer* mesh = nullptr;
};

}  // namespace

TEST_F(CommonEffectTest, TheDataAssetLoadsFromItsPathWithItsMaterials) {
    Start();
    ASSERT_TRUE(effect->EffData);
    EXPECT_FLOAT_EQ(effect->EffData->VisibleIndensity, 0.35f);
    EXPECT_FLOAT_EQ(effect->EffData->FadeInTime, 0.5f);  // absent: a new asset's value
    ASSERT_TRUE(effect->EffData->FrozenMat);
    EXPECT_EQ(effect->EffData->FrozenMat->Name(), "Frozen");
    EXPECT_FLOAT_EQ(effect->EffData->FrozenMat->GetColor("_Color").g, 0.8f);
}

// Ghost fade with data, then disabled; without data (a damaged asset) the fallbacks and both errors.
TEST_F(CommonEffectTest, GhostFadeWithData) {
    Start();
    effect->SetGhostFadeState(true);
    EXPECT_TRUE(engine::ShaderKeywords::IsKeywordEnabled("_CONTROLLIGHT"));
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlLightIntensity"), 0.2f);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlEffLightIntensity"), 0.4f);
    effect->UpdateGhostFadeIntensity(0.7f);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlEffLightIntensity"), 0.7f);
    effect->SetGhostFadeState(false);
    EXPECT_FALSE(engine::ShaderKeywords::IsKeywordEnabled("_CONTROLLIGHT"));
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlLightIntensity"), 1);
}

TEST_F(CommonEffectTest, GhostFadeWithoutData) {
    Start(R"({"type":"CommonEffectSO","data":{"ControlIntensity":"high"}})");
    EXPECT_FALSE(effect->EffData);
    EXPECT_TRUE(Logged("ScriptableConfig/CommonEffectData 加载失败！！！"));
    effect->SetGhostFadeState(true);
    EXPECT_TRUE(Logged("ScriptableConfig/CommonEffectData异常"));
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlLightIntensity"), 0.1f);
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_ControlEffLightIntensity"), 0.3f);
}

// The swaps and restores as a table: what each start leaves on the first skinned renderer, and
// how many materials are alive after the start and after the stop.
TEST_F(CommonEffectTest, SwapsAndRestores) {
    Start();
    struct Case {
        const char* name;
        void (*start)(CommonEffect&, engine::GameObject*);
        void (*stop)(CommonEffect&, engine::GameObject*);
        const char* shader;  // the first renderer's shader while started
        int made;            // materials made by the start (instances)
    };
    const Case cases[] = {
        {"invisible", [](CommonEffect& e, engine::GameObject* g) { e.StartRoleInvisibleEffect(g); },
         [](CommonEffect& e, engine::GameObject* g) { e.StopRoleInvisibleEffect(g); }, "Role_Invisible", 3},
        {"invisible twice", [](CommonEffect& e, engine::GameObject* g) { e.StartRoleInvisibleEffect(g), e.StartRoleInvisibleEffect(g); },
         [](CommonEffect& e, engine::GameObject* g) { e.StopRoleInvisibleEffect(g); }, "Role_Invisible", 3},
        {"transparent",
         [](CommonEffect& e, engine::GameObject* g) { e.StartRoleTransparentEffect(g->GetTransform(), 0.6f); },
         [](CommonEffect& e, engine::GameObject* g) { e.StopRoleTransparentEffect(g->GetTransform()); },
         "Role_TransNoOutline", 3},
        {"frozen", [](CommonEffect& e, engine::GameObject* g) { e.StartRoleFrozenEffect(g); },
         [](CommonEffect& e, engine::GameObject* g) { e.StopRoleFrozenEffect(g); }, "Ice", 0},
        {"stone", [](CommonEffect& e, engine::GameObject* g) { e.StartRoleStoneEffect(g); },
         [](CommonEffect& e, engine::GameObject* g) { e.StopRoleStoneEffect(g); }, "Rock", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skins.clear();
        originals.clear();
        effect->ReInit();
        engine::GameObject* role = Role();
        const int live = engine::Material::LiveCount();
        c.start(*effect, role);
        EXPECT_EQ(engine::Material::LiveCount(), live + c.made);
        for (std::size_t i = 0; i < skins.size(); ++i) {  // the inactive part too
            EXPECT_EQ(SharedOf(skins[i])->shaderName, c.shader);
            EXPECT_EQ(effect->ChangeMatSharedMatDics().at(skins[i]), originals[i]);
        }
        EXPECT_EQ(SharedOf(mesh)->shaderName, "Prop");  // only skinned renderers change
        if (c.made) {
            EXPECT_EQ(SharedOf(skins[0])->Name(), "skin0");  // the instance keeps the old name
            EXPECT_FLOAT_EQ(SharedOf(skins[0])->GetColor("_Color").a, std::string(c.name) == "transparent" ? 0.6f : 0.35f);
        }
        c.stop(*effect, role);
        EXPECT_EQ(engine::Material::LiveCount(), live);  // instances destroyed, nothing else
        for (std::size_t i = 0; i < skins.size(); ++i) EXPECT_EQ(skins[i]->SharedMaterials().front(), originals[i]);
        EXPECT_FALSE(effect->EffData->FrozenMat->IsDestroyed());
        engine::DestroyImmediate(role);
    }
}

// Colour updates stop at the first renderer that was never swapped; the transparent update writes
// its alpha into the swapped instances.
TEST_F(CommonEffectTest, ColourUpdates) {
    Start();
    engine::GameObject* role = Role();
    effect->UpdateRoleVisibleIndensity(role, 0.5f, 1, 0, 0);
    EXPECT_FLOAT_EQ(SharedOf(skins[0])->GetColor("_Color").a, 0);  // never set
    EXPECT_FLOAT_EQ(effect->OtherColor().r, 1);

    effect->StartRoleTransparentEffect(role->GetTransform(), 0.6f);
    effect->UpdateRoleTransparent(role->GetTransform(), 0.2f);
    for (auto* s : skins) EXPECT_FLOAT_EQ(SharedOf(s)->GetColor("_Color").a, 0.2f);
    effect->UpdateRoleVisibleIndensity(role, 0.9f, 0, 1, 0);
    EXPECT_FLOAT_EQ(SharedOf(skins[1])->GetColor("_Color").g, 1);
    EXPECT_FLOAT_EQ(SharedOf(skins[1])->GetColor("_Color").a, 0.9f);
}

TEST_F(CommonEffectTest, SelectionOutline) {
    Start();
    engine::GameObject* role = Role(2);
    // Never cached: nothing changes; disable with no copies returns at once.
    effect->SetSelectState(role, true, 255, 0, 51, 255);
    EXPECT_EQ(skins[0]->SharedMaterials().front(), originals[0]);
    effect->SetSelectState(role, false, 0, 0, 0, 0);

    const int live = engine::Material::LiveCount();
    effect->CacheSelectObjSharedMaterials(role);
    effect->CacheSelectObjSharedMaterials(role->GetTransform());  // copies are made once
    EXPECT_EQ(engine::Material::LiveCount(), live + 3);
    effect->SetSelectState(role->GetTransform(), true, 255, 0, 51, 255);
    for (engine::Renderer* r : std::vector<engine::Renderer*>{skins[0], skins[1], mesh}) {
        engine::Material* copy = SharedOf(r);
        EXPECT_TRUE(copy->IsKeywordEnabled("SECONDOUTLINE"));
        EXPECT_FLOAT_EQ(copy->GetColor("_OutlineRimColor").b, 0.2f);
        EXPECT_FLOAT_EQ(copy->GetFloat("_OutlineRimPower"), 2.5f);
        EXPECT_FLOAT_EQ(copy->GetFloat("_OutlineRimInt"), 1.5f);
    }
    EXPECT_EQ(SharedOf(skins[0])->shaderName, "Role_Highlight");
    EXPECT_EQ(SharedOf(mesh)->shaderName, "Prop_Highlight");
    EXPECT_EQ(SharedOf(skins[0])->Name(), "skin0");
    engine::Material* copy = SharedOf(skins[0]);
    effect->SetSelectState(role, true, 0, 0, 0, 255);  // already showing the copy: left alone
    EXPECT_FLOAT_EQ(copy->GetColor("_OutlineRimColor").r, 1);

    effect->SetSelectState(role, false, 0, 0, 0, 0);
    EXPECT_EQ(skins[0]->SharedMaterials().front(), originals[0]);
    EXPECT_FALSE(copy->IsKeywordEnabled("SECONDOUTLINE"));
    effect->ReInit();  // the copies go
    EXPECT_EQ(engine::Material::LiveCount(), live);
}

// Bright exclusion: roles by their skinned renderers, effects on the first two material slots,
// focus objects on every renderer.
TEST_F(CommonEffectTest, BrightExclusion) {
    Start();
    engine::GameObject* role = Role(1);
    mesh->SetSharedMaterials({originals[0], originals[0], originals[0]});
    auto block = [](engine::Renderer* r, int slot = -1) {
        engine::MaterialPropertyBlock b;
        if (slot < 0) r->GetPropertyBlock(b);
        else r->GetPropertyBlock(b, slot);
        return b;
    };
    effect->SetRoleBright(role, true);
    EXPECT_FLOAT_EQ(block(skins[0]).GetFloat("_ExcludeControlLight"), 1);
    EXPECT_FALSE(block(mesh).HasFloat("_ExcludeControlLight"));
    effect->SetEffectBright(role, true);
    EXPECT_FLOAT_EQ(block(mesh).GetFloat("_ExcludeControlLight"), 1);
    EXPECT_FLOAT_EQ(block(mesh, 1).GetFloat("_ExcludeControlLight"), 1);
    EXPECT_FALSE(mesh->HasPropertyBlock(2));
    EXPECT_FALSE(skins[0]->HasPropertyBlock(1));  // one material slot
    effect->SetFucosBright(role, false);
    EXPECT_FLOAT_EQ(block(skins[0]).GetFloat("_ExcludeControlLight"), 0);
    EXPECT_FLOAT_EQ(block(mesh).GetFloat("_ExcludeControlLight"), 0);
    effect->SetRoleBright(nullptr, true);  // a missing target is ignored
}

TEST_F(CommonEffectTest, DissolveDataPaths) {
    EXPECT_EQ(CommonEffect::DissolveDataPath(DissolveType::eBattle, "prf_heprf_ro"),
              "ScriptableConfig/DissolveCfg/hero/hero_dissolve_cfg");
    EXPECT_EQ(CommonEffect::DissolveDataPath(DissolveType::eStroy, "hero"),
              "ScriptableConfig/StoryDissolveCfg/hero/hero_story_dissolve_cfg");
    EXPECT_EQ(CommonEffect::DissolveDataPath(DissolveType::eNone, "hero"), "");
}

// A dissolve started from a template path with several "/" and "prf_" twice finds its data, runs
// the loaded action first, and at the end gives each renderer the cached material back; an eNone
// dissolve looks at the empty path, logs it and does nothing.
TEST_F(CommonEffectTest, DissolveStarts) {
    Start();
    engine::GameObject* role = Role(2);
    effect->CacheRoleSharedMaterials(role);
    EXPECT_EQ(effect->RoleSharedMatDics().at("skin1"), originals[1]);
    std::vector<std::string> steps;
    effect->StartDissolveEffectLua(DissolveType::eBattle, role->GetTransform(), false, "Role/Battle/prf_heprf_ro",
                                   [&] { steps.push_back("complete"); }, [&] { steps.push_back("loaded"); });
    for (int i = 0; i < 6 && steps.empty(); ++i) Frame();
    auto* d = role->GetComponent<EffectScript_DissolveDirection>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->Data);
    EXPECT_FLOAT_EQ(d->Data->_totalTime, 1);
    EXPECT_EQ(steps, std::vector<std::string>{"loaded"});
    for (int i = 0; i < 8 && steps.size() < 2; ++i) Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"loaded", "complete"}));
    EXPECT_EQ(skins[0]->SharedMaterials().front(), originals[0]);  // the instance with "Dissove" replaced
    EXPECT_FALSE(skins[0]->Enabled());                             // disappeared

    bool completed = false;
    effect->StartDissolveEffect(DissolveType::eNone, role, true, [&] { completed = true; });
    Settle();
    EXPECT_TRUE(Logged(" 加载失败！！！"));
    EXPECT_FALSE(completed);
    effect->StartDissolveEffect(DissolveType::eStroy, role, true, [&] { completed = true; });
    Settle();
    EXPECT_TRUE(Logged("ScriptableConfig/StoryDissolveCfg/hero/hero_story_dissolve_cfg 加载失败！！！"));
    EXPECT_FALSE(completed);
}

TEST_F(CommonEffectTest, DisposeMakesTheNextInstanceNew) {
    Start();
    engine::GameObject* role = Role(1);
    effect->CacheSelectObjSharedMaterials(role);
    const int live = engine::Material::LiveCount();
    CommonEffect* first = effect;
    first->Dispose();
    effect = nullptr;
    EXPECT_EQ(engine::Material::LiveCount(), live - 2);  // the copies go
    effect = CommonEffect::Instance();
    EXPECT_EQ(effect->initCount, 0);
    EXPECT_TRUE(effect->SelectObjNewMatDics().empty());
    EXPECT_FALSE(effect->EffData);
}
