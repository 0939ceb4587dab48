// The small scene-object behaviours on stand-in objects: the effect variant switched at the next
// enable, the shadow-zone entry rule, the blob shadow's scale and material copies, the height ramp,
// the second-pass keyword and one speed for an effect's particles, animators and materials.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/scene/effect_level.h"
#include "graphics/scene/small_behaviours.h"
#include "graphics/scene/world_camera.h"
#include "platform/engine/animator.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/engine_fixture.h"

using engine::GameObject;
using engine::PhysicsWorld;
using engine::TriggerPhase;
using ShadowMode = engine::Renderer::ShadowCastingMode;

namespace {

class SmallBehavioursTest : public EngineTest {
protected:
    void TearDown() override {
        EffectLevel::S_IsHigh = true;
        EngineTest::TearDown();
    }
    static GameObject* Child(const char* name, GameObject* parent) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform());
        return go;
    }
    static float ShadowOf(const engine::Renderer* r) {
        engine::MaterialPropertyBlock b;
        r->GetPropertyBlock(b);
        return b.GetFloat(SceneShadowColliderTriger::kShadowProperty);
    }
};

}  // namespace

// The flag picks the variant when created; a change shows only at the next enable; IsShow shows High.
TEST_F(SmallBehavioursTest, EffectLevelFollowsTheFlagAtTheNextEnable) {
    GameObject* fx = GameObject::Create("fx");
    fx->SetActive(false);
    GameObject* high = Child("high", fx);
    GameObject* low = Child("low", fx);
    auto* level = fx->AddComponent<EffectLevel>();
    level->SetHigh(high);
    level->SetLow(low);
    fx->SetActive(true);
    EXPECT_TRUE(high->ActiveSelf());
    EXPECT_FALSE(low->ActiveSelf());
    EffectLevel::S_IsHigh = false;
    Frames(2);
    EXPECT_TRUE(high->ActiveSelf());
    fx->SetActive(false);
    fx->SetActive(true);
    EXPECT_FALSE(high->ActiveSelf());
    EXPECT_TRUE(low->ActiveSelf());
    level->SetIsShow(true);
    EXPECT_TRUE(high->ActiveSelf());
    EXPECT_FALSE(low->ActiveSelf());
}

// A world item staying in the zone is shadowed (particle renderers and renderers without a shared
// material are not) and casts no shadow; a collider without a world item that entered last is not
// shadowed, while one shadowed before stays so; leaving gives 0 and the shadow mode back.
TEST_F(SmallBehavioursTest, ShadowZonesShadeWorldItemsByTheEntryRule) {
    auto mat = std::make_shared<engine::Material>();
    GameObject* zoneGo = GameObject::Create("zone");
    auto* zoneCol = zoneGo->AddComponent<engine::BoxCollider>();
    auto* zone = zoneGo->AddComponent<SceneShadowColliderTriger>();
    zone->ShadowAreaColor = 0.25f;
    zone->CloseRealShadow = true;

    GameObject* item = GameObject::Create("item");
    auto* itemCol = item->AddComponent<engine::BoxCollider>();
    item->AddComponent<WorldItemControl>();
    auto* body = Child("body", item)->AddComponent<engine::MeshRenderer>();
    body->SetSharedMaterials({mat});
    body->shadowCastingMode = ShadowMode::TwoSided;
    GameObject* sparks = Child("sparks", item);
    auto* sparkR = sparks->AddComponent<engine::ParticleSystemRenderer>();
    sparkR->SetSharedMaterials({mat});
    auto* bare = Child("bare", item)->AddComponent<engine::MeshRenderer>();

    GameObject* stone = GameObject::Create("stone");
    auto* stoneCol = stone->AddComponent<engine::BoxCollider>();
    auto* stoneR = stone->AddComponent<engine::MeshRenderer>();
    stoneR->SetSharedMaterials({mat});

    PhysicsWorld::InjectTrigger(TriggerPhase::Enter, zoneCol, itemCol);
    PhysicsWorld::InjectTrigger(TriggerPhase::Stay, zoneCol, itemCol);
    EXPECT_FLOAT_EQ(ShadowOf(body), 0.75f);
    EXPECT_EQ(body->shadowCastingMode, ShadowMode::Off);
    EXPECT_FALSE(sparkR->HasPropertyBlock());
    EXPECT_FALSE(bare->HasPropertyBlock());

    PhysicsWorld::InjectTrigger(TriggerPhase::Enter, zoneCol, stoneCol);
    PhysicsWorld::InjectTrigger(TriggerPhase::Stay, zoneCol, stoneCol);
    EXPECT_FALSE(stoneR->HasPropertyBlock());
    body->SetPropertyBlock(engine::MaterialPropertyBlock{});
    PhysicsWorld::InjectTrigger(TriggerPhase::Stay, zoneCol, itemCol);  // collected before: still shaded
    EXPECT_FLOAT_EQ(ShadowOf(body), 0.75f);

    PhysicsWorld::InjectTrigger(TriggerPhase::Exit, zoneCol, itemCol);
    EXPECT_FLOAT_EQ(ShadowOf(body), 0);
    EXPECT_EQ(body->shadowCastingMode, ShadowMode::TwoSided);
    PhysicsWorld::InjectTrigger(TriggerPhase::Exit, zoneCol, stoneCol);  // nothing stored: nothing restored
    EXPECT_FALSE(stoneR->HasPropertyBlock());
}

