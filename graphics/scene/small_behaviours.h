// Small components that adapt scene objects (EffectLevel, the high or low variant, is in
// effect_level.h):
//   SceneShadowColliderTriger  a trigger zone darkening the world items that stay in it
//   SimpleShadowCtl            a blob shadow with its own material copies, alpha and length
//   UpDownRamp                 a height ramp fed to its renderer's material
//   SecondGearInfo             the "SECONDORDER" keyword of a second shading pass while enabled
//   ComponentSpeedController   one speed for the particles, animators and speed-aware materials
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/material_block.h"
#include "platform/engine/object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/renderer.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"

class WorldItemControl;

// While a collider stays in the zone its renderers get the block float "_ShadowArea" =
// |1 − ShadowAreaColor| (and, with CloseRealShadow, no shadow casting); leaving gives 0 and the
// shadow mode back. A collider's renderers are collected (all below it) at its first stay when the
// collider that entered last has a world item; a collider without one is not shadowed unless it was
// collected before. Particle renderers and renderers without a shared material are left alone.
class SceneShadowColliderTriger : public engine::Behaviour, public engine::TriggerReceiver {
public:
    static constexpr const char* kShadowProperty = "_ShadowArea";
    float ShadowAreaColor = 0.5f;
    bool CloseRealShadow = false;
    // Collider (by instance id) → its renderers.
    std::unordered_map<int, std::vector<engine::Ref<engine::Renderer>>> Objdic;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // Renderer (by instance id) → its shadow mode before any zone changed it (first value kept).
    static std::unordered_map<int, engine::Renderer::ShadowCastingMode>& OriginalShadowModes();

private:
    static bool Shadowable(engine::Renderer* r);
    engine::MaterialPropertyBlock block_;
    engine::Ref<WorldItemControl> lastItem_;
};

class SimpleShadowCtl : public engine::Behaviour {
public:
    static inline float BaseShadowLen = 0.25f;
    float ShadowAlpha() const { return shadowAlpha_; }
    float ShadowLen() const { return shadowLen_; }
    void SetShadowAlpha(float a);  // held to 0..1
    void SetShadowLen(float len);  // held to 0..1

protected:
    void Awake() override;
    void Update() override;

private:
    float shadowAlpha_ = 0.5f, shadowLen_ = 1;
    bool setUp_ = false, first_ = true;
    float shownAlpha_ = 0, shownLen_ = 0;
    std::vector<std::shared_ptr<engine::Material>> copies_;
};

class UpDownRamp : public engine::Behaviour {
public:
    static constexpr const char* kNoRenderer = "UpDownRamp : 挂在得对象没有renderer组件";
    engine::Ref<engine::Transform> mStartTrans;
    float mOffsetY = 0, mStartY = 0, mObjHeight = 1;

protected:
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<engine::Material> material_;
};

class SecondGearInfo : public engine::Behaviour {
public:
    static constexpr const char* kKeyword = "SECONDORDER";

protected:
    void OnEnable() override { Switch(true); }
    void OnDisable() override { Switch(false); }

private:
    void Switch(bool on);
};

namespace DavodoVorovo {

class ComponentSpeedController : public engine::Behaviour {
public:
    static constexpr const char* kSpeedProperty = "_InverseControlSpeed";
    bool IsPlaying = true;  // a flag for the owner

    // Particle systems' simulation speed and animators' speed = speed; "_InverseControlSpeed" =
    // 1 − speed on the shared materials that have it (particle renderers, their trails, the others).
    void CustomUpdate(float speed);

    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    std::vector<engine::Ref<engine::Animator>> animators;
    std::vector<engine::Ref<engine::Renderer>> renderers;  // mesh renderers, then skinned ones

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace DavodoVorovo
