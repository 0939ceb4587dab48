/*
 * Describes the story layer's classes to Lua and hands the descriptions to the binding layer. Each
 * QN_LUA_CLASS block fills a builder with the constants, properties, fields and methods that
 * scripts can reach, and RegisterStoryLua then puts all of the blocks to use, once. Calls from
 * scripts run straight into the C++ objects; the lambdas here only adapt arguments, such as
 * turning a Ref into the raw pointer a method takes. Repeating a method name adds an overload
 * rather than replacing the earlier one.
 */
#include "story/story_lua.h"

#include <mutex>

#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "story/do_dynamic_path.h"
#include "story/role_animator_controller.h"
#include "story/spline.h"
#include "story/spline_animation.h"

using engine::Vector3;

QN_LUA_CLASS(BezierControlPointModeLua, BezierControlPointMode, "BezierControlPointMode") {
    using E = BezierControlPointMode;
    b.Const("Corner", E::Corner).Const("Aligned", E::Aligned).Const("Smooth", E::Smooth);
}

QN_LUA_CLASS(SplineWalkerModeLua, SplineWalkerMode, "SplineWalkerMode") {
    using E = SplineWalkerMode;
    b.Const("Once", E::Once).Const("Loop", E::Loop).Const("PingPong", E::PingPong);
}

QN_LUA_CLASS(SplineLua, Spline, "Spline") {
    using S = Spline;
    // Default arguments are not part of a C++ function's type, so a bound function would always
    // need its full argument list. Each argument count that scripts may use therefore has its own
    // lambda: GetProgressAtSpeed with three numbers leaves the direction to the C++ default, and
    // the four-argument form passes it. Properties given only a getter, such as length and
    // curveCount, are read-only for scripts.
    b.Base<engine::Behaviour>()
        .StaticMethod("Create", [] { return Spline::Create(); })
        .Property("curveCount", &S::curveCount)
        .Property("length", [](S& s) { return s.length(); })
        .Property("loop", &S::loop, &S::set_loop)
        .Property("samplesDistance", &S::samplesDistance, &S::set_samplesDistance)
        .Property("id", [](S& s) { return s.id(); })
        .Property("PointCount", &S::PointCount)
        QN_LUA_FIELDS(S, showGizmo, showVelocities, showAccelerations, showNumbers)
        QN_LUA_METHODS(S, GetControlPoint, GetPointAtIndex, SetControlPoint, SetControlPointRaw, GetControlPointMode,
            SetControlPointMode, GetArcLength, GetArcLengthBetweenKnots, GetArcLengthParameterApproximate, AddPoint,
            DeletePoint, Reset, toStringList, toJsonString)
        .Method("GetPoint", [](S& s, float t) { return s.GetPoint(t); })
        .Method("GetPoint", [](S& s, int a, int e, float t) { return s.GetPoint(a, e, t); })
        .Method("GetVelocity", [](S& s, float t) { return s.GetVelocity(t); })
        .Method("GetVelocity", [](S& s, int a, int e, float t) { return s.GetVelocity(a, e, t); })
        .Method("GetAcceleration", [](S& s, float t) { return s.GetAcceleration(t); })
        .Method("GetAcceleration", [](S& s, int a, int e, float t) { return s.GetAcceleration(a, e, t); })
        .Method("GetDirection", [](S& s, float t) { return s.GetDirection(t); })
        .Method("GetDirection", [](S& s, int a, int e, float t) { return s.GetDirection(a, e, t); })
        .Method("GetArcLengthParameter", [](S& s, float l) { return s.GetArcLengthParameter(l); })
        .Method("GetArcLengthParameter", [](S& s, float l, float eps) { return s.GetArcLengthParameter(l, eps); })
        .Method("GetSubdivision", [](S& s, float s0, float s1) { return s.GetSubdivision(s0, s1); })
        .Method("GetProgressAtSpeed", [](S& s, float p, float v, float dt) { return s.GetProgressAtSpeed(p, v, dt); })
        .Method("GetProgressAtSpeed",
                [](S& s, float p, float v, float dt, int dir) { return s.GetProgressAtSpeed(p, v, dt, dir); })
        .Method("GetProgressAtSpeedByTime", [](S& s, float p, float v) { return s.GetProgressAtSpeedByTime(p, v); })
        .Method("GetProgressAtSpeedByTime",
                [](S& s, float p, float v, int dir) { return s.GetProgressAtSpeedByTime(p, v, dir); })
        .Method("GetProgressAtSpeedByFixTime", [](S& s, float p, float v) { return s.GetProgressAtSpeedByFixTime(p, v); })
        .Method("GetProgressAtSpeedByFixTime",
                [](S& s, float p, float v, int dir) { return s.GetProgressAtSpeedByFixTime(p, v, dir); })
        .Method("SetDirty", [](S& s) { s.SetDirty(); })
        .Method("ImportData_StringList", [](S& s, const std::string& text) { return s.ImportData_StringList(text); })
        // Walks started on the spline itself; they end with it.
        .Method("WalkAtSpeed",
                [](S& s, int a, int e, float v, engine::Ref<engine::Transform> obj, SplineWalkerMode mode, bool look) {
                    // Only the routine is taken out of the returned walk; the rest of that object
                    // is dropped when the statement ends. The script gets nothing back, so it has
                    // no handle for stopping this one walk.
                    s.StartRoutine(std::move(s.WalkAtSpeed(a, e, v, obj.Get(), mode, look).routine));
                })
        .Method("WalkDuration",
                [](S& s, int a, int e, float d, engine::Ref<engine::Transform> obj, SplineWalkerMode mode, bool look) {
                    // Same hand-over as WalkAtSpeed, but the third number is the duration of the
                    // walk instead of its speed.
                    s.StartRoutine(std::move(s.WalkDuration(a, e, d, obj.Get(), mode, look).routine));
                });
}

