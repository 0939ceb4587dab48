/*
 * Tints the skinned meshes below its object through property blocks, using renderers gathered once
 * in Awake; enabling applies the stored tint and disabling returns it to white at intensity 1.
 */
#include "graphics/scene/discolouring.h"

#include "platform/engine/game_object.h"

void Discolouring::Awake() {
    std::vector<engine::SkinnedMeshRenderer*> found;
    GetGameObject()->GetComponentsInChildren(found, true);
    renderers_.clear();
    for (engine::SkinnedMeshRenderer* r : found)
        if (r->GetGameObject() != GetGameObject()) renderers_.emplace_back(r);
    engine::ShaderKeywords::EnableKeyword(kKeyword);
}

void Discolouring::Set(engine::Color c, float intensity) {
    for (auto& ref : renderers_) {
        engine::SkinnedMeshRenderer* r = ref.Get();
        if (!r) continue;
        // Reads the renderer's current block first, so properties set by others survive the write.
        r->GetPropertyBlock(block_);
        block_.SetColor(kColorProperty, c);
        block_.SetFloat(kIntensityProperty, intensity);
        r->SetPropertyBlock(block_);
    }
}

void Discolouring::Apply() {
    // While inactive nothing is written; OnEnable applies the stored values later.
    if (IsActiveAndEnabled()) Set(m_color, m_intensity);
}

void Discolouring::OnEnable() {
    engine::ShaderKeywords::EnableKeyword(kKeyword);
    Set(m_color, m_intensity);
}

void Discolouring::OnDisable() { Set(engine::Color::White(), 1); }

void Discolouring::OnDestroy() {
    renderers_.clear();
    block_.Clear();
    engine::ShaderKeywords::DisableKeyword(kKeyword);
}
