// EngineObjectExtends: tweens of a transform's placement, started for the scripts.
#include "core/failures.h"
#include "script_helpers/engine_object_extends.h"

using engine::Transform;
using engine::Vector3;
using TweenRef = EngineObjectExtends::TweenRef;

namespace {

// Runs while the arguments of the tween call are being built, so a missing target throws before a
// tween is started on it.
Transform* Must(EngineTarget t) {
    if (!t.tran) throw core::NullReferenceException("Object reference not set to an instance of an object");
    return t.tran;
}
// A component counts as alive only while its game object is alive too. Taking the base type lets
// PlayStep test both its transform and its path with it.
bool Alive(const engine::Component* c) {
    return c && !c->IsDestroyed() && c->GetGameObject() && !c->GetGameObject()->IsDestroyed();
}

// The shared last step of the tweens here: it attaches the script callback and hands the same
// tween back, so callers can return it directly. The callback is moved into the closure, which
// then owns it; an empty one leaves the tween without a completion handler.
TweenRef Ending(TweenRef t, EngineObjectExtends::EndCall endcall) {
    if (!endcall.IsNone()) t->OnComplete([cb = std::move(endcall)] { cb(); });
    return t;
}

}  // namespace

// Here endcall comes before duration, while the other tweens in this group take duration first.
// Snapping arrives as an int and is on for exactly 1; 2 or -1 count as off.
TweenRef EngineObjectExtends::DoMove(EngineTarget t, float targetx, float targety, float targetz, EndCall endcall,
                                     float duration, int snapping) {
    return Ending(tween::DOMove(Must(t), {targetx, targety, targetz}, duration, snapping == 1), std::move(endcall));
}
TweenRef EngineObjectExtends::DoMoveX(EngineTarget t, float targetx, float duration, EndCall endcall, int snapping) {
    return Ending(tween::DOMoveX(Must(t), targetx, duration, snapping == 1), std::move(endcall));
}
// The end value is a y position, although the parameter is called targetx.
TweenRef EngineObjectExtends::DoMoveY(EngineTarget t, float targetx, float duration, EndCall endcall, int snapping) {
    return Ending(tween::DOMoveY(Must(t), targetx, duration, snapping == 1), std::move(endcall));
}
// The end point is in the parent's space, where DoMove takes world coordinates.
TweenRef EngineObjectExtends::DOLocalMove(EngineTarget t, float targetx, float targety, float targetz, float duration,
                                          EndCall endcall, int snapping) {
    return Ending(tween::DOLocalMove(Must(t), {targetx, targety, targetz}, duration, snapping == 1), std::move(endcall));
}
TweenRef EngineObjectExtends::DOLocalMoveX(EngineTarget t, float endvalue, float duration, EndCall endcall, int snapping) {
    return Ending(tween::DOLocalMoveX(Must(t), endvalue, duration, snapping == 1), std::move(endcall));
}
TweenRef EngineObjectExtends::DOLocalMoveY(EngineTarget t, float endvalue, float duration, EndCall endcall, int snapping) {
    return Ending(tween::DOLocalMoveY(Must(t), endvalue, duration, snapping == 1), std::move(endcall));
}
TweenRef EngineObjectExtends::DOScale(EngineTarget t, float targetx, float targety, float targetz, float duration,
                                      EndCall endcall) {
    return Ending(tween::DOScale(Must(t), {targetx, targety, targetz}, duration), std::move(endcall));
}
// The four values go on in the order x, y, z, w and are not normalised here.
TweenRef EngineObjectExtends::DORotateQuaternion(EngineTarget t, float quaternionx, float quaterniony, float quaternionz,
                                                 float quaternionw, float duration, EndCall endcall) {
    return Ending(tween::DORotateQuaternion(Must(t), {quaternionx, quaterniony, quaternionz, quaternionw}, duration),
                  std::move(endcall));
}
// Despite their names, the three values are passed as a plain vector with no w, not as a
// quaternion.
TweenRef EngineObjectExtends::DOLocalRotate(EngineTarget t, float quaternionx, float quaterniony, float quaternionz,
                                            float duration, EndCall endcall) {
    return Ending(tween::DOLocalRotate(Must(t), {quaternionx, quaterniony, quaternionz}, duration), std::move(endcall));
}

// Sends target along the waypoints of path, each shifted by (x, y, z). Both objects are checked
// before anything moves. The tween is not returned, so endCall is how a caller learns of the end.
void EngineObjectExtends::PlayStep(Transform* target, tween::TweenPath* path, float time, float x, float y, float z,
                                   EndCall endCall) {
    if (!Alive(target) || !Alive(path))
        throw core::NullReferenceException("Object reference not set to an instance of an object");
    // Placed before the tween is created, so that the movement sets off from the path object's
    // position. The shift is not added to this starting point.
    target->SetPosition(path->GetTransform()->Position());
    std::vector<Vector3> wps = path->wps;  // the component's own list stays as it is
    // A waypoint (1, 0, 0) with a shift of (0, 2, 0) becomes (1, 2, 0).
    for (Vector3& w : wps) w += Vector3{x, y, z};
    Ending(tween::DOPath(target, std::move(wps), time, 10), std::move(endCall));
}