QN_LUA_CLASS(SplineAnimKeyInfoLua, SplineAnimKeyInfo, "SplineAnimKeyInfo") {
    // A record built by a script starts with delayTime 0. Key callbacks receive one of these as
    // their second argument, while AddKey takes the parts separately, so a script need not build
    // one to add a key.
    b.Ctor<>()
        QN_LUA_FIELDS(SplineAnimKeyInfo, animationName, direction, delayTime)
        .Method("ToString", &SplineAnimKeyInfo::ToString);
}

QN_LUA_CLASS(SplineAnimationLua, SplineAnimation, "SplineAnimation") {
    using A = SplineAnimation;
    // The short Play forms each pass one more leading argument than the form before and leave the
    // rest to the C++ defaults: Play(2) passes valueIsTime as false, so 2 is a speed, while
    // Play(2, true) makes it a time. No form here passes an ease curve, so that parameter keeps
    // its null default. The playback state (isPlaying, isPause, Progress and the times) has no
    // setters; scripts change it through the methods.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(A, spline, velocity, ApplyLineDirection, lockUPDirection, mode, isTimeAnimation, animationTime,
            runAnimTime, offsetPos, onSplineAnimKeyInfo)
        .Property("isPlaying", &A::isPlaying)
        .Property("isPause", &A::isPause)
        .Property("Progress", &A::Progress)
        .Property("usedTime", &A::usedTime)
        .Property("totalTime", &A::totalTime)
        .Method("Play", [](A& a) { a.Play(); })
        .Method("Play", [](A& a, float value) { a.Play(value); })
        .Method("Play", [](A& a, float value, bool isTime) { a.Play(value, isTime); })
        .Method("Play", [](A& a, float value, bool isTime, A::EndCallback end) { a.Play(value, isTime, end); })
        .Method("Play", [](A& a, float value, bool isTime, A::EndCallback end, float run) { a.Play(value, isTime, end, run); })
        .Method("Play", [](A& a, engine::Ref<Spline> s, SplineWalkerMode m, Vector3 offset, bool reverse, bool line,
                           bool lockUp) { a.Play(s.Get(), m, offset, reverse, line, lockUp); })
        .Method("Play", [](A& a, engine::Ref<Spline> s, SplineWalkerMode m, Vector3 offset, bool reverse, bool line,
                           bool lockUp, float value, bool isTime, A::EndCallback end, float run) {
            // The six-argument form above stops at lockUp, which leaves value 0, valueIsTime
            // false, no end callback and runAnimTime 0.
            a.Play(s.Get(), m, offset, reverse, line, lockUp, value, isTime, end, run);
        })
        QN_LUA_METHODS(A, Stop, Pause, Continue, runAnimationOneFrame, ContainsKey, DeleteKey, ClearKey)
        .Method("AddKey", [](A& a, float key, const std::string& name, Vector3 dir, float delay) {
            // Aggregate initialisation goes by position, so name, dir and delay must follow the
            // declaration order of SplineAnimKeyInfo. The key is a fraction of the travelled
            // length: 0.5 fires halfway.
            a.AddKey(key, SplineAnimKeyInfo{name, dir, delay});
        });
}

