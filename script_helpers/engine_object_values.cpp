// EngineObjectExtends: transform values and rectangle transform values.
#include "core/failures.h"
#include "platform/engine/rect_transform_utility.h"
#include "script_helpers/engine_object_detail.h"
#include "script_helpers/engine_object_extends.h"

using engine::Quaternion;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

using EngineObjectDetail::NoTarget;
using EngineObjectDetail::Out2;
using EngineObjectDetail::Out3;
using EngineObjectDetail::Out4;

// ---- transform values ----

#define QN_VEC3_PAIR(Get, Set, Read, Write)                                        \
    void EngineObjectExtends::Get(EngineTarget t, float& x, float& y, float& z) {  \
        Out3(t.tran ? t.tran->Read() : Vector3{}, x, y, z);                        \
    }                                                                              \
    void EngineObjectExtends::Set(EngineTarget t, float x, float y, float z) {     \
        if (t.tran) t.tran->Write({x, y, z});                                      \
    }
// Each use defines a getter and a setter; the first two names are the facade's, the last two the
// transform's. With a missing target the getter gives (0, 0, 0), for scale as well, and the setter
// does nothing.
QN_VEC3_PAIR(GetPosition, SetPosition, Position, SetPosition)
QN_VEC3_PAIR(GetLocalPosition, SetLocalPosition, LocalPosition, SetLocalPosition)
QN_VEC3_PAIR(GetEulerAngles, SetEulerAngles, EulerAngles, SetEulerAngles)
QN_VEC3_PAIR(GetLocalEulerAngles, SetLocalEulerAngles, LocalEulerAngles, SetLocalEulerAngles)
QN_VEC3_PAIR(GetLocalScale, SetLocalScale, LocalScale, SetLocalScale)
#undef QN_VEC3_PAIR

void EngineObjectExtends::GetRotation(EngineTarget t, float& x, float& y, float& z, float& w) {
    // A missing target gives four zeros. That is no valid rotation, as identity has w = 1, so a
    // caller can tell it from a real result.
    Out4(t.tran ? t.tran->Rotation() : Quaternion{0, 0, 0, 0}, x, y, z, w);
}
// The four parts are handed on as given, without normalising, so the caller should supply a unit
// quaternion.
void EngineObjectExtends::SetRotation(EngineTarget t, float x, float y, float z, float w) {
    if (t.tran) t.tran->SetRotation({x, y, z, w});
}
void EngineObjectExtends::GetLocalRotation(EngineTarget t, float& x, float& y, float& z, float& w) {
    Out4(t.tran ? t.tran->LocalRotation() : Quaternion{0, 0, 0, 0}, x, y, z, w);
}
void EngineObjectExtends::SetLocalRotation(EngineTarget t, float x, float y, float z, float w) {
    if (t.tran) t.tran->SetLocalRotation({x, y, z, w});
}

// The offset is added in the parent's space; the object's own rotation does not turn it.
void EngineObjectExtends::AddLocalPosition(EngineTarget t, float x, float y, float z) {
    if (t.tran) t.tran->SetLocalPosition(t.tran->LocalPosition() + Vector3{x, y, z});
}
void EngineObjectExtends::SetLocalPositionToZero(EngineTarget t) {
    if (t.tran) t.tran->SetLocalPosition(Vector3::Zero());
}
void EngineObjectExtends::SetLocalScaleXYZ(EngineTarget t, float value) {
    if (t.tran) t.tran->SetLocalScale({value, value, value});
}
void EngineObjectExtends::SetLocalScaleToOne(EngineTarget t) {
    if (t.tran) t.tran->SetLocalScale(Vector3::One());
}
// Clears the world rotation. Under a turned parent the local rotation is then not zero, unlike
// after ResetPRS, which clears the local angles.
void EngineObjectExtends::SetRotationToIdentity(EngineTarget t) {
    if (t.tran) t.tran->SetRotation(Quaternion::Identity());
}
// Resets local values, so the object ends on its parent's origin, with its parent's rotation, and
// not at the world origin.
void EngineObjectExtends::ResetPRS(EngineTarget t) {
    if (!t.tran) return;
    t.tran->SetLocalPosition(Vector3::Zero());
    t.tran->SetLocalEulerAngles(Vector3::Zero());
    t.tran->SetLocalScale(Vector3::One());
}
// Sets local position, local Euler angles and local scale in one call, in that parameter order; a
// missing target is ignored.
void EngineObjectExtends::SetTransfrom(EngineTarget t, float x, float y, float z, float ax, float ay, float az,
                                       float sx, float sy, float sz) {
    if (!t.tran) return;
    t.tran->SetLocalPosition({x, y, z});
    t.tran->SetLocalEulerAngles({ax, ay, az});
    t.tran->SetLocalScale({sx, sy, sz});
}
// Gives t one uniform scale, chosen so that its world x scale becomes the wanted value. Unlike the
// setters above, it throws for a missing target.
void EngineObjectExtends::SetworldScaleXYZ(Transform* t, float scale) {
    // The wrapper is built just for its test of the target; the work below uses t itself.
    if (!EngineTarget(t).tran) NoTarget();
    const float wx = t->LossyScale().x;
    const float lx = t->LocalScale().x;
    // World x over local x is what the parents contribute. With a local scale of 3 under a parent
    // of 2, world x is 6; asking for 12 gives 12 / 6 * 3 = 6, and 6 times 2 is 12. World x is a
    // divisor, so it must not be zero. The y and z axes take the same value without being
    // measured.
    const float s = scale / wx * lx;
    t->SetLocalScale({s, s, s});
}
// Position and rotation are copied in world space but scale in local space, so under parents of
// different scale the two objects can still differ in size.
void EngineObjectExtends::SyncTrans(EngineTarget t, EngineTarget by) {
    if (!t.tran || !by.tran) return;
    t.tran->SetPosition(by.tran->Position());
    t.tran->SetRotation(by.tran->Rotation());
    t.tran->SetLocalScale(by.tran->LocalScale());
}
void EngineObjectExtends::SetPositionByTarget(EngineTarget t, EngineTarget by) {
    if (t.tran && by.tran) t.tran->SetPosition(by.tran->Position());
}
// Puts t at the world position of source, raised by delY; source is not changed. Either object
// missing throws, while SetPositionByTarget quietly does nothing.
void EngineObjectExtends::SetPositionAddY(Transform* t, Transform* source, float delY) {
    if (!EngineTarget(t).tran || !EngineTarget(source).tran) NoTarget();
    t->SetPosition(source->Position() + Vector3{0, delY, 0});
}

