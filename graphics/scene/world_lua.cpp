/*
 * Exposes the world camera, its zone and item triggers, the world settings and the touch control
 * to Lua. Each binding block names its base class and then the fields, properties and methods
 * scripts may use; small lambdas stand in where a member is overloaded, held in a reference or
 * takes an object that may be missing. RegisterWorldSceneLua brings the five blocks together, and
 * world_hooks.cpp hands that function to the framework's list of script registrations.
 */
#include "graphics/scene/world_lua.h"

#include <mutex>

#include "core/lua_conv.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/world_camera.h"
#include "graphics/scene/world_setting.h"
#include "graphics/scene/world_touch.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"

using engine::Transform;
using lua::bind::AcceptsMissing;
using WC = WorldCamera;
using WCC = WorldCameraControl;
using WIC = WorldItemControl;
using WS = WorldSetting;
using WT = WorldTouch;

// HorizontalMax_X and HorizontalMin_X have getters only, so scripts change the limits through
// SetHorizontal, which sets them together with the mode. isHorizontal is also a plain field, so
// the mode can be switched while the limits stay. The tuning values are writable too, and
// UpdatePos picks up a change on its next step.
QN_LUA_CLASS(WorldCamera, WC, "WorldCamera") {
    // Target and Look both end in SetTarget and accept a missing transform; UpdatePos then eases
    // only the local offset. SetCameraParams is bound twice under one name, through lambdas
    // because a bare member pointer to an overloaded method would be ambiguous.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(WC, TargetOffset, CameraRotation, CameraFOV, RecoverThreshold, NormalLerpTime, CameraChangeLerpTime,
                      CurrentLerpTime, LerpLerpTime, IsInNormalLerpStatus, V3, Qtr, EndV3, isHorizontal)
        .Property("HorizontalMax_X", [](WC& c) { return c.HorizontalMax_X; })
        .Property("HorizontalMin_X", [](WC& c) { return c.HorizontalMin_X; })
        .Property("UniCam", &WC::UniCam)
        .Property("Target", &WC::Target, AcceptsMissing([](WC& c, Transform* t) { c.SetTarget(t); }))
        .Property("DisablePositionSynchronization", &WC::DisablePositionSynchronization,
                  &WC::SetDisablePositionSynchronization)
        .Method("UpdatePos", &WC::UpdatePos)
        .Method("Look", AcceptsMissing([](WC& c, Transform* t) { c.Look(t); }))
        .Method("SetHorizontal", &WC::SetHorizontal)
        .StaticMethod("GetFloat", &WC::GetFloat)
        .Method("SetCameraParams", [](WC& c, engine::Vector3 p, engine::Quaternion q, float fov) { c.SetCameraParams(p, q, fov); })
        .Method("SetCameraParams", [](WC& c, float x, float y, float z, float qx, float qy, float qz, float qw, float fov) {
            // The order is position, quaternion x to w, then field of view. This form widens the
            // view on screens narrower than 1560 units; the one taking a vector and a quaternion
            // applies only the launcher's factor.
            c.SetCameraParams(x, y, z, qx, qy, qz, qw, fov);
        })
        .StaticMethod("GetBattleCameraFieldOfView", &WC::GetBattleCameraFieldOfView);
}

// Scripts see the names and fields of view of the two remembered zones, but not their offsets and
// rotations, which are optional values and are not bound. Writing curCameraName or lastCameraName
// from a script therefore changes which exits OnTriggerExit honours without changing the stored
// view.
QN_LUA_CLASS(WorldCameraControl, WCC, "WorldCameraControl") {
    // The trigger methods can be called with a missing collider: both handlers return without
    // changing anything in that case. With no bound camera they do nothing either.
    b.Base<engine::Behaviour>()
        .Property("CurrentBindCamera", &WCC::CurrentBindCamera, AcceptsMissing([](WCC& c, WorldCamera* w) { c.SetCurrentBindCamera(w); }))
        QN_LUA_FIELDS(WCC, lastCameraName, curCameraName, lastCameraFOV, curCameraFOV)
        .Method("OnTriggerEnter", AcceptsMissing([](WCC& c, engine::Collider* o) { c.OnTriggerEnter(o); }))
        .Method("OnTriggerExit", AcceptsMissing([](WCC& c, engine::Collider* o) { c.OnTriggerExit(o); }))
        .Method("Clear", &WCC::Clear);
}

