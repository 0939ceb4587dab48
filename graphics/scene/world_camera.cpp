/*
 * Moves the world camera and chooses what it looks at. WorldCameraControl writes three goals
 * (offset, rotation, field of view) into its bound WorldCamera on zone contacts, and UpdatePos,
 * run from LateUpdate, eases toward them while the rig follows the target. A zone change also
 * restarts the blend factor at a small value, which UpdatePos then raises back to normal. The
 * control remembers the current and the previous zone, so that leaving one can restore the other.
 * WorldItemControl is independent of this and only passes contacts on to a callback.
 */
#include "graphics/scene/world_camera.h"

#include <algorithm>
#include <cmath>

#include "launch/launcher.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/screen.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float LerpF(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace

// ---- WorldCamera ----

float WorldCamera::LauncherFovScale() { return Launcher::Inst ? Launcher::Inst->FovScale : 1.0f; }

engine::Vector2 WorldCamera::LauncherScreenSize() {
    if (Launcher::Inst) return Launcher::Inst->screenSize;
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

Quaternion WorldCamera::NlerpRotation(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation. With a negative dot product b is negated first, otherwise
    // the blend would turn the long way round.
    const float sign = Quaternion::Dot(a, b) < 0 ? -1.0f : 1.0f;
    const Quaternion q{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
                       a.w + (sign * b.w - a.w) * t};
    // The blend is shorter than a unit quaternion: halfway from (0,0,0,1) to (0,1,0,0) is
    // (0,0.5,0,0.5), of length 0.71. Normalizing makes it a proper 90 degree turn.
    return Quaternion::Normalize(q);
}

void WorldCamera::Awake() {
    uniCam_ = GetGameObject()->GetComponent<engine::Camera>();
    TargetOffset = Vector3{0, 0, 0};
    CameraRotation = Quaternion::Identity();
    CameraFOV = 35;
    // With the default NormalLerpTime of 0.1 this gives 0.04. It is worked out once here, so a
    // later change of NormalLerpTime does not update it.
    RecoverThreshold = NormalLerpTime / 2.5f;
}

// Does nothing while disableSync_ is set, which is its initial state, not even for an immediate
// step. The blend factors are applied per call and are not scaled by frame time.
void WorldCamera::UpdatePos(bool isImmediate) {
    if (disableSync_) return;
    engine::Transform* self = GetTransform();
    if (!self) return;
    engine::Transform* target = target_.Get();
    // Without a target only the local offset is eased, even when isImmediate is true; rotation and
    // field of view stay as they are.
    if (!target) {
        self->SetLocalPosition(Vector3::Lerp(self->LocalPosition(), TargetOffset, Clamp01(NormalLerpTime)));
        return;
    }
    engine::Transform* rig = self->Parent();
    engine::Camera* cam = uniCam_.Get();
    const float fovGoal = CameraFOV * LauncherFovScale();
    if (isImmediate) {
        if (rig) rig->SetPosition(target->Position());
        if (!isHorizontal) self->SetLocalPosition(TargetOffset);
        self->SetRotation(CameraRotation);
        if (cam) cam->SetFieldOfView(fovGoal);
        return;
    }
    if (rig) {
        Vector3 goal;
        if (isHorizontal) {
            const Vector3 at = rig->Position();
            // The rig moves along x only and stops at the limits: with limits -5 and 5 and a
            // target at x = 8, the goal is x = 5.
            EndV3 = Vector3{GetFloat(target->Position().x, HorizontalMin_X, HorizontalMax_X), at.y, at.z};
            goal = EndV3;
        } else {
            goal = target->Position();
        }
        // Covers a fixed share of the remaining distance per call: with 0.1 a gap of 10 becomes 9,
        // then 8.1.
        rig->SetPosition(Vector3::Lerp(rig->Position(), goal, Clamp01(NormalLerpTime)));
    }
    if (!IsInNormalLerpStatus) {
        // The factor itself eases upward, so a zone change starts gently. With the defaults it
        // goes from 0.01 to 0.01027 in the first step, and after about 270 steps the gap to 0.1 is
        // under 0.04 and the factor jumps to 0.1.
        CurrentLerpTime += (NormalLerpTime - CurrentLerpTime) * Clamp01(LerpLerpTime);
        if (NormalLerpTime - CurrentLerpTime < RecoverThreshold) {
            IsInNormalLerpStatus = true;
            CurrentLerpTime = NormalLerpTime;
        }
    }
    const float t = Clamp01(CurrentLerpTime);
    const Vector3 local = self->LocalPosition();
    // In horizontal mode y and z are their own goals, so the blend changes only x.
    const Vector3 localGoal = isHorizontal ? Vector3{TargetOffset.x, local.y, local.z} : TargetOffset;
    self->SetLocalPosition(Vector3::Lerp(local, localGoal, t));
    self->SetRotation(NlerpRotation(self->Rotation(), CameraRotation, t));
    if (cam) cam->SetFieldOfView(LerpF(cam->FieldOfView(), fovGoal, t));
}

// Takes max before min, the reverse of GetFloat's order.
void WorldCamera::SetHorizontal(bool horizontal, float max, float min) {
    isHorizontal = horizontal;
    HorizontalMax_X = max;
    HorizontalMin_X = min;
}

float WorldCamera::GetFloat(float target, float min, float max) { return std::min(std::max(target, min), max); }

// Sets the pose directly and leaves the three goals alone, so if following is enabled, the next
// UpdatePos starts easing away from it.
void WorldCamera::SetCameraParams(Vector3 pos, Quaternion rotation, float fov) {
    if (engine::Transform* self = GetTransform()) {
        self->SetPosition(pos);
        self->SetRotation(rotation);
    }
    if (engine::Camera* cam = uniCam_.Get()) cam->SetFieldOfView(LauncherFovScale() * fov);
}

// Besides taking plain numbers, this overload keeps the pose in V3 and Qtr and widens the field of
// view on narrow screens, which the other does not.
void WorldCamera::SetCameraParams(float posx, float posy, float posz, float newX, float newY, float newZ, float newW,
                                  float fov) {
    V3 = Vector3{posx, posy, posz};
    Qtr = Quaternion{newX, newY, newZ, newW};
    if (engine::Transform* self = GetTransform()) {
        self->SetPosition(V3);
        self->SetRotation(Qtr);
    }
    if (engine::Camera* cam = uniCam_.Get()) cam->SetFieldOfView(GetBattleCameraFieldOfView(fov));
}

float WorldCamera::GetBattleCameraFieldOfView(float fieldOfView) {
    const float scale = LauncherFovScale();
    const float w = LauncherScreenSize().x;
    if (w >= 1560) return fieldOfView * scale;
    // The widening stops growing at 1280: a width of 1400 gives about 1.11, while 1280 and
    // anything below give 1.21875.
    const double k = w > 1280 ? 1560.0 / w : 1560.0 / 1280.0;
    const double rad = static_cast<double>(fieldOfView) * M_PI / 180.0;
    // The factor applies to the tangent of the half angle, which is proportional to the visible
    // extent; the angle itself is not. At width 1280, 60 degrees becomes about 70.3, before the
    // launcher's factor.
    const double widened = 2.0 * std::atan(k * std::tan(rad / 2.0)) * 180.0 / M_PI;
    return static_cast<float>(widened) * scale;
}

// ---- WorldCameraControl ----

bool WorldCameraControl::HasZonePrefix(const std::string& name) {
    const std::string prefix = CameraControllerNamePrefix;
    // Keeps name[i] in range in the loop below.
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(name[i]) != lower(prefix[i])) return false;
    }
    return true;
}

