// Keeping the player in view. AlphaFadeBehaviour fades an object's shared materials out and back
// in through a two-state machine; P2PCollisionSystem (driven by an EntranceMono each frame) casts
// from the camera to the player and fades what the ray hits, fading back what it no longer hits.
// OcclusionCheckCast makes OcclusionCheckTag occluders between an object and the main camera
// translucent. CameraEnterHideTarget moves chosen objects to the layer "Hide" while the main camera
// stands inside a zone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/state_machine.h"
#include "core/swap_chain.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"

namespace DavodoVorovo {

class AlphaFadeBehaviour : public engine::Behaviour {
public:
    enum class FadeType { In = 1, Out = 2 };

    static constexpr const char* SrcBlend = "_srcBlend";
    static constexpr const char* DstBlend = "_dstBlend";
    static constexpr const char* BaseColor = "_TintColor";
    static constexpr const char* ZWrite = "_ZWrite";
    static constexpr int RenderQueue_Opaque = 2501;
    static constexpr int RenderQueue_Transparent = 3000;

    float FadeTime = 1;
    float FinalAlpha = 0;
    bool m_Initialized = false;
    float m_TimeCounter = 0;
    std::vector<engine::Ref<engine::Renderer>> m_Renderers;
    std::vector<std::shared_ptr<engine::Material>> m_Materials;
    std::vector<float> m_SrcBlends, m_DstBlends;  // per material, as found

    void Initialize(float fadeTime, float finalAlpha);
    void Fade(FadeType type);
    void Fade(int type) { Fade(static_cast<FadeType>(type)); }
    void ShutDown();

    // The current state: 1 fading in, 2 fading out, 0 none yet.
    int CurrentFade() const;
    // r = 1 − (FadeTime − counter) / FadeTime.
    float Rate() const;

    // ---- the states' work ----
    void EnterState(bool fadeIn);
    void StepState(bool fadeIn);
    void ExitState(bool fadeIn);

protected:
    void Update() override;

private:
    void SetAlpha(float alpha);

    std::unique_ptr<FSM::StateMachine<AlphaFadeBehaviour>> machine_;
    std::shared_ptr<FSM::BaseState<AlphaFadeBehaviour>> fadeIn_, fadeOut_;
};

class P2PCollisionSystem {
public:
    static constexpr int MaxHitCount = 20;
    using Action = core::MulticastDelegate<void()>;

    static P2PCollisionSystem& Instance();

    void Refresh(engine::Transform* source, engine::Transform* target, Action& updateCallback, int layerMask,
                 float fadeTime, float finalAlpha);
    // The per-frame check.
    void Check();

    engine::Ref<engine::Transform> m_Source, m_Target;
    int m_LayerMask = 0;
    float m_FadeTime = 1, m_FinalAlpha = 0;
    Container::SwapChain<engine::Ref<engine::GameObject>> m_Objects;
};

class EntranceMono : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Source, Target;
    std::string Layer = "Mirror";
    float FadeTime = 1;
    float FinalAlpha = 0;
    bool DebugRay = true;
    P2PCollisionSystem::Action updateCallback;

    void SetPlayer(engine::Transform* cameraTrans, engine::Transform* playerTrans);

protected:
    void Update() override {
        if (updateCallback) updateCallback();
    }
};

class OcclusionCheckTag : public engine::Behaviour {
public:
    struct Recorded {
        engine::Ref<engine::Renderer> renderer;
        engine::Color tint;
        int renderQueue = 0;
        float srcBlend = 0;
    };
    std::vector<Recorded> renderers;
    bool shouldTransparent = false;

    void MakeTransparent();
    // Moves each alpha one step toward its goal; true once every renderer is back at its
    // recorded alpha (only meaningful while not to be transparent).
    bool AlphaStep(float step, float minAlpha);
    void Restore();
    bool IsTransparent() const { return transparent_; }

protected:
    void OnDisable() override;

private:
    bool transparent_ = false;
};

class OcclusionCheckCast : public engine::Behaviour {
public:
    std::vector<engine::Ref<OcclusionCheckTag>> tags;
    engine::Ref<engine::Transform> monitor;
    int frequency = 5;
    float minAlpha = 0.2f;
    float speed = 1;
    int layermask = 512;
    int frameCounter = 0;
    int castCount = 0;  // casts run so far

    void Tick();  // what each frame runs after the other updates

protected:
    void Awake() override;
    void LateUpdate() override { Tick(); }
    void OnDisable() override { RestoreAll(); }
    void OnDestroy() override { RestoreAll(); }

private:
    void Cast();
    void AlphaStep();
    void RestoreAll();
};

class CameraEnterHideTarget : public engine::Behaviour {
public:
    struct Data {
        engine::Ref<engine::Collider> Collider;
        std::vector<engine::Ref<engine::GameObject>> Hides;
    };
    std::vector<Data> Colliders;
    int hideLayer = -1;
    int currentZone = -1;
    int restoreLayer = -1;
    engine::Ref<engine::Transform> cameraTransform;

    void Tick();

    // Whether the collider's world bounds hold the point (boxes and spheres).
    static bool BoundsContain(const engine::Collider* c, engine::Vector3 p);

protected:
    void Awake() override;
    void Update() override { Tick(); }
};

// The main camera of the camera director when it is initialised, else the engine's main camera.
engine::Transform* MainCameraTransform();

}  // namespace DavodoVorovo
