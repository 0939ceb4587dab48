// The later families of EngineObjectExtends for scripts (orientation and plane geometry, tween
// shortcuts, navigation, UI colours, badges, drag tint, camera widening), with the types they hand
// over: tweens ("Tween.Tweener"), path components ("Tween.TweenPath"), navigation paths
// ("Engine.AI.NavMeshPath") and the mesh itself ("Engine.AI.NavMesh"); and AnimationExtends and
// TweenEx. Operations on any target are methods of scene objects and components (transforms
// included) and functions of the facade table; transform-only ones are methods of transforms.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/lua_conv.h"
#include "platform/engine/animation.h"
#include "platform/engine/nav_mesh.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui_controls.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "platform/tween/tweener.h"
#include "script_helpers/animator_extends.h"
#include "script_helpers/engine_object_extends.h"
#include "script_helpers/engine_target_lua.h"
#include "script_helpers/tween_ex.h"

using engine::Component;
using engine::GameObject;
using engine::Transform;

namespace {

using lua::bind::AcceptsMissing;
using lua::bind::ClassBuilder;
using X = EngineObjectExtends;

// Fills the offer with geometry operations. Throughout these helpers the choice of M, T or Fn
// decides where scripts find a name. The navigation entries show the pattern: SetForwardPosition
// takes an EngineTarget and goes through M, while SamplePosition takes a Transform and goes
// through T. The quoted names are what scripts look up, so their spelling must stay even where it
// looks odd.
void OfferOrientation(EngineObjectOffer& o) {
    o.M("GetForward", &X::GetForward)
        .M("GetRight", &X::GetRight)
        .M("GetUp", &X::GetUp)
        .M("TransformPointE", &X::TransformPointE)
        .M("GetInverseTransformPoint", &X::GetInverseTransformPoint)
        .M("LookAtE", &X::LookAtE)
        .M("SetTowardsToTarget", &X::SetTowardsToTarget)
        .M("Vector3DistanceE", &X::Vector3DistanceE)
        .M("SetMoveDirect", &X::SetMoveDirect)
        .T("SetDirection", &X::SetDirection)
        .T("SetDirectionByDis", &X::SetDirectionByDis)
        .T("GetDistancePowXZ", &X::GetDistancePowXZ)
        .T("GetPositionOnTarget", &X::GetPositionOnTarget)
        .Fn("SetRot", &X::SetRot)
        .Fn("WorldToScreenPointE", &X::WorldToScreenPointE)
        .Fn("GetLookCameraRotation", &X::GetLookCameraRotation)
        .Fn("SetRotationLookCamera", &X::SetRotationLookCamera)
        .Fn("GetRotatePoint", &X::GetRotatePoint)
        .Fn("RotatePoint", &X::RotatePoint)
        .Fn("DistanceTo", &X::DistanceTo)
        .Fn("radPOX", &X::radPOX)
        .Fn("GetRandomPointByR",
            [](double x, double y, double z, double radius, double& rx, double& ry, double& rz) {
                // The wrapper returns nothing itself; the point leaves only through the references
                // rx, ry and rz.
                X::GetRandomPointByR(x, y, z, radius, rx, ry, rz);
            })
        .Fn("GetClosestPointByTwoTarget", &X::GetClosestPointByTwoTarget)
        .Fn("GetDivision64", &X::GetDivision64)
        .Fn("GetDivision32", &X::GetDivision32);
}

void OfferTweens(EngineObjectOffer& o) {
    o.M("DoMove", &X::DoMove)
        .M("DoMoveX", &X::DoMoveX)
        .M("DoMoveY", &X::DoMoveY)
        .M("DOLocalMove", &X::DOLocalMove)
        .M("DOLocalMoveX", &X::DOLocalMoveX)
        .M("DOLocalMoveY", &X::DOLocalMoveY)
        .M("DOScale", &X::DOScale)
        .M("DORotateQuaternion", &X::DORotateQuaternion)
        .M("DOLocalRotate", &X::DOLocalRotate)
        .T("PlayStep", &X::PlayStep);
}

// Path queries go through Fn even though CalculatePath takes a Transform, so scripts pass the
// start as an ordinary argument. The collider setters are offered twice, on their own collider
// class and on the facade, and both routes reach the same C++ function.
void OfferNavigation(EngineObjectOffer& o) {
    o.Fn("CalculatePath", &X::CalculatePath)
        .Fn("CalculatePathByPos", &X::CalculatePathByPos)
        .Fn("CalculatePathString", &X::CalculatePathString)
        .Fn("FixedPath", &X::FixedPath)
        .T("SamplePosition", &X::SamplePosition)
        .M("SetForwardPosition", &X::SetForwardPosition)
        .M("SetColliderEnable", &X::SetColliderEnable);
    // Each setter accepts one concrete collider type, so it is bound on that class and not on
    // components in general. AcceptsMissing fits here because the setters test for a null or
    // destroyed collider themselves and then return without effect.
    ClassBuilder<engine::SphereCollider>("Engine.SphereCollider")
        .Method("SetSphereCollider", AcceptsMissing(&X::SetSphereCollider));
    ClassBuilder<engine::CapsuleCollider>("Engine.CapsuleCollider")
        .Method("SetCapsuleCollider", AcceptsMissing(&X::SetCapsuleCollider));
    ClassBuilder<engine::BoxCollider>("Engine.BoxCollider").Method("SetBoxCillder", AcceptsMissing(&X::SetBoxCillder));
    o.Fn("SetSphereCollider", &X::SetSphereCollider)
        .Fn("SetCapsuleCollider", &X::SetCapsuleCollider)
        .Fn("SetBoxCillder", &X::SetBoxCillder);
}

void OfferUi(EngineObjectOffer& o) {
    ClassBuilder<engine::Camera>("Engine.Camera").Method("WorldToScreenPointE", AcceptsMissing(&X::WorldToScreenPointE));
    ClassBuilder<engine::Text> text("Engine.UI.Text");
    // Scripts hand over a plain Font pointer, but SetTxtFont wants shared ownership. Locking
    // weak_from_this joins the owners that already exist; building a new shared_ptr from the raw
    // pointer would start a second count and free the font twice. A nil font, or one that no
    // shared_ptr owns, arrives as null.
    const auto setFont = AcceptsMissing([](engine::Text* t, engine::Font* f) {
        X::SetTxtFont(t, f ? std::static_pointer_cast<engine::Font>(f->weak_from_this().lock()) : nullptr);
    });
    o.Fn("SetTextAlpha", &X::SetTextAlpha).Fn("SetTextColor", &X::SetTextColor);
    // The same setFont object serves the facade and the Text class, so both spellings treat a nil
    // font alike.
    o.fx.StaticMethod("SetTxtFont", setFont);
    text.Method("SetTextAlpha", AcceptsMissing(&X::SetTextAlpha))
        .Method("SetTextColor", AcceptsMissing(&X::SetTextColor))
        .Method("SetTxtFont", setFont);
    // A VelImage itself, or any component of an object with one (Component form, no target test).
    const auto velColor =
        AcceptsMissing([](Component* c, float r, float g, float b, float a) { X::SetVelImageColor(c, r, g, b, a); });
    o.fx.StaticMethod("SetVelImageColor", velColor);
    o.comp.Method("SetVelImageColor", velColor);
    o.M("UpdateRedPointItemIDAndParam", &X::UpdateRedPointItemIDAndParam)
        .T("ShowDragEff", &X::ShowDragEff)
        .T("HideDragEff", &X::HideDragEff)
        .T("ClearDragEff", &X::ClearDragEff)
        .T("ChangeCameraAdaption", &X::ChangeCameraAdaption);
}

}  // namespace

