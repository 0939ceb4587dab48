// Scene atmosphere pieces. EditorAtmosphere: a named atmosphere preset with its baked light-map
// data, kept in a static list (filled by editor tooling; the game only reads it).
// ReflectionProbeWrap: restores a reflection probe's saved settings and publishes its baked
// texture as the global texture "_ReflectionProbe". CubeProjector: projects its material into a
// cube by giving the material a world-to-projector matrix each frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/render_math.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderers.h"
#include "platform/engine/value_types.h"

class EditorAtmosphere : public engine::Behaviour {
public:
    struct RendererInfo {
        engine::Ref<engine::Renderer> renderer;
        int lightmapIndex = -1;
        engine::Vector4 lightmapOffsetScale;
    };
    struct LightingData {
        std::vector<RendererInfo> rendererInfos;
        std::vector<std::shared_ptr<engine::Texture2D>> lightmaps;
    };

    static inline std::vector<engine::Ref<EditorAtmosphere>> CurAtmospheres;
    static inline std::vector<int> clearList;

    std::string AtmoshpereName = "exampleAtom";
    bool IsDefaultAtmosphere = false;
    LightingData lightingData;

    // The first listed preset marked default; none otherwise.
    static EditorAtmosphere* GetDefaultAtmosphere();
    // The position in CurAtmospheres of the first preset on `go`; 0 for a missing object or one
    // that carries no listed preset (the same as the first preset's).
    static int GetAtomsphereIndex(const engine::GameObject* go);
};

class ReflectionProbeWrap : public engine::Behaviour {
public:
    engine::Color rBackColor{0, 0, 0, 0};
    std::shared_ptr<engine::Object> rBakedTexture;
    std::shared_ptr<engine::Object> rCustomBakedTexture;
    float rIntensity = 1;
    int rResolution = 128;
    bool isSaved = false;  // restore the saved settings when enabled

    // The probe on this object, looked up when missing.
    engine::ReflectionProbe* reflectionProbe();
    // Gives the probe the saved background, textures, intensity and resolution.
    void SetReflectionData();

protected:
    void OnEnable() override;

private:
    void GetOriginReflection();
    engine::Ref<engine::ReflectionProbe> probe_;
};

class CubeProjector : public engine::Behaviour {
public:
    float m_size = 0, m_nearClip = 0, m_farClip = 0, m_aspect = 1;
    engine::Matrix4x4 m_worldToProjector = engine::Matrix4x4::Identity();

    // Recomputes the cube from the box collider's x size and sets "_WorldToProjector" on the
    // mesh renderer's shared material; nothing without the collider.
    void Project();

protected:
    void Update() override { Project(); }
};
