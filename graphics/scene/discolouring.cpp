#include "graphics/scene/discolouring.h"

#include "platform/engine/game_object.h"

void Discolouring::Awake() {
    std::vector<engine::SkinnedMeshRenderer*> found;
    GetGameObject()->GetComponentsInChildren(found, true);
    renderers_.clear();
    for (engine::SkinnedMeshRenderer* r : found) renderers_.emplace_back(r);
}

void Discolouring::Set(engine::Color c, float intensity) {
    for (auto& r : renderers_) {
        if (!r) continue;
        r->SetColor(kColorProperty, c);
        r->SetFloat(kIntensityProperty, intensity);
    }
}

void Discolouring::Apply() {
    if (IsActiveAndEnabled()) Set(m_color, m_intensity);
}

void Discolouring::OnEnable() {
    Set(m_color, m_intensity);
    engine::ShaderKeywords::EnableKeyword(kKeyword);
}

void Discolouring::OnDisable() { Set(engine::Color::White(), 1); }

void Discolouring::OnDestroy() {
    renderers_.clear();
    engine::ShaderKeywords::DisableKeyword(kKeyword);
}