engine::Camera* WorldCameraControl::ZoneCamera(engine::Collider* other) {
    if (!other) return nullptr;
    engine::GameObject* go = other->GetGameObject();
    if (!go || go->Layer() != engine::LayerMask::NameToLayer("Scene")) return nullptr;
    if (!HasZonePrefix(go->Name())) return nullptr;
    return go->GetComponentInChildren<engine::Camera>();
}

void WorldCameraControl::OnTriggerEnter(engine::Collider* other) {
    WorldCamera* cam = bound_.Get();
    if (!cam) return;
    engine::Camera* view = ZoneCamera(other);
    if (!view) return;
    engine::GameObject* zone = other->GetGameObject();
    // A world-space difference that ignores the zone's rotation; UpdatePos uses it as a local
    // position under the rig. A zone at (10,0,5) with its view at (10,6,-3) gives (0,6,-8).
    const Vector3 offset = view->GetTransform()->Position() - zone->GetTransform()->Position();
    const Quaternion rotation = view->GetTransform()->Rotation();
    const float fov = view->FieldOfView();
    cam->TargetOffset = offset;
    cam->CameraRotation = rotation;
    cam->CameraFOV = fov;
    // An empty current offset means that no zone has been entered since the start or the last
    // Clear.
    if (curCameraOffset) {
        lastCameraName = curCameraName;
        lastCameraOffset = curCameraOffset;
        lastCameraRotation = curCameraRotation;
        lastCameraFOV = curCameraFOV;
    } else {
        // The first zone fills both slots, so leaving it changes nothing: its name equals
        // lastCameraName in OnTriggerExit. The camera is placed at once, as there is no earlier
        // view to ease from.
        lastCameraName = zone->Name();
        lastCameraOffset = offset;
        lastCameraRotation = rotation;
        lastCameraFOV = fov;
        cam->UpdatePos(true);
    }
    curCameraName = zone->Name();
    curCameraOffset = offset;
    curCameraRotation = rotation;
    curCameraFOV = fov;
    cam->IsInNormalLerpStatus = false;
    cam->CurrentLerpTime = cam->CameraChangeLerpTime;
}

