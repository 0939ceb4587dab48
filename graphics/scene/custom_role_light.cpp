/*
 * Turns a role's light node toward a preset direction and writes the lighting into its renderers'
 * property blocks. The manager calls UpdateLight on each pass: the camera's bearing picks a
 * sector, the node eases toward that sector's angles, and its resulting forward axis goes into the
 * block. Turning therefore comes before writing. The manager's control flag gates both the turning
 * and the direction and colour entries, while the fake point light is written regardless.
 */
#include "graphics/scene/custom_role_light.h"

#include <algorithm>
#include <cmath>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "graphics/scene/custom_light_manager.h"
#include "graphics/scene/environment_setting.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"

namespace Framework::Graphic::CustomLight {

using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;
using FrameWork::Environment::EnvironmentSetting;
using FrameWork::Graphic::CustomLight::CustomLightManager;

namespace {
constexpr float kRoleRadToDeg = 57.29577951308232f;
Vector3 ForwardOf(const engine::Transform* t) { return t->Rotation() * Vector3(0, 0, 1); }

float RoleAngleBetween(Quaternion a, Quaternion b) {
    // A quaternion and its negation are the same rotation, hence the absolute value. A dot product
    // of about 0.7071 gives 90 degrees.
    const float d = std::fabs(Quaternion::Dot(a, b));
    if (d > 0.999999f) return 0;
    return std::acos(std::min(d, 1.0f)) * 2 * kRoleRadToDeg;
}
}  // namespace

int CustomRoleLight::SectorOf(const std::vector<float>& starts, float angle) {
    if (starts.empty()) return 0;
    // With starts 45, 135, 225 and 315, an angle of 100 gives sector 0 and 225 gives sector 2,
    // while 10 wraps to sector 3. The starts must ascend, because the loop keeps the last match.
    int index = static_cast<int>(starts.size()) - 1;  // below the first start: the last sector
    for (std::size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= angle) index = static_cast<int>(i);
    return index;
}

int CustomRoleLight::GetCurRotIndex() const {
    const bool director = GraphicsManager::IsInit();
    engine::Transform* over = OverrideCamDir.Get();
    if (!director && !engine::Application::IsEditor() && !over) return 0;
    Vector3 forward(0, 0, 1);
    if (over) forward = ForwardOf(over);
    else if (director && GraphicsManager::Instance()->MainCamera())
        forward = ForwardOf(GraphicsManager::Instance()->MainCamera()->GetTransform());
    // Reversed to point from the role back toward the viewer, then taken into the parent's space,
    // so the sectors turn along with the parent.
    Vector3 v(-forward.x, -forward.y, -forward.z);
    if (engine::Transform* parent = GetTransform()->Parent()) v = parent->InverseTransformDirection(v);
    float x = v.x, z = v.z;
    const float len = std::sqrt(x * x + z * z);
    // Looking straight up or down leaves no horizontal direction; the angle then becomes 0.
    if (len <= 1e-5f) x = z = 0;
    else {
        x /= len;
        z /= len;
    }
    // Counted from the local x axis toward z. Without a parent, a camera looking along +z gives
    // (0, -1) in x and z, so -90, which becomes 270.
    float angle = std::atan2(z, x) * kRoleRadToDeg;
    if (angle < 0) angle += 360;
    return SectorOf(startAngles, angle);
}

void CustomRoleLight::UpdateLightDir(bool /*isLerp*/) {
    if (!isAutoRotate || !isControlDirAndColor || LightDirs.empty()) return;
    const int i = GetCurRotIndex();
    if (i != oldRotIndex) {
        const int n = static_cast<int>(startAngles.size());
        const int lo = std::min(i, oldRotIndex), hi = std::max(i, oldRotIndex);
        // Skips the step when either index lies outside startAngles, as when the list is empty or
        // has shrunk since the last change.
        if (hi < n) {
            float step = std::fabs(startAngles[static_cast<std::size_t>(hi)] - startAngles[static_cast<std::size_t>(lo)]);
            // With starts 0, 90, 180 and 270, going from sector 3 to 0 crosses one border through
            // 360, not three, so the step is 360 - 270 + 0 = 90.
            if (hi - lo > lo - hi + n)  // the way through 360 passes fewer sectors
                step = std::fabs(360 - startAngles[static_cast<std::size_t>(hi)] + startAngles[static_cast<std::size_t>(lo)]);
            mTotalAngle += step;
        }
        // Longer pending turns ease faster, up to rotationSpeed at 360 degrees. One 90 degree step
        // at the default 0.3 gives 0.075, the share of the remaining turn covered by each call.
        curSpeed = rotationSpeed * std::min(mTotalAngle / 360.0f, 1.0f);
        oldRotIndex = i;
    }
    if (!OverrideCamDir && GraphicsManager::IsInit()) {
        FrameWork::Graphic::VisualCamera* now = GraphicsManager::Instance()->CurrentVisualCamera();
        if (now != curVCam.Get()) {
            curVCam = engine::Ref<FrameWork::Graphic::VisualCamera>(now);
            // The clamp below cuts this to 1, so the rotation lands on its goal at once after a
            // camera change.
            curSpeed = 100;  // the next step snaps
        }
    }
    if (i >= static_cast<int>(LightDirs.size())) return;  // fewer directions than sectors: nothing to turn to
    engine::Transform* t = GetTransform();
    const Quaternion goal = Quaternion::Euler(LightDirs[static_cast<std::size_t>(i)]);
    const Quaternion next = Quaternion::Slerp(t->LocalRotation(), goal, std::clamp(curSpeed, 0.0f, 1.0f));
    t->SetLocalRotation(next);
    // Within one degree the turn counts as finished, and the next sector change starts its sum
    // from zero.
    if (RoleAngleBetween(t->LocalRotation(), goal) < 1) mTotalAngle = 0;
}

void CustomRoleLight::SetMaterialProperty() {
    const Vector3 f = ForwardOf(GetTransform());
    rot = Vector4{-f.x, -f.y, -f.z, intensity};
    // Without clearing, direction and colour written earlier would stay in the block after a
    // directional light takes control.
    block.Clear();
    if (engine::Transform* p = fakeGradualPos.Get()) {
        const Vector3 w = p->Position();
        block.SetVector("_FakeLightPos", Vector4{w.x, w.y, w.z, 0});
    } else {
        block.SetVector("_FakeLightPos", ZeroVec);
    }
    if (engine::GameObject* t = target.Get()) {
        const Vector3 s = t->GetTransform()->LossyScale();
        block.SetVector("_FakeLightScale", Vector4{s.x, s.y, s.z, 0});
    } else {
        block.SetVector("_FakeLightScale", OneVec);
    }
    block.SetColor("_FakeLightColor", fakeGradualColor);
    block.SetFloat("_FakeLightAttenStart", fakeGradualStart);
    block.SetFloat("_FakeLightAttenEnd", fakeGradualEnd);
    if (isControlDirAndColor) {
        block.SetVector("_DirectionalLightDir", rot);
        engine::Color ambient;
        if (isOverrideScenceColorSetting) {
            color = Vector4{lightColor.r, lightColor.g, lightColor.b, lightColor.a * intensity};
            ambient = ambientColor;
        } else if (EnvironmentSetting* env = curSetting.Get()) {
            const engine::Color c = env->CharacterLightColor();
            color = Vector4{c.r, c.g, c.b, c.a * env->CharacterLightIntensity()};
            ambient = env->CharacterAmbientColor();
        } else {
            color = Vector4{};
            ambient = engine::Color(0, 0, 0, 0);
        }
        block.SetVector("_DirectionalLightColor", color);
        block.SetColor("_AmbientColor", ambient);
    }
    for (const auto& r : renderers)
        if (engine::Renderer* renderer = r.Get()) renderer->SetPropertyBlock(block);
}

void CustomRoleLight::UpdateLight() {
    if (!target) return;
    UpdateLightDir(false);
    SetMaterialProperty();
}

void CustomRoleLight::OnEnable() {
    // Registration comes first because it sets the control flag that both calls below read.
    CustomLightManager::Instance()->AddRoleLight(this);
    curSetting = engine::Ref<EnvironmentSetting>(EnvironmentSetting::GetCurrentEnvironmentSetting());
    if (engine::GameObject* t = target.Get()) {
        std::vector<engine::Renderer*> found;
        t->GetComponentsInChildren(found);  // the active ones
        // Collected only here, so renderers added to the target later are not lit until the
        // component is enabled again.
        renderers.assign(found.begin(), found.end());
    }
    UpdateLightDir(false);
    SetMaterialProperty();
}

void CustomRoleLight::OnDisable() {
    if (target) {
        // An empty block takes the role's values off its renderers.
        const engine::MaterialPropertyBlock none;
        for (const auto& r : renderers)
            if (engine::Renderer* renderer = r.Get()) renderer->SetPropertyBlock(none);
    }
    if (CustomLightManager::isExist()) CustomLightManager::Instance()->RemoveRoleLight(this);
}

}  // namespace Framework::Graphic::CustomLight