// ---- rectangle transform values ----

void EngineObjectExtends::GetRectTransformWidthHeight(EngineTarget t, float& x, float& y) {
    // Null when the target has no rectangle transform, which then counts as an empty rectangle of
    // size 0 by 0.
    const RectTransform* r = t.Rect();
    const engine::Rect rect = r ? r->GetRect() : engine::Rect{};
    Out2({rect.width, rect.height}, x, y);
}
void EngineObjectExtends::GetRectTransformSize(EngineTarget t, float& x, float& y) {
    GetRectTransformWidthHeight(t, x, y);
}
// Reads the stored size delta, not the measured size; the two differ for a rectangle that
// stretches with its parent.
void EngineObjectExtends::GetRectTransformSizeDelta(EngineTarget t, float& x, float& y) {
    const RectTransform* r = t.Rect();
    Out2(r ? r->SizeDelta() : Vector2{}, x, y);
}
void EngineObjectExtends::GetRectTransformAnchoredPosition(EngineTarget t, float& x, float& y) {
    const RectTransform* r = t.Rect();
    Out2(r ? r->AnchoredPosition() : Vector2{}, x, y);
}
void EngineObjectExtends::GetAnchorPosition(EngineTarget t, float& x, float& y) {
    GetRectTransformAnchoredPosition(t, x, y);
}
void EngineObjectExtends::GetPivotPosition(EngineTarget t, float& x, float& y) {
    const RectTransform* r = t.Rect();
    Out2(r ? r->Pivot() : Vector2{}, x, y);
}
// The size is written twice: x and y receive width and height again, not a position.
void EngineObjectExtends::GetRectTransformRectInfo(EngineTarget t, float& width, float& height, float& x, float& y) {
    GetRectTransformWidthHeight(t, width, height);
    x = width;
    y = height;
}

#define QN_RECT_SET(Name, Write)                                        \
    void EngineObjectExtends::Name(EngineTarget t, float x, float y) {  \
        if (RectTransform* r = t.Rect()) r->Write({x, y});              \
    }
// Each use defines a setter that does nothing when the target has no rectangle transform. This one
// writes the size delta, so its matching read is GetRectTransformSizeDelta and not
// GetRectTransformSize, which measures the rectangle.
QN_RECT_SET(SetRectTransformSize, SetSizeDelta)
QN_RECT_SET(SetAnchorPosition, SetAnchoredPosition)
QN_RECT_SET(SetPivotPosition, SetPivot)
QN_RECT_SET(SetRectTransformAnchorMin, SetAnchorMin)
QN_RECT_SET(SetRectTransformAnchorMax, SetAnchorMax)
QN_RECT_SET(SetRectTransformOffsetMin, SetOffsetMin)
QN_RECT_SET(SetRectTransformOffsetMax, SetOffsetMax)
#undef QN_RECT_SET

void EngineObjectExtends::SetRectOffSetToZero(EngineTarget t) {
    // With both offsets at zero the edges lie on the anchors, so anchors of (0, 0) and (1, 1) make
    // the rectangle fill its parent.
    if (RectTransform* r = t.Rect()) {
        r->SetOffsetMin({0, 0});
        r->SetOffsetMax({0, 0});
    }
}
// Throws without a rectangle transform, whereas the separate setters for the minimum and maximum
// skip the call.
void EngineObjectExtends::SetRectTransformAnchor(EngineTarget t, float minx, float miny, float maxx, float maxy) {
    RectTransform* r = t.Rect();
    if (!r) NoTarget();
    r->SetAnchorMin({minx, miny});
    r->SetAnchorMax({maxx, maxy});
}
// Follows the same rule as SetRectTransformAnchor: no rectangle transform is a failure here, and
// it is raised before either corner is written.
void EngineObjectExtends::SetRectTransformOffset(EngineTarget t, float minx, float miny, float maxx, float maxy) {
    RectTransform* r = t.Rect();
    if (!r) NoTarget();
    r->SetOffsetMin({minx, miny});
    r->SetOffsetMax({maxx, maxy});
}

void EngineObjectExtends::ScreenPointToLocalPointInRectangle(RectTransform* rect, float x, float y,
                                                             engine::Camera* cam, float& localPointx,
                                                             float& localPointy) {
    Vector2 local;
    // Destroyed objects are turned into null, so the utility has one form of missing object to
    // deal with for both the rectangle and the camera.
    if (rect && rect->IsDestroyed()) rect = nullptr;
    if (cam && cam->IsDestroyed()) cam = nullptr;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {x, y}, cam, local);
    // The point is written out without a sign of success, so a caller cannot learn from this
    // method whether the conversion worked.
    Out2(local, localPointx, localPointy);
}

void EngineObjectExtends::ForceRebuildLayoutImmediate(EngineTarget obj) {
    // The result of Rect() is passed on untested; a missing rectangle is left to the rebuilder.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(obj.Rect());
}
