// Planar reflections. Each surface renders the scene as seen in its plane into a texture its
// material samples as "_ReflectionTex", through one hidden reflection camera per rendering camera
// (made once, reused), mirrored across the plane with an oblique near plane so that nothing behind
// the surface is drawn.
//   CMirrorReflection: the quality-driven mirror (shared texture size and on/off switch; while off
//     the global keyword "_GLOBAL_MIRRORREFLECT_OFF" is on); its reflection renders with the model
//     level at Low and the sun's shadows off, both restored after.
//   CSimpleWater: a CMirrorReflection that also sets its material's shader level of detail, the
//     shared texture size and the main camera's depth texture from the quality values.
//   MirrorReflection: a self-contained mirror with its own texture size and an option to drop
//     per-pixel lights.
// One reflection render runs at a time: a surface seen by another's reflection camera (of either
// kind) does not start a second one.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/camera/quality_level.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/render_math.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/renderers.h"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

namespace FrameWork::Environment {
class EnvironmentSetting;
}

namespace FrameWork::Graphic {

// The reflection-camera table and the texture both mirror kinds keep.
struct ReflectionTargets {
    std::vector<std::pair<engine::Ref<engine::Camera>, engine::Ref<engine::Camera>>> cameras;  // rendering → reflection
    std::shared_ptr<engine::RenderTexture> texture;
    int oldSize = 0;

    engine::Camera* For(const engine::Camera* rendering) const;
    // Destroys the texture and every reflection camera's object that still exists; empties the table.
    void Clear();
};

// Shared by the mirrors: the reflection across the plane (n, d) and the clip plane in a camera's space.
engine::Matrix4x4 CalculateReflectionMatrix(engine::Vector4 plane);
engine::Vector4 CameraSpacePlane(const engine::Camera& cam, engine::Vector3 pos, engine::Vector3 normal, float sideSign,
                                 float clipPlaneOffset);
// Clear mode, background, skybox and lens from `src` to `dest`.
void UpdateCameraModes(const engine::Camera* src, engine::Camera* dest);

class CMirrorReflection : public engine::Behaviour, public engine::RenderObjectReceiver {
public:
    static constexpr const char* kKeywordOff = "_GLOBAL_MIRRORREFLECT_OFF";
    static constexpr const char* kTextureProperty = "_ReflectionTex";

    static inline int m_TextureSize = 512;
    static inline bool IsMirror = true;

    float m_ClipPlaneOffset = 0.07f;
    bool HideByClose = false;
    int m_ReflectLayers = 0;  // no layer
    engine::Ref<engine::Renderer> m_Renderer;
    engine::Ref<FrameWork::Environment::EnvironmentSetting> mEnvironment;

    static void SetEnable(bool value);
    static void SetGlobalKeyword();
    // 512 whatever the level.
    static void SetQuality(EQualityLevel level);

    void Init();
    // The reflection render for the camera rendering now (see the top of this file).
    void OnWillRenderObject() override;

    int ReflectionCameraCount() const { return static_cast<int>(targets_.cameras.size()); }
    engine::Camera* ReflectionCameraFor(const engine::Camera* rendering) const { return targets_.For(rendering); }
    const std::shared_ptr<engine::RenderTexture>& ReflectionTexture() const { return targets_.texture; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // After a reflection render (the water's depth texture).
    virtual void AfterReflectionRender() {}
    ReflectionTargets targets_;

private:
    // The texture (remade when the shared size changed) and the reflection camera for `cam`; none
    // for an orthographic camera without one.
    engine::Camera* CreateMirrorObjects(engine::Camera* cam);
};

class CSimpleWater : public CMirrorReflection {
public:
    std::shared_ptr<engine::Material> WaterMat;

    static inline bool IsCameraDepthEnable = true;
    static inline int LOD = 300;
    static inline int TextureSize = 1024;
    static const std::vector<engine::Ref<CSimpleWater>>& SimpleWaterList() { return List(); }

    static void SetWaterLevel(int lod, int textureSize, bool cameraDepth);
    // With a WaterMat: its shader's level of detail becomes LOD and the shared size TextureSize.
    void SetQuality();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void AfterReflectionRender() override;

private:
    static std::vector<engine::Ref<CSimpleWater>>& List();
};

class MirrorReflection : public engine::Behaviour, public engine::RenderObjectReceiver {
public:
    bool m_DisablePixelLights = true;
    int m_TextureSize = 2048;
    float m_ClipPlaneOffset = 0.07f;
    int m_ReflectLayers = -1;  // all layers
    // A reflection render (of any mirror) is under way.
    static inline bool s_InsideRendering = false;

    static float sgn(float a) { return a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f); }
    void OnWillRenderObject() override;

    int ReflectionCameraCount() const { return static_cast<int>(targets_.cameras.size()); }
    engine::Camera* ReflectionCameraFor(const engine::Camera* rendering) const { return targets_.For(rendering); }
    const std::shared_ptr<engine::RenderTexture>& ReflectionTexture() const { return targets_.texture; }

protected:
    void OnDisable() override { targets_.Clear(); }

private:
    ReflectionTargets targets_;
};

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::CMirrorReflection;
using FrameWork::Graphic::CSimpleWater;
using FrameWork::Graphic::MirrorReflection;