// The four helpers all write into one offer wrapped around this builder. OfferNavigation and
// OfferUi also open builders for other classes, so running this registration adds methods to the
// colliders, Camera and Text as well as to the facade.
QN_LUA_CLASS(EngineObjectFamilies, EngineObjectExtends, "EngineObjectExtends") {
    b.Static();
    EngineObjectOffer o{b};
    OfferOrientation(o);
    OfferTweens(o);
    OfferNavigation(o);
    OfferUi(o);
}

QN_LUA_CLASS(TweenTweener, tween::Tweener, "Tween.Tweener") {
    using T = tween::Tweener;
    // Kill has two overloads because a script may leave out the flag: Kill() passes false, and
    // Kill(true) passes true on. SetEase takes a plain number and casts it without a range check,
    // so the number has to be the value of a tween::Ease enumerator. The lambdas for SetEase and
    // SetDelay return nothing.
    b.Shared()
        .Property("duration", &T::Duration)
        .Property("elapsed", &T::Elapsed)
        .Method("IsActive", &T::IsActive)
        .Method("IsComplete", &T::IsComplete)
        .Method("IsPlaying", &T::IsPlaying)
        .Method("Kill", [](T& t) { t.Kill(false); })
        .Method("Kill", [](T& t, bool complete) { t.Kill(complete); })
        .Method("Complete", &T::Complete)
        .Method("SetEase", [](T& t, int ease) { t.SetEase(static_cast<tween::Ease>(ease)); })
        .Method("SetDelay", [](T& t, float seconds) { t.SetDelay(seconds); })
        .Method("OnComplete", [](T& t, QuarnCore::CallBack<> cb) {
            // A missing callback removes the handler instead of installing a lambda that would
            // call an empty callback. Otherwise the callback is moved into the closure, so it
            // lives as long as the tween keeps that closure.
            if (cb.IsNone()) t.OnComplete(nullptr);
            else t.OnComplete([cb = std::move(cb)] { cb(); });
        });
}

