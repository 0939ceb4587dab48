// The effect-script components: small behaviours that animate an effect template without scripts.
// Their editable values are public fields; each finds what it drives (its renderer, particle
// system or UI graphic) when created, enabled or first used, and writes values computed from the
// elapsed time every frame. Material values go to the renderer's own material instance while the
// game runs and to the shared material in the editor, so one effect never changes another's.
//
//   EffectScript_EffectDelayRun       children hidden on create/enable, shown once the delay passed
//   EffectScript_SceneObjectTransform local pose drift along a weight curve, per fixed step
//   EffectScript_ParticleFollow       particles turned to face their velocity
//   EffectScript_ParticleTrace        particles steered toward a target
//   EffectScript_ProgressBar          four textures' tiling and the local scale follow a progress
//   EffectScript_TextureLoop          a sprite-sheet loop on the main texture
//   EffectScript_TextureOffset        main-texture scrolling
//   EffectScript_TextureScale         main-texture scaling about its centre along two curves
//   EffectScript_UIImageAlphaMask, EffectScript_UITextureAlphaMask, EffectScript_UIRawImageAlphaMask
//                                     UI mask tiling, offset and rotation
//   EffectScript_VMaskShaderController the mask value "_VEValue", held to 0..1
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/curve.h"
#include "platform/engine/object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace engine {
class Graphic;
}

namespace EffectScripts {
// The material a renderer's effect writes: its own first material while playing, the shared one in
// the editor; none without materials.
std::shared_ptr<engine::Material> DrivenMaterial(engine::Renderer* r);
// The material a UI graphic renders with; a graphic on the default UI material first gets a copy of
// its own, so that a mask never changes every UI element.
std::shared_ptr<engine::Material> GraphicMaterial(engine::Graphic* g);
}  // namespace EffectScripts

class EffectScript_EffectDelayRun : public engine::Behaviour {
public:
    float DelayTime = 0;
    float Speed = 1;
    bool Pause = false;
    void SetSpeed(float s) { Speed = s; }
    float Elapsed() const { return elapsed_; }

protected:
    void Awake() override { HideChildren(); }
    void OnEnable() override { HideChildren(); }
    void Update() override;

private:
    void HideChildren();
    float elapsed_ = 0;
    bool shown_ = false;
};

class EffectScript_SceneObjectTransform : public engine::Behaviour {
public:
    float Speed = 10;
    engine::AnimationCurve WeightCurve;
    engine::Vector3 Position, EulerAngles, Scale;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    float created_ = 0;
};

class EffectScript_ParticleFollow : public engine::Behaviour {
public:
    int ParticleMaxCount = 50;
    // The turn from forward (0, 0, 1) to `velocity` in degrees; zero at a speed of at most 1e-5.
    static engine::Vector3 FacingAngles(engine::Vector3 velocity);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::ParticleSystem> system_;
    std::vector<engine::Particle> buffer_;
};

class EffectScript_ParticleTrace : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    float CostTime = 1;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::ParticleSystem> system_;
    std::vector<engine::Particle> buffer_;
    bool reported_ = false;  // an unsupported space is reported once
};

class EffectScript_ProgressBar : public engine::Behaviour {
public:
    static constexpr const char* kTextures[4] = {"_MainTex", "_DetailTex", "_MaskTex", "_DistortTex"};
    bool IsHorizontal = false;
    void SetProgress(float p);

protected:
    void Awake() override;

private:
    engine::Ref<engine::Renderer> renderer_;
    engine::Vector2 tiling_[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    engine::Vector3 scale_ = engine::Vector3::One();
};

class EffectScript_TextureLoop : public engine::Behaviour {
public:
    int tileX = 1, tileY = 1;
    float framerate = 16;
    int Count = 0;  // loops to play; 0: endless
    int LoopCount() const { return loops_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override { SetUp(); }
    void Update() override;

private:
    void SetUp();
    engine::Ref<engine::Renderer> renderer_;
    bool setUp_ = false;
    float frameTime_ = 0;
    std::vector<engine::Vector2> offsets_;
    int loops_ = 0, index_ = 0, shown_ = -1;
    float elapsed_ = 0;
};

class EffectScript_TextureOffset : public engine::Behaviour {
public:
    float SpeedX = 0.25f, SpeedY = 0.25f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float elapsed_ = 0;
    engine::Ref<engine::Renderer> renderer_;
};

class EffectScript_TextureScale : public engine::Behaviour {
public:
    engine::AnimationCurve curveX, curveY;
    std::shared_ptr<engine::Material> material;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float elapsed_ = 0;
};

class EffectScript_UIImageAlphaMask : public engine::Behaviour {
public:
    engine::Vector2 Tiling{1, 1}, Offset{0, 0};
    float Rotation = 0;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    std::shared_ptr<engine::Material> material_;
};

class EffectScript_UITextureAlphaMask : public EffectScript_UIImageAlphaMask {};

class EffectScript_UIRawImageAlphaMask : public engine::Behaviour {
public:
    engine::Vector2 Main_Tiling{1, 1}, Mask_Tiling{1, 1}, Main_Offset{0, 0}, Mask_Offset{0, 0};
    float Main_Rotation = 0, Mask_Rotation = 0;

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    std::shared_ptr<engine::Material> material_;
};

class EffectScript_VMaskShaderController : public engine::Behaviour {
public:
    float VMaskValue = 0;

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool taken_ = false;
    engine::Ref<engine::Renderer> renderer_;
    std::shared_ptr<engine::Material> material_;
};
