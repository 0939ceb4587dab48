// CustomRoleLight: a role's own fake lighting. It writes a property block onto every renderer of its
// target model: a light direction (its own node's, turned toward the preset direction of the sector
// from which the viewing camera looks at the role, eased), a light and ambient colour (its own or
// the current environment record's character light) and a fake point light. Direction and colour
// are written only while the scene has no directional custom light; the custom-light manager says
// which, and refreshes the role light on each of its passes.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material_block.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Environment {
class EnvironmentSetting;
}
namespace FrameWork::Graphic {
class VisualCamera;
}

namespace Framework::Graphic::CustomLight {

class CustomRoleLight : public engine::Behaviour {
public:
    engine::Vector4 ZeroVec{0, 0, 0, 0};
    engine::Vector4 OneVec{1, 1, 1, 1};
    bool isAutoRotate = true;
    std::vector<float> startAngles;          // degrees in [0, 360), ascending: where each sector starts
    std::vector<engine::Vector3> LightDirs;  // Euler angles (degrees) of each sector's light
    bool isOverrideScenceColorSetting = false;
    engine::Color lightColor = engine::Color::White();
    float intensity = 1;
    engine::Color ambientColor = engine::Color::White();
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> fakeGradualPos;
    engine::Color fakeGradualColor = engine::Color::White();
    float fakeGradualStart = 0;
    float fakeGradualEnd = 10;
    engine::MaterialPropertyBlock block;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    engine::Vector4 rot, color;
    engine::Ref<FrameWork::Environment::EnvironmentSetting> curSetting;
    bool isControlDirAndColor = true;
    engine::Ref<engine::Transform> OverrideCamDir;
    engine::Ref<FrameWork::Graphic::VisualCamera> curVCam;
    int oldRotIndex = 0;
    float curSpeed = 0;
    float mTotalAngle = 0;
    float rotationSpeed = 0.3f;

    // While the target exists: turns the node, then writes the block.
    void UpdateLight();
    void UpdateLightDir(bool isLerp);
    void SetMaterialProperty();
    int GetCurRotIndex() const;
    void SetControlDir(bool value) { isControlDirAndColor = value; }

    // The sector of `angle` (degrees in [0, 360)) among ascending start angles: the last start not
    // above it; an angle below the first start is in the last sector. 0 for no sectors.
    static int SectorOf(const std::vector<float>& startAngles, float angle);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Framework::Graphic::CustomLight
