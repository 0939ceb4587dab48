// Light maps brought by templates: sets shared and counted by the manager, holes kept so indices
// never move, the engine table rebuilt only when a set comes or goes, renderers released to no
// light map, and the fixed-index components.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/scene/lightmap_manager.h"
#include "light_fixture.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderers.h"

namespace {

using engine::GameObject;
using engine::LightmapSettings;
using engine::Texture2D;
using engine::Vector4;
using namespace FrameWork::Lightmap;
using Tex = std::shared_ptr<Texture2D>;

class LightmapTest : public scene_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        LightmapManager::Request(core::Delegate<void()>([] {}));
        Frame();  // the manager starts and initialises
        m = LightmapManager::Instance();
    }
    static Tex T() { return std::make_shared<Texture2D>(); }
    // A renderer with its own light maps, loaded once the manager answers.
    static EvPLightmapData* Baked(Tex color, Tex dir, Tex mask, Vector4 scaleOffset = {0.5f, 0.5f, 0.25f, 0}) {
        GameObject* go = GameObject::Create("baked");
        go->SetActive(false);
        go->AddComponent<engine::MeshRenderer>();
        auto* d = go->AddComponent<EvPLightmapData>();
        d->lightmapColor = std::move(color);
        d->lightmapDir = std::move(dir);
        d->shadowMask = std::move(mask);
        d->lightmapScaleOffset = scaleOffset;
        go->SetActive(true);
        return d;
    }
    static engine::Renderer* R(engine::Component* c) { return c->GetComponent<engine::Renderer>(); }
    LightmapManager* m = nullptr;
};

// Two renderers with the same textures share one set counted twice; releasing one changes only the
// count (the engine table is not rebuilt); the release resets the renderer.
TEST_F(LightmapTest, TwoRenderersShareOneSet) {
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetGameObject()->Name(), "LightmapManager");
    const Tex c = T(), d = T();
    EvPLightmapData* a = Baked(c, d, nullptr);
    EvPLightmapData* b = Baked(c, d, nullptr);
    EXPECT_TRUE(a->isInitOver);
    EXPECT_EQ(a->lightmapIndex, 0);
    EXPECT_EQ(b->lightmapIndex, 0);
    EXPECT_EQ(R(b)->lightmapIndex, 0);
    EXPECT_EQ(R(b)->lightmapScaleOffset, Vector4(0.5f, 0.5f, 0.25f, 0));
    EXPECT_EQ(m->CountOf(0), 2);
    ASSERT_EQ(LightmapSettings::lightmaps.size(), 1u);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapColor, c);
    LightmapSettings::lightmaps.emplace_back();  // a rebuild would drop this entry
    a->SetEnabled(false);
    EXPECT_FALSE(a->isInitOver);
    EXPECT_FALSE(a->isInitStart);
    EXPECT_EQ(R(a)->lightmapIndex, -1);
    EXPECT_EQ(R(a)->lightmapScaleOffset, Vector4(0, 0, 1, 1));
    EXPECT_EQ(m->CountOf(0), 1);
    EXPECT_EQ(LightmapSettings::lightmaps.size(), 2u);
    // Enabled again it takes its reference back.
    a->SetEnabled(true);
    EXPECT_EQ(m->CountOf(0), 2);
    EXPECT_EQ(R(a)->lightmapIndex, 0);
}

// A (0) and B (1): releasing A leaves a hole filled by B in the engine table; C takes index 0.
TEST_F(LightmapTest, ReleasedSetLeavesAHoleThatTheNextSetTakes) {
    const Tex a1 = T(), b1 = T(), c1 = T();
    EXPECT_EQ(m->GetLightMapIndex(a1, nullptr, nullptr), 0);
    EXPECT_EQ(m->GetLightMapIndex(nullptr, b1, nullptr), 1);
    m->DisposeLightmapData(a1, nullptr, nullptr);
    ASSERT_EQ(m->m_lightmapDatas.size(), 2u);
    EXPECT_EQ(m->m_lightmapDatas[0], nullptr);
    ASSERT_EQ(LightmapSettings::lightmaps.size(), 2u);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapDir, b1);
    EXPECT_EQ(LightmapSettings::lightmaps[1].lightmapDir, b1);
    EXPECT_EQ(m->GetLightMapIndex(c1, nullptr, nullptr), 0);
    EXPECT_EQ(LightmapSettings::lightmaps[0].lightmapColor, c1);
    EXPECT_EQ(LightmapSettings::lightmaps[1].lightmapDir, b1);
    EXPECT_EQ(m->CountOf(1), 1);
    // Three sets, the middle one released: the filler is the nearest live set before it.
    const Tex d1 = T();
    EXPECT_EQ(m->GetLightMapIndex(d1, nullptr, nullptr), 2);
    m->DisposeLightmapData(nullptr, b1, nullptr);
    EXPECT_EQ(LightmapSettings::lightmaps[1].lightmapColor, c1);
    // A set known by its shadow mask alone is a set of its own.
    const Tex mask = T();
    EXPECT_EQ(m->GetLightMapIndex(nullptr, nullptr, mask), 1);
    EXPECT_EQ(m->m_lightmapDatas[1]->shadowMask, mask);
    EXPECT_EQ(m->GetLightMapIndex(c1, nullptr, mask), 3);  // not the colour-only set
    // Giving back a set that was never taken changes nothing.
    const auto before = m->m_lightmapDatas;
    m->DisposeLightmapData(T(), nullptr, nullptr);
    EXPECT_EQ(m->m_lightmapDatas, before);
}

