// Discolouring: tints the skinned-mesh renderers below its object (found when it is created).
// Enabled: m_color and m_intensity go to them and the global keyword kKeyword is on; disabled:
// white and intensity 1; destroyed: the references are dropped and the keyword switched off.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/value_types.h"

class Discolouring : public engine::Behaviour {
public:
    static constexpr const char* kKeyword = "_DISCOLOURING_ON";
    static constexpr const char* kColorProperty = "_DiscolourColor";
    static constexpr const char* kIntensityProperty = "_DiscolourIntensity";

    engine::Color m_color = engine::Color::White();
    float m_intensity = 1;

    // Applies the fields again (after the scripts changed them), when enabled.
    void Apply();
    std::size_t RendererCount() const { return renderers_.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(engine::Color c, float intensity);
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> renderers_;
};