// ConstLuaCallBack is static, so one script function serves all the items and tells them apart by
// the instance ID passed as its third argument. That ID is InstID, which Awake fills in and
// scripts may overwrite. The set of accepted layers is not bound.
QN_LUA_CLASS(WorldItemControl, WIC, "WorldItemControl") {
    b.Base<engine::Behaviour>()
        .StaticField("ConstLuaCallBack", &WIC::ConstLuaCallBack)
        .Field("InstID", &WIC::InstID)
        .Method("OnTriggerEnter", AcceptsMissing([](WIC& c, engine::Collider* o) { c.OnTriggerEnter(o); }))
        .Method("OnTriggerExit", AcceptsMissing([](WIC& c, engine::Collider* o) { c.OnTriggerExit(o); }));
}

// ClickWorldObject is bound in two forms: with a list of layer names, and without arguments, which
// passes an empty list. Lua has no C++ default arguments, so the short form needs its own entry.
QN_LUA_CLASS(WorldSetting, WS, "WorldSetting") {
    // The three object properties have setters that accept a missing object, so a script can clear
    // them by assigning nil.
    b.Base<engine::Behaviour>()
        .Property("environmentSetting", &WS::environmentSetting,
                  AcceptsMissing([](WS& s, FrameWork::Environment::EnvironmentSetting* e) { s.set_environmentSetting(e); }))
        .Property("SceneCamera", &WS::SceneCamera, AcceptsMissing([](WS& s, WorldCamera* c) { s.SetSceneCamera(c); }))
        .Property("CameraAnimator", &WS::CameraAnimator, AcceptsMissing([](WS& s, engine::Animator* a) { s.SetCameraAnimator(a); }))
        .Method("Init", &WS::Init)
        .Method("InitCamera", &WS::InitCamera)
        .StaticMethod("GetY", &WS::GetY)
        .Method("TranLookAtCamera", AcceptsMissing([](WS& s, Transform* t, Transform* m) { s.TranLookAtCamera(t, m); }))
        .Method("ClickWorldObject", [](WS& s, std::vector<std::string> layers) { return s.ClickWorldObject(layers); })
        .Method("ClickWorldObject", [](WS& s) { return s.ClickWorldObject({}); })
        .Method("EnableCameraAnimator", &WS::EnableCameraAnimator)
        .Method("ChangeCameraParams", &WS::ChangeCameraParams)
        .Method("OpenShadowPlane", &WS::OpenShadowPlane);
}

// The callbacks bound with StaticField are shared by all touch controls, whereas OnDragMoveEx is
// bound among the per-object fields. IsTouching, TouchAngle, DragPos and UiRatio have getters
// only, so scripts can read the touch state but not set it.
QN_LUA_CLASS(WorldTouch, WT, "WorldTouch") {
    // MoveTarget, rect_bg and cam are held in references, so the getters unwrap them with Get and
    // hand scripts a plain pointer.
    b.Base<engine::Behaviour>()
        .StaticField("ConstLuaCallBack", &WT::ConstLuaCallBack)
        .StaticField("OnDragBegin", &WT::OnDragBegin)
        .StaticField("OnDragMove", &WT::OnDragMove)
        .StaticField("OnDragEnd", &WT::OnDragEnd)
        .Property("MoveTarget", [](WT& t) { return t.MoveTarget.Get(); },
                  AcceptsMissing([](WT& t, engine::RectTransform* r) { t.MoveTarget = r; }))
        .Property("rect_bg", [](WT& t) { return t.rect_bg.Get(); },
                  AcceptsMissing([](WT& t, engine::RectTransform* r) { t.rect_bg = r; }))
        .Property("cam", [](WT& t) { return t.cam.Get(); }, AcceptsMissing([](WT& t, engine::Camera* c) { t.cam = c; }))
        QN_LUA_FIELDS(WT, DragEndResetPos, LimitDistance, LimitLeftRight, LimitTopBottom, OnDragMoveEx)
        .Property("IsDisabled", &WT::IsDisabled, &WT::SetIsDisabled)
        .Property("IsTouching", &WT::IsTouching)
        .Property("TouchAngle", &WT::TouchAngle)
        .Property("DragPos", [](WT& t) { return t.DragPos; })
        .Property("UiRatio", [](WT& t) { return t.UiRatio; })
        .Method("EndDrag", &WT::EndDrag)
        .Method("WorldTouchEnable", &WT::WorldTouchEnable)
        .StaticMethod("RotatePoint", &WT::RotatePoint)
        .StaticMethod("radPOX", &WT::radPOX)
        .StaticMethod("DistanceTo", &WT::DistanceTo);
}

// Can be called repeatedly and from several threads: the first call does the work, and a
// concurrent caller waits until it has finished.
void RegisterWorldSceneLua() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The names here are the first arguments of the QN_LUA_CLASS blocks, not the short
        // aliases, and match those five blocks one for one.
        QN_LUA_USE(WorldCamera);
        QN_LUA_USE(WorldCameraControl);
        QN_LUA_USE(WorldItemControl);
        QN_LUA_USE(WorldSetting);
        QN_LUA_USE(WorldTouch);
    });
}
