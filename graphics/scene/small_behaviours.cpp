/*
 * Adapts scene objects at run time by writing to their renderers, materials, transforms and
 * playback speeds. The components work independently: each finds its targets on its own object,
 * below it, or through colliders that touch it, and then pushes values to them from engine
 * callbacks or from its owner's calls. Some write to a per-renderer property block or to private
 * material copies, others to shared materials, where a change reaches everything that uses the
 * material. The recorded shadow modes are the one table shared between instances.
 */
#include "graphics/scene/small_behaviours.h"

#include <algorithm>
#include <cmath>

#include "graphics/scene/world_camera.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"

// ---- shadow zones ----

std::unordered_map<int, engine::Renderer::ShadowCastingMode>& SceneShadowColliderTriger::OriginalShadowModes() {
    // One table for all zones, created on first use, so a renderer passing from one zone to
    // another keeps a single recorded mode.
    static std::unordered_map<int, engine::Renderer::ShadowCastingMode> modes;
    return modes;
}

// The null test comes first because the stored references may no longer lead to a renderer.
bool SceneShadowColliderTriger::Shadowable(engine::Renderer* r) {
    if (!r || dynamic_cast<engine::ParticleSystemRenderer*>(r)) return false;
    const auto& shared = r->SharedMaterials();
    return !shared.empty() && shared.front() != nullptr;
}

void SceneShadowColliderTriger::OnTriggerEnter(engine::Collider* other) {
    engine::GameObject* go = other ? other->GetGameObject() : nullptr;
    // Overwritten by each entry, also with null, and it decides in OnTriggerStay whether a new
    // collider's renderers are collected.
    lastItem_ = go ? go->GetComponent<WorldItemControl>() : nullptr;
}

void SceneShadowColliderTriger::OnTriggerStay(engine::Collider* other) {
    engine::GameObject* go = other ? other->GetGameObject() : nullptr;
    if (!go) return;
    // operator[] creates an empty entry for an unknown collider; the last line of this method
    // removes it again if nothing was collected. `stored` must not be used after that erase.
    std::vector<engine::Ref<engine::Renderer>>& stored = Objdic[other->GetInstanceID()];
    // The search below the object runs only while the list is empty, not on each stay.
    // OnTriggerExit leaves the entry in place, so a returning collider reuses it.
    if (stored.empty() && lastItem_) {
        std::vector<engine::Renderer*> found;
        go->GetComponentsInChildren(found, true);
        for (engine::Renderer* r : found) {
            stored.emplace_back(r);
            // try_emplace doesn't overwrite: if another zone has already switched this renderer to
            // Off, the mode from before that stays recorded.
            if (CloseRealShadow) OriginalShadowModes().try_emplace(r->GetInstanceID(), r->shadowCastingMode);
        }
    }
    // ShadowAreaColor 0.3 gives 0.7; the absolute value keeps 1.5 at 0.5 instead of -0.5.
    const float shade = std::fabs(1 - ShadowAreaColor);
    for (const auto& ref : stored) {
        engine::Renderer* r = ref.Get();
        if (!Shadowable(r)) continue;
        // The block is fetched, changed in one value and written back, rather than written from
        // scratch.
        r->GetPropertyBlock(block_);
        block_.SetFloat(kShadowProperty, shade);
        r->SetPropertyBlock(block_);
        if (CloseRealShadow) r->shadowCastingMode = engine::Renderer::ShadowCastingMode::Off;
    }
    if (stored.empty()) Objdic.erase(other->GetInstanceID());
}

void SceneShadowColliderTriger::OnTriggerExit(engine::Collider* other) {
    lastItem_ = nullptr;
    if (!other) return;
    const auto it = Objdic.find(other->GetInstanceID());
    if (it == Objdic.end()) return;
    for (const auto& ref : it->second) {
        engine::Renderer* r = ref.Get();
        if (!Shadowable(r)) continue;
        r->GetPropertyBlock(block_);
        block_.SetFloat(kShadowProperty, 0);
        r->SetPropertyBlock(block_);
        // Only renderers with a recorded mode are restored; the others never had theirs saved and
        // keep what they have.
        const auto mode = OriginalShadowModes().find(r->GetInstanceID());
        if (mode != OriginalShadowModes().end()) r->shadowCastingMode = mode->second;
    }
}

// ---- blob shadow ----