// The blob shadow draws with copies named "<name>_shadow"; length 1 gives a height scale of 0.25;
// values are held to 0..1 and applied when they change.
TEST_F(SmallBehavioursTest, BlobShadowScalesAndTintsItsCopies) {
    GameObject* go = GameObject::Create("shadow");
    go->SetActive(false);
    auto m = std::make_shared<engine::Material>();
    m->SetName("blob");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterials({m});
    auto* s = go->AddComponent<SimpleShadowCtl>();
    go->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().y, 0.25f);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().x, 1);
    ASSERT_EQ(r->SharedMaterials().size(), 1u);
    EXPECT_EQ(r->SharedMaterials()[0]->Name(), "blob_shadow");
    EXPECT_FLOAT_EQ(r->SharedMaterials()[0]->GetColor("_Color").a, 0.5f);
    EXPECT_FLOAT_EQ(m->GetColor("_Color").a, 0);  // the original is untouched
    s->SetShadowAlpha(3);
    s->SetShadowLen(0.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(s->ShadowAlpha(), 1);
    EXPECT_FLOAT_EQ(r->SharedMaterials()[0]->GetColor("_Color").a, 1);
    EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().y, 0.125f);

    GameObject* none = GameObject::Create("none");
    none->AddComponent<SimpleShadowCtl>();
    Frames(2);
    EXPECT_FLOAT_EQ(none->GetTransform()->LocalScale().y, 1);  // inactive without a mesh renderer
}

// The ramp follows its start transform's height; without a renderer it says so.
TEST_F(SmallBehavioursTest, UpDownRampFeedsTheHeightsOrReportsNoRenderer) {
    GameObject* go = GameObject::Create("ramp");
    go->SetActive(false);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({std::make_shared<engine::Material>()});
    auto* ramp = go->AddComponent<UpDownRamp>();
    GameObject* start = GameObject::Create("start");
    start->GetTransform()->SetPosition({0, 2, 0});
    ramp->mStartTrans = start->GetTransform();
    ramp->mOffsetY = 1;
    ramp->mObjHeight = 4;
    go->SetActive(true);
    Frames(2);
    engine::Material& own = *go->GetComponent<engine::MeshRenderer>()->Materials()[0];
    EXPECT_FLOAT_EQ(own.GetFloat("_StartRampY"), 3);
    EXPECT_FLOAT_EQ(own.GetFloat("_ObjHeight"), 4);
    GameObject::Create("bare")->AddComponent<UpDownRamp>();
    Frames(2);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, UpDownRamp::kNoRenderer));
}

// The second pass's keyword is on its own material instance while enabled.
TEST_F(SmallBehavioursTest, SecondGearSwitchesItsKeyword) {
    GameObject* go = GameObject::Create("role");
    auto shared = std::make_shared<engine::Material>();
    auto* r = go->AddComponent<engine::SkinnedMeshRenderer>();
    r->SetSharedMaterials({shared});
    auto* gear = go->AddComponent<SecondGearInfo>();
    EXPECT_TRUE(r->Materials()[0]->IsKeywordEnabled("SECONDORDER"));
    EXPECT_FALSE(shared->IsKeywordEnabled("SECONDORDER"));
    gear->SetEnabled(false);
    EXPECT_FALSE(r->Materials()[0]->IsKeywordEnabled("SECONDORDER"));
}

// CustomUpdate(0) freezes particles and animators and writes 1 into the materials that have
// "_InverseControlSpeed" (particle renderers, trails, mesh and skinned renderers, inactive ones too).
TEST_F(SmallBehavioursTest, CustomUpdateZeroFreezesTheEffect) {
    GameObject* fx = GameObject::Create("fx");
    fx->SetActive(false);
    auto aware = std::make_shared<engine::Material>(), trail = std::make_shared<engine::Material>(),
         plain = std::make_shared<engine::Material>();
    aware->SetFloat(DavodoVorovo::ComponentSpeedController::kSpeedProperty, 0);
    trail->SetFloat(DavodoVorovo::ComponentSpeedController::kSpeedProperty, 0);
    GameObject* psGo = Child("ps", fx);
    auto* ps = psGo->AddComponent<engine::ParticleSystem>();
    psGo->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterials({aware});
    ps->trailsEnabled = true;
    ps->trailMaterial = trail;
    GameObject* hidden = Child("hidden", fx);
    hidden->SetActive(false);
    auto* anim = hidden->AddComponent<engine::Animator>();
    Child("mesh", fx)->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({plain});
    auto* ctl = fx->AddComponent<DavodoVorovo::ComponentSpeedController>();
    fx->SetActive(true);
    EXPECT_TRUE(ctl->IsPlaying);
    ASSERT_EQ(ctl->animators.size(), 1u);
    Frames(2);
    ctl->CustomUpdate(0);
    const float t = ps->Time();
    Frames(3);
    EXPECT_FLOAT_EQ(ps->Time(), t);
    EXPECT_EQ(anim->speed, 0);
    EXPECT_FLOAT_EQ(aware->GetFloat(DavodoVorovo::ComponentSpeedController::kSpeedProperty), 1);
    EXPECT_FLOAT_EQ(trail->GetFloat(DavodoVorovo::ComponentSpeedController::kSpeedProperty), 1);
    EXPECT_FALSE(plain->HasProperty(DavodoVorovo::ComponentSpeedController::kSpeedProperty));
    ctl->CustomUpdate(0.25f);
    Frames(1);
    EXPECT_GT(ps->Time(), t);
    EXPECT_FLOAT_EQ(aware->GetFloat(DavodoVorovo::ComponentSpeedController::kSpeedProperty), 0.75f);
}