QN_LUA_CLASS(TweenPath, tween::TweenPath, "Tween.TweenPath") {
    b.Base<engine::Behaviour>().Field("wps", &tween::TweenPath::wps);
}

QN_LUA_CLASS(EngineNavMeshPath, engine::NavMeshPath, "Engine.AI.NavMeshPath") {
    using P = engine::NavMeshPath;
    // The empty constructor lets a script create a path and pass it as navNodes to CalculatePath
    // or CalculatePathByPos, then read corners. If the end point can't be sampled, those functions
    // return before touching the path and old corners remain, so isArrival has to be checked
    // first. The status enum is given to scripts as a number.
    b.Shared()
        .Ctor<>()
        .Field("corners", &P::corners)
        .Property("status", [](P& p) { return static_cast<int>(p.status); })
        .Method("ClearCorners", &P::ClearCorners);
}

QN_LUA_CLASS(EngineNavMesh, engine::NavMesh, "Engine.AI.NavMesh") {
    using N = engine::NavMesh;
    // Everything here is static, as are the SamplePosition and CalculatePath calls made by the
    // path helpers. No mesh handle passes through scripts, and a load or Clear concerns the mesh
    // those queries use.
    b.Static()
        .StaticMethod("LoadJson", [](std::string_view json) { return N::LoadJson(json); })
        .StaticMethod("LoadFile", &N::LoadFile)
        .StaticMethod("Clear", &N::Clear)
        .StaticMethod("PolygonCount", &N::PolygonCount);
}

QN_LUA_CLASS(EngineAnimationState, engine::AnimationState, "Engine.AnimationState") {
    using S = engine::AnimationState;
    b.Property("name", [](S& s) { return s.Name(); })
        .Property("clip", [](S& s) { return s.ClipName(); })
        .Property("playing", [](S& s) { return s.Playing(); });
}

QN_LUA_CLASS(EngineAnimation, engine::Animation, "Engine.Animation") {
    using A = engine::Animation;
    // The lambdas fix the argument lists that scripts see: Play and IsPlaying need a clip name,
    // and Stop takes none.
    b.Base<engine::Behaviour>()
        .Method("AddClip", [](A& a, const std::string& name) { return a.AddClip(name); })
        .Method("Play", [](A& a, const std::string& name) { return a.Play(name); })
        .Method("Stop", [](A& a) { a.Stop(); })
        .Method("IsPlaying", [](A& a, const std::string& name) { return a.IsPlaying(name); })
        .Property("clipCount", &A::GetClipCount);
}

QN_LUA_CLASS(AnimationExtends, AnimationExtends, "AnimationExtends") {
    // The playing state as a copy (nil when none plays or the component is missing).
    b.Static().StaticMethod("GetCurrentState", AcceptsMissing([](engine::Animation* anim) -> std::optional<engine::AnimationState> {
        // The pointer refers to a state held outside this function, so it is copied before it goes
        // to Lua. A script may then keep the value without depending on how long the component
        // lives. A null pointer becomes an empty optional.
        const engine::AnimationState* s = AnimationExtends::GetCurrentState(anim);
        return s ? std::optional<engine::AnimationState>(*s) : std::nullopt;
    }));
}

QN_LUA_CLASS(TweenEx, TweenEx, "TweenEx") {
    // The getter is a Lua function answering r, g, b, a; the setter takes r, g, b, a.
    b.Static().StaticMethod("To_Color", [](lua::LuaFunction getter, TweenEx::ColorValueSetter setter,
                                           engine::Color endValue, float duration) {
        // Stays empty when the script passes nil, so To_Color receives an empty getter and not one
        // that would call a nil function.
        TweenEx::ColorValueGetter get;
        if (getter) {
            // Moving the Lua function into the closure keeps it referenced for as long as the
            // tween holds the getter. The test above has to come before this move.
            get = TweenEx::ColorValueGetter([fn = std::move(getter)](float& g, float& bl, float& a) -> float {
                lua::detail::CallFrame frame(fn);
                lua_State* L = frame.L();
                // Asks for no arguments and four results. Lua fills missing results with nil and
                // lua_tonumber reads nil as 0, so a getter answering only 1, 0.5 yields r = 1, g =
                // 0.5, b = 0, a = 0.
                frame.Call(0, 4);
                const int base = frame.Base();
                g = static_cast<float>(lua_tonumber(L, base + 1));
                bl = static_cast<float>(lua_tonumber(L, base + 2));
                a = static_cast<float>(lua_tonumber(L, base + 3));
                // Red is the return value while the other channels go out by reference, which is
                // why the first result is read last. The value is computed before the call frame
                // is destroyed, so the Lua stack slot is still valid.
                return static_cast<float>(lua_tonumber(L, base));
            });
        }
        return TweenEx::To_Color(std::move(get), std::move(setter), endValue, duration);
    });
}