namespace {
// NaN needs its own case, as std::clamp would hand it back unchanged.
float Held01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void SimpleShadowCtl::SetShadowAlpha(float a) { shadowAlpha_ = Held01(a); }
void SimpleShadowCtl::SetShadowLen(float len) { shadowLen_ = Held01(len); }

// Without a mesh renderer setUp_ stays false and Update does nothing. An empty material slot gets
// a default material, so copies and slots keep the same number and order.
void SimpleShadowCtl::Awake() {
    auto* r = GetGameObject()->GetComponent<engine::MeshRenderer>();
    if (!r) return;
    copies_.clear();
    for (const auto& m : r->SharedMaterials()) {
        auto copy = m ? std::make_shared<engine::Material>(*m) : std::make_shared<engine::Material>();
        copy->SetName((m ? m->Name() : std::string()) + "_shadow");
        copies_.push_back(std::move(copy));
    }
    r->SetMaterials(copies_);
    setUp_ = true;
}

void SimpleShadowCtl::Update() {
    if (!setUp_) return;
    // The shown values start at 0, which can also be a wanted value, so first_ forces one write of
    // each.
    if (first_ || shownAlpha_ != shadowAlpha_) {
        shownAlpha_ = shadowAlpha_;
        for (const auto& m : copies_) m->SetColor("_Color", {0, 0, 0, shadowAlpha_});
    }
    if (first_ || shownLen_ != shadowLen_) {
        shownLen_ = shadowLen_;
        // Length 1 with the base of 0.25 gives a y scale of 0.25.
        GetTransform()->SetLocalScale({1, shadowLen_ * BaseShadowLen, 1});
    }
    // Cleared only after both tests, since both depend on it.
    first_ = false;
}

// ---- height ramp ----

void UpDownRamp::Start() {
    engine::Renderer* r = GetGameObject()->GetComponent<engine::Renderer>();
    if (!r) {
        engine::Console::LogError(kNoRenderer);
        return;
    }
    if (!r->Materials().empty()) material_ = r->Materials().front();
}

void UpDownRamp::Update() {
    // With a start transform set, mStartY follows its height each frame; otherwise the value in
    // the field stands. Height 5 with offset 2 sends 7.
    if (engine::Transform* t = mStartTrans.Get()) mStartY = t->Position().y;
    if (!material_) return;
    material_->SetFloat("_StartRampY", mOffsetY + mStartY);
    material_->SetFloat("_ObjHeight", mObjHeight);
}

// ---- second shading pass ----

void SecondGearInfo::Switch(bool on) {
    // Touches the first material only, and does nothing if the renderer or that material is
    // missing.
    auto* r = GetGameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    if (!r || r->Materials().empty() || !r->Materials().front()) return;
    engine::Material& m = *r->Materials().front();
    if (on) m.EnableKeyword(kKeyword);
    else m.DisableKeyword(kKeyword);
}

// ---- one speed for an effect ----

namespace DavodoVorovo {

// Appends to the public lists, so entries already in them remain. Particle renderers are not
// gathered here; CustomUpdate reaches them through their systems.
void ComponentSpeedController::Awake() {
    engine::GameObject* go = GetGameObject();
    std::vector<engine::ParticleSystem*> ps;
    go->GetComponentsInChildren(ps, true);
    for (auto* p : ps) particleSystems.emplace_back(p);
    std::vector<engine::Animator*> an;
    go->GetComponentsInChildren(an, true);
    for (auto* a : an) animators.emplace_back(a);
    std::vector<engine::MeshRenderer*> mesh;
    go->GetComponentsInChildren(mesh, true);
    for (auto* r : mesh) renderers.emplace_back(r);
    std::vector<engine::SkinnedMeshRenderer*> skinned;
    go->GetComponentsInChildren(skinned, true);
    for (auto* r : skinned) renderers.emplace_back(r);
}

namespace {
// Materials without the property are left alone. Speed 0.25 writes 0.75, normal speed 1 writes 0,
// and speeds above 1 give negative values.
void SetInverse(const std::shared_ptr<engine::Material>& m, float speed) {
    if (m && m->HasProperty(ComponentSpeedController::kSpeedProperty)) m->SetFloat(ComponentSpeedController::kSpeedProperty, 1 - speed);
}
void SetInverse(engine::Renderer* r, float speed) {
    if (!r) return;
    const auto& shared = r->SharedMaterials();
    if (!shared.empty()) SetInverse(shared.front(), speed);
}
}  // namespace

void ComponentSpeedController::CustomUpdate(float speed) {
    for (const auto& ref : particleSystems) {
        engine::ParticleSystem* p = ref.Get();
        if (!p) continue;
        p->simulationSpeed = speed;
        SetInverse(p->GetRenderer(), speed);
        if (p->trailsEnabled) SetInverse(p->trailMaterial, speed);
    }
    for (const auto& ref : animators)
        if (engine::Animator* a = ref.Get()) a->speed = speed;
    for (const auto& ref : renderers) SetInverse(ref.Get(), speed);
}

// After this a call of CustomUpdate finds empty lists and changes nothing.
void ComponentSpeedController::OnDestroy() {
    particleSystems.clear();
    animators.clear();
    renderers.clear();
}

}  // namespace DavodoVorovo
