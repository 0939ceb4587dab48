#include "graphics/scene/look_at.h"

#include <cstdint>

#include "core/math/math_ex.h"
#include "graphics/scene/world_camera.h"
#include "graphics/scene/world_setting.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/scene_epoch.h"

using engine::Vector3;

namespace {

// The engine's vector equality: squared distance below 1e-10.
bool SameVector(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-10f; }

// The world pose of the camera the markers face, worked out through its parents once and shared by
// every marker while no pose in the scene changed. A marker's own writes (its rotation and scale)
// keep it valid unless the camera hangs under that marker; any other change of a pose, a lens or
// the hierarchy moves the scene's pose epoch past the one stored here, and the next read redoes it.
struct CameraPose {
    engine::Ref<engine::Transform> cam;
    std::uint64_t epoch = 0;
    Vector3 position;
    engine::Quaternion rotation;
    Vector3 forward;
};

CameraPose& LookAtCameraPose(engine::Transform* cam) {
    static CameraPose pose;
    if (pose.epoch != engine::detail::pose_epoch || pose.cam.Get() != cam) {
        pose.cam = cam;
        pose.epoch = engine::detail::pose_epoch;
        pose.position = cam->Position();
        pose.rotation = cam->Rotation();
        pose.forward = pose.rotation * Vector3{0, 0, 1};
    }
    return pose;
}

// After a marker wrote its own transform: the camera's pose taken at `before` still holds.
void KeepCameraPose(CameraPose& pose, std::uint64_t before, engine::Transform* cam, engine::Transform* self) {
    if (pose.epoch == before && !cam->IsChildOf(self)) pose.epoch = engine::detail::pose_epoch;
}

}  // namespace

void SetLayerRecursively(engine::GameObject* go, int layer) {
    if (!go) return;
    go->SetLayer(layer);
    engine::Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) SetLayerRecursively(t->GetChild(i)->GetGameObject(), layer);
}

// ---- LookAtCamera ----

void LookAtCamera::Start() {
    if (WorldSetting* world = engine::FindObjectOfType<WorldSetting>()) {
        if (WorldCamera* cam = world->SceneCamera()) {
            cameraTransform = cam->GetTransform();
            tcamera = cam->UniCam();
        }
    }
    defaultlayer = GetGameObject()->Layer();
    layer = defaultlayer;
    hideLayer = engine::LayerMask::NameToLayer("Hide");
}

void LookAtCamera::Refresh() {
    engine::Transform* cam = cameraTransform.Get();
    engine::Transform* self = GetTransform();
    if (!cam || !self) return;
    // Each world pose read once: they are worked out through the parents.
    CameraPose& pose = LookAtCameraPose(cam);
    const Vector3 sp = self->Position(), cp = pose.position;
    const engine::Quaternion cr = pose.rotation;
    const Vector3 key = sp + cp + self->Rotation() * Vector3{0, 0, 1} + pose.forward;
    if (tempParam && SameVector(*tempParam, key)) return;
    tempParam = key;
    const float fov = tcamera ? tcamera->FieldOfView() : 48.0f;
    const float d = Vector3::Distance(sp, cp) * (fov / 48.0f);
    tempDistance = d;
    if (isLog)
        engine::Console::LogError(std::to_string(d) + "||" + std::to_string(fov) + "||" + std::to_string(d * fov));
    const int wanted = d > static_cast<float>(maxDistance) ? hideLayer : defaultlayer;
    if (wanted != layer && wanted >= 0) {
        layer = wanted;
        SetLayerRecursively(GetGameObject(), layer);
    }
    if (layer == hideLayer) return;
    const std::uint64_t before = engine::detail::pose_epoch;
    self->SetRotation(cr);
    if (d < static_cast<float>(minDistance)) {
        const float s = d / static_cast<float>(minDistance);
        self->SetLocalScale(Vector3{s, s, s});
        isSetScale = true;
    } else if (isSetScale) {
        self->SetLocalScale(Vector3{1, 1, 1});
        isSetScale = false;
    }
    KeepCameraPose(pose, before, cam, self);
}

// ---- LookAtTarget ----

void LookAtTarget::SetData(engine::Transform* target, engine::Transform* moveTrans) {
    mTargrt = target;
    mMoveTrans = moveTrans;
}

void LookAtTarget::SetOriented(float angle) {
    engine::Transform* self = GetTransform();
    if (!self) return;
    const Vector3 e = self->EulerAngles();
    self->SetEulerAngles(Vector3{e.x, angle + 180.0f, e.z});
}

void LookAtTarget::Update() {
    engine::Transform* target = mTargrt.Get();
    if (!target || !GetTransform()) return;
    GetTransform()->SetRotation(target->Rotation());
}

// ---- OrientTowardsTarget ----

void OrientTowardsTarget::SetData(engine::Transform* self, engine::Transform* target) {
    mSelf = self;
    mTarget = target;
}

void OrientTowardsTarget::Update() {
    engine::Transform* self = mSelf.Get();
    engine::Transform* target = mTarget.Get();
    if (!self || !target) return;
    const Vector3 sp = self->Position(), tp = target->Position();
    if (mSelfLastPos && mTargetLastPos && SameVector(*mSelfLastPos, sp) && SameVector(*mTargetLastPos, tp)) return;
    const Vector3 e = self->EulerAngles();
    self->SetEulerAngles(Vector3{e.x, FrameWork::MathEx::AngleXZ(sp, tp), e.z});
    mSelfLastPos = sp;
    mTargetLastPos = tp;
}

void OrientTowardsTarget::OnDisable() {
    mSelfLastPos.reset();
    mTargetLastPos.reset();
}
