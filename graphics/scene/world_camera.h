// The explorable world's camera: WorldCamera eases its object (the camera, under a rig) toward an
// offset inside the rig, a world rotation and a field of view while the rig follows a target;
// WorldCameraControl (on the player's trigger body) changes those three goals when the player
// walks into and out of camera zones; WorldItemControl reports trigger contacts of world objects
// to the scripts.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/delegate.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

class WorldCamera : public engine::Behaviour {
public:
    // The launcher's field-of-view factor (1 without a launcher).
    static float LauncherFovScale();
    // The launcher's screen in design units (the engine screen without a launcher).
    static engine::Vector2 LauncherScreenSize();
    // The normalized linear blend from a to b by t (limited to 0..1), taking the shorter way.
    static engine::Quaternion NlerpRotation(engine::Quaternion a, engine::Quaternion b, float t);

    engine::Vector3 TargetOffset;                          // goal position inside the rig
    engine::Quaternion CameraRotation = engine::Quaternion::Identity();  // goal world rotation
    float CameraFOV = 35;                                  // goal field of view before scaling
    float RecoverThreshold = 0.04f;
    float NormalLerpTime = 0.1f;
    float CameraChangeLerpTime = 0.01f;
    float CurrentLerpTime = 0.1f;
    float LerpLerpTime = 0.003f;
    bool IsInNormalLerpStatus = true;
    engine::Vector3 V3;
    engine::Quaternion Qtr = engine::Quaternion::Identity();
    engine::Vector3 EndV3;
    float HorizontalMax_X = std::numeric_limits<float>::max();
    float HorizontalMin_X = -std::numeric_limits<float>::max();
    bool isHorizontal = false;

    engine::Camera* UniCam() const { return uniCam_.Get(); }
    engine::Transform* Target() const { return target_.Get(); }
    void SetTarget(engine::Transform* t) { target_ = t; }
    bool DisablePositionSynchronization() const { return disableSync_; }
    void SetDisablePositionSynchronization(bool on) { disableSync_ = on; }

    // One step of following; immediate places everything at its goal.
    void UpdatePos(bool isImmediate);
    void Look(engine::Transform* transf) { SetTarget(transf); }
    void SetHorizontal(bool horizontal, float max, float min);
    static float GetFloat(float target, float min, float max);
    void SetCameraParams(engine::Vector3 pos, engine::Quaternion rotation, float fov);
    void SetCameraParams(float posx, float posy, float posz, float newX, float newY, float newZ, float newW, float fov);
    // The field of view widened on screens narrower than 1560 units, times the launcher's factor.
    static float GetBattleCameraFieldOfView(float fieldOfView);

protected:
    void Awake() override;
    void LateUpdate() override { UpdatePos(false); }

private:
    engine::Ref<engine::Camera> uniCam_;
    engine::Ref<engine::Transform> target_;
    bool disableSync_ = true;
};

class WorldCameraControl : public engine::Behaviour, public engine::TriggerReceiver {
public:
    static constexpr const char* CameraControllerNamePrefix = "CameraController";

    WorldCamera* CurrentBindCamera() const { return bound_.Get(); }
    void SetCurrentBindCamera(WorldCamera* c) { bound_ = c; }

    std::string lastCameraName, curCameraName;
    std::optional<engine::Vector3> lastCameraOffset, curCameraOffset;
    std::optional<engine::Quaternion> lastCameraRotation, curCameraRotation;
    float lastCameraFOV = 0, curCameraFOV = 0;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void Clear();

    // Whether `name` starts with the zone prefix, ASCII letters compared without regard to case.
    static bool HasZonePrefix(const std::string& name);
    // The zone's view camera when `other` is a camera zone (layer "Scene", the prefix, a camera on
    // it or among its active descendants); none otherwise.
    static engine::Camera* ZoneCamera(engine::Collider* other);

private:
    engine::Ref<WorldCamera> bound_;
};

class WorldItemControl : public engine::Behaviour, public engine::TriggerReceiver {
public:
    using WorldItemControlCallBack = core::Delegate<void(int goID, bool isEnter, int tarInstID, engine::GameObject* tarObj)>;
    static inline WorldItemControlCallBack ConstLuaCallBack;

    int InstID = 0;
    std::unordered_set<int> triggerLayerDic;

    void OnTriggerEnter(engine::Collider* other) override { Report(other, true); }
    void OnTriggerExit(engine::Collider* other) override { Report(other, false); }

protected:
    void Awake() override;

private:
    void Report(engine::Collider* other, bool isEnter);
};