QN_LUA_CLASS(DoDynamicPathLua, DoDynamicPath, "DoDynamicPath") {
    using D = DoDynamicPath;
    // Script names come from the member names exactly as spelled, LastComponet and AynsPoint
    // included, so renaming such a member in C++ breaks the scripts that use it.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(D, ReadyTime, MoveTime, WaitTime, StartPoint, PathPoint, Target, OnReadyAction, OnMoveAction,
            OnWaitAction, TotalEndCall, LastComponet, IsDrawLine)
        .Method("PlayStep", [](D& d, engine::Ref<engine::Transform> target) { d.PlayStep(target.Get()); })
        QN_LUA_METHODS(D, SetActions, SetTotalCompleteCallBack, AynsPoint, Reverse, CopyPath);
}

// A class added to this file needs three things: its QN_LUA_CLASS block, a QN_LUA_DECLARE and a
// QN_LUA_USE in RegisterStoryLua.
QN_LUA_DECLARE(BezierControlPointModeLua)
QN_LUA_DECLARE(SplineWalkerModeLua)
QN_LUA_DECLARE(SplineLua)
QN_LUA_DECLARE(SplineAnimKeyInfoLua)
QN_LUA_DECLARE(SplineAnimationLua)
QN_LUA_DECLARE(DoDynamicPathLua)

using lua::bind::AcceptsMissing;

QN_LUA_CLASS(RoleAnimatorControllerLua, RoleAnimatorController, "RoleAnimatorController") {
    // playAnimatorEndCallBack is static, so a script that sets it sets it for every controller,
    // while finishCall belongs to one instance. Both GetOrCreateAnimatorController overloads take
    // two arguments and differ only in the type of the first, a GameObject or a Transform, so
    // argument count alone cannot tell them apart.
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(RoleAnimatorController, playAnimatorEndCallBack)
        .StaticMethod("Init", &RoleAnimatorController::Init)
        .StaticMethod("GetOrCreateAnimatorController", AcceptsMissing([](engine::GameObject* obj, bool updateAni) {
                          return RoleAnimatorController::GetOrCreateAnimatorController(obj, updateAni);
                      }))
        .StaticMethod("GetOrCreateAnimatorController", AcceptsMissing([](engine::Transform* t, bool updateAni) {
                          return RoleAnimatorController::GetOrCreateAnimatorController(t, updateAni);
                      }))
        .StaticMethod("ParametersName", [] { return std::string(RoleAnimatorController::ParametersName()); })
        QN_LUA_METHODS(RoleAnimatorController, UpdateAnimator, HandInit, Play, PlayForce, Queue, Pause, Resume, Stop,
                       isHaveAni, GetAniTime, getNowPlayName)
        QN_LUA_FIELDS(RoleAnimatorController, animator, curName, isEndCall, finishCall, endCallTime, timerAdd);
}

QN_LUA_CLASS(AnimationEventsLua, AnimationEvents, "AnimationEvents") {
    // LuaOnAnimationEvents is one static handler shared by all instances; guid is held per
    // component.
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(AnimationEvents, LuaOnAnimationEvents)
        QN_LUA_METHODS(AnimationEvents, EventMsg)
        QN_LUA_FIELDS(AnimationEvents, guid);
}

void RegisterStoryLua() {
    static std::once_flag once;
    // Later calls return at once, and a call made at the same time on another thread waits until
    // the first has finished. If the first run throws, the flag stays unset and the next call
    // tries again.
    std::call_once(once, [] {
        QN_LUA_USE(BezierControlPointModeLua);
        QN_LUA_USE(SplineWalkerModeLua);
        QN_LUA_USE(SplineLua);
        QN_LUA_USE(SplineAnimKeyInfoLua);
        QN_LUA_USE(SplineAnimationLua);
        QN_LUA_USE(DoDynamicPathLua);
        QN_LUA_USE(RoleAnimatorControllerLua);
        QN_LUA_USE(AnimationEventsLua);
    });
}