void WorldCameraControl::OnTriggerExit(engine::Collider* other) {
    WorldCamera* cam = bound_.Get();
    if (!cam || !other || !lastCameraOffset) return;
    engine::GameObject* zone = other->GetGameObject();
    if (!zone || zone->Layer() != engine::LayerMask::NameToLayer("Scene")) return;
    const std::string& name = zone->Name();
    // Only leaving the current zone counts. After entering A and then B, leaving A is ignored
    // because it is the previous one, while leaving B returns the goals to A.
    if (!HasZonePrefix(name) || name == lastCameraName || !ZoneCamera(other) || name != curCameraName) return;
    cam->TargetOffset = *lastCameraOffset;
    cam->CameraRotation = lastCameraRotation.value_or(Quaternion::Identity());
    cam->CameraFOV = lastCameraFOV;
    cam->IsInNormalLerpStatus = false;
    cam->CurrentLerpTime = cam->CameraChangeLerpTime;
    // Swapped, not cleared, so after going back from B to A, B is held as the previous zone.
    std::swap(curCameraName, lastCameraName);
    std::swap(curCameraOffset, lastCameraOffset);
    std::swap(curCameraRotation, lastCameraRotation);
    std::swap(curCameraFOV, lastCameraFOV);
}

// Makes the next zone count as a first one, with an immediate placement. The bound camera and its
// present goals are not touched.
void WorldCameraControl::Clear() {
    lastCameraName.clear();
    curCameraName.clear();
    lastCameraOffset.reset();
    curCameraOffset.reset();
    lastCameraRotation.reset();
    curCameraRotation.reset();
    lastCameraFOV = 0;
    curCameraFOV = 0;
}

// ---- WorldItemControl ----

void WorldItemControl::Awake() {
    InstID = GetGameObject()->GetInstanceID();
    for (const char* layer : {"WorldObject", "TriggerNode"}) {
        const int n = engine::LayerMask::NameToLayer(layer);
        // A layer name unknown to the project gives a negative number and is skipped.
        if (n >= 0) triggerLayerDic.insert(n);
    }
}

void WorldItemControl::Report(engine::Collider* other, bool isEnter) {
    if (!other || !other->GetGameObject()) return;
    engine::GameObject* go = other->GetGameObject();
    // Contacts are dropped, not queued, while no callback is set.
    if (!triggerLayerDic.contains(go->Layer()) || !ConstLuaCallBack) return;
    ConstLuaCallBack(go->GetInstanceID(), isEnter, InstID, GetGameObject());
}
