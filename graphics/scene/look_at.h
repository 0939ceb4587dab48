// Components that turn objects: LookAtCamera turns a marker to face the world camera, hides it
// when far and shrinks it when near; LookAtTarget copies another transform's rotation;
// OrientTowardsTarget turns an object about the vertical axis toward a target when either moves.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

class LookAtCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::Camera> tcamera;
    int32_t layer = 0;
    int32_t defaultlayer = 0;
    int32_t hideLayer = -1;
    float tempDistance = 0;
    float tempAngle = 0;
    std::optional<engine::Vector3> tempParam;
    int32_t maxDistance = 20;
    int32_t minDistance = 7;
    bool isLog = false;
    bool isSetScale = false;

    // One refresh check (what each frame runs).
    void Refresh();

protected:
    void Start() override;
    void Update() override { Refresh(); }
};

class LookAtTarget : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> mTargrt;
    std::optional<engine::Vector3> mTargetLastPos, mTransLastPos;
    engine::Ref<engine::Transform> mMoveTrans;

    void SetData(engine::Transform* target, engine::Transform* moveTrans);
    // The rotation about the vertical axis becomes angle + 180 degrees, the other angles kept.
    void SetOriented(float angle);

protected:
    void Update() override;
};

class OrientTowardsTarget : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> mSelf, mTarget;
    std::optional<engine::Vector3> mSelfLastPos, mTargetLastPos;

    void SetData(engine::Transform* self, engine::Transform* target);

protected:
    void Update() override;
    void OnDisable() override;
};

// Gives `go` and all its descendants the layer.
void SetLayerRecursively(engine::GameObject* go, int layer);
