// Story close-ups: RoleTargetCamera holds a role at a fixed place in front of the main camera.
// After every other per-frame update (and not while its shake runs) it moves itself to
//   camera position + right × s + up × h + forward × d,
//   d = P11 × ToCameraVec.z, s = d × tan(fov / 2) × inScreenRate ÷ FovScale,
//   h = inScreenRateY when isMoveY is set, else ToCameraVec.y,
// with P11 the projection's row 1, column 1, scales itself to 1 ÷ FovScale ÷ Scale and faces the
// camera. Its tweened moves across the screen, roll, scale and shake each reset their own kind
// first; ReInit (also on disable) resets all four.
//
// StoryFullScreenBG and StoryBlurScreenBG size background quads for these scenes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Texture2D;
}  // namespace engine
namespace tween {
class Sequence;
class Tweener;
}  // namespace tween

// Framing values of a close-up (an asset edited in the editor).
class RoleTargetCameraSO : public engine::ScriptableObject {
public:
    static constexpr const char* kTypeName = "RoleTargetCameraSO";
    float RolePivotOffsetY = 0;               // how far the role is lowered under the holder
    engine::Vector3 ToCameraVec{0, 0, 1};     // y: the default height, z: the depth factor
    float Scale = 1;
    float ScaleFov = 1;                       // kept with the asset; not used

    // {"RolePivotOffsetY", "ToCameraVec": [x, y, z], "Scale", "ScaleFov"} through the framework JSON
    // reader; false, with the fields untouched, for damaged text.
    bool FromJson(const std::string& json) override;
    // The asset read from JSON text; none when damaged.
    static std::shared_ptr<RoleTargetCameraSO> Load(const std::string& json);
    static void RegisterAssetType();  // assets of type "RoleTargetCameraSO" in bundles
};

class RoleTargetCamera : public engine::Behaviour {
public:
    enum class ERotateType { eNone = 0, eLookAt = 1, eSameAsCamera = 2 };

    float inScreenRate = 0, inScreenRateY = 0;
    std::shared_ptr<RoleTargetCameraSO> data;
    engine::Ref<engine::GameObject> roleObj;
    ERotateType eRotateType = ERotateType::eLookAt;
    bool isMoveY = true;
    float moveZ = 0, moveX = 0;

    std::optional<std::pair<float, float>> mPos;
    std::optional<engine::Vector3> mRot;
    std::optional<engine::Vector3> mScale;
    ERotateType mRotateType = ERotateType::eLookAt;
    bool mIsShake = false;
    std::shared_ptr<tween::Sequence> mTween_Move, mTween_Rota, mTween_Scale;
    std::shared_ptr<tween::Tweener> mTween_Shake;

    float InScreenRate() const { return inScreenRate; }
    void SetInScreenRate(float v) { inScreenRate = v; }
    float InScreenRateY() const { return inScreenRateY; }
    void SetInScreenRateY(float v) { inScreenRateY = v; }

    void Init(engine::GameObject* role, float inScreenRate, std::shared_ptr<RoleTargetCameraSO> data);
    void ActionMove(float star, float end, float starY, float endY, float time);
    void ActionRota(float star, float end, float time);
    void ActionScale(float star, float end, float time);
    void ActionShake(float sub);
    void ReInit();
    void ReInit_Move();
    void ReInit_Rota();
    void ReInit_Scale();
    void ReInit_Shake();

    // One framing and facing step (what LateUpdate runs); false when it did nothing (no main
    // camera, asset or role, or a shake running).
    bool Frame();

    RoleTargetCamera() = default;
    RoleTargetCamera(const RoleTargetCamera&) = default;

protected:
    void LateUpdate() override { Frame(); }
    void OnDisable() override { ReInit(); }
};

class StoryFullScreenBG : public engine::Behaviour {
public:
    engine::Ref<engine::MeshRenderer> meshRenderer;
    std::shared_ptr<engine::Texture2D> bgTexture;
    std::shared_ptr<RoleTargetCameraSO> data;
    bool TestOn = false;  // kept with the component; not used

    // Shows `texture` on the quad, scaled (2 z w ÷ h, 2 z, 1) with z = ToCameraVec.z, then lets a
    // back-scale component on the object update its scale.
    void Init(std::shared_ptr<engine::Texture2D> texture);
};

class StoryBlurScreenBG : public engine::Behaviour {
public:
    std::shared_ptr<RoleTargetCameraSO> data;  // kept with the component; not used
    // Scale (screen width ÷ 100, screen height ÷ 100, 1), the screen size kept by the launcher.
    void Init();

protected:
    void Start() override;
};
