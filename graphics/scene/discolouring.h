// Discolouring: tints the skinned-mesh renderers below its object (not its own; found when it is
// created) through each renderer's property block. The global keyword kKeyword is on from creation
// and again at each enable; enabled, m_color and m_intensity go to the blocks; disabled, white and
// intensity 1; destroyed, the references are dropped and the keyword switched off.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/material_block.h"
#include "platform/engine/object.h"
#include "platform/engine/renderer.h"
#include "platform/engine/value_types.h"

class Discolouring : public engine::Behaviour {
public:
    static constexpr const char* kKeyword = "DISCOLOURING_ON";
    static constexpr const char* kColorProperty = "_DiscolouringColor";
    static constexpr const char* kIntensityProperty = "_DiscolouringIntensity";

    engine::Color m_color = engine::Color::White();
    float m_intensity = 1;

    // Writes the fields (after the scripts changed them), when enabled.
    void Apply();
    void PlayDiscolouring() { Apply(); }
    void RecoveDiscolouring() { Set(engine::Color::White(), 1); }  // white and 1, the untinted look
    std::size_t RendererCount() const { return renderers_.size(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(engine::Color c, float intensity);
    engine::MaterialPropertyBlock block_;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> renderers_;
};