// Releasing the only set empties the list and the engine table; the next set is index 0.
TEST_F(LightmapTest, ReleasingTheOnlySetEmptiesTheTable) {
    const Tex a = T(), b = T();
    EXPECT_EQ(m->GetLightMapIndex(a, nullptr, nullptr), 0);
    EXPECT_EQ(m->GetLightMapIndex(b, nullptr, nullptr), 1);
    m->DisposeLightmapData(a, nullptr, nullptr);
    m->DisposeLightmapData(b, nullptr, nullptr);
    EXPECT_TRUE(m->m_lightmapDatas.empty());
    EXPECT_TRUE(m->m_LightmapDataCounts.empty());
    EXPECT_TRUE(LightmapSettings::lightmaps.empty());
    EXPECT_EQ(m->GetLightMapIndex(b, nullptr, nullptr), 0);
    m->ResetLightmaps();
    EXPECT_TRUE(LightmapSettings::lightmaps.empty());
    EXPECT_EQ(m->GetLightMapIndex(b, nullptr, nullptr), 0);
}

// No textures: index -1, nothing taken, and releasing the renderer gives nothing back.
TEST_F(LightmapTest, AllTexturesMissingTakesNoReference) {
    EvPLightmapData* none = Baked(nullptr, nullptr, nullptr);
    EXPECT_EQ(none->lightmapIndex, -1);
    EXPECT_EQ(R(none)->lightmapIndex, -1);
    EXPECT_TRUE(m->m_lightmapDatas.empty());
    EXPECT_TRUE(LightmapSettings::lightmaps.empty());
    const Tex c = T();
    EvPLightmapData* real = Baked(c, nullptr, nullptr);
    none->SetEnabled(false);
    EXPECT_EQ(m->CountOf(real->lightmapIndex), 1);
}

// Disabled before the manager answered: nothing is released and the component stays requested, so
// enabling it again asks nothing new; the one request runs when the manager initialises.
TEST_F(LightmapTest, DisabledBeforeTheRequestRan) {
    engine::DestroyImmediate(m->GetGameObject());
    const Tex c = T();
    LightmapManager::CreateInstance(static_cast<engine::Transform*>(nullptr))->GetGameObject()->SetActive(false);
    EvPLightmapData* d = Baked(c, nullptr, nullptr);
    EXPECT_TRUE(d->isInitStart);
    EXPECT_FALSE(d->isInitOver);
    d->SetEnabled(false);
    EXPECT_TRUE(d->isInitStart);
    EXPECT_FALSE(d->isInitOver);
    EXPECT_EQ(R(d)->lightmapIndex, -1);
    EXPECT_EQ(R(d)->lightmapScaleOffset, Vector4(1, 1, 0, 0));  // untouched: nothing was released
    d->SetEnabled(true);
    LightmapManager* later = LightmapManager::Instance();
    later->GetGameObject()->SetActive(true);
    Frame();
    ASSERT_TRUE(LightmapManager::IsInit());
    EXPECT_TRUE(d->isInitOver);
    EXPECT_EQ(later->CountOf(0), 1);  // one request, not two
}

// The fixed-index forms: stored values reach the renderer; a one-entry list binds only the first
// light map; indices outside the list are skipped.
TEST_F(LightmapTest, FixedIndexComponents) {
    GameObject* go = GameObject::Create("fixed");
    engine::Renderer* r = go->AddComponent<engine::MeshRenderer>();
    r->lightmapIndex = 3;
    r->lightmapScaleOffset = {2, 2, 0.5f, 0.5f};
    auto* fixed = go->AddComponent<PrefabLightmapData>();
    EXPECT_EQ(r->lightmapIndex, -1);  // loaded on enable with its own stored values
    r->lightmapIndex = 3;
    r->lightmapScaleOffset = {2, 2, 0.5f, 0.5f};
    fixed->SaveLightmap();
    r->lightmapIndex = 0;
    fixed->LoadLightmap();
    EXPECT_EQ(r->lightmapIndex, 3);
    EXPECT_EQ(r->lightmapScaleOffset, Vector4(2, 2, 0.5f, 0.5f));

    GameObject* multiObj = GameObject::Create("multi");
    multiObj->SetActive(false);
    engine::Renderer* mr = multiObj->AddComponent<engine::MeshRenderer>();
    auto* multi = multiObj->AddComponent<PrefabMultiLightmapData>();
    const Tex first = T(), second = T();
    multi->lightmapColors = {first};
    multi->SaveLightmapIndexOffset(1, {1, 1, 0.25f, 0});
    multiObj->SetActive(true);
    EXPECT_EQ(mr->lightmapIndex, 1);
    engine::MaterialPropertyBlock block;
    mr->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture("_LightMap_1"), first.get());
    EXPECT_EQ(block.GetTexture("_LightMap_2"), nullptr);
    multi->lightmapColors = {first, second};
    multi->LoadLightmapByIndex(1, 0);
    mr->GetPropertyBlock(block);
    EXPECT_EQ(block.GetTexture("_LightMap_1"), second.get());
    EXPECT_EQ(block.GetTexture("_LightMap_2"), first.get());
    multi->LoadLightmapByIndex(-1, 5);
    EXPECT_FALSE(mr->HasPropertyBlock());  // nothing bound: the empty block removes it
}

}  // namespace
