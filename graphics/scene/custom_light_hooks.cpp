// The camera director's custom-light slots: after it places the main camera it turns the custom
// directional light with it, and after a virtual camera registers or leaves it runs the
// custom-light manager's pass (when the manager exists). The scene classes' script bindings join
// the framework's lists.
#include <cmath>

#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/custom_light_info.h"
#include "graphics/scene/custom_light_manager.h"
#include "graphics/scene/scene_lua.h"
#include "launch/lua_bindings.h"
#include "platform/engine/camera.h"
#include "platform/engine/transform.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using FrameWork::Graphic::CustomLight::CustomLightInfo;
using FrameWork::Graphic::CustomLight::CustomLightManager;

// The rotation whose forward axis is `forward` and whose up axis leans toward world up; none for
// a zero direction.
Quaternion LookRotation(Vector3 forward) {
    if (forward.SqrMagnitude() <= 1e-12f) return Quaternion::Identity();
    const Vector3 f = forward.Normalized();
    Vector3 r = Vector3::Cross(Vector3::Up(), f);
    if (r.SqrMagnitude() <= 1e-12f) r = Vector3::Cross(Vector3(0, 0, f.y > 0 ? -1.0f : 1.0f), f);  // looking straight up or down
    r = r.Normalized();
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f, as a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = Quaternion((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = Quaternion(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    } else if (m11 > m22) {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = Quaternion((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = Quaternion((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return Quaternion::Normalize(q);
}

void TurnCustomLight(GraphicsManager& director, engine::Camera& main) {
    CustomLightInfo* light = CustomLightManager::Instance()->CustomDirectionLight();
    if (!light) return;
    engine::Transform* t = light->GetTransform();
    if (light->IsDialogueAutoAngle) {
        const Vector3 e = director._customDialogueLightEuler;
        Vector3 v = Quaternion::Euler(e.x, e.y + 180, e.z) * Vector3::Forward();
        v = v.Magnitude() <= 0.00001f ? Vector3::Zero() : v.Normalized();
        const Vector3 world = main.CameraToWorldMatrix().MultiplyVector(v);
        t->SetEulerAngles(LookRotation(world).EulerAngles());  // each angle in [0, 360)
    }
    if (light->IsAutoAngle) t->SetEulerAngles(main.GetTransform()->EulerAngles() + director._customLightEuler);
}

[[maybe_unused]] const bool registered = [] {
    GraphicsManager::Hooks& hooks = GraphicsManager::GetHooks();
    hooks.turnCustomLight = &TurnCustomLight;
    hooks.updateCustomLights = [] {
        if (std::shared_ptr<CustomLightManager> m = CustomLightManager::Shared()) m->Update();
    };
    AddFrameworkLuaList(&RegisterSceneLua);
    return true;
}();

}  // namespace
