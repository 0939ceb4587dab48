/*
 * Finds atmosphere presets in the shared static list, restores a reflection probe and computes a
 * cube projection. The lookups only read CurAtmospheres and pass over entries whose preset is
 * gone. The probe wrapper looks its probe up again at each enable, while the projector derives its
 * values anew from the collider at each Project.
 */
#include "graphics/scene/editor_atmosphere.h"

#include "platform/engine/command_buffer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material_matrix.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"

EditorAtmosphere* EditorAtmosphere::GetDefaultAtmosphere() {
    for (const auto& a : CurAtmospheres)
        if (EditorAtmosphere* p = a.Get(); p && p->IsDefaultAtmosphere) return p;
    return nullptr;
}

int EditorAtmosphere::GetAtomsphereIndex(const engine::GameObject* go) {
    if (!go || go->IsDestroyed()) return 0;
    for (std::size_t i = 0; i < CurAtmospheres.size(); ++i)
        if (EditorAtmosphere* p = CurAtmospheres[i].Get(); p && p->GetGameObject() == go) return static_cast<int>(i);
    return 0;
}

void ReflectionProbeWrap::GetOriginReflection() {
    probe_ = engine::Ref<engine::ReflectionProbe>(GetGameObject()->GetComponent<engine::ReflectionProbe>());
}

engine::ReflectionProbe* ReflectionProbeWrap::reflectionProbe() {
    if (!probe_) GetOriginReflection();
    return probe_.Get();
}

void ReflectionProbeWrap::SetReflectionData() {
    engine::ReflectionProbe* p = reflectionProbe();
    if (!p) return;
    p->backgroundColor = rBackColor;
    p->bakedTexture = rBakedTexture;
    p->customBakedTexture = rCustomBakedTexture;
    p->intensity = rIntensity;
    p->resolution = rResolution;
}

void ReflectionProbeWrap::OnEnable() {
    GetOriginReflection();
    engine::ReflectionProbe* p = probe_.Get();
    if (!p) return;
    // The saved settings go in first, because the texture published next is read back from the
    // probe.
    if (isSaved) SetReflectionData();
    engine::ShaderGlobals::SetGlobalTextureAsset("_ReflectionProbe", p->bakedTexture);
}

void CubeProjector::Project() {
    engine::BoxCollider* box = GetGameObject()->GetComponent<engine::BoxCollider>();
    if (!box) return;
    const float s = box->Size().x;  // only the x size: the volume is a cube
    // A size of 4 gives a half size of 2 and clip planes at -2 and 2, a volume centred on the
    // object's origin.
    m_size = s / 2;
    m_nearClip = -s / 2;
    m_farClip = s / 2;
    m_aspect = 1;
    const engine::Matrix4x4 ortho = engine::Matrix4x4::Ortho(-m_size, m_size, -m_size, m_size, m_nearClip, m_farClip);
    // The inverse takes a world point into the object's space first; the orthographic matrix then
    // maps it into the cube.
    m_worldToProjector = ortho * engine::LocalToWorldMatrix(*GetTransform()).Inverse();
    engine::MeshRenderer* r = GetGameObject()->GetComponent<engine::MeshRenderer>();
    if (r && !r->SharedMaterials().empty() && r->SharedMaterials()[0])
        engine::SetMaterialMatrix(*r->SharedMaterials()[0], "_WorldToProjector", m_worldToProjector);
}
